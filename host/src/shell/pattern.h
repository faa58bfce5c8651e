#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::shell {

// A regular expression compiled once with PCRE2 in UTF and Unicode-property mode, so that `\w`
// means any Unicode letter, digit or underscore. Copies share the compiled code.
class CompiledPattern {
public:
    CompiledPattern() = default;  // matches nothing

    // Nothing when `pattern` does not compile; `error` then says why.
    static std::optional<CompiledPattern> compile(std::string_view pattern,
                                                  std::string* error = nullptr);

    // Whether the pattern matches `subject` from its start (the pattern anchors itself as it
    // wants; a subject that is not valid UTF-8 never matches).
    bool matches(std::string_view subject) const;

    const std::string& pattern() const { return pattern_; }
    bool empty() const { return !code_; }

private:
    std::string pattern_;
    std::shared_ptr<void> code_;  // pcre2_code_8, freed with pcre2_code_free
};

}  // namespace quillory::shell
