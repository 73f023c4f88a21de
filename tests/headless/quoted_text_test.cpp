// Text from outside (an argument, a file or queue name, a header's name) as every message
// shows it: quoted, escaped and cut the same way wherever it appears.
#include <string>

#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/text.h"

namespace {

TEST(QuotedTextTest, EscapesWhatWouldActOnTheTerminalOrTheLayout) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "chart.pdf", "\"chart.pdf\""},
        {"empty", "", "\"\""},
        {"tab, newline, quote, backslash", "a\tb\nc\"d\\e", "\"a\\tb\\nc\\\"d\\\\e\""},
        {"carriage return, DEL", "a\rb\x7F", "\"a\\x0Db\\x7F\""},
        {"escape sequences", "\x1b[2J\x1b]0;title\a", "\"\\x1B[2J\\x1B]0;title\\x07\""},
        {"C1 control, as UTF-8",
         "a\xC2\x9B"
         "31m",
         "\"a\\x9B31m\""},
        {"right-to-left override", "abc\u202Efdp.exe", "\"abc\\u202Efdp.exe\""},
        {"bidi marks and isolates", "\u200E\u200F\u202A\u2066\u2069", "\"\\u200E\\u200F\\u202A\\u2066\\u2069\""},
        {"Arabic letter mark", "a\u061Cb", "\"a\\u061Cb\""},
        {"line and paragraph separators", "a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
        {"UTF-8 letters kept", "caf\u00e9 \u65e5\u672c \U0001F600", "\"caf\u00e9 \u65e5\u672c \U0001F600\""},
        {"bytes that are not UTF-8",
         "a\xe9"
         "b\xff",
         "\"a\\xE9b\\xFF\""},
        {"a sequence cut short", "\xe2\x82", "\"\\xE2\\x82\""},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", "\"\\xC0\\xAF\\xE0\\x80\\xAF\""},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", "\"\\xED\\xA0\\x80\\xED\\xBF\\xBF\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
        {"a NUL inside", std::string("a\0b", 3), "\"a\\x00b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedText(c.text), c.shown);
    }
}

TEST(QuotedTextTest, ALongTextIsCutAfterItsCharactersWithItsLength) {
    const std::string name(300, 'q');
    EXPECT_EQ(QuotedText(name), "\"" + std::string(64, 'q') + "\"... (300 bytes)");
    EXPECT_EQ(QuotedText(std::string(64, 'q')), "\"" + std::string(64, 'q') + "\"");  // not cut
    // Characters count, not bytes: an escape is one character, and so is a letter of two bytes.
    std::string mixed;
    for (int i = 0; i < 100; ++i) mixed += "\u00e9\t";
    const std::string shown = QuotedText(mixed, 4);
    EXPECT_EQ(shown, "\"\u00e9\\t\u00e9\\t\"... (300 bytes)");
    EXPECT_EQ(QuotedText("abcdef", 0), "\"\"... (6 bytes)");
}

TEST(QuotedTextTest, AWholeMessageKeepsItsLinesAndEscapesTheRest) {
    EXPECT_EQ(stipendo::platform::ShownMessage("Could not print.\n\n\tThe \x1b[31mservice\x1b[0m said\u202E so\xff"),
              "Could not print.\n\n\tThe \\x1B[31mservice\\x1B[0m said\\u202E so\\xFF");
    // A name quoted in it is shown as it was quoted: its backslashes are not doubled again.
    const std::string message = "Could not save " + QuotedText("a\nb") + ".";
    EXPECT_EQ(stipendo::platform::ShownMessage(message), "Could not save \"a\\nb\".");
}

}  // namespace
