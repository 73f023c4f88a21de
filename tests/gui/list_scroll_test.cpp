// A list box whose rows scroll sideways (LB_SETHORIZONTALEXTENT) with its column header
// following them (LB_SETCOLUMNHEADER): unchanged while the rows fit, whole rows above the scroll
// bar while they do not, and every column title over its column however the rows are scrolled.
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "platform//handles.h"
#include "platform/services.h"
#include "platform/windows/controls.h"
#include "platform/windows/dialog_manager.h"
#include "tests/gui/control_dialogs.h"
#include "tests/gui/program_fixture.h"

namespace stipendo::testing {
namespace {

// qobject_cast gives null when the item is not a QListWidget, so a wrong id shows up as a null
// list rather than a wrong widget.
QListWidget* List(HWND dialog, int id) {
    return qobject_cast<QListWidget*>(platform::testing::WidgetOf(GetDlgItem(dialog, id)));
}

// Whole rows above the horizontal scroll bar where it shows, within the template rectangle.
void ExpectWholeRowsWithinTemplate(const QListWidget* list) {
    const QRect templateRect = platform::TemplateRect(list);
    EXPECT_TRUE(templateRect.contains(list->geometry()));
    // isVisibleTo(list) asks whether the bar shows as part of the list, apart from whether the
    // list's own window is on screen.
    const int bar = list->horizontalScrollBar()->isVisibleTo(list) ? list->horizontalScrollBar()->height() : 0;
    // The viewport is the list less its two frame edges and, where the bar shows, the bar's
    // height; so the bar takes room from the rows and never covers them.
    EXPECT_EQ(list->viewport()->height(), list->height() - 2 * list->frameWidth() - bar);
    // With 16-pixel rows, a 160-pixel viewport passes and a 168-pixel one fails: no row may be cut
    // at the bottom.
    EXPECT_EQ(list->viewport()->height() % list->fontMetrics().height(), 0) << "not whole rows";
}

class ListScrollTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Ctl3dRegister(nullptr);
        font = CreateFixedFont();
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        // The dialog goes before the font it was opened with, so the controls never outlive it; a
        // test that never opened a dialog leaves it null.
        if (dialog) DestroyWindow(dialog);
        DeleteObject(AsObject(font));
        ProgramTest::TearDown();
    }

    // The rows dialog with `rows` rows in the fixed-pitch font, under their header.
    void Open(int rows) {
        dialog = OpenRowsDialog(font, rows);
        ASSERT_NE(dialog, nullptr);
        // Waiting until the dialog is active lets its layout and focus settle before the geometry
        // is read.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog)));
        list = List(dialog, kRows);
        header = Control(dialog, kHeader);
    }

