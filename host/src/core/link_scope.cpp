#include "core/link_scope.h"

#include <stdexcept>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace quillory::core {

namespace {

// Far above what any address needs with this kind of pattern (a 1 MB address takes a few
// dozen steps), far below what would take noticeable time or memory.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

}  // namespace

struct LinkScope::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

LinkScope::LinkScope(std::string_view pattern)
    : pattern_(pattern), compiled_(std::make_unique<Compiled>()) {
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    if (!cc) throw std::bad_alloc();
    pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE offset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                    PCRE2_UTF | PCRE2_UCP, &err, &offset, cc);
    pcre2_compile_context_free(cc);
    if (!compiled_->code) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(err, buf, sizeof buf);
        throw std::invalid_argument("link-open pattern does not compile at offset " +
                                    std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(buf));
    }
    compiled_->context = pcre2_match_context_create(nullptr);
    if (!compiled_->context) throw std::bad_alloc();
    pcre2_set_match_limit(compiled_->context, kMatchLimit);
    pcre2_set_depth_limit(compiled_->context, kDepthLimit);
    pcre2_set_heap_limit(compiled_->context, kHeapLimitKiB);
}

LinkScope::~LinkScope() = default;
LinkScope::LinkScope(LinkScope&&) noexcept = default;
LinkScope& LinkScope::operator=(LinkScope&&) noexcept = default;

bool LinkScope::matches(std::string_view address) const {
    if (!compiled_) return false;  // moved from
    // What is launched is a C string: it would end at a NUL that the pattern saw past.
    if (address.find('\0') != std::string_view::npos) return false;
    if (address.empty()) address = std::string_view("");  // a subject pointer is required
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    if (!md) return false;
    // Without PCRE2_NO_UTF_CHECK: invalid UTF-8 is an error, and errors (limits among them)
    // count as no match.
    const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(address.data()),
                               address.size(), 0, 0, md, compiled_->context);
    pcre2_match_data_free(md);
    return rc >= 0;
}

std::string LinkScope::refusalText() const {
    return "failed to open: Scoped command argument at position 0 was found, but failed regex "
           "validation " +
           pattern_;
}

std::string openFailureText(std::string_view systemText) {
    return "failed to open: Scoped shell IO error: " + std::string(systemText);
}

}  // namespace quillory::core
