/*
 * Reads client windows' state straight from the X server for tests. X11Inspector walks the whole
 * window tree from the root and keeps the windows whose _NET_WM_PID matches and that carry a
 * WM_WINDOW_ROLE. It fills a ClientWindow for each from its EWMH and Motif properties and its
 * geometry. Screenshot captures the root with ImageMagick's import into a file, then loads that
 * file with gdk-pixbuf into packed 0xRRGGBB values that sameColour compares. The inspector
 * installs a process-wide handler that ignores X errors, so a window vanishing mid-walk does not
 * end the process.
 */
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "process.h"

namespace quillory::testing {
namespace {

// Windows come and go while they are inspected; their errors are not ours.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Asks for up to 65536 items of type `type`. A property that is missing, of another type, or not
// in 32-bit format gives an empty vector.
std::vector<unsigned long> longs(Display* d, Window w, const char* name, Atom type) {
    Atom actual;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 16, False, type, &actual,
                           &format, &n, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items as longs, sign-extended.
        const auto* p = reinterpret_cast<const unsigned long*>(data);
        // The mask keeps only the low 32 bits that the server sent.
        for (unsigned long i = 0; i < n; ++i) values.push_back(p[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return values;
}

// The length is counted in 32-bit units, so up to 16384 bytes are read. For 8-bit strings, n is
// the byte count. An absent property gives nothing.
std::optional<std::string> text(Display* d, Window w, const char* name, Atom type) {
    Atom actual;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    std::optional<std::string> value;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual,
                           &format, &n, &after, &data) == Success &&
        data && actual != None) {
        value = std::string(reinterpret_cast<const char*>(data), n);
    }
    if (data) XFree(data);
    return value;
}

std::vector<std::string> atomNames(Display* d, const std::vector<unsigned long>& atoms) {
    std::vector<std::string> names;
    for (unsigned long a : atoms) {
        // Atoms the server cannot name are skipped, so the result can be shorter than `atoms`.
        if (char* name = XGetAtomName(d, a)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

// Depth first, with each window ahead of its children. XQueryTree lists children from bottom to
// top in stacking order.
void collect(Display* d, Window w, std::vector<Window>& out) {
    out.push_back(w);
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    // A failed query, for example on a window that has just gone, leaves w without children.
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) collect(d, children[i], out);
        if (children) XFree(children);
    }
}

}  // namespace

bool ClientWindow::has(const std::vector<std::string>& list, const std::string& name) const {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Both conditions must hold: four frame extents, all zero, and a Motif decorations value of 0.
// Missing extents or a missing Motif hint give false.
bool ClientWindow::undecorated() const {
    const bool noFrame =
        frameExtents.size() == 4 &&
        std::all_of(frameExtents.begin(), frameExtents.end(), [](long v) { return v == 0; });
    return noFrame && motifDecorations && *motifDecorations == 0;
}

X11Inspector::X11Inspector(const std::string& display) {
    // The handler is set before connecting, and it applies to every Xlib connection in the
    // process, not only this one.
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) throw std::runtime_error("cannot connect to " + display);
}

X11Inspector::~X11Inspector() {
    if (display_) XCloseDisplay(display_);
}

int X11Inspector::screenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int X11Inspector::screenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

std::vector<ClientWindow> X11Inspector::windowsOf(pid_t pid) {
    // Waits until the server has handled everything this connection has sent, so the walk sees its
    // effects.
    XSync(display_, False);
    std::vector<Window> all;
    collect(display_, DefaultRootWindow(display_), all);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    std::vector<ClientWindow> found;
    for (Window w : all) {
        const auto pids = longs(display_, w, "_NET_WM_PID", XA_CARDINAL);
        // A window with no pid, several pids, or another pid is skipped.
        if (pids.size() != 1 || static_cast<pid_t>(pids[0]) != pid) continue;
        const auto role = text(display_, w, "WM_WINDOW_ROLE", XA_STRING);
        // A window without WM_WINDOW_ROLE is skipped even when the pid matches.
        if (!role) continue;
        ClientWindow c;
        c.id = w;
        c.role = *role;
        c.title = text(display_, w, "_NET_WM_NAME", utf8).value_or("");
        XWindowAttributes attributes;
        // The window may have gone between reads; it is then left out.
        if (!XGetWindowAttributes(display_, w, &attributes)) continue;
        c.viewable = attributes.map_state == IsViewable;
        c.width = attributes.width;
        c.height = attributes.height;
        Window child;
        // Gives the position of the client window's own origin in root coordinates, not the outer
        // corner of a window manager's frame.
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &c.x, &c.y, &child);
        c.netState = atomNames(display_, longs(display_, w, "_NET_WM_STATE", XA_ATOM));
        c.allowedActions =
            atomNames(display_, longs(display_, w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM));
        c.icon = longs(display_, w, "_NET_WM_ICON", XA_CARDINAL);
        for (unsigned long v : longs(display_, w, "_NET_FRAME_EXTENTS", XA_CARDINAL)) {
            c.frameExtents.push_back(static_cast<long>(v));
        }
        const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
        const auto hints = longs(display_, w, "_MOTIF_WM_HINTS", motif);
        // The third word is taken as the decorations value only when the first word has bit 2 set;
        // otherwise motifDecorations stays empty.
        if (hints.size() >= 3 && (hints[0] & 2)) c.motifDecorations = static_cast<long>(hints[2]);
        found.push_back(std::move(c));
    }
    return found;
}

std::optional<ClientWindow> X11Inspector::find(pid_t pid, const std::string& role) {
    for (auto& w : windowsOf(pid)) {
        // Returns the first window in walk order that has this role.
        if (w.role == role) return w;
    }
    return std::nullopt;
}

Screenshot Screenshot::take(const std::string& display, const std::string& path) {
    // import writes the root window to `path`, in the format its extension names.
    if (!runCapture({"import", "-window", "root", path}, {{"DISPLAY", display}})) {
        throw std::runtime_error("import could not take a screenshot of " + display);
    }
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!pixbuf) {
        const std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    Screenshot shot;
    shot.width_ = gdk_pixbuf_get_width(pixbuf);
    shot.height_ = gdk_pixbuf_get_height(pixbuf);
    // Rows may be padded, so each row starts at y times stride, and each pixel takes `channels`
    // bytes (3, or 4 with alpha). Only red, green and blue are kept; for example, bytes 0x12,
    // 0x34, 0x56 pack to 0x123456.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    // Pixels are stored row by row, at index y times width plus x.
    shot.pixels_.resize(static_cast<std::size_t>(shot.width_) * shot.height_);
    for (int y = 0; y < shot.height_; ++y) {
        for (int x = 0; x < shot.width_; ++x) {
            const guchar* p = data + y * stride + x * channels;
            shot.pixels_[static_cast<std::size_t>(y) * shot.width_ + x] =
                (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    g_object_unref(pixbuf);
    return shot;
}

std::uint32_t Screenshot::pixel(int x, int y) const {
    // Coordinates outside the image throw instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside");
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Each of red, green and blue is compared on its own. For example, 0x102030 and 0x12202E differ by
// 2 in red and 2 in blue, so a tolerance of 2 matches and 1 does not.
bool sameColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

}  // namespace quillory::testing
