#pragma once

// The window operations of the bridge, carried out on a window with GTK/GDK.

#include "core/bridge.h"
#include "core/bridge_answers.h"
#include "shell/window.h"

namespace quillory::shell {

// Main thread, on an open window. A query answers its value (positions and sizes in physical
// pixels: GDK's logical pixels times the window's scale factor); an action is carried out, or
// handed to the window manager, and answers null. "close" answers, then posts the window's end
// to the main loop.
// `reply` is called exactly once, before the operation's effects that could end the page.
void carryOutWindowOp(const WindowHandle& target, core::bridge::WindowOp op,
                      const std::function<void(core::bridge::Answer)>& reply);

}  // namespace quillory::shell
