#pragma once

// What the shell does with the pointer over a web view: it records the view's presses (a move or
// resize drag has to start from the press that began it), and it serves the page script's two
// internal pointer messages, which resize a frameless window from its edges. Those messages go
// to a handler of their own; the bridge never sees them.

#include <memory>
#include <string>

namespace quillory::shell {

struct WindowRecord;

// The script-message handler of the page script's pointer messages: the text "move" for every
// pointer move and "press" for a press made while the primary button alone is down.
inline constexpr const char* kPointerMessageHandler = "quillory-pointer";

// Main thread, once per window, before its page loads: records the web view's presses and
// registers the pointer-message handler on the window's content manager.
void trackPointer(const std::shared_ptr<WindowRecord>& record);

// Main thread. Starts the window manager's move of the window from the last press recorded on
// its web view, when the button of that press is still held; a press already released starts
// nothing (a move begun then would follow the pointer with no button down). True when a move
// was started.
bool beginMoveFromLastPress(const WindowRecord& record);

// Main thread. The GDK name of the resize pointer the shell has put on the window's web view
// ("n-resize", ...), empty when it shows the page's own pointer.
std::string edgeCursorName(const WindowRecord& record);

}  // namespace quillory::shell
