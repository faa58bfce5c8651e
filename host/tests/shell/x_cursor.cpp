/*
 * Opens its own Xlib connection to the given display and refuses to go on unless the XFixes
 * extension is there; each name() call then asks the server for the current cursor image and keeps
 * only its name.
 */
#include "x_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <stdexcept>

namespace quillory::testing {

CursorReader::CursorReader(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    int event = 0, error = 0;
    if (!display_ || !XFixesQueryExtension(display_, &event, &error)) {
        throw std::runtime_error("no XFixes on " + display);
    }
}

CursorReader::~CursorReader() {
    if (display_) XCloseDisplay(display_);
}

std::string CursorReader::name() {
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return "";
    // The cursor image can carry a null name, which is turned into an empty string here.
    std::string n = image->name ? image->name : "";
    XFree(image);
    return n;
}

}  // namespace quillory::testing
