/*
 * Checks the text format that gives a form's fields their names: line k names field k, with an
 * optional kind after a tab. The tests parse text into names, encode names back into text, and
 * cover the companion file's path, the kind words and the labels shown to the user. Code pages are
 * passed in because limits and separators have to be judged by whole characters, not bytes.
 */
#include "form/field_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flattens each field for one comparison, adding the bar only where there is a kind: "Date|date",
// but plain "To".
std::vector<std::string> Names(const FieldNames& names) {
    std::vector<std::string> shown;
    for (const FieldName& field : names.fields) {
        shown.push_back(field.name + (field.kind.empty() ? "" : "|" + field.kind));
    }
    return shown;
}

TEST(FieldNames, ReadsOneLinePerFieldInOrder) {
    const std::string longName(70, 'n');
    const struct {
        const char* title;
        std::string text;
        std::size_t fields;
        std::vector<std::string> names; // "name|kind"
        // Blank lines past the last field do not count: after two fields, "Extra", "More" and an
        // empty line give 2.
        std::size_t extraLines;
        std::vector<int> longNames;
    } cases[] = {
        {"lf", "To\nFrom\nSubject\n", 3, {"To", "From", "Subject"}, 0, {}},
        {"crlf and kinds",
         "Number\tnumber\r\nDate\tdate\r\n",
         2,
         {"Number|number", "Date|date"},
         0,
         {}},
        {"no final line end", "To\nFrom", 2, {"To", "From"}, 0, {}},
        {"blank line keeps its place", "To\n\nSubject\n", 3, {"To", "", "Subject"}, 0, {}},
        {"fewer lines than fields", "To\n", 3, {"To", "", ""}, 0, {}},
        {"more lines than fields", "To\nFrom\nExtra\nMore\n\n", 2, {"To", "From"}, 2, {}},
        {"blanks around a name", "  To  \tcallsign\n", 1, {"To|callsign"}, 0, {}},
        {"a second tab stays in the kind", "Time\ttime\tlocal\n", 1, {"Time|time\tlocal"}, 0, {}},
        {"an over-long name is cut and told", longName + "\n", 1, {std::string(60, 'n')}, 0, {1}},
        {"empty file", "", 2, {"", ""}, 0, {}},
    };
    for (const auto& c : cases) {
        FieldNames names = ParseFieldNames(c.text, c.fields, WesternCodePage());
        // Short and even empty text still counts as read; the fields without a line just get empty
        // names.
        EXPECT_TRUE(names.read) << c.title;
        EXPECT_EQ(Names(names), c.names) << c.title;
        EXPECT_EQ(names.extraLines, c.extraLines) << c.title;
        EXPECT_EQ(names.longNames, c.longNames) << c.title;
    }
}

// In code page 932 the second byte of a character may be a backslash or a backtick.
TEST(FieldNames, DoubleByteNamesAreWholeCharacters) {
    const CodePage page = DoubleByteCodePage(932);
    const std::string withBackslash = "\x95\x5C"; // a character whose second byte is '\'
    const std::string withBacktick = "\x83\x60";  // ... and one whose second byte is '`'
    FieldNames names = ParseFieldNames(withBackslash + "\n" + withBacktick + "\tdate\n", 2, page);
    EXPECT_EQ(Names(names), (std::vector<std::string>{withBackslash, withBacktick + "|date"}));

    std::string longName;
    // The limit counts characters, not bytes: 61 of these make 122 bytes and are one character too
    // long.
    for (int i = 0; i < 61; ++i) {
        longName += withBacktick;
    }
    names = ParseFieldNames(longName, 1, page);
    EXPECT_EQ(names.fields[0].name.size(), 120u); // 60 characters, none split
    EXPECT_EQ(names.longNames, std::vector<int>{1});
    // Here 0x5C is the second half of a character. Taken as a folder separator, it would leave a
    // file name with nothing before its extension.
    EXPECT_EQ(FieldNamesPath("C:\\Forms\\" + withBackslash + ".defs", page),
              "C:\\Forms\\" + withBackslash + ".fields");
}

TEST(FieldNames, WritesWhatItReads) {
    const std::vector<FieldName> names = {
        {"Number", "number"}, {"", ""}, {"Subject", ""}, {"", ""}, {"", ""}};
    const std::string text = EncodeFieldNames(names);
    // The blank line in the middle has to stay, since a line's place is its field's number, while
    // the empty fields at the end are dropped.
    EXPECT_EQ(text, "Number\tnumber\r\n\r\nSubject\r\n");
    // The field count restores the dropped tail: three lines read for five fields give two empty
    // names.
    FieldNames read = ParseFieldNames(text, names.size(), WesternCodePage());
    ASSERT_EQ(read.fields.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(read.fields[k].name, names[k].name);
        EXPECT_EQ(read.fields[k].kind, names[k].kind);
    }
    EXPECT_EQ(EncodeFieldNames({{"", ""}}), "");
}

TEST(FieldNames, PathsKindsAndWords) {
    const CodePage page = WesternCodePage();
    EXPECT_EQ(FieldNamesPath("C:\\T\\General message.defs", page), "C:\\T\\General message.fields");
    EXPECT_EQ(FieldNamesPath("Default.defs", page), "Default.fields");
    // The dot belongs to a folder, so the extension is added rather than put in place of
    // ".b\form".
    EXPECT_EQ(FieldNamesPath("C:\\a.b\\form", page), "C:\\a.b\\form.fields");
    EXPECT_EQ(FieldNamesPath("form.v2.txt", page), "form.v2.fields");

    EXPECT_EQ(KindOf("date"), FieldKind::Date);
    EXPECT_EQ(KindOf("CallSign"), FieldKind::Callsign);
    EXPECT_EQ(KindOf(""), FieldKind::None);
    // A word outside the known kinds is told apart from having no kind.
    EXPECT_EQ(KindOf("colour"), FieldKind::Unknown);

    const std::vector<FieldName> names = {{"To", ""}, {"", ""}};
    EXPECT_EQ(FieldLabel(names, 1), "To");
    EXPECT_EQ(FieldLabel(names, 2), "Field 2");
    // A number past the end of the list gets the same fallback as an empty name.
    EXPECT_EQ(FieldLabel(names, 3), "Field 3");
    EXPECT_EQ(FieldMention(names, 1), "To (field 1)");
    EXPECT_EQ(FieldMention(names, 2), "Field 2");

    // Tab and line end are the file's own separators, so a name holding one would read back as a
    // name with a kind, or as two fields.
    EXPECT_NE(FieldNameProblem("a\tb", page), "");
    EXPECT_NE(FieldNameProblem("a\nb", page), "");
    EXPECT_NE(FieldNameProblem(std::string(61, 'x'), page), "");
    EXPECT_EQ(FieldNameProblem(std::string(60, 'x'), page), "");
}

} // namespace
