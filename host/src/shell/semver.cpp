/*
 * Parses and prints semantic versions. parse cuts off the build text after the first '+', then the
 * pre-release after the first '-' in what is left, and checks each as dot-separated identifiers.
 * Only then must exactly three numeric core parts remain. toString joins the parts again and
 * leaves out an empty pre-release or build.
 */
#include "shell/semver.h"

#include <charconv>
#include <vector>

namespace quillory::shell {
namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(sep, start);
        // With no separator left, substr(start, npos) takes the rest, so "1..2" gives "1", "", "2"
        // and an empty input gives one empty part.
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::uint64_t> numeric(std::string_view s) {
    // "01" is refused and "0" accepted; from_chars then rejects values above 2^64-1 as out of
    // range.
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric ones of a pre-release
// without leading zeros.
bool validIdentifiers(std::string_view s, bool preRelease) {
    for (std::string_view id : split(s, '.')) {
        if (id.empty()) return false;
        for (char c : id) {
            const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                            (c >= 'A' && c <= 'Z') || c == '-';
            if (!ok) return false;
        }
        // Only numeric pre-release identifiers are held to this: "rc.01" fails as a pre-release
        // but passes as a build.
        if (preRelease && isDigits(id) && id.size() > 1 && id[0] == '0') return false;
    }
    return true;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    SemanticVersion v;
    // The build is split off first, so the '-' in "1.0.0+a-b" stays in the build and starts no
    // pre-release.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        v.build = std::string(text.substr(plus + 1));
        if (!validIdentifiers(v.build, false)) return std::nullopt;
        text = text.substr(0, plus);
    }
    // For "1.2.3-rc.1+5", with "+5" already removed, this leaves pre-release "rc.1" and core
    // "1.2.3".
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        v.preRelease = std::string(text.substr(dash + 1));
        if (!validIdentifiers(v.preRelease, true)) return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    const auto major = numeric(core[0]), minor = numeric(core[1]), patch = numeric(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

std::string SemanticVersion::toString() const {
    std::string s =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!preRelease.empty()) s += "-" + preRelease;
    if (!build.empty()) s += "+" + build;
    return s;
}

}  // namespace quillory::shell
