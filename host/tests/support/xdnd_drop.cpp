// xdnd-drop [--quick] WINDOW X Y URI...
//
// Drops URI... (as text/uri-list) on the X window WINDOW at root position X,Y through the XDND
// protocol, as a file manager does when the user drags files onto a window; --quick drops at the
// first position, without moving. Exits 0 when the
// target took the drop, 1 when it refused it, 2 on a protocol failure or timeout.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Display* d;
Window source, target;
Atom aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy, aUriList, aAware;

void send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
}

// The next event for the source window, within the time left; false on timeout.
bool next(XEvent& e, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(d)) {
            XNextEvent(d, &e);
            return true;
        }
        usleep(5000);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int kMoves = 4;
    if (argc > 1 && std::string(argv[1]) == "--quick") {
        kMoves = 1;
        ++argv;
        --argc;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: xdnd-drop [--quick] WINDOW X Y URI...\n");
        return 2;
    }
    d = XOpenDisplay(nullptr);
    if (!d) return 2;
    target = std::strtoul(argv[1], nullptr, 0);
    const long x = std::atol(argv[2]), y = std::atol(argv[3]);
    std::string uris;
    for (int i = 4; i < argc; ++i) uris += std::string(argv[i]) + "\r\n";

    aEnter = XInternAtom(d, "XdndEnter", False);
    aPosition = XInternAtom(d, "XdndPosition", False);
    aStatus = XInternAtom(d, "XdndStatus", False);
    aDrop = XInternAtom(d, "XdndDrop", False);
    aFinished = XInternAtom(d, "XdndFinished", False);
    aLeave = XInternAtom(d, "XdndLeave", False);
    aSelection = XInternAtom(d, "XdndSelection", False);
    aCopy = XInternAtom(d, "XdndActionCopy", False);
    aUriList = XInternAtom(d, "text/uri-list", False);
    aAware = XInternAtom(d, "XdndAware", False);

    // The protocol version the target speaks.
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long version = 5;
    if (XGetWindowProperty(d, target, aAware, 0, 1, False, XA_ATOM, &type, &format, &n, &after,
                           &data) != Success ||
        n != 1) {
        std::fprintf(stderr, "xdnd-drop: window is not XdndAware\n");
        return 2;
    }
    version = std::min(version, static_cast<long>(*reinterpret_cast<Atom*>(data)));
    XFree(data);

    source = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, aSelection, source, CurrentTime);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);

    // The pointer comes in and moves a little, as a hand does, before the button is released:
    // each position waits for the target's status.
    int moves = 0;
    send(aEnter, version << 24, static_cast<long>(aUriList), 0, 0);
    send(aPosition, 0, (x << 16) | y, CurrentTime, static_cast<long>(aCopy));

    bool accepted = false, dropped = false;
    XEvent e;
    while (next(e, deadline)) {
        if (e.type == ClientMessage && e.xclient.message_type == aStatus && !dropped) {
            accepted = e.xclient.data.l[1] & 1;
            if (++moves < kMoves) {
                usleep(50000);
                send(aPosition, 0, ((x + moves) << 16) | (y + moves), CurrentTime,
                     static_cast<long>(aCopy));
                continue;
            }
            if (!accepted) {
                send(aLeave, 0, 0, 0, 0);
                return 1;
            }
            send(aDrop, 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (e.type == SelectionRequest) {
            XSelectionRequestEvent& r = e.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            reply.xselection.property = None;
            if (r.target == aUriList) {
                XChangeProperty(d, r.requestor, r.property, aUriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()),
                                static_cast<int>(uris.size()));
                reply.xselection.property = r.property;
            }
            XSendEvent(d, r.requestor, False, NoEventMask, &reply);
            XFlush(d);
        } else if (e.type == ClientMessage && e.xclient.message_type == aFinished) {
            return 0;
        }
    }
    std::fprintf(stderr, "xdnd-drop: no %s from the target\n",
                 dropped ? "XdndFinished" : "XdndStatus");
    return 2;
}
