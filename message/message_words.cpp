/*
 * Puts into words, for the operator, why a message cannot be sent and what is wrong with a
 * received one. UntransmittableText lets FindUntransmittableItems decide whether there is anything
 * to say, then collects sentences by cause from the two helpers. ReceivedTextProblems turns the
 * flags and the text count of a parsed message into paragraphs, and Utf16UnfitText covers the file
 * that could not be converted at all. The functions only return strings; showing them is left to
 * the caller.
 */
#include "message/message_words.h"

#include "form/field_list.h"
#include "form/text_reading.h"

namespace {

// Ends a sentence that the caller has begun, hence the semicolon in front.
constexpr const char* RENAME_DEFINITIONS = "; rename that file and open the form from it again.\n";

// Looks for one character in every item. The definitions name gets a sentence of its own, while
// the fields are gathered first so that a single sentence names them all; the result is empty when
// no item holds the character.
std::string ProblemLines(const std::string& definitionsName, const std::vector<std::string>& texts,
                         const std::vector<FieldName>& names, const CodePage& page,
                         const char* character, const char* characterName) {
    std::vector<int> fields;
    std::string lines;
    // Runs one past the usual end because 0 stands for the name and k for field k, whose text is
    // texts[k - 1]: three texts take k from 0 to 3.
    for (std::size_t k = 0; k <= texts.size(); ++k) {
        const std::string& text = k == 0 ? definitionsName : texts[k - 1];
        if (FindFirstCharacterOf(page, text, character) == std::string::npos) {
            continue;
        }
        if (k == 0) {
            lines += "The form's definitions file name \"" + definitionsName + "\" contains " +
                     characterName + RENAME_DEFINITIONS;
        } else {
            fields.push_back(static_cast<int>(k));
        }
    }
    if (!fields.empty()) {
        lines += FieldsWithVerb(fields, " contains ", " contain ", names) + characterName + ".\n";
    }
    return lines;
}

// A double-byte character whose second byte is the backtick's splits the item just as a
// backtick does at the receiving station, which splits at every such byte.
std::string DoubleByteProblemLines(const std::string& definitionsName,
                                   const std::vector<UnsafeItem>& unsafe,
                                   const std::vector<FieldName>& names) {
    std::string lines;
    for (const UnsafeItem& item : unsafe) {
        // Single-byte finds are the plain backtick and Ctrl-Z, which ProblemLines already words.
        // Each item brings only its first find, so it gets at most one line here.
        if (item.character.size() < 2) {
            continue;
        }
        std::string what = "the character \"" + item.character + "\" (bytes " +
                           HexBytes(item.character) +
                           "), whose second byte is a backtick to the receiving station";
        if (item.index == 0) {
            lines += "The form's definitions file name \"" + definitionsName + "\" contains " +
                     what + RENAME_DEFINITIONS;
        } else {
            lines += FieldNumbers({item.index}, names) + " contains " + what + ".\n";
        }
    }
    return lines;
}

} // namespace

std::string HexBytes(const std::string& bytes) {
    const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
        // A plain char may be signed: without the cast, byte 83 would be negative and its shifted
        // value would index outside the digits. As unsigned it gives 8 and 3.
        const unsigned char u = static_cast<unsigned char>(c);
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[u >> 4];
        hex += digits[u & 15];
    }
    return hex;
}

std::string UntransmittableText(const std::string& definitionsName,
                                const std::vector<std::string>& fieldTexts,
                                const std::vector<FieldName>& names, const CodePage& page) {
    // This check alone decides whether the message may go; the searches below only find the
    // wording.
    std::vector<UnsafeItem> unsafe = FindUntransmittableItems(definitionsName, fieldTexts, page);
    if (unsafe.empty()) {
        return std::string();
    }
    std::string text = "This message cannot be sent as it is: a backtick separates the items "
                       "of a message file and a Ctrl-Z character ends it, so the receiving "
                       "station would find fields shifted or cut off.\n\n";
    // The lines are ordered by cause, not by field, so a text that holds both a backtick and a
    // Ctrl-Z is named in both sentences.
    text += ProblemLines(definitionsName, fieldTexts, names, page, "`", "a backtick (`)");
    text += ProblemLines(definitionsName, fieldTexts, names, page, "\x1A",
                         "a Ctrl-Z character (hex 1A)");
    text += DoubleByteProblemLines(definitionsName, unsafe, names);
    return text + "\nChange these texts and save again. Nothing has been saved.";
}

// The checks are independent of each other, so one message can collect several paragraphs.
std::string ReceivedTextProblems(const MessageText& received, std::size_t fieldCount, bool formRead,
                                 unsigned codePage) {
    std::string text;
    if (received.cut) {
        text += "The received message is longer than Pallimor reads (" +
                std::to_string(TEXT_READ_LIMIT) +
                " characters) and has been cut there, so its last fields are missing or "
                "incomplete.\n\n";
    }
    // With UTF-8 as the system's own code page the characters are read as they were meant, so
    // there is nothing to warn of. ReadMessageText clears the flag for a converted UTF-16 file,
    // which therefore never gets this paragraph.
    if (received.utf8BeyondAscii && codePage != UTF8_CODE_PAGE) {
        text += "The received message is written in UTF-8 and holds characters beyond plain "
                "ASCII, which this system reads in its own code page (" +
                std::to_string(codePage) +
                "), so those characters may show wrongly. Ask the sending station to keep to "
                "plain letters, digits and punctuation.\n\n";
    }
    if (received.stoppedEarly) {
        text += "The received message holds a Ctrl-Z or zero byte before its end, and "
                "Pallimor reads no further, so the text after it is missing.\n\n";
    }
    const std::size_t texts = received.fieldTexts.size();
    // Without a form that was read, the field count means nothing and is not compared. Five texts
    // for four fields report the surplus as not shown; three texts for four report a field left
    // empty.
    if (formRead && texts != fieldCount) {
        text += "The message holds " + std::to_string(texts) + (texts == 1 ? " text" : " texts") +
                ", but the form has " + std::to_string(fieldCount) +
                (fieldCount == 1 ? " field" : " fields") +
                ": it may be shown on the wrong form, or texts were lost on the link. " +
                (texts > fieldCount ? "The texts beyond the last field are not shown."
                                    : "The fields without a text are left empty.") +
                "\n\n";
    }
    return text;
}

// Meant for a message with utf16Unfit set, of which no name or text was read, so the path is all
// that can identify it.
std::string Utf16UnfitText(const std::string& path, unsigned codePage, bool formKept) {
    return "The received file\n\n" + path +
           "\n\nis saved as Unicode text (UTF-16) and holds characters that this system's code "
           "page (" +
           std::to_string(codePage) +
           ") cannot show, so it cannot be put onto a form without losing them.\n\n" +
           (formKept ? "The form on screen has been left as it was. " : "") +
           "Save the file as plain text (in Notepad: File, Save As, Encoding \"ANSI\") and open "
           "it again, or ask the sending station to send it as plain text.";
}
