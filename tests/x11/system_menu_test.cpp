// The system menu from the keyboard, with and without a window manager: Shift+F10 and the Menu
// key open it from any control, at the caption's icon, where desktops keep Alt+Space for their
// own window menu; its mnemonics work, so Print Preview opens from the keyboard.
#include <QApplication>
#include <QDialog>
#include <QMenu>

#include "app/calculate_chart.h"
#include "engine/pay_basis.h"
#include "platform/windows/dialog_manager.h"
#include "platform/windows/window_frame.h"
#include "res/ids.h"
#include "tests/x11/x11_fixture.h"

namespace stipendo::testing {
namespace {

class SystemMenuKeysTest : public X11ProgramTest {
protected:
    // Opens the system menu with `key` from the focused control and checks where it stands;
    // `whileOpen` runs with the menu up (it may choose an entry); Escape closes it otherwise.
    static void OpenWith(HWND main, const QString& key, const QStringList& whileOpen = {QStringLiteral("Escape")}) {
        bool seen = false;
        QTimer::singleShot(600, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu after " << key.toStdString();
            EXPECT_EQ(menu->objectName(), "systemMenu");
            // At the caption's icon: the menu's corner right below it.
            const QPoint anchor = platform::WindowFrame::Of(Widget(main))->systemMenuPosition();
            EXPECT_LE((menu->geometry().topLeft() - anchor).manhattanLength(), 4)
                << "at " << menu->x() << "," << menu->y() << ", the icon's corner is " << anchor.x() << ","
                << anchor.y();
            seen = true;
        });
        QStringList commands{QStringLiteral("key"), key, QStringLiteral("sleep"), QStringLiteral("1"),
                             QStringLiteral("key")};
        commands += whileOpen;
        Input(commands);
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
    }

    void CheckKeys(HWND main) {
        ASSERT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }, 10000));
        // From an edit field (whose own menu the Menu key would otherwise open) and from the list.
        for (const char* key : {"shift+F10", "Menu"}) {
            SCOPED_TRACE(key);
            OpenWith(main, QString::fromLatin1(key));
            EXPECT_EQ(QApplication::focusWidget(), Control(main, IDC_START_WAGE));
        }
        SetDlgItemText(main, IDC_START_WAGE, "5");
        SetDlgItemText(main, IDC_END_WAGE, "7");
        // The menu's mnemonic: "&Calculate!" from the keyboard.
        OpenWith(main, QStringLiteral("shift+F10"), {QStringLiteral("c")});
        EXPECT_EQ(Rows(main), 3);
        EXPECT_EQ(QApplication::focusWidget(), Control(main, ChartList));
        OpenWith(main, QStringLiteral("Menu"));

        // "Print Pre&view..." opens the preview; Escape closes it and the main window is active
        // again with the focus where it was.
        bool previewSeen = false;
        QTimer::singleShot(2500, [&] {
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            previewSeen = preview && preview->windowTitle() == "Print Preview" && preview->isActiveWindow();
            if (preview) preview->reject();
        });
        OpenWith(main, QStringLiteral("shift+F10"),
                 {QStringLiteral("v"), QStringLiteral("sleep"), QStringLiteral("2.5")});
        EXPECT_TRUE(previewSeen) << "no Print Preview from the keyboard";
        EXPECT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }));
        EXPECT_EQ(QApplication::focusWidget(), Control(main, ChartList));

        // "Pay &Basis...": the dialog comes up active with its first figure selected, so what is
        // typed replaces it, and Enter keeps the basis.
        OpenWith(main, QStringLiteral("shift+F10"),
                 {QStringLiteral("b"), QStringLiteral("sleep"), QStringLiteral("1"), QStringLiteral("key"),
                  QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("period"), QStringLiteral("5"),
                  QStringLiteral("Return")});
        EXPECT_EQ(State(main).shown.basis, (PayBasis{37.5, 52, 5}));
        EXPECT_EQ(Widget(main)->windowTitle(), "Stipendo - 37.5 hours a week, 52 weeks a year");
    }
};

TEST_F(SystemMenuKeysTest, WithoutAWindowManager) {
    ASSERT_FALSE(platform::WindowManagerPresent());
    RunProgram([&](HWND main) { CheckKeys(main); });
}

TEST_F(SystemMenuKeysTest, UnderAWindowManager) {
    WindowManager openbox;
    ASSERT_TRUE(openbox.started()) << "openbox is missing";
    ASSERT_TRUE(WaitUntil([] { return platform::WindowManagerPresent(); }, 10000));
    QTest::qWait(500);  // it names itself before it has finished starting
    RunProgram([&](HWND main) { CheckKeys(main); });
}

// Alt+Space is the window manager's own under most of them; where it reaches the program, it
// opens the same menu.
TEST_F(SystemMenuKeysTest, AltSpaceWhereItReachesTheProgram) {
    ASSERT_FALSE(platform::WindowManagerPresent());
    RunProgram([&](HWND main) {
        ASSERT_TRUE(WaitUntil([&] { return Widget(main)->isActiveWindow(); }, 10000));
        OpenWith(main, QStringLiteral("alt+space"));
    });
}

}  // namespace
}  // namespace stipendo::testing
