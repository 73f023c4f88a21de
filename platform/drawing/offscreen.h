// Drawing for a program with no window system running (the command line), which prints too.
#pragma once

namespace stipendo::platform {

// Makes sure pages can be drawn: a program with no window system running (the command line)
// gets offscreen drawing, until EndOffscreenDrawing (win16.h).
void EnsureOffscreenDrawing();

}  // namespace stipendo::platform
