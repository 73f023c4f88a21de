// Check boxes built by the dialog manager from a template: the marks the user and the program
// set, the notifications they send, the keys that reach them, their look and what a screen
// reader hears of them.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>

#include "platform/handles.h"
#include "platform/windows/controls.h"
#include "tests/gui/control_dialogs.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

class CheckBoxTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Ctl3dRegister(nullptr);  // the look the program switches on at its start
        Commands().clear();
        dialog = CreateDialog(nullptr, "CheckBoxes", nullptr, TestDialogProc);
        ASSERT_NE(dialog, nullptr);
        Widget(dialog)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog)));
    }
    void TearDown() override {
        DestroyWindow(dialog);
        ProgramTest::TearDown();
    }

    QWidget* Box(int id) const { return Control(dialog, id); }
    UINT Checked(int id) const { return IsDlgButtonChecked(dialog, id); }

    TestTemplates templates;
    HWND dialog = nullptr;
};

TEST_F(CheckBoxTest, ClicksSpaceAndMnemonicsToggleAutoCheckBoxesAndNotifyTheDialog) {
    for (const int id : {kHourlyBox, kWeeklyBox, kMonthlyBox, kYearlyBox}) EXPECT_EQ(Checked(id), BST_UNCHECKED);
    EXPECT_EQ(QApplication::focusWidget(), Box(kHourlyBox));  // the first tab stop

    const auto click = [this](int id) { return [this, id] { QTest::mouseClick(Box(id), Qt::LeftButton); }; };
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [pressed, modifiers] {
            QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
            QTest::qWait(300);  // a mnemonic presses the box visibly; the click follows
        };
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int id;
        UINT checkedAfter;
    };
    const Step steps[] = {
        {"click", click(kHourlyBox), kHourlyBox, BST_CHECKED},
        {"Space", key(Qt::Key_Space), kHourlyBox, BST_UNCHECKED},
        {"Alt+W", key(Qt::Key_W, Qt::AltModifier), kWeeklyBox, BST_CHECKED},
        {"Space on the box the mnemonic reached", key(Qt::Key_Space), kWeeklyBox, BST_UNCHECKED},
        {"Alt+M", key(Qt::Key_M, Qt::AltModifier), kMonthlyBox, BST_CHECKED},
        // The box that asks first changes only when the procedure sets it.
        {"click on the box that asks first", click(kYearlyBox), kYearlyBox, BST_CHECKED},
        {"Alt+Y", key(Qt::Key_Y, Qt::AltModifier), kYearlyBox, BST_UNCHECKED},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Commands().clear();
        step.act();
        // An auto check box has its new mark when the dialog hears of the click; the other
        // still has its old one, for the procedure to change.
        const UINT markHeard = step.id == kYearlyBox ? (step.checkedAfter == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED)
                                                     : step.checkedAfter;
        EXPECT_EQ(Commands(), (std::vector<Command>{{step.id, BN_CLICKED, markHeard}}));
        EXPECT_EQ(Checked(step.id), step.checkedAfter);
        EXPECT_EQ(SendDlgItemMessage(dialog, step.id, BM_GETCHECK, 0, 0), static_cast<LRESULT>(step.checkedAfter));
        EXPECT_EQ(QApplication::focusWidget(), Box(step.id));
    }
    EXPECT_EQ(Checked(kMonthlyBox), BST_CHECKED);  // the other boxes kept their marks
    EXPECT_EQ(Checked(kHourlyBox), BST_UNCHECKED);
}

