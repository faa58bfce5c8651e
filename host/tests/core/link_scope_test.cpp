#include "core/link_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using quillory::core::kLinkOpenPattern;
using quillory::core::LinkScope;
using quillory::core::openFailureText;

namespace {

TEST(LinkScope, Addresses) {
    const LinkScope scope;
    struct Case {
        std::string address;
        bool passes;
    } cases[] = {
        {"mailto:a", false},  // nothing follows the word character
        {"mailto:ab", true},
        {"mailto:_x", true},
        {"tel:5561999990000", true},
        {"tel:1", false},
        {"https://exemplo.com.br/a", true},
        {"http://a/", true},
        {"https://ab", true},
        {"https://a", false},
        {"https://-a", false},
        {"ftp://x", false},
        {"ftp://exemplo.com", false},
        {"HTTPS://exemplo.com", false},
        {" https://exemplo.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        // \w is a letter or digit of any script: with ASCII-only classes these would fail.
        {"https://é.", true},
        {"https://ção.br", true},
        {"mailto:ñ@x", true},
        {"https://\u0661\u0662", true},  // Arabic-Indic digits
        {"https://\U0001F600a", false},  // an emoji is no word character
        // Anchored at the start only; "." stops at a line break. A line break right after the
        // first word character fails, later ones do not matter.
        {"https://a\nb", false},
        {"https://ab\nc", true},
        {"https://ab\n", true},
        {"https://a\rb", true},  // only "\n" is a line break for "."
        {"xhttps://ab", false},
        // Not UTF-8: does not pass.
        {"https://ab\xFF", false},
        // A NUL anywhere: the launched address would end there.
        {std::string("https://a\0 --flag", 17), false},
        {std::string("https://example.org/\0", 21), false},
    };
    for (const auto& c : cases) EXPECT_EQ(scope.matches(c.address), c.passes) << c.address;
}

TEST(LinkScope, MegabyteAddressesReturn) {
    const LinkScope scope;
    const std::size_t mb = 1 << 20;
    EXPECT_TRUE(scope.matches("https://" + std::string(mb, 'a')));
    EXPECT_TRUE(scope.matches("https://" + std::string(mb, 'a') + "\n"));
    std::string accents;
    for (std::size_t i = 0; i < mb / 2; ++i) accents += "\xC3\xA9";  // é
    EXPECT_TRUE(scope.matches("mailto:" + accents));
    EXPECT_FALSE(scope.matches("https://a" + std::string(mb, '\n')));
    EXPECT_FALSE(scope.matches("https://" + std::string(mb, '-')));
    EXPECT_FALSE(scope.matches(std::string(mb, 'a')));
    EXPECT_TRUE(scope.matches("tel:1" + std::string(mb, '\x01')));
}

// The limits bound any pattern's work: an exponential one gives up (no match) instead of
// running for minutes.
TEST(LinkScope, LimitsStopRunawayPatterns) {
    const LinkScope runaway("^(a+)+$");
    EXPECT_TRUE(runaway.matches("aaaa"));
    // Without the match limit this call would not come back for hours.
    EXPECT_FALSE(runaway.matches(std::string(40, 'a') + "b"));

    const LinkScope deep("^(?:(a)|b)*c");
    EXPECT_TRUE(deep.matches("abc"));
    // A capture repeated a million times: the depth and heap limits end it.
    EXPECT_FALSE(deep.matches(std::string(1 << 20, 'a') + "c"));
}

TEST(LinkScope, PatternAndTexts) {
    const LinkScope scope;
    EXPECT_EQ(kLinkOpenPattern.size(), 42u);
    EXPECT_EQ(scope.pattern(), R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    EXPECT_EQ(scope.refusalText(),
              "failed to open: Scoped command argument at position 0 was found, but failed regex "
              R"(validation ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    EXPECT_EQ(openFailureText("Operation not supported"),
              "failed to open: Scoped shell IO error: Operation not supported");
    EXPECT_THROW(LinkScope("(unclosed"), std::invalid_argument);
}

}  // namespace
