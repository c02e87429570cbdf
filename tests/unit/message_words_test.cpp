/*
 * Checks the sentences shown for messages that cannot be sent or that arrived with problems. Most
 * cases look for fragments through ExpectParts and test the beginning or end separately, so the
 * wording between them may change without breaking a test. An empty list of parts means that the
 * function under test must return an empty string, which is its way of reporting no problem.
 */
#include "message/message_words.h"

#include "form/text_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

bool EndsWith(const std::string& text, const std::string& end) {
    // The length test has to come first: subtracting a longer end from a shorter text would wrap
    // around to a huge unsigned position.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void ExpectParts(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        // A missing part is reported together with the full text, and the loop goes on, so one run
        // shows all the fragments that are absent.
        EXPECT_NE(text.find(part), std::string::npos) << "\"" << part << "\" in:\n" << text;
    }
}

TEST(MessageWords, HexBytesAreSpacedPairsOfCapitals) {
    EXPECT_EQ(HexBytes(""), "");
    EXPECT_EQ(HexBytes("\x0A"), "0A");
    // Bytes above 7F must be taken as unsigned, or FF would be sign-extended into more than two
    // digits.
    EXPECT_EQ(HexBytes("\x81\x60\xFF"), "81 60 FF");
}

TEST(MessageWords, UntransmittableNamesTheItemsAndTheirCharacter) {
    const CodePage western = WesternCodePage();
    const CodePage japanese = DoubleByteCodePage(932);
    struct Case {
        std::string name;
        Texts texts;
        // A reference to one of the two locals above, which must stay alive as long as the table.
        const CodePage& page;
        std::vector<std::string> parts; // none: the message can be sent
    } cases[] = {
        {"Default.defs", {"plain", "text"}, western, {}},
        // A double-byte character whose second byte is a backslash travels intact.
        {"Default.defs", {"\x83\x5C"}, japanese, {}},
        {"Default.defs", {"a", "b`c"}, western, {"\n\nField 2 contains a backtick (`).\n"}},
        {"Default.defs",
         {"`", "b", "c`", "d\x1A"},
         western,
         {"Fields 1 and 3 contain a backtick (`).\n",
          "Field 4 contains a Ctrl-Z character (hex 1A).\n"}},
        {"a`b.defs",
         {"x"},
         western,
         {"definitions file name \"a`b.defs\" contains a backtick (`); rename that file"}},
        {"Default.defs",
         {"ok", "\x81\x60"},
         japanese,
         {"Field 2 contains the character \"\x81\x60\" (bytes 81 60), whose second byte is a "
          "backtick to the receiving station.\n"}},
    };
    for (const Case& c : cases) {
        // With no field names passed, the sentences fall back to "Field 2" or "Fields 1 and 3".
        // Fields with the same bad character share a sentence, and another character gets its own.
        const std::string text = UntransmittableText(c.name, c.texts, {}, c.page);
        if (c.parts.empty()) {
            EXPECT_EQ(text, "") << c.name;
            continue;
        }
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind("This message cannot be sent as it is", 0), 0u) << text;
        EXPECT_TRUE(EndsWith(text, "\nChange these texts and save again. Nothing has been saved."))
            << text;
        ExpectParts(text, c.parts);
    }
}

TEST(MessageWords, UntransmittableFieldsAreCalledByTheirNames) {
    // The second name is empty, so that field is called by its number, in lower case because it
    // stands in mid-sentence; the named ones carry their number in brackets.
    const std::vector<FieldName> names = {{"To", ""}, {"", ""}, {"Subject", ""}};
    const std::string text =
        UntransmittableText("Default.defs", {"a`", "b`", "c\x1A"}, names, WesternCodePage());
    ExpectParts(text, {"To (field 1) and field 2 contain a backtick (`).\n",
                       "Subject (field 3) contains a Ctrl-Z character (hex 1A).\n"});
}

TEST(MessageWords, ReceivedProblemsTellEachFaultOfTheMessage) {
    // Builds a message with the given number of texts and default flags, so a case differs from a
    // faultless message only in what is set on it afterwards.
    auto message = [](std::size_t texts) {
        MessageText m;
        m.fieldTexts.assign(texts, "x");
        return m;
    };
    MessageText cut = message(2);
    cut.cut = true;
    MessageText utf8 = message(2);
    utf8.utf8BeyondAscii = true;
    MessageText stopped = message(2);
    stopped.stoppedEarly = true;
    struct Case {
        MessageText received;
        std::size_t fields;
        bool formRead;
        unsigned codePage;
        std::vector<std::string> parts; // none: nothing to tell
    } cases[] = {
        {message(2), 2, true, 1252, {}},
        {cut, 2, true, 1252, {"longer than Pallimor reads (" + std::to_string(TEXT_READ_LIMIT)}},
        {utf8, 2, true, 936, {"written in UTF-8", "its own code page (936)"}},
        {utf8, 2, true, UTF8_CODE_PAGE, {}},
        {stopped, 2, true, 1252, {"Ctrl-Z or zero byte before its end"}},
        {message(1), 3, true, 1252, {"holds 1 text, but the form has 3 fields", "left empty."}},
        {message(3), 1, true, 1252, {"holds 3 texts, but the form has 1 field", "not shown."}},
        {message(1), 3, false, 1252, {}}, // no form read: no count to hold it to
    };
    for (const Case& c : cases) {
        const std::string text = ReceivedTextProblems(c.received, c.fields, c.formRead, c.codePage);
        if (c.parts.empty()) {
            EXPECT_EQ(text, "");
            continue;
        }
        // The closing blank line lets more text follow directly, and it is required whenever there
        // is something to tell.
        EXPECT_TRUE(EndsWith(text, "\n\n")) << text;
        ExpectParts(text, c.parts);
    }
}

TEST(MessageWords, Utf16UnfitNamesTheFileAndTheCodePage) {
    const std::string kept = Utf16UnfitText("C:\\In\\u.txt", 932, true);
    // The last argument decides whether the text says that something was left as it was; the check
    // below requires that claim to be absent when it is false.
    ExpectParts(kept, {"The received file\n\nC:\\In\\u.txt\n\nis saved as Unicode text (UTF-16)",
                       "code page (932) cannot show", "left as it was. Save the file"});
    EXPECT_EQ(Utf16UnfitText("C:\\In\\u.txt", 932, false).find("left as it was"),
              std::string::npos);
}

} // namespace
