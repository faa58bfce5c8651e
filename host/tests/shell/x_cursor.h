#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace quillory::testing {

// The pointer the X server shows now, read through XFixes.
class CursorReader {
public:
    explicit CursorReader(const std::string& display);
    CursorReader(const CursorReader&) = delete;
    CursorReader& operator=(const CursorReader&) = delete;
    ~CursorReader();

    // The name the pointer's cursor was loaded under ("e-resize", "left_ptr", ...), "" when it
    // has none.
    std::string name();

private:
    Display* display_ = nullptr;
};

}  // namespace quillory::testing