    LRESULT SetExtent(int extent) {
        return SendDlgItemMessage(dialog, kRows, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    }
    // The whole dialog, header included, so a moved header or list shows as a changed pixel.
    QImage Shot() const { return Widget(dialog)->grab().toImage(); }

    TestTemplates templates;
    HFONT font = nullptr;
    HWND dialog = nullptr;
    QListWidget* list = nullptr;
    QWidget* header = nullptr;
};

TEST_F(ListScrollTest, WhileTheRowsFitTheListIsAsWithoutAnExtent) {
    Open(30);
    const QImage before = Shot();
    const QRect placed = list->geometry();
    // A list starts with no extent.
    EXPECT_EQ(SendDlgItemMessage(dialog, kRows, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    EXPECT_EQ(
        SendDlgItemMessage(dialog, kRows, LB_SETCOLUMNHEADER, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHeader)), 0),
        LB_OKAY);
    // With a room of 200 the extents are 0, 100, 200, 600 and 0 again; only 600 is wide, since an
    // extent equal to the room still fits.
    const int room = list->viewport()->width();
    // A row wider than the list is cut at its edge, with no extent as with one that fits; and
    // after a wide extent and back, the list is as it was.
    for (const int extent : {0, room / 2, room, 3 * room, 0}) {
        SCOPED_TRACE(extent);
        SetExtent(extent);
        EXPECT_EQ(SendDlgItemMessage(dialog, kRows, LB_GETHORIZONTALEXTENT, 0, 0), extent);
        const bool wide = extent > room;
        EXPECT_EQ(list->horizontalScrollBar()->isVisible(), wide);
        ExpectWholeRowsWithinTemplate(list);
        if (!wide) {
            EXPECT_EQ(list->geometry(), placed);
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            // QImage's == compares every pixel, so any change of drawing fails here.
            EXPECT_TRUE(Shot() == before) << "a pixel changed";
        }
    }
}

TEST_F(ListScrollTest, AWideExtentScrollsTheRowsAndTheHeaderFollowsThem) {
    Open(30);
    const QRect placed = list->geometry();
    // The viewport height before the bar, to measure what the bar costs.
    const int rowsShown = list->viewport()->height();
    // Only a static can be a header.
    EXPECT_EQ(
        SendDlgItemMessage(dialog, kRows, LB_SETCOLUMNHEADER, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), 0),
        LB_ERR);
    ASSERT_EQ(
        SendDlgItemMessage(dialog, kRows, LB_SETCOLUMNHEADER, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHeader)), 0),
        LB_OKAY);
    // The extent is the drawn width of the widest row plus 4 pixels.
    const int extent = list->fontMetrics().horizontalAdvance(QString::fromLatin1(WideRow())) + 4;
    SetExtent(extent);
    QScrollBar* bar = list->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    // An extent of 900 over a 600-pixel viewport gives a scroll range of 0 to 300.
    EXPECT_EQ(bar->maximum(), extent - list->viewport()->width());
    EXPECT_EQ(list->geometry().top(), placed.top());
    // Since the viewport keeps whole rows, the bar costs exactly one row height and the list's top
    // stays put.
    EXPECT_EQ(list->viewport()->height(), rowsShown - list->fontMetrics().height());  // a row less, for the bar
    ExpectWholeRowsWithinTemplate(list);
    // A control below the list keeps its template place, so the list grew no taller to make room
    // for the bar.
    EXPECT_EQ(Control(dialog, IDOK)->geometry().top(), platform::TemplateRect(Control(dialog, IDOK)).top());
    ExpectHeaderOverItsColumns(Shot(), Widget(dialog), header, list);

    const int step = bar->singleStep();
    EXPECT_EQ(step, list->fontMetrics().averageCharWidth());  // a character of the fixed-pitch font
    // Each call makes an action to run later; a delta of -120 is one wheel notch down.
    const auto wheel = [this](Qt::KeyboardModifiers modifiers, int delta) {
        return [this, modifiers, delta] {
            const QPointF at(list->viewport()->rect().center());
            QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &event);
        };
    };
    const auto key = [this](Qt::Key pressed) { return [this, pressed] { QTest::keyClick(list, pressed); }; };
    struct Action {
        const char* what;
        std::function<void()> act;
        // Each expected value is worked out from the value read just before the action, so the
        // actions can follow one another.
        std::function<int(int)> expected;  // the scroll value after, from the one before
    };
    // With 3 wheel lines, one notch with Shift moves the rows 3 characters sideways.
    const int lines = QApplication::wheelScrollLines();
    const Action actions[] = {
        {"Right", key(Qt::Key_Right), [&](int v) { return v + step; }},
        {"Right again", key(Qt::Key_Right), [&](int v) { return v + step; }},
        {"Left", key(Qt::Key_Left), [&](int v) { return v - step; }},
        {"Shift and the wheel down", wheel(Qt::ShiftModifier, -120), [&](int v) { return v + lines * step; }},
        {"Shift and the wheel up", wheel(Qt::ShiftModifier, 120), [&](int v) { return v - lines * step; }},
        {"the scroll bar's page", [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); },
         [&](int v) { return std::min(bar->maximum(), v + bar->pageStep()); }},
        {"the scroll bar's end", [bar] { bar->triggerAction(QAbstractSlider::SliderToMaximum); },
         [&](int) { return bar->maximum(); }},
        {"Right at the end", key(Qt::Key_Right), [&](int v) { return v; }},
        {"the wheel alone scrolls down, not sideways", wheel(Qt::NoModifier, -120), [&](int v) { return v; }},
    };
    // Key clicks reach the list only while it has the focus.
    list->setFocus();
    for (const Action& action : actions) {
        SCOPED_TRACE(action.what);
        const int before = bar->value();
        const int rowBefore = list->verticalScrollBar()->value();
        action.act();
        EXPECT_EQ(bar->value(), action.expected(before));
        // After every action the header's text is moved by as much as the rows.
        EXPECT_EQ(platform::StaticTextOffset(header), bar->value());
        // Only the arrow keys are held to leave the rows' vertical place; the plain wheel at the
        // end moves it on purpose.
        if (QString::fromLatin1(action.what).startsWith("Left") ||
            QString::fromLatin1(action.what).startsWith("Right")) {
            EXPECT_EQ(list->verticalScrollBar()->value(), rowBefore);  // sideways only
        }
    }
    EXPECT_GT(list->verticalScrollBar()->value(), 0);  // the plain wheel scrolled the rows down
    EXPECT_GT(bar->value(), 0);
    // Back at the top row, so the header is compared with the rows it names.
    list->verticalScrollBar()->setValue(0);
    Control(dialog, IDOK)->setFocus();  // no focus frame on the row compared
    ExpectHeaderOverItsColumns(Shot(), Widget(dialog), header, list);

    // Choosing a row does not scroll sideways.
    const int sideways = bar->value();
    // Row 25 of 30 may need the rows to scroll down, but the sideways place stays.
    SendDlgItemMessage(dialog, kRows, LB_SETCURSEL, 25, 0);
    EXPECT_EQ(bar->value(), sideways);

    // Back to rows that fit: the header's text is where it started, the list as placed.
    SetExtent(0);
    // With no extent the bar goes, and the header's text goes back with it.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(platform::StaticTextOffset(header), 0);
    EXPECT_EQ(list->geometry(), placed);

    // A header let go stays where it is.
    SetExtent(extent);
    bar->setValue(3 * step);
    // A null header lets the old one go: its text returns to 0 and stays there however the rows
    // scroll afterwards.
    EXPECT_EQ(SendDlgItemMessage(dialog, kRows, LB_SETCOLUMNHEADER, 0, 0), LB_OKAY);
    EXPECT_EQ(platform::StaticTextOffset(header), 0);
    bar->setValue(5 * step);
    EXPECT_EQ(platform::StaticTextOffset(header), 0);
}

