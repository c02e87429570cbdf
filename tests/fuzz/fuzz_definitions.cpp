// Raw definitions-file bytes through the program's reader and parser, checked
// against the C library and a plain reference reading of the same bytes.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "form/definitions.h"
#include "form/text_reading.h"
#include "fuzz_support.h"

namespace {

// strtoll as the C library does it, brought into the 32-bit range.
int32_t LibraryNumber(const std::string& token) {
    errno = 0;
    long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

void CheckSameText(const CappedText& got, const ReferenceText& want, const char* what) {
    FUZZ_CHECK(got.opened, what);
    FUZZ_CHECK(got.text == want.text, what);
    FUZZ_CHECK(got.cut == want.cut, what);
    FUZZ_CHECK(got.text.find('\0') == std::string::npos, "no zero byte is delivered");
}

// Every field must be a group of four tokens of the text, read by strtol.
void CheckParse(const std::string& text) {
    FormDefinitions form = ParseDefinitions(text);
    FUZZ_CHECK(form.fields.size() <= static_cast<std::size_t>(MAX_FIELDS), "at most 999 fields");
    FUZZ_CHECK(!form.fieldsCut || form.fields.size() == static_cast<std::size_t>(MAX_FIELDS),
               "fields are only left out of a full form");

    std::vector<std::string> tokens = ReferenceTokens(text.substr(0, text.find('\0')), ',');
    if (tokens.empty()) {
        FUZZ_CHECK(form.imageName.empty() && form.fields.empty(), "no token, no name, no fields");
        return;
    }
    FUZZ_CHECK(form.imageName == tokens[0], "the picture name is the first token, untrimmed");

    std::vector<FieldRect> expected;
    std::size_t next = 1;
    while (expected.size() < static_cast<std::size_t>(MAX_FIELDS)) {
        int32_t v[4] = {};
        for (int32_t& value : v) {
            value = next < tokens.size() ? LibraryNumber(tokens[next]) : 0;
            ++next;
        }
        if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) {
            break;
        }
        expected.push_back(FieldRect{v[0], v[1], v[2], v[3]});
    }
    FUZZ_CHECK(form.fields.size() == expected.size(), "field count as the groups give it");
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const FieldRect& a = form.fields[k];
        const FieldRect& b = expected[k];
        FUZZ_CHECK(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height,
                   "each field holds the numbers of its four tokens");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    // A small second limit, taken from the input, reaches the cut and the
    // reader's piecewise reading without megabyte inputs.
    const std::size_t smallLimit = size == 0 ? 0 : data[size - 1] % (size + 1);

    const ReferenceText full = ReferenceRead(raw, TEXT_READ_LIMIT);
    const ReferenceText small = ReferenceRead(raw, smallLimit);
    CheckSameText(TranslateTextModeBytes(raw), full, "translation matches the reference");
    CheckSameText(TranslateTextModeBytes(raw, smallLimit), small, "cut translation matches");

    WriteScratch(raw);
    CheckSameText(ReadCappedText(ScratchPath()), full, "file reading matches the translation");
    CheckSameText(ReadCappedText(ScratchPath(), smallLimit), small, "cut file reading matches");

    CheckParse(full.text);
    CheckParse(small.text);
    CheckParse(raw); // texts that reach the parser by other ways, zero bytes included
    return 0;
}