TEST_F(CheckBoxTest, TheProgramsOwnMarksSendNothingAndOtherControlsAnswerUnchecked) {
    EXPECT_EQ(SendDlgItemMessage(dialog, kWeeklyBox, BM_SETCHECK, BST_CHECKED, 0), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, kWeeklyBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, kHourlyBox, BST_CHECKED));
    EXPECT_EQ(Checked(kHourlyBox), BST_CHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, kWeeklyBox, BST_UNCHECKED));
    EXPECT_EQ(Checked(kWeeklyBox), BST_UNCHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, kYearlyBox, BST_CHECKED));  // the program sets any box's mark
    EXPECT_EQ(Checked(kYearlyBox), BST_CHECKED);
    EXPECT_TRUE(Commands().empty());

    // A push button has no mark; a missing control neither.
    SendDlgItemMessage(dialog, IDOK, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Checked(IDOK), BST_UNCHECKED);
    EXPECT_EQ(Checked(999), BST_UNCHECKED);
    EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
    EXPECT_TRUE(Commands().empty());

    // A disabled box takes no click and sends nothing.
    EnableWindow(GetDlgItem(dialog, kMonthlyBox), FALSE);
    QTest::mouseClick(Box(kMonthlyBox), Qt::LeftButton);
    QTest::keyClick(Box(kHourlyBox), Qt::Key_M, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(Checked(kMonthlyBox), BST_UNCHECKED);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(CheckBoxTest, TabFollowsTheTemplateAndEnterPressesTheDefaultButton) {
    Box(kHourlyBox)->setFocus();
    for (const int id : {kWeeklyBox, kMonthlyBox, kYearlyBox, IDOK, IDCANCEL, kHourlyBox}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Box(id)) << id;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Box(IDCANCEL));

    Box(kWeeklyBox)->setFocus();
    QTest::keyClick(Box(kWeeklyBox), Qt::Key_Return);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].id, IDOK);
    EXPECT_EQ(Commands()[0].code, BN_CLICKED);
    EXPECT_EQ(Checked(kWeeklyBox), BST_UNCHECKED);
}

TEST_F(CheckBoxTest, DrawnInTheDialogsLookAsWideAsTheirTextAndReportedAsCheckBoxes) {
    const std::pair<int, const char*> boxes[] = {
        {kHourlyBox, "Hourly"}, {kWeeklyBox, "Weekly"}, {kMonthlyBox, "Monthly"}, {kYearlyBox, "Yearly (asks first)"}};
    for (const auto& [id, name] : boxes) {
        SCOPED_TRACE(name);
        QWidget* box = Box(id);
        const QRect templateRect = platform::TemplateRect(box);
        const QRect placed = box->geometry();
        EXPECT_EQ(placed.topLeft(), templateRect.topLeft());
        EXPECT_EQ(placed.width(), std::min(templateRect.width(), box->sizeHint().width()));
        EXPECT_LT(placed.width(), templateRect.width());  // these texts are narrower than their templates
        EXPECT_GE(placed.height(), box->sizeHint().height());
        EXPECT_EQ(box->font(), Widget(dialog)->font());  // the dialog's font

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
        EXPECT_TRUE(accessible->state().checkable);
        EXPECT_FALSE(accessible->state().checked);
        CheckDlgButton(dialog, id, BST_CHECKED);
        EXPECT_TRUE(accessible->state().checked);
    }

    // The box, sunken and white, stands at the left; the text, black, right of it; a disabled
    // box's text is grey.
    EnableWindow(GetDlgItem(dialog, kMonthlyBox), FALSE);
    CheckDlgButton(dialog, kWeeklyBox, BST_UNCHECKED);
    CheckDlgButton(dialog, kMonthlyBox, BST_UNCHECKED);
    const QImage image = Widget(dialog)->grab().toImage();
    const auto indicator = [](QWidget* box) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
    };
    const auto darkest = [&image](const QRect& area) {
        int gray = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) gray = std::min(gray, qGray(image.pixel(x, y)));
        }
        return gray;
    };
    for (const int id : {kHourlyBox, kWeeklyBox, kMonthlyBox}) {
        SCOPED_TRACE(id);
        QWidget* box = Box(id);
        const QRect mark = indicator(box);
        ASSERT_TRUE(box->geometry().contains(mark));
        EXPECT_LT(mark.right() - box->x(), box->width() / 2);                                // the box is at the left
        EXPECT_EQ(image.pixelColor(mark.left(), mark.center().y()), QColor(128, 128, 128));  // sunken edge
        const QRect inside = mark.adjusted(3, 3, -3, -3);
        const QRect text(mark.right() + 2, box->y(), box->geometry().right() - mark.right() - 2, box->height());
        if (id == kHourlyBox) {
            EXPECT_LT(darkest(inside), 64) << "checked: a black mark in the box";
        } else {
            EXPECT_EQ(darkest(inside), id == kMonthlyBox ? 192 : 255) << "unchecked: white, or the face when disabled";
        }
        if (id == kMonthlyBox) {
            EXPECT_GE(darkest(text), 100) << "disabled: no black text";
            EXPECT_LE(darkest(text), 160) << "disabled: grey text";
        } else {
            EXPECT_LT(darkest(text), 64) << "black text right of the box";
        }
    }
}

}  // namespace
}  // namespace stipendo::testing
