// Acts on a dialog or box from outside the modal loop that shows it, once it is shown.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace stipendo::testing {

// Runs `action` with the active modal widget of type T as soon as there is one (the event loop
// turning meanwhile, in whatever modal loop runs), or with nullptr after `milliseconds`: for
// acting on a dialog from outside the modal loop that shows it, however long a busy machine
// takes to show it.
template <typename T>
void WhenModal(std::function<void(T*)> action, int milliseconds = 10000) {
    const auto deadline = std::make_shared<QDeadlineTimer>(milliseconds);
    const auto poll = std::make_shared<std::function<void()>>();
    *poll = [action = std::move(action), deadline, poll]() mutable {
        T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget == nullptr && !deadline->hasExpired()) {
            QTimer::singleShot(20, *poll);
            return;
        }
        action(widget);
        *poll = nullptr;  // lets go of the closure it holds
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace stipendo::testing
