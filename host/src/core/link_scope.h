#pragma once

// The link-open scope: the addresses that `Shell` `open` may hand to the system's default
// handler.

#include <memory>
#include <string>
#include <string_view>

namespace quillory::core {

// "mailto:", "tel:", "http://" or "https://", at least one word character, then at least one
// more character that is not a line break.
inline constexpr std::string_view kLinkOpenPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// A compiled scope pattern (PCRE2, UTF with Unicode properties: \w is a letter or digit of any
// script, or "_"; "." is anything but "\n"). Matching is bounded by match, depth and heap
// limits, so no address can exhaust the stack or run for long; an address that hits a limit,
// or is not valid UTF-8, does not pass. Immutable after construction and safe to share
// between threads.
class LinkScope {
public:
    // Throws std::invalid_argument with PCRE2's message when `pattern` does not compile.
    explicit LinkScope(std::string_view pattern = kLinkOpenPattern);
    ~LinkScope();
    LinkScope(LinkScope&&) noexcept;
    LinkScope& operator=(LinkScope&&) noexcept;

    // Whether the whole address, searched from its start, matches the pattern. The pattern
    // anchors at the start only: what follows the first matching characters is not looked at,
    // so "https://ab\nanything" passes while "https://a\nb" does not. An address that holds a NUL
    // never passes (the handler would get it cut there).
    bool matches(std::string_view address) const;

    const std::string& pattern() const { return pattern_; }

    // "failed to open: Scoped command argument at position 0 was found, but failed regex
    // validation <pattern>": the refusal of an address outside the scope.
    std::string refusalText() const;

private:
    struct Compiled;
    std::string pattern_;
    std::unique_ptr<Compiled> compiled_;
};

// "failed to open: Scoped shell IO error: <systemText>": the system would not open an address
// that passed the scope.
std::string openFailureText(std::string_view systemText);

}  // namespace quillory::core
