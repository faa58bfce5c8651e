#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quillory::testing {

// What the X server and the window manager say of one top-level window of a client.
struct ClientWindow {
    unsigned long id = 0;
    std::string role;                         // WM_WINDOW_ROLE
    std::string title;                        // _NET_WM_NAME
    bool viewable = false;                    // mapped, and all its ancestors too
    int x = 0, y = 0, width = 0, height = 0;  // on the root window, in physical pixels
    std::vector<std::string> netState;        // _NET_WM_STATE atom names
    std::vector<long> frameExtents;           // _NET_FRAME_EXTENTS (left, right, top, bottom)
    std::optional<long> motifDecorations;     // from _MOTIF_WM_HINTS, when it sets them
    std::vector<std::string> allowedActions;  // _NET_WM_ALLOWED_ACTIONS atom names
    std::vector<unsigned long> icon;          // _NET_WM_ICON: width, height, ARGB pixels, ...

    bool has(const std::vector<std::string>& list, const std::string& name) const;
    bool fullscreen() const { return has(netState, "_NET_WM_STATE_FULLSCREEN"); }
    bool maximised() const {
        return has(netState, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               has(netState, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // No frame: the client asked for none and the window manager drew none.
    bool undecorated() const;
};

class X11Inspector {
public:
    explicit X11Inspector(const std::string& display);
    X11Inspector(const X11Inspector&) = delete;
    X11Inspector& operator=(const X11Inspector&) = delete;
    ~X11Inspector();

    // Every window carrying a WM_WINDOW_ROLE whose _NET_WM_PID is `pid`.
    std::vector<ClientWindow> windowsOf(pid_t pid);
    std::optional<ClientWindow> find(pid_t pid, const std::string& role);

    int screenWidth() const;
    int screenHeight() const;

private:
    Display* display_ = nullptr;
};

// A picture of the whole screen, taken with ImageMagick's `import` and kept at `path`.
class Screenshot {
public:
    static Screenshot take(const std::string& display, const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Whether two 0xRRGGBB colours differ by at most `tolerance` in every channel.
bool sameColour(std::uint32_t a, std::uint32_t b, int tolerance = 6);

}  // namespace quillory::testing
