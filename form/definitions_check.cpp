/*
 * Looks for an author's slips in a definitions text that has already been parsed, and words them
 * as one message. FindDefinitionsMistakes checks the parsed rectangles against the picture, then
 * walks the raw text again, because the parsed form no longer shows missing values or numbers run
 * together. The small helpers recognise numbers that have only blanks between them.
 * DefinitionsMistakesText turns the findings into paragraphs; neither step changes the form.
 */
#include "form/definitions_check.h"

#include <cstdint>

#include "form/field_list.h"
#include "form/text_reading.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a signed number starts at `i`, the index after it; `i` when none does.
std::size_t NumberEnd(const std::string& text, std::size_t i) {
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        ++j;
    }
    std::size_t digits = j;
    while (j < text.size() && IsDigit(text[j])) {
        ++j;
    }
    // A sign without digits is no number, so "-" gives back `i`, while "-5" gives `i` + 2.
    return j == digits ? i : j;
}

// Numbers standing alone between blanks (or at the end), as "form.png 10 10 200 18" has.
int LoneNumbers(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Goes on only from the last blank of a run, so a number after three spaces is counted
        // once. A number that opens the text has no blank before it and is not counted.
        if (!IsBlank(text[i]) || (i + 1 < text.size() && IsBlank(text[i + 1]))) {
            continue;
        }
        std::size_t end = NumberEnd(text, i + 1);
        // "scan 2.png" counts nothing, because a dot follows the 2; "form.png 10 10 200 18" counts
        // four.
        if (end != i + 1 && (end == text.size() || IsBlank(text[end]))) {
            ++count;
        }
    }
    return count;
}

// A value token such as "10 20" or "10\r\n20": a second number after the first.
bool HoldsTwoNumbers(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && IsBlank(token[i])) {
        ++i;
    }
    std::size_t end = NumberEnd(token, i);
    if (end == i || end == token.size() || !IsBlank(token[end])) {
        return false;
    }
    while (end < token.size() && IsBlank(token[end])) {
        ++end;
    }
    // For "10 20" the first number ends at 2, the blank is skipped to 3 and a number ends at 5, so
    // the answer is true. For "10 " nothing follows the blank, so trailing blanks alone are no
    // mistake.
    return NumberEnd(token, end) != end;
}

} // namespace

DefinitionsMistakes FindDefinitionsMistakes(const std::string& text, const FormDefinitions& form,
                                            const PictureExtent& picture) {
    DefinitionsMistakes mistakes;
    for (std::size_t k = 0; k < form.fields.size(); ++k) {
        const FieldRect& f = form.fields[k];
        int number = static_cast<int>(k + 1);
        if (f.width <= 0 || f.height <= 0) {
            mistakes.noSize.push_back(number);
        } else if (picture.known && (f.x >= picture.width || f.y >= picture.height ||
                                     int64_t{f.x} + f.width <= 0 || int64_t{f.y} + f.height <= 0)) {
            mistakes.outside.push_back(number);
        }
    }
    // One lone number may belong to a real name such as "page 2", so it takes two to count as a
    // mistake.
    mistakes.blanksInPictureName = LoneNumbers(form.imageName) >= 2;
    mistakes.lineBreakInPictureName = form.imageName.find_first_of("\r\n") != std::string::npos;

    // The same walk as the reader's: the name, then groups of four values.
    const std::string content = text.substr(0, text.find('\0'));
    std::size_t pos = 0;
    std::string token;
    if (!NextToken(content, pos, ',', token)) {
        return mistakes;
    }
    // Runs one group further than the fields kept, to reach the closing zeros or a short group
    // made of zeros, which the reader does not store as a field.
    for (std::size_t group = 0; group <= form.fields.size(); ++group) {
        int present = 0;
        bool allZero = true;
        for (int v = 0; v < 4 && NextToken(content, pos, ',', token); ++v) {
            ++present;
            allZero = allZero && ReadDecimalNumber(token) == 0;
            mistakes.blanksBetweenNumbers = mistakes.blanksBetweenNumbers || HoldsTwoNumbers(token);
        }
        if (present > 0 && present < 4) {
            mistakes.lastGroupNumbers = present;
        }
        // Stops where the reader stops, so text after the closing group is never reported.
        if (present < 4 || allZero) {
            break;
        }
    }
    return mistakes;
}

std::string DefinitionsMistakesText(const std::string& path, const DefinitionsMistakes& mistakes,
                                    const PictureExtent& picture) {
    if (!mistakes.Any()) {
        return std::string();
    }
    std::string text = "The definitions file \"" + path +
                       "\" has mistakes. The form is built as the file says:\n\n";
    if (!mistakes.outside.empty()) {
        text += FieldsWithVerb(mistakes.outside, " lies", " lie") +
                " wholly outside the picture (" + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " pixels), where nobody can see or type into " +
                (mistakes.outside.size() == 1 ? "it" : "them") + ".\n\n";
    }
    if (!mistakes.noSize.empty()) {
        text += FieldsWithVerb(mistakes.noSize, " has", " have") +
                " a width or height of zero or less, so nobody can see or type into " +
                (mistakes.noSize.size() == 1 ? "it" : "them") + ".\n\n";
    }
    if (mistakes.lastGroupNumbers != 0) {
        text += "The last group of numbers has only " + std::to_string(mistakes.lastGroupNumbers) +
                " of its four, and the closing 0,0,0,0 is missing. A number left out earlier "
                "moves every later field by one place.\n\n";
    }
    if (mistakes.blanksInPictureName || mistakes.blanksBetweenNumbers) {
        text += "The numbers must be separated by commas: spaces or line breaks alone do not "
                "separate them";
        // When both kinds were found, the wording about the picture's name is used.
        text += mistakes.blanksInPictureName
                    ? ", so the numbers before the first comma are read as part of the picture's "
                      "name.\n\n"
                    : ", so such numbers are read as one.\n\n";
    }
    if (mistakes.lineBreakInPictureName) {
        text += "The picture's name runs over more than one line: everything before the first "
                "comma is the name, and a definitions file has no comment lines.\n\n";
    }
    return text + "Correct the definitions file and open the form again.";
}
