// The program on a real X display, driven through the X server as a user's keyboard and mouse
// drive it (xdotool), with real message boxes and dialogs.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "tests/gui/program_fixture.h"
#include "tests/support/wait_until.h"

namespace stipendo::testing {

class X11ProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        platform::testing::SetMessageBoxHandler(nullptr);  // real boxes
    }

    // Sends input through the X server (xdotool commands, chained; a "type" command takes the
    // rest of the list as its text) and lets the program handle it, in whatever nested loop a
    // box it opens runs.
    static void Input(const QStringList& commands) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), commands);
        ASSERT_TRUE(xdotool.waitForStarted()) << "xdotool is missing";
        // A box the input opened and failed to close would hold this call in its loop for
        // good: a watchdog closes it and fails the test instead.
        const auto returned = std::make_shared<bool>(false);
        QTimer::singleShot(15000, [returned, commands] {
            if (*returned) return;
            ADD_FAILURE() << "a box stayed open after: " << commands.join(' ').toStdString();
            while (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        const QDeadlineTimer deadline(10000);
        while (xdotool.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(20);
        QTest::qWait(250);  // the last events arrive and are handled
        *returned = true;
        EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }

    // Clicks with the left button at a point of a widget, through the X server.
    static void ClickAt(const QWidget* widget, QPoint point) {
        const QPoint global = widget->mapToGlobal(point);
        Input({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
               QStringLiteral("click"), QStringLiteral("1")});
    }

    // How many objects of the program's windows tell the accessibility bus they have the focus,
    // not counting the current row of a list that has it.
    static int FocusedAccessibleObjects(std::string* which = nullptr) {
        int focused = 0;
        std::function<void(QAccessibleInterface*, bool)> visit = [&](QAccessibleInterface* object, bool inList) {
            if (object == nullptr || !object->isValid()) return;
            if (object->state().focused && !inList) {
                ++focused;
                if (which) {
                    *which += " [" + std::to_string(object->role()) + " " +
                              object->text(QAccessible::Name).toStdString() + " " +
                              (object->object() ? object->object()->metaObject()->className() : "") + "]";
                }
            }
            const bool isList = object->role() == QAccessible::List;
            for (int i = 0; i < object->childCount(); ++i) visit(object->child(i), isList);
        };
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) visit(QAccessible::queryAccessibleInterface(window), false);
        }
        return focused;
    }
};

// A window manager of the test's own on the test's display, for as long as the object lives.
class WindowManager {
public:
    WindowManager() { process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}); }
    ~WindowManager() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    bool started() { return process_.waitForStarted(); }

private:
    QProcess process_;
};

}  // namespace stipendo::testing
