// Message boxes, wherever the program runs, and the window system's place in the platform.
#include "platform/window_system.h"

#include <cstdio>
#include <string>

#include "platform/services.h"
#include "platform/testing.h"
#include "platform/text.h"

namespace stipendo::platform {

WindowSystem& TheWindowSystem() {
    static WindowSystem system;
    return system;
}

int MessageOnStandardError(LPCSTR text) {
    // The names in it were quoted when it was made; the rest (a print service's own words, for
    // one) reaches the terminal with its control characters escaped too, its lines kept.
    const std::string shown = ShownMessage(text ? text : "");
    std::fprintf(stderr, "%s\n", shown.c_str());
    return IDOK;
}

namespace testing {
namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (const testing::MessageBoxHandler& handler = testing::Handler())
        return handler(owner, text ? text : "", caption ? caption : "", type);
    if (const auto box = TheWindowSystem().messageBox) return box(owner, text, caption, type);
    return MessageOnStandardError(text);
}

void SetWindowSystemLoader(BOOL (*load)()) { TheWindowSystem().load = load; }
