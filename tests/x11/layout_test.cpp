// Every dialog laid out as its template says, whatever fonts the machine has and at any scale:
// no control covers another, every static and check box shows its whole text in its own font,
// and the list keeps within its template rectangle, showing whole rows (above its horizontal
// scroll bar, when its rows are wider than it). Run by ctest at 1x and at 2x
// (QT_SCALE_FACTOR), with DejaVu Sans Mono and with Noto Sans Mono as the system's monospace
// (STIPENDO_TEST_MONOSPACE, set up in a private fontconfig file by the test's main).
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include "app/columns_dialog.h"
#include "app/main_window.h"
#include "app/pay_basis_dialog.h"
#include "platform/windows/controls.h"
#include "platform/windows/dialog_manager.h"
#include "platform/windows/window_frame.h"
#include "print/print_progress.h"
#include "res/ids.h"
#include "tests/gui/control_dialogs.h"
#include "tests/x11/x11_fixture.h"
#include "ui/about.h"
#include "ui/splash.h"

namespace stipendo::testing {
namespace {

std::string Describe(const QWidget* control) {
    QString what = QString::fromLatin1(control->metaObject()->className());
    if (const auto* label = qobject_cast<const QLabel*>(control)) what += " \"" + label->text() + "\"";
    const QRect r = control->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(what)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

bool IsFrame(const QWidget* widget) {
    return qobject_cast<const QFrame*>(widget) && !qobject_cast<const QLabel*>(widget) &&
           !qobject_cast<const QAbstractScrollArea*>(widget);
}

class TemplateLayoutTest : public X11ProgramTest {
protected:
    void SetUp() override {
        X11ProgramTest::SetUp();
        // The monospace this run asks for is the one Qt gets.
        const QString wanted = qEnvironmentVariable("STIPENDO_TEST_MONOSPACE");
        if (!wanted.isEmpty()) {
            ASSERT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), wanted)
                << "is the font installed (scripts/install-deps)?";
        }
    }

