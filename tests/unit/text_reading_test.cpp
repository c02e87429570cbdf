#include "form/text_reading.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<std::string> AllTokens(const std::string& text, char separator) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    std::string token;
    while (NextToken(text, pos, separator, token)) {
        tokens.push_back(token);
    }
    // Once used up, the tokens stay used up.
    EXPECT_FALSE(NextToken(text, pos, separator, token));
    return tokens;
}

TEST(NextToken, RunsOfSeparatorsCountAsOneAndNothingIsTrimmed) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {",,a,,,b,", {"a", "b"}},
        {"", {}},
        {",,,", {}},
        {" a ,\nb\r\n, ,", {" a ", "\nb\r\n", " "}},
        {"last", {"last"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AllTokens(c.text, ','), c.tokens) << "text: " << c.text;
    }
    EXPECT_EQ(AllTokens("a`b,c``d", '`'), (std::vector<std::string>{"a", "b,c", "d"}));
}

struct ByteCase {
    const char* label;
    std::string raw;
    std::size_t limit;
    std::string text;
    bool cut;
    bool stoppedEarly = false;
};

void PrintTo(const ByteCase& c, std::ostream* out) {
    *out << c.label;
}

const ByteCase BYTE_CASES[] = {
    {"crlf_becomes_lf", "a\r\nb\r\n", 100, "a\nb\n", false},
    {"lone_cr_kept", "a\rb\r", 100, "a\rb\r", false},
    {"lf_only_kept", "a\nb\n", 100, "a\nb\n", false},
    {"cr_cr_lf_becomes_cr_lf", "X\r\r\nY", 100, "X\r\nY", false},
    {"ctrl_z_ends_data", "ab\x1A"s + "cd\r\n", 100, "ab", false, true},
    {"cr_before_ctrl_z_kept", "ab\r\x1A"s + "cd", 100, "ab\r", false, true},
    {"zero_byte_ends_text", "ab\0cd"s, 100, "ab", false, true},
    {"closing_ctrl_z_loses_nothing", "ab\x1A"s, 100, "ab", false, false},
    {"blank_after_ctrl_z_loses_nothing", "ab\x1A\r\n \t\0\x1A"s, 100, "ab", false, false},
    {"text_after_zero_padding_is_lost", "ab\0\0\0 `c"s, 100, "ab", false, true},
    {"empty", "", 100, "", false},
    {"exactly_at_limit", "abcd", 4, "abcd", false},
    {"one_over_limit", "abcde", 4, "abcd", true},
    {"limit_counts_characters_not_bytes", "a\r\nb\r\n", 4, "a\nb\n", false},
    {"crlf_beyond_limit_is_cut", "abc\r\nd", 3, "abc", true},
    {"crlf_as_last_character", "abc\r\n", 4, "abc\n", false},
    {"lone_cr_after_limit_is_cut", "abcd\r", 4, "abcd", true},
    {"ctrl_z_after_limit_is_no_cut", "abcd\x1A"s + "ef", 4, "abcd", false, true},
    {"zero_after_limit_is_no_cut", "abcd\0ef"s, 4, "abcd", false, true},
    {"cut_inside_line_breaks", "a\r\nb\r\nc\r\nd\r\ne", 4, "a\nb\n", true},
};

class TextModeBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TextModeBytes, TranslatesInMemory) {
    const ByteCase& c = GetParam();
    CappedText read = TranslateTextModeBytes(c.raw, c.limit);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.cut, c.cut);
    EXPECT_EQ(read.stoppedEarly, c.stoppedEarly);
}

TEST_P(TextModeBytes, ReadsTheSameFromAFile) {
    const ByteCase& c = GetParam();
    TempFolder folder;
    CappedText read = ReadCappedText(folder.Write("input.txt", c.raw), c.limit);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.cut, c.cut);
    EXPECT_EQ(read.stoppedEarly, c.stoppedEarly);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextModeBytes, ::testing::ValuesIn(BYTE_CASES),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReadCappedText, UnreadablePathIsEmptyAndNotOpened) {
    TempFolder folder;
    for (const std::string& path : {folder.PathOf("absent.defs"), folder.PathOf("")}) {
        CappedText read = ReadCappedText(path);
        EXPECT_FALSE(read.opened) << path;
        EXPECT_FALSE(read.cut);
        EXPECT_EQ(read.text, "");
    }
}

TEST(ReadCappedText, RealLimit) {
    TempFolder folder;

    std::string full(TEXT_READ_LIMIT, 'x');
    CappedText exact = ReadCappedText(folder.Write("exact.txt", full));
    EXPECT_EQ(exact.text.size(), TEXT_READ_LIMIT);
    EXPECT_FALSE(exact.cut);

    CappedText over = ReadCappedText(folder.Write("over.txt", full + "y"));
    EXPECT_EQ(over.text, full);
    EXPECT_TRUE(over.cut);

    // Over the limit in bytes, at it in characters: 16-character lines, 15 + LF.
    std::string lines;
    std::string expected;
    while (expected.size() < TEXT_READ_LIMIT) {
        lines += "fifteen chars..\r\n";
        expected += "fifteen chars..\n";
    }
    ASSERT_EQ(expected.size(), TEXT_READ_LIMIT);
    ASSERT_GT(lines.size(), TEXT_READ_LIMIT);
    CappedText shrunk = ReadCappedText(folder.Write("lines.txt", lines));
    EXPECT_EQ(shrunk.text, expected);
    EXPECT_FALSE(shrunk.cut);
}

TEST(ReadCappedText, LargeFileKeepsEveryLineBreak) {
    TempFolder folder;
    // Three-byte lines put CR LF pairs across every alignment of the pieces
    // the file is read in, including a CR that ends one piece.
    std::string raw;
    std::string expected;
    for (int i = 0; i < 70000; ++i) {
        raw += "a\r\n";
        expected += "a\n";
    }
    CappedText read = ReadCappedText(folder.Write("big.txt", raw));
    EXPECT_EQ(read.text, expected);
    EXPECT_FALSE(read.cut);
}

TEST(ReadCappedText, TextLostFarBehindAStoppingByteIsSeen) {
    TempFolder folder;
    // The lost field lies past the piece the stopping byte was read in.
    std::string padded = "name`a`\x1A" + std::string(65530, ' ') + "b`";
    CappedText read = ReadCappedText(folder.Write("padded.txt", padded));
    EXPECT_EQ(read.text, "name`a`");
    EXPECT_TRUE(read.stoppedEarly);
    CappedText blank =
        ReadCappedText(folder.Write("blank.txt", "name`a`\x1A" + std::string(100000, '\0')));
    EXPECT_FALSE(blank.stoppedEarly);
}

TEST(EncodeTextModeBytes, StoresEveryLfAsCrLf) {
    EXPECT_EQ(EncodeTextModeBytes("a\nb"), "a\r\nb");
    EXPECT_EQ(EncodeTextModeBytes("X\r\nY"), "X\r\r\nY");
    EXPECT_EQ(EncodeTextModeBytes("\r\x1A`"), "\r\x1A`");
    EXPECT_EQ(EncodeTextModeBytes("\n\n"), "\r\n\r\n");
}

} // namespace
