/*
 * Covers the message file format: a definitions name and field texts, with a backtick closing each
 * part. Messages go out through EncodeMessageFile and a temporary file and come back through
 * ReadMessageText, so writer and reader are held to each other. Tables of raw received bytes then
 * pin how the reader treats odd breaks, stop characters, byte order marks and UTF-16. The
 * remaining tests call the helpers for line feeds, UTF-8 detection, untransmittable characters and
 * bare file names directly.
 */
#include "message/message_text.h"

#include "form/text_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by lookup in the record's own (global) namespace.
static bool operator==(const UnsafeItem& a, const UnsafeItem& b) {
    return a.index == b.index && a.character == b.character;
}

// Prints the character as a number, because a Ctrl-Z would be invisible in a failure message.
static void PrintTo(const UnsafeItem& item, std::ostream* out) {
    *out << "{" << item.index << ", " << static_cast<int>(item.character[0]) << "}";
}

namespace {

using namespace std::string_literals;
using Texts = std::vector<std::string>;

TEST(MessageFile, WorkedExampleByteForByte) {
    // The empty second field is written as one space (20), and the CR LF in the third becomes CR
    // CR LF. That makes 12 name bytes, 4 backticks, 2 + 1 + 5 field bytes: 24.
    const std::string bytes = EncodeMessageFile("Default.defs", {"AB", "", "X\r\nY"});
    EXPECT_EQ(bytes, "Default.defs\x60\x41\x42\x60\x20\x60\x58\x0D\x0D\x0A\x59\x60");
    EXPECT_EQ(bytes.size(), 24u);

    TempFolder folder;
    const std::string path = folder.Write("example.plr", bytes);
    std::string text = ReadCappedText(path).text;
    // Reading turns CR LF into LF, so CR CR LF comes back as CR LF and one byte of the 24
    // disappears. No bare LF is left, which is why the repair below changes nothing.
    EXPECT_EQ(text.size(), 23u);
    std::string repaired = text;
    FixUpLineFeeds(repaired);
    EXPECT_EQ(repaired, text);

    MessageText message = ReadMessageText(path);
    EXPECT_TRUE(message.hasDefinitionsName);
    EXPECT_EQ(message.definitionsName, "Default.defs");
    EXPECT_EQ(message.fieldTexts, (Texts{"AB", " ", "X\r\nY"}));
    EXPECT_FALSE(message.cut);
}

TEST(MessageFile, LayoutOfEdgeForms) {
    // The name's backtick is written even when no field follows or the name is empty.
    EXPECT_EQ(FormatMessageText("Form.defs", {}), "Form.defs`");
    EXPECT_EQ(FormatMessageText("", {"a"}), "`a`");
    EXPECT_EQ(FormatMessageText("f", {"", ""}), "f` ` `");
    // Encoding puts a CR before the LF whether or not one is there already; the lone CR at the end
    // stays as it is.
    EXPECT_EQ(EncodeMessageFile("f", {"a\nb\r"}), "f`a\r\nb\r`");
}

// Written and read values are kept apart because some forms do not come back unchanged: an empty
// field returns as a space, and a bare LF returns as CR LF.
struct RoundTrip {
    const char* label;
    std::string definitionsName;
    Texts written;
    std::string readName;
    Texts read;
};

// GoogleTest finds this by argument-dependent lookup and shows the label in place of a byte dump
// of the struct.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.label;
}

// An empty name is written as a leading backtick, which the reader skips, so "`a`b`" yields the
// name "a" and the single field "b".
const RoundTrip ROUND_TRIPS[] = {
    {"one_line", "Form.defs", {"Hello, world"}, "Form.defs", {"Hello, world"}},
    {"several_lines",
     "Form.defs",
     {"line 1\r\nline 2\r\n\r\nline 4\r\n", "\r\nstarts with a break"},
     "Form.defs",
     {"line 1\r\nline 2\r\n\r\nline 4\r\n", "\r\nstarts with a break"}},
    {"empty_fields_arrive_as_space", "F", {"", "x", ""}, "F", {" ", "x", " "}},
    {"lone_cr_kept", "F", {"a\rb", "ends in cr\r"}, "F", {"a\rb", "ends in cr\r"}},
    {"bare_lf_gains_cr", "F", {"a\nb", "\nc"}, "F", {"a\r\nb", "\r\nc"}},
    {"form_without_fields", "Form.defs", {}, "Form.defs", {}},
    {"empty_name_takes_field_one", "", {"a", "b"}, "a", {"b"}},
    {"max_field_length", "F", {std::string(999, 'z')}, "F", {std::string(999, 'z')}},
};

class MessageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(MessageRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTrip& c = GetParam();
    TempFolder folder;
    MessageText message =
        ReadMessageText(folder.Write("m.plr", EncodeMessageFile(c.definitionsName, c.written)));
    EXPECT_TRUE(message.hasDefinitionsName);
    EXPECT_EQ(message.definitionsName, c.readName);
    EXPECT_EQ(message.fieldTexts, c.read);
    EXPECT_FALSE(message.cut);
}

// The label becomes part of the test's name, so labels must be unique within the table and contain
// no spaces. The same holds for the table of received files below.
INSTANTIATE_TEST_SUITE_P(Forms, MessageRoundTrip, ::testing::ValuesIn(ROUND_TRIPS),
                         [](const auto& info) { return std::string(info.param.label); });

struct Received {
    const char* label;
    std::string bytes;
    bool hasName;
    std::string name;
    Texts fields;
    // True when a Ctrl-Z or zero byte ended the message with more bytes behind it; a stop
    // character as the very last byte leaves it false.
    bool stoppedEarly = false;
};

void PrintTo(const Received& c, std::ostream* out) {
    *out << c.label;
}

// Runs of backticks act as one separator, so "a```b" gives two fields. Breaks after the last
// backtick are dropped when nothing else follows, but kept when text or another backtick does.
// Line feeds gain a CR in field texts and not in the name, hence "just a note\n". The Ctrl-Z
// literal is split before "def" because those letters would be read as part of the hex escape, and
// the zero-byte row needs the s suffix to keep what follows the zero.
const Received RECEIVED[] = {
    {"single_crlf_breaks",
     "f.defs`one\r\ntwo\r\n\r\nfour`x`",
     true,
     "f.defs",
     {"one\r\ntwo\r\n\r\nfour", "x"}},
    {"bare_lf_breaks",
     "f.defs`one\ntwo\n\nfour`x`",
     true,
     "f.defs",
     {"one\r\ntwo\r\n\r\nfour", "x"}},
    {"lf_first_in_field", "f.defs`\nabc`d`", true, "f.defs", {"\r\nabc", "d"}},
    {"lf_first_in_file", "\nf.defs`a`", true, "\nf.defs", {"a"}},
    {"break_after_last_backtick_is_no_text", "f.defs`a`b`\r\n", true, "f.defs", {"a", "b"}},
    {"breaks_after_last_backtick_are_no_text", "f.defs`a`\n\r\n\r", true, "f.defs", {"a"}},
    {"break_alone_after_the_name", "f.defs`\r\n", true, "f.defs", {}},
    {"text_after_last_backtick_is_kept", "f.defs`a`\r\nb", true, "f.defs", {"a", "\r\nb"}},
    {"closed_break_is_a_text", "f.defs`a`\r\n`", true, "f.defs", {"a", "\r\n"}},
    {"no_backtick", "just a note\r\n", true, "just a note\n", {}},
    {"leading_backticks_skipped", "``f.defs``a```b`", true, "f.defs", {"a", "b"}},
    {"empty_file", "", false, "", {}},
    {"only_backticks", "````", false, "", {}},
    {"lone_cr", "f.defs`a\rb`c\r`", true, "f.defs", {"a\rb", "c\r"}},
    {"ctrl_z_ends_message",
     "f.defs`abc\x1A"
     "def`ghi`",
     true,
     "f.defs",
     {"abc"},
     true},
    {"ctrl_z_starts_field", "f.defs`x`\x1Ay`z`", true, "f.defs", {"x"}, true},
    {"zero_byte_ends_message", "f.defs`abc\0def`ghi`"s, true, "f.defs", {"abc"}, true},
    {"closing_ctrl_z_loses_nothing", "f.defs`x`\x1A", true, "f.defs", {"x"}},
    {"byte_order_mark_is_no_part_of_the_name",
     "\xEF\xBB\xBF"
     "f.defs`x`",
     true,
     "f.defs",
     {"x"}},
    {"byte_order_mark_alone_names_nothing", "\xEF\xBB\xBF", false, "", {}},
    {"byte_order_mark_later_is_text",
     "f.defs`\xEF\xBB\xBF"
     "x`",
     true,
     "f.defs",
     {"\xEF\xBB\xBF"
      "x"}},
    {"name_with_folders_kept_raw", "..\\x.defs`a`", true, "..\\x.defs", {"a"}},
};

class ReceivedFile : public ::testing::TestWithParam<Received> {};

TEST_P(ReceivedFile, IsTakenApart) {
    const Received& c = GetParam();
    TempFolder folder;
    MessageText message = ReadMessageText(folder.Write("in.txt", c.bytes));
    EXPECT_TRUE(message.opened);
    EXPECT_EQ(message.hasDefinitionsName, c.hasName);
    EXPECT_EQ(message.definitionsName, c.name);
    EXPECT_EQ(message.fieldTexts, c.fields);
    // A message ended by a stop character is not a cut one; cut is kept for files over the read
    // limit.
    EXPECT_FALSE(message.cut);
    EXPECT_EQ(message.stoppedEarly, c.stoppedEarly);
}

