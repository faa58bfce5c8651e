#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quillory::testing {

struct DisplayOptions {
    int width = 1920;
    int height = 1080;
    bool windowManager = true;  // openbox
    bool compositor = true;     // xcompmgr, so that transparent windows show what lies behind
    // The desktop: a plain colour (0xRRGGBB) that screenshots can tell from any window.
    std::uint32_t desktopColour = 0x2E8B57;
};

// An X server of its own (Xvfb on a free display number it picks itself), with a window manager
// and a compositor, stopped by pid when the fixture goes away. Throws std::runtime_error when
// something does not start.
class DisplayFixture {
public:
    explicit DisplayFixture(DisplayOptions options = {});
    DisplayFixture(const DisplayFixture&) = delete;
    DisplayFixture& operator=(const DisplayFixture&) = delete;
    ~DisplayFixture();

    const std::string& display() const { return display_; }  // ":N"
    const DisplayOptions& options() const { return options_; }

    // The environment a program needs to use this display, with no session bus and no
    // accessibility bus started behind its back.
    std::vector<std::pair<std::string, std::string>> environment() const;

private:
    void stop();

    DisplayOptions options_;
    std::string display_;
    Display* connection_ = nullptr;  // holds the desktop picture
    std::vector<pid_t> children_;    // Xvfb, openbox, xcompmgr
};

}  // namespace quillory::testing
