// x11-windows PID: what the X server and the window manager say of the top-level windows of
// process PID (those with a WM_WINDOW_ROLE), as one line of JSON on standard output:
//   {"screen":{"width":W,"height":H},"windows":[{"id":N,"role":"main","title":"…","viewable":true,
//    "x":X,"y":Y,"width":W,"height":H,"netState":["_NET_WM_STATE_…"],"wmState":"Normal"}]}
// wmState is the ICCCM WM_STATE ("Withdrawn", "Normal", "Iconic") or null when the window has none.
// DISPLAY names the server.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "x11_windows.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Reads the ICCCM WM_STATE property, whose first 32-bit item is the state. Returns null when the
// property is absent, has another type or format, or is empty.
const char* wmState(Display* display, unsigned long window) {
    const Atom atom = XInternAtom(display, "WM_STATE", False);
    Atom actual;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    const char* state = nullptr;
    // It asks for at most two items and requires the property's type to be WM_STATE itself.
    if (XGetWindowProperty(display, window, atom, 0, 2, False, atom, &actual, &format, &n, &after,
                           &data) == Success &&
        data && format == 32 && n >= 1) {
        // Xlib returns format-32 items as longs, whatever their size on the wire.
        switch (reinterpret_cast<const long*>(data)[0]) {
            case 0:
                state = "Withdrawn";
                break;
            case 1:
                state = "Normal";
                break;
            case 3:
                state = "Iconic";
                break;
            default:
                // Any state value other than the three named ones is reported as "Other".
                state = "Other";
        }
    }
    // Xlib may return data even when the checks above fail, so it is freed apart from them.
    if (data) XFree(data);
    return state;
}

}  // namespace

// Exits with 2 on wrong usage and 1 on any exception. On success it prints the line and exits with
// 0.
int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || !display) {
        std::cerr << "usage: DISPLAY=:N x11-windows PID\n";
        return 2;
    }
    // atol gives 0 for an argument that is not a number.
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    try {
        quillory::testing::X11Inspector inspector(display);
        // A connection of its own, used only for the WM_STATE reads below.
        Display* connection = XOpenDisplay(display);
        if (!connection) throw std::runtime_error(std::string("cannot connect to ") + display);
        std::string out = "{\"screen\":{\"width\":" + std::to_string(inspector.screenWidth()) +
                          ",\"height\":" + std::to_string(inspector.screenHeight()) +
                          "},\"windows\":[";
        bool first = true;
        for (const auto& w : inspector.windowsOf(pid)) {
            // A comma goes before every window except the first.
            if (!first) out += ",";
            first = false;
            out += "{\"id\":" + std::to_string(w.id) + ",\"role\":" + quoted(w.role) +
                   ",\"title\":" + quoted(w.title) +
                   ",\"viewable\":" + (w.viewable ? "true" : "false") +
                   ",\"x\":" + std::to_string(w.x) + ",\"y\":" + std::to_string(w.y) +
                   ",\"width\":" + std::to_string(w.width) +
                   ",\"height\":" + std::to_string(w.height) + ",\"netState\":[";
            for (std::size_t i = 0; i < w.netState.size(); ++i) {
                out += (i ? "," : "") + quoted(w.netState[i]);
            }
            const char* state = wmState(connection, w.id);
            out += std::string("],\"wmState\":") + (state ? quoted(state) : "null") + "}";
        }
        out += "]}";
        XCloseDisplay(connection);
        // Nothing reaches standard output until the whole line is built, so a failure partway
        // leaves standard output empty.
        std::cout << out << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "x11-windows: " << e.what() << "\n";
        return 1;
    }
}
