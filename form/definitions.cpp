/*
 * Splits a definitions text at its commas into a picture name and field rectangles.
 * ParseDefinitions takes the first token as the name, then passes the others through
 * ReadDecimalNumber in groups of four until a group is all zeros. What follows the first NUL
 * character is ignored.
 */
#include "form/definitions.h"

#include "form/text_reading.h"

#include <cstddef>

namespace {

bool IsNumberSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int32_t ReadDecimalNumber(const std::string& token) {
    std::size_t i = 0;
    while (i < token.size() && IsNumberSpace(token[i])) {
        ++i;
    }
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    // Magnitude stops growing just past the 32-bit range, so long digit runs
    // cannot overflow and still saturate.
    constexpr int64_t CEILING = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (token[i] - '0');
        if (magnitude > CEILING) {
            magnitude = CEILING;
        }
    }
    if (negative) {
        return static_cast<int32_t>(-magnitude); // -CEILING is INT32_MIN
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

FormDefinitions ParseDefinitions(const std::string& text) {
    const std::string content = text.substr(0, text.find('\0'));
    FormDefinitions form;
    std::size_t pos = 0;
    std::string token;
    if (!NextToken(content, pos, ',', form.imageName)) {
        return form;
    }
    for (;;) {
        int32_t values[4] = {};
        for (int32_t& value : values) {
            // A missing value counts as 0, so a text that stops early still ends the loop:
            // "a.bmp,5,6" gives the field 5,6,0,0, then a group of four zeros.
            value = NextToken(content, pos, ',', token) ? ReadDecimalNumber(token) : 0;
        }
        if (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0) {
            break;
        }
        // Counted before the limit is tested, so with 1001 groups this is 1001 while `fields`
        // stays at 999.
        ++form.groupsInFile;
        if (form.fields.size() == static_cast<std::size_t>(MAX_FIELDS)) {
            // Counted only to tell the author how many fields were left out.
            form.fieldsCut = true;
            continue;
        }
        form.fields.push_back(FieldRect{values[0], values[1], values[2], values[3]});
    }
    return form;
}
