// Wraps PCRE2's 8-bit API, which this width selects and which must be chosen before pcre2.h is
// included. compile builds and JIT-compiles the code once and shares it through a
// reference-counted pointer; matches runs it against a subject with fresh match data on each call.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "shell/pattern.h"

#include <pcre2.h>

namespace quillory::shell {

std::optional<CompiledPattern> CompiledPattern::compile(std::string_view pattern,
                                                        std::string* error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_UTF | PCRE2_UCP, &code, &offset, nullptr);
    if (!compiled) {
        if (error) {
            // A longer message is cut to fit. offset counts code units, which are bytes here, into
            // the pattern, up to where compiling stopped.
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(code, buffer, sizeof buffer);
            *error = std::string(reinterpret_cast<const char*>(buffer)) + " at offset " +
                     std::to_string(offset);
        }
        return std::nullopt;
    }
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);  // optional speed-up; falls back silently

    CompiledPattern result;
    result.pattern_ = std::string(pattern);
    result.code_ = std::shared_ptr<void>(compiled, [](void* p) {
        pcre2_code_free(static_cast<pcre2_code*>(p));
    });
    return result;
}

bool CompiledPattern::matches(std::string_view subject) const {
    if (!code_) return false;
    auto* compiled = static_cast<pcre2_code*>(code_.get());
    // Match data is made per call, so copies that share one compiled code never share match data.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled, nullptr);
    if (!data) return false;
    const int rc = pcre2_match(compiled, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

}  // namespace quillory::shell
