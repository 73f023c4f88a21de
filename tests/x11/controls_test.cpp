// Check boxes and a list that scrolls sideways under its column header, on a real X display,
// driven through the X server as a user's keyboard and mouse drive them (xdotool).
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include "platform//windows/controls.h"
#include "platform/services.h"
#include "tests/gui/control_dialogs.h"
#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

class ControlsOnScreenTest : public X11ProgramTest {
protected:
    void SetUp() override {
        X11ProgramTest::SetUp();
        Ctl3dRegister(nullptr);  // the look the program switches on at its start
        Commands().clear();
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        if (font) DeleteObject(AsObject(font));
        X11ProgramTest::TearDown();
    }

    void WaitActive() {
        ASSERT_NE(dialog, nullptr);
        Widget(dialog)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog), 10000));
    }

    UINT Checked(int id) const { return IsDlgButtonChecked(dialog, id); }
    QWidget* Focused() const { return QApplication::focusWidget(); }

    TestTemplates templates;
    HWND dialog = nullptr;
    HFONT font = nullptr;
};

TEST_F(ControlsOnScreenTest, CheckBoxesTakeSpaceMnemonicsTabAndClicks) {
    dialog = CreateDialog(nullptr, "CheckBoxes", nullptr, TestDialogProc);
    WaitActive();
    EXPECT_EQ(Focused(), Control(dialog, kHourlyBox));

    Input({"key", "space"});
    EXPECT_EQ(Checked(kHourlyBox), BST_CHECKED);
    Input({"key", "Tab", "key", "space"});
    EXPECT_EQ(Focused(), Control(dialog, kWeeklyBox));
    EXPECT_EQ(Checked(kWeeklyBox), BST_CHECKED);
    Input({"key", "alt+m", "sleep", "0.3"});
    EXPECT_EQ(Focused(), Control(dialog, kMonthlyBox));
    EXPECT_EQ(Checked(kMonthlyBox), BST_CHECKED);
    Input({"key", "alt+h", "sleep", "0.3"});
    EXPECT_EQ(Focused(), Control(dialog, kHourlyBox));
    EXPECT_EQ(Checked(kHourlyBox), BST_UNCHECKED);
    const std::vector<Command> heard = {{kHourlyBox, BN_CLICKED, BST_CHECKED},
                                        {kWeeklyBox, BN_CLICKED, BST_CHECKED},
                                        {kMonthlyBox, BN_CLICKED, BST_CHECKED},
                                        {kHourlyBox, BN_CLICKED, BST_UNCHECKED}};
    EXPECT_EQ(Commands(), heard);

    // Tab runs through the template's order, round to the first box again.
    for (const int id : {kWeeklyBox, kMonthlyBox, kYearlyBox, IDOK, IDCANCEL, kHourlyBox}) {
        Input({"key", "Tab"});
        EXPECT_EQ(Focused(), Control(dialog, id)) << id;
    }

    // A click on the box that asks first: the procedure hears it unchecked and checks it.
    Commands().clear();
    QWidget* yearly = Control(dialog, kYearlyBox);
    ClickAt(yearly, QPoint(yearly->width() / 2, yearly->height() / 2));
    EXPECT_EQ(Commands(), (std::vector<Command>{{kYearlyBox, BN_CLICKED, BST_UNCHECKED}}));
    EXPECT_EQ(Checked(kYearlyBox), BST_CHECKED);

    // The program's own marks show, and send nothing.
    Commands().clear();
    SendDlgItemMessage(dialog, kMonthlyBox, BM_SETCHECK, BST_UNCHECKED, 0);
    CheckDlgButton(dialog, kHourlyBox, BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(dialog, kMonthlyBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendDlgItemMessage(dialog, kHourlyBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ControlsOnScreenTest, TheHeaderStaysOverItsColumnsAsTheRowsScrollSideways) {
    font = CreateFixedFont();
    ASSERT_NE(font, nullptr);
    dialog = OpenRowsDialog(font, 12);
    WaitActive();
    auto* list = qobject_cast<QListWidget*>(Control(dialog, kRows));
    QWidget* header = Control(dialog, kHeader);
    ASSERT_EQ(
        SendDlgItemMessage(dialog, kRows, LB_SETCOLUMNHEADER, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHeader)), 0),
        LB_OKAY);
    SendDlgItemMessage(dialog, kRows, LB_SETHORIZONTALEXTENT,
                       static_cast<WPARAM>(list->fontMetrics().horizontalAdvance(QString::fromLatin1(WideRow())) + 4),
                       0);
    QScrollBar* bar = list->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(Focused(), list);  // the first tab stop
    const int step = bar->singleStep();

    // The scroll bar's right arrow, the Right key and the wheel with Shift, as a user scrolls.
    for (int i = 0; i < 4; ++i) ClickAt(bar, QPoint(bar->width() - bar->height() / 2, bar->height() / 2));
    EXPECT_EQ(bar->value(), 4 * step);
    Input({"key", "Right", "Right"});
    EXPECT_EQ(bar->value(), 6 * step);
    const QPoint middle = list->viewport()->mapToGlobal(list->viewport()->rect().center());
    Input({"mousemove", QString::number(middle.x()), QString::number(middle.y()), "keydown", "shift", "click", "5",
           "keyup", "shift"});
    EXPECT_EQ(bar->value(), (6 + QApplication::wheelScrollLines()) * step);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(platform::StaticTextOffset(header), bar->value());

    // On the screen: each title over its column.
    QTest::qWait(100);
    ExpectHeaderOverItsColumns(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), nullptr, header, list);
}

}  // namespace
}  // namespace stipendo::testing