    static void ExpectLaidOut(HWND handle, const char* name) {
        SCOPED_TRACE(name);
        platform::DialogWindow* dialog = platform::FindDialog(handle);
        ASSERT_NE(dialog, nullptr);
        const QMargins margins = platform::WindowFrame::Of(dialog)->margins();
        const QRect client = dialog->rect().marginsRemoved(margins);
        std::vector<const QWidget*> shown;
        for (const auto& [id, control] : dialog->controls()) {
            if (control->isVisibleTo(dialog)) shown.push_back(control);
        }
        ASSERT_FALSE(shown.empty());
        for (const QWidget* control : shown) {
            const QRect r = control->geometry();
            EXPECT_TRUE(client.contains(r)) << Describe(control) << " leaves the client area";
            if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->text().isEmpty()) {
                const QFontMetrics metrics(label->font());
                EXPECT_GE(r.height(), metrics.height()) << Describe(control) << ": its text is cut (font "
                                                        << QFontInfo(label->font()).family().toStdString() << ")";
                const QString shownText = QString(label->text()).remove(QLatin1Char('&'));
                EXPECT_GE(r.width(), metrics.horizontalAdvance(shownText)) << Describe(control) << ": its text is cut";
            }
            if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
                const QRect templateRect = platform::TemplateRect(box);
                EXPECT_GE(r.width(), box->sizeHint().width()) << Describe(control) << ": its text is cut";
                EXPECT_GE(r.height(), box->sizeHint().height()) << Describe(control) << ": its text is cut";
                EXPECT_EQ(r.left(), templateRect.left()) << Describe(control);
                EXPECT_LE(r.right(), templateRect.right()) << Describe(control) << " grew out of its template";
            }
            if (const auto* list = qobject_cast<const QListWidget*>(control)) {
                const QRect templateRect = platform::TemplateRect(list);
                EXPECT_TRUE(templateRect.contains(r)) << Describe(control) << " grew out of its template";
                const QScrollBar* sideways = list->horizontalScrollBar();
                const int rows = r.height() - 2 * list->frameWidth() - (sideways->isVisible() ? sideways->height() : 0);
                EXPECT_EQ(rows % list->fontMetrics().height(), 0) << Describe(control) << ": not whole rows";
                EXPECT_GE(rows / list->fontMetrics().height(), 5) << Describe(control);
            }
            for (const QWidget* other : shown) {
                if (other == control || !r.intersects(other->geometry())) continue;
                if (IsFrame(control)) {
                    // A frame encloses controls; it never cuts through one.
                    EXPECT_TRUE(r.contains(other->geometry())) << Describe(other) << " crosses " << Describe(control);
                } else if (!IsFrame(other) && control < other) {
                    ADD_FAILURE() << Describe(control) << " and " << Describe(other) << " overlap";
                }
            }
        }
    }

    void CheckEveryDialog() {
        RunProgram([&](HWND main) {
            ExpectLaidOut(main, "main window");
            const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
            // The program's own splash screen, or one made now where the window manager took
            // so long over the main window that the splash phase was over.
            const bool ownSplash = IsWindow(State(main).splashWindow);
            const HWND splash = ownSplash ? State(main).splashWindow
                                          : CreateDialogParam(instance, "SplashScreen", main, SPLASHDLGPROC, 0);
            ExpectLaidOut(splash, "splash screen");
            if (!ownSplash) DestroyWindow(splash);
            // The chart list with rows, as the user reads it.
            SetDlgItemText(main, IDC_START_WAGE, "5");
            SetDlgItemText(main, IDC_END_WAGE, "150");
            SendMessage(main, WM_COMMAND, IDM_CALCULATE, 0);
            ExpectLaidOut(main, "main window with a chart");
            const HWND about = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_ABOUT), main, ABOUTDLGPROC, 0);
            ExpectLaidOut(about, "About box");
            DestroyWindow(about);
            const HWND progress = CreateDialogParam(instance, "PrinterAbort", main, PRINTDLGPROC, 0);
            ExpectLaidOut(progress, "progress box");
            DestroyWindow(progress);
            const HWND basis = CreateDialogParam(instance, "PayBasis", main, PAYBASISDLGPROC, 0);
            ExpectLaidOut(basis, "Pay Basis dialog");
            DestroyWindow(basis);
            const HWND columns = CreateDialogParam(instance, "ChartColumns", main, COLUMNSDLGPROC, 0);
            ExpectLaidOut(columns, "Chart Columns dialog");
            DestroyWindow(columns);
            const HWND boxes = CreateDialogParam(instance, "CheckBoxes", main, TestDialogProc, 0);
            ExpectLaidOut(boxes, "check boxes");
            DestroyWindow(boxes);
            // Rows wider than the chart: it scrolls sideways, with whole rows above the bar.
            const QWidget* chart = Control(main, ChartList);
            SendDlgItemMessage(main, ChartList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(3 * chart->width()), 0);
            EXPECT_TRUE(qobject_cast<const QListWidget*>(chart)->horizontalScrollBar()->isVisible());
            ExpectLaidOut(main, "main window with a chart scrolling sideways");
            // Its column header reaches as far right as its rows, so that a title scrolled there
            // shows whole over its column.
            const QWidget* header = Control(main, IDC_COLUMN_HEADER);
            const QWidget* rows = qobject_cast<const QListWidget*>(chart)->viewport();
            EXPECT_GE(header->mapToGlobal(QPoint(header->width(), 0)).x(),
                      rows->mapToGlobal(QPoint(rows->width(), 0)).x());
            SendDlgItemMessage(main, ChartList, LB_SETHORIZONTALEXTENT, 0, 0);
            ExpectLaidOut(main, "main window with a chart that fits again");
        });
    }

    TestTemplates templates;  // the program's own, and a dialog of check boxes
};

TEST_F(TemplateLayoutTest, WithoutAWindowManager) {
    ASSERT_FALSE(platform::WindowManagerPresent());
    CheckEveryDialog();
}

TEST_F(TemplateLayoutTest, UnderAWindowManager) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.started()) << "openbox is missing";
    ASSERT_TRUE(WaitUntil([] { return platform::WindowManagerPresent(); }, 10000));
    CheckEveryDialog();
}

}  // namespace
}  // namespace stipendo::testing