TEST_F(ListScrollTest, WithWsHscrollAndLbsDisablenoscrollTheBarStaysDisabledWhileTheRowsFit) {
    // Its template gives the list WS_HSCROLL and LBS_DISABLENOSCROLL, so the bar shows from the
    // start, disabled.
    dialog = CreateDialog(nullptr, "BarAlways", nullptr, TestDialogProc);
    ASSERT_NE(dialog, nullptr);
    list = List(dialog, kRows);
    // Three short rows fit, so only the extent can enable the bar.
    for (int i = 0; i < 3; ++i) SendDlgItemMessage(dialog, kRows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    const QRect placed = list->geometry();
    QScrollBar* bar = list->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    ExpectWholeRowsWithinTemplate(list);
    SetExtent(3 * list->width());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), 3 * list->width() - list->viewport()->width());
    // The bar already took its room, so a wide extent moves nothing.
    EXPECT_EQ(list->geometry(), placed);  // the bar was there already
    SetExtent(0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(ListScrollTest, TheChartListOfTheMainWindowScrollsSidewaysWithinItsTemplate) {
    // Set from inside the callback, so a program that never reached its main window fails the test
    // instead of passing empty.
    bool ran = false;
    RunProgram([&](HWND main) {
        ran = true;
        // From 5 to 40 by 1 the chart is filled with 36 rows.
        Calculate(main, "5", "40", "1");
        QListWidget* chart = List(main, ChartList);
        QWidget* chartHeader = Control(main, IDC_COLUMN_HEADER);
        const QRect placed = chart->geometry();
        std::vector<QRect> others;
        // The geometries are kept in the order controls() walks them, which the second walk below
        // repeats, so the index pairs each control with its own.
        for (const auto& [id, control] : platform::FindDialog(main)->controls()) others.push_back(control->geometry());
        const QImage before = Widget(main)->grab().toImage();

        ASSERT_EQ(SendDlgItemMessage(main, ChartList, LB_SETCOLUMNHEADER,
                                     reinterpret_cast<WPARAM>(GetDlgItem(main, IDC_COLUMN_HEADER)), 0),
                  LB_OKAY);
        // An extent of 0 with a header attached draws exactly as before.
        SendDlgItemMessage(main, ChartList, LB_SETHORIZONTALEXTENT, 0, 0);
        EXPECT_TRUE(Widget(main)->grab().toImage() == before) << "a pixel changed";

        // Its template has no WS_HSCROLL: the scroll bar shows all the same.
        SendDlgItemMessage(main, ChartList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(2 * placed.width()), 0);
        EXPECT_TRUE(chart->horizontalScrollBar()->isVisible());
        ExpectWholeRowsWithinTemplate(chart);
        EXPECT_EQ(chart->geometry().top(), placed.top());
        std::size_t i = 0;
        for (const auto& [id, control] : platform::FindDialog(main)->controls()) {
            if (control != chart) {
                EXPECT_EQ(control->geometry(), others[i]) << id;
            }
            // The index advances for the chart too, since its geometry was recorded with the
            // others.
            ++i;
        }
        chart->setFocus();
        // One Right key scrolls by one character; the header must follow it.
        QTest::keyClick(chart, Qt::Key_Right);
        EXPECT_GT(chart->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(platform::StaticTextOffset(chartHeader), chart->horizontalScrollBar()->value());

        SendDlgItemMessage(main, ChartList, LB_SETHORIZONTALEXTENT, 0, 0);
        EXPECT_EQ(platform::StaticTextOffset(chartHeader), 0);
        EXPECT_EQ(chart->geometry(), placed);
        // Back at no extent, the window is drawn pixel for pixel as before any extent was set.
        EXPECT_TRUE(Widget(main)->grab().toImage() == before) << "a pixel changed";
    });
    EXPECT_TRUE(ran) << "no main window";
}

}  // namespace
}  // namespace stipendo::testing