INSTANTIATE_TEST_SUITE_P(Files, ReceivedFile, ::testing::ValuesIn(RECEIVED),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReadMessageText, MissingFileGivesNothing) {
    TempFolder folder;
    MessageText message = ReadMessageText(folder.PathOf("absent.plr"));
    // A missing file and an empty one both give no name and no fields; opened is what tells them
    // apart.
    EXPECT_FALSE(message.opened);
    EXPECT_FALSE(message.hasDefinitionsName);
    EXPECT_TRUE(message.fieldTexts.empty());
    EXPECT_FALSE(message.cut);
}

TEST(ReadMessageText, OverTheLimitIsCutAndSaysSo) {
    TempFolder folder;
    const std::string first(TEXT_READ_LIMIT / 2, 'a');
    const std::string second(TEXT_READ_LIMIT, 'b');
    MessageText message =
        ReadMessageText(folder.Write("long.plr", EncodeMessageFile("F", {first, second, "c"})));
    EXPECT_TRUE(message.cut);
    // The limit falls inside the second field, so its unclosed remainder is still returned as a
    // text, while "c" lies beyond the limit and is lost.
    ASSERT_EQ(message.fieldTexts.size(), 2u);
    EXPECT_EQ(message.fieldTexts[0], first);
    // "F`" and first's backtick come before it.
    EXPECT_EQ(message.fieldTexts[1], std::string(TEXT_READ_LIMIT - first.size() - 3, 'b'));
}

// A stand-in for the system's code page: Latin-1, so a character above U+00FF does not fit.
bool ToLatin1(const std::u16string& units, std::string& text) {
    // Cleared first so that nothing from the caller's string survives. On failure the characters
    // converted so far remain, so the text means something only when true is returned.
    text.clear();
    for (char16_t unit : units) {
        if (unit > 0xFF) {
            return false;
        }
        text.push_back(static_cast<char>(unit));
    }
    return true;
}

// Writes the byte order mark and then each unit in the chosen order: U+00E9 becomes 00 E9 in big
// endian and E9 00 in little endian. The tail is appended raw, which lets a test leave an odd byte
// at the end.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian, const std::string& tail = "") {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes + tail;
}

