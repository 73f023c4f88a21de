// Waits for a condition while this process's event loop keeps turning (it may be the window
// or the running copy that others are asking).
#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace stipendo::testing {

// True as soon as `condition` holds; false when it still does not after `milliseconds`.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 3000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace stipendo::testing
