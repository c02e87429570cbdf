/*
 * Pins the plain-text rendering of a message and the file names made from its form. A code page,
 * the field texts and the optional field names go into MessageAsText, and the whole result is
 * compared, line breaks included. FormNameOf strips a definitions path down to the form's name,
 * which TextFileNameFor joins with the name of the message file.
 */
#include "message/message_as_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Names = std::vector<FieldName>;

// The colon is followed by a space only when text comes after it, so "  two" prints with three
// spaces: one separator and two of its own. A CR CR LF run counts as one break.
TEST(MessageAsText, EachFieldIsALineUnderTheFormsName) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    // "Hyou" (95 5C) and "po" (83 7C): second bytes that are a backslash and a bar.
    const std::string table = "\x95\x5C";
    const std::string po = "\x83\x7C";
    struct Case {
        const char* label;
        Texts texts;
        Names names;
        // Held by reference, so the code page must outlive the table; both pages are locals
        // declared before it.
        const CodePage& page;
        std::string expected;
    } cases[] = {
        {"named",
         {"7", "Shelter 4"},
         {{"Message no.", "number"}, {"To", ""}},
         western,
         "Form\r\nMessage no.: 7\r\nTo: Shelter 4\r\n"},
        {"unnamed and partly named",
         {"a", "b", "c"},
         {{"", ""}, {"Subject", ""}},
         western,
         "Form\r\nField 1: a\r\nSubject: b\r\nField 3: c\r\n"},
        {"empty fields, and the lone space a message carries for one",
         {"", " ", "  two"},
         {},
         western,
         "Form\r\nField 1:\r\nField 2:\r\nField 3:   two\r\n"},
        {"every kind of line break starts an indented line",
         {"one\r\ntwo\nthree\rfour\r\r\nfive"},
         {{"Text", ""}},
         western,
         "Form\r\nText: one\r\n    two\r\n    three\r\n    four\r\n    five\r\n"},
        {"empty lines and a break first or last stay, with nothing after the name",
         {"\r\nafter\r\n\r\nend\r\n"},
         {},
         western,
         "Form\r\nField 1:\r\n    after\r\n\r\n    end\r\n\r\n"},
        {"double-byte name and text pass whole",
         {po + "|" + table},
         {{table + po, ""}},
         japanese,
         "Form\r\n" + table + po + ": " + po + "|" + table + "\r\n"},
        {"no fields", {}, {}, western, "Form\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageAsText("Form", c.texts, c.names, c.page), c.expected) << c.label;
    }
}

// The texts beyond a form's last field keep their own numbers.
TEST(MessageAsText, TextsCanStartAtALaterField) {
    // The final 4 is the number of the first text. The one name given belongs to field 1, so
    // neither text takes it.
    EXPECT_EQ(MessageAsText("Short_note", {"4", "5"}, {{"To", ""}}, WesternCodePage(), 4),
              "Short_note\r\nField 4: 4\r\nField 5: 5\r\n");
}

TEST(MessageAsText, FormAndFileNames) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    EXPECT_EQ(FormNameOf("C:\\W\\Templates\\Default.defs", western), "Default");
    EXPECT_EQ(FormNameOf("Short.note.defs", western), "Short.note");
    EXPECT_EQ(FormNameOf("NoExtension", western), "NoExtension");
    EXPECT_EQ(FormNameOf("", western), "");
    // A 5C second byte is no folder separator.
    EXPECT_EQ(FormNameOf("C:\\T\\\x83\x8A\x83\x5C.defs", japanese), "\x83\x8A\x83\x5C");

    EXPECT_EQ(TextFileNameFor("Default", "Sample_message.txt", western),
              "Default-Sample_message.txt");
    // Just the last extension goes, which keeps the inner dot of "m.1".
    EXPECT_EQ(TextFileNameFor("Default", "C:\\In\\m.1.plr", western), "Default-m.1.txt");
    EXPECT_EQ(TextFileNameFor("Default", "", western), "Default.txt");
    // A message name of 250 characters is left out altogether, not shortened.
    EXPECT_EQ(TextFileNameFor("Default", std::string(250, 'm') + ".plr", western), "Default.txt");
}

} // namespace
