// Window timers: SetTimer and KillTimer deliver WM_TIMER through the event loop.
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/windows/window_services.h"

namespace stipendo::platform {
namespace {

using TimerKey = std::pair<std::uintptr_t, UINT>;

// Keyed by the window's serial and the timer id, so a second SetTimer for the same pair replaces
// the earlier timer, and different windows may use the same id.
std::map<TimerKey, std::unique_ptr<QTimer>>& Timers() {
    static std::map<TimerKey, std::unique_ptr<QTimer>> timers;
    return timers;
}

// A timer whose window has gone is killed on its next tick rather than sending WM_TIMER to a
// handle with no window.
void Deliver(HWND window, UINT id) {
    if (FindWindowRecord(window) == nullptr) {
        KillTimer(window, id);
        return;
    }
    SendMessage(window, WM_TIMER, id, 0);
}

// A timer goes after the event in progress: it may be the one whose timeout is running now.
void Discard(std::unique_ptr<QTimer> timer) {
    timer->stop();
    timer.release()->deleteLater();
}

}  // namespace

// Removes every timer whose key carries the window's serial. erase returns the next iterator, so
// the walk goes on over the remaining entries.
void KillTimersOf(HWND window) {
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == SerialOf(window)) {
            Discard(std::move(it->second));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

namespace testing {

// A test hook that delivers at once, without waiting for the interval. It returns false when the
// pair has no timer.
bool FireTimer(HWND window, UINT id) {
    if (Timers().count({SerialOf(window), id}) == 0) return false;
    Deliver(window, id);
    return true;
}

UINT TimerInterval(HWND window, UINT id) {
    const auto it = Timers().find({SerialOf(window), id});
    return it == Timers().end() ? 0 : static_cast<UINT>(it->second->interval());
}

}  // namespace testing
}  // namespace stipendo::platform

using namespace stipendo::platform;

// Returns 0 for an unknown window or id 0, else the id. The procedure is ignored, so expiry always
// arrives as WM_TIMER. The lambda captures the handle, which Deliver checks again on each tick.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC /*procedure*/) {
    if (FindWindowRecord(window) == nullptr || id == 0) return 0;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(milliseconds));
    QObject::connect(timer.get(), &QTimer::timeout, [window, id] { Deliver(window, id); });
    timer->start();
    Timers()[{SerialOf(window), id}] = std::move(timer);
    return id;
}

// Returns FALSE when the pair has no timer.
BOOL KillTimer(HWND window, UINT id) {
    auto& timers = Timers();
    const auto it = timers.find({SerialOf(window), id});
    if (it == timers.end()) return FALSE;
    Discard(std::move(it->second));
    timers.erase(it);
    return TRUE;
}