// One character that does not fit rejects the whole message: the name and fields stay empty
// although the file was opened and recognised as UTF-16. Conversion comes first, so the zero
// character ends the message as a single zero byte would.
TEST(ReadMessageText, Utf16FilesAreConvertedBeforeTheStoppingRules) {
    struct Case {
        const char* label;
        std::string bytes;
        bool unfit;
        Texts fields;
        bool stoppedEarly;
    };
    const Case cases[] = {
        {"little endian", Utf16Bytes(u"F.defs`a`b\r\nc`", false), false, {"a", "b\r\nc"}, false},
        {"big endian", Utf16Bytes(u"F.defs`caf\u00E9`", true), false, {"caf\xE9"}, false},
        {"odd last byte dropped", Utf16Bytes(u"F.defs`a`", false, "x"), false, {"a"}, false},
        {"zero character still ends it",
         Utf16Bytes(u"F.defs`a`"s + u'\0' + u"b`", false),
         false,
         {"a"},
         true},
        {"lone line feed repaired", Utf16Bytes(u"F.defs`a\nb`", false), false, {"a\r\nb"}, false},
        {"character beyond the code page", Utf16Bytes(u"F.defs`\u4E2D`", false), true, {}, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        MessageText message = ReadMessageText(folder.Write("in.txt", c.bytes), ToLatin1);
        EXPECT_TRUE(message.opened) << c.label;
        EXPECT_TRUE(message.utf16) << c.label;
        EXPECT_EQ(message.utf16Unfit, c.unfit) << c.label;
        EXPECT_EQ(message.definitionsName, c.unfit ? "" : "F.defs") << c.label;
        EXPECT_EQ(message.fieldTexts, c.fields) << c.label;
        EXPECT_EQ(message.stoppedEarly, c.stoppedEarly) << c.label;
        EXPECT_FALSE(message.utf8BeyondAscii) << c.label;
    }
}

TEST(ReadMessageText, Utf16WithoutAConverterIsUnfitAndOverTheLimitIsCut) {
    TempFolder folder;
    const std::string path = folder.Write("in.txt", Utf16Bytes(u"F.defs`a`", false));
    // With no converter even pure ASCII content counts as unfit.
    EXPECT_TRUE(ReadMessageText(path).utf16Unfit);

    // The limit counts converted characters; a line break is one, as in 8-bit files.
    std::u16string lines;
    for (size_t i = 0; i < TEXT_READ_LIMIT; ++i) {
        lines += u"\r\n";
    }
    // Dropping 6 units leaves three breaks fewer than the limit. With "F`" that makes one
    // character less than the limit, although the file holds nearly twice as many units. The
    // second file has the full number of breaks plus "F`", two characters too many.
    MessageText exact = ReadMessageText(
        folder.Write("exact.txt", Utf16Bytes(u"F`" + lines.substr(0, lines.size() - 6), false)),
        ToLatin1);
    EXPECT_FALSE(exact.cut);
    MessageText over =
        ReadMessageText(folder.Write("over.txt", Utf16Bytes(u"F`" + lines, false)), ToLatin1);
    EXPECT_TRUE(over.cut);
}

TEST(IsUtf8BeyondAscii, TellsUtf8FromPlainAndFromOtherEightBitText) {
    struct Case {
        std::string text;
        bool beyond;
    };
    // The rejected sequences are a lone Latin-1 byte, an overlong form (C0 AF), an encoded
    // surrogate (ED A0 80), a character missing its last byte (E4 B8) and a value above U+10FFFF
    // (F4 90 80 80). A byte order mark counts as beyond ASCII here.
    const Case cases[] = {
        {"plain ASCII`", false},
        {"caf\xC3\xA9", true},
        {"\xE4\xB8\xAD\xE6\x96\x87", true},
        {"\xF0\x9F\x93\xBB", true},
        {"caf\xE9", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xE4\xB8", false},
        {"\xF4\x90\x80\x80", false},
        {"", false},
        {"\xEF\xBB\xBF"
         "F.defs",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8BeyondAscii(c.text), c.beyond) << c.text;
    }
    TempFolder folder;
    EXPECT_TRUE(ReadMessageText(folder.Write("u.txt", "F.defs`caf\xC3\xA9`")).utf8BeyondAscii);
    // For a whole file the mark alone does not set the flag; the text behind it must go beyond
    // ASCII.
    EXPECT_FALSE(ReadMessageText(folder.Write("b.txt", "\xEF\xBB\xBF"
                                                       "F.defs`a`"))
                     .utf8BeyondAscii);
}

TEST(FixUpLineFeeds, InsertsCrBeforeEveryBareLf) {
    struct Case {
        std::string text;
        std::string repaired;
    };
    // A LF gains a CR only when the byte before it is not one, so CR CR LF stays as it is and a
    // second pass would change nothing.
    const Case cases[] = {
        {"a\nb", "a\r\nb"},   {"a\r\nb", "a\r\nb"},
        {"\nab", "\r\nab"},   {"a\n\nb", "a\r\n\r\nb"},
        {"a`\n`", "a`\r\n`"}, {"a\r\r\nb", "a\r\r\nb"},
        {"a\rb", "a\rb"},     {"", ""},
        {"\n", "\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        FixUpLineFeeds(text);
        EXPECT_EQ(text, c.repaired);
    }
}

TEST(FindUntransmittableItems, NamesEachItemThatWouldBreak) {
    struct Case {
        std::string name;
        Texts fields;
        std::vector<UnsafeItem> unsafe;
    };
    // Index 0 stands for the definitions name and fields count from 1. An item is listed once,
    // with its first offending character: "x\x1Ay`" reports the Ctrl-Z and not the backtick.
    const Case cases[] = {
        {"Default.defs", {"AB", "", "X\r\nY", "50% off; 'quoted' \"text\""}, {}},
        {"Default.defs", {"ok", "a`b", "c\x1A", ""}, {{2, "`"}, {3, "\x1A"}}},
        {"we`ird.defs", {"`"}, {{0, "`"}, {1, "`"}}},
        {"f", {"x\x1Ay`"}, {{1, "\x1A"}}},
        {"f\x1A", {}, {{0, "\x1A"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindUntransmittableItems(c.name, c.fields, WesternCodePage()), c.unsafe)
            << c.name;
    }
}

TEST(BareFileName, DropsDriveFoldersAndDotNames) {
    struct Case {
        std::string path;
        std::string bare;
    };
    // Both slashes and a drive colon end a folder part. A remainder of "." or ".." gives an empty
    // name, while "..x.defs" is an ordinary name and stays.
    const Case cases[] = {
        {"Default.defs", "Default.defs"},
        {"my form.defs", "my form.defs"},
        {"..\\..\\x.defs", "x.defs"},
        {"C:x.defs", "x.defs"},
        {"C:\\forms\\x.defs", "x.defs"},
        {"forms/sub\\x.defs", "x.defs"},
        {"\\\\server\\share\\x.defs", "x.defs"},
        {"..x.defs", "..x.defs"},
        {"..", ""},
        {".", ""},
        {"forms\\..", ""},
        {"forms\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BareFileName(c.path, WesternCodePage()), c.bare) << c.path;
    }
}

} // namespace
