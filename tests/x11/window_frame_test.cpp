// Every window wears the caption its template gives, drawn by the program, the same under a
// window manager and under none; the caption's buttons do what they show.
#include <QAbstractButton>
#include <QApplication>
#include <QWindow>

#include "platform/windows/dialog_manager.h"
#include "platform/windows/window_frame.h"
#include "res/ids.h"
#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

class WindowFrameTest : public X11ProgramTest {
protected:
    static QWidget* CaptionButton(const QWidget* window, const char* name) {
        return window->findChild<QWidget*>(QString::fromLatin1(name));
    }

    static bool ShowsButton(const QWidget* window, const char* name) {
        const QWidget* button = CaptionButton(window, name);
        return button && button->isVisible();
    }

    // The main window's caption and the About box's, as the user sees them: checked with the
    // About box open, then closed with Enter.
    void CheckCaptions(HWND main, bool windowManager) {
        QWidget* window = Widget(main);
        ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }, 10000));
        EXPECT_EQ(window->frameGeometry(), window->geometry()) << "the window system drew a frame of its own";
        EXPECT_NE(CaptionButton(window, "windowCaption"), nullptr);
        EXPECT_TRUE(ShowsButton(window, "captionClose"));
        // Minimising needs something that can restore the window: a window manager.
        EXPECT_EQ(ShowsButton(window, "captionMinimize"), windowManager);

        bool aboutChecked = false;
        QTimer::singleShot(700, [&] {
            QWidget* about = QApplication::activeWindow();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->windowTitle(), "About Stipendo");
            EXPECT_EQ(about->frameGeometry(), about->geometry());
            EXPECT_NE(CaptionButton(about, "windowCaption"), nullptr);  // a caption alone
            EXPECT_EQ(CaptionButton(about, "captionClose"), nullptr);
            EXPECT_EQ(CaptionButton(about, "captionMinimize"), nullptr);
            aboutChecked = true;
        });
        Input({"key", "alt+a", "sleep", "1", "key", "Return"});
        EXPECT_TRUE(aboutChecked);
        EXPECT_EQ(QApplication::activeWindow(), window);
    }
};

TEST_F(WindowFrameTest, WithoutAWindowManager) {
    ASSERT_FALSE(platform::WindowManagerPresent());
    RunProgram([&](HWND main) {
        CheckCaptions(main, false);
        // Dragging the caption moves the window, which no window manager would do here.
        QWidget* window = Widget(main);
        const QPoint before = window->pos();
        const QPoint grip =
            window->mapToGlobal(QPoint(window->width() / 2, platform::FindDialog(main)->clientOrigin().y() / 2));
        Input({"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1",
               "mousemove_relative", "--", "40", "30", "mouseup", "1"});
        EXPECT_EQ(window->pos(), before + QPoint(40, 30));
        // The close button closes the program's window as Exit does.
        QWidget* close = CaptionButton(window, "captionClose");
        ClickAt(close, close->rect().center());
        EXPECT_FALSE(window->isVisible());  // the modal run has ended
    });
}

// The window manager starts before the program's windows; Qt learns what a window manager
// supports when it connects, so this test runs in a process of its own (as ctest runs each).
TEST_F(WindowFrameTest, UnderAWindowManager) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.started()) << "openbox is missing";
    ASSERT_TRUE(WaitUntil([] { return platform::WindowManagerPresent(); }, 10000));
    QTest::qWait(500);  // it names itself before it has finished starting
    RunProgram([&](HWND main) {
        CheckCaptions(main, true);
        // The minimise button minimises; the window comes back as a running copy brings it.
        QWidget* window = Widget(main);
        QWidget* minimize = CaptionButton(window, "captionMinimize");
        ClickAt(minimize, minimize->rect().center());
        EXPECT_TRUE(WaitUntil([&] { return window->isMinimized(); }));
        ShowWindow(main, SW_SHOWNORMAL);
        EXPECT_TRUE(WaitUntil([&] { return !window->isMinimized() && window->isActiveWindow(); }));
        // A warning box closed with Enter leaves the mnemonics working here too.
        Input({"type", "100000"});
        Input({"key", "Return", "sleep", "0.6", "key", "Return", "sleep", "0.3", "key", "alt+o"});
        EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_END_WAGE));
    });
}

}  // namespace
}  // namespace stipendo::testing
