/*
 * Renders an Error as its kind followed by the message, quoted and backslash-escaped.
 */
#include "shell/error.h"

namespace quillory::shell {

std::string Error::debugDescription() const {
    std::string out = kind + "(\"";
    for (char c : message) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\")";
}

}  // namespace quillory::shell
