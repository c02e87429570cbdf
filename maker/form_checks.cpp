/*
 * Checks a form's boxes for overlaps, counts the fields past the limit and works out how long the
 * written file will be. CheckForm runs all of it and gathers the results in a FormChecks. Nothing
 * is changed or remembered, so it can be run again after an edit.
 */
#include "maker/form_checks.h"

#include "maker/definitions_writer.h"

#include <algorithm>
#include <cstdint>

namespace {

// Edges in 64 bits: x + width overflows 32 bits for numbers a file may hold.
struct Span {
    int64_t left, top, right, bottom;
};

Span SpanOf(const FieldRect& f) {
    return Span{f.x, f.y, int64_t{f.x} + std::max(0, f.width),
                int64_t{f.y} + std::max(0, f.height)};
}

bool Covers(const Span& s) {
    return s.right > s.left && s.bottom > s.top;
}

} // namespace

std::vector<OverlapPair> FindOverlaps(const std::vector<FieldRect>& fields) {
    std::vector<Span> spans;
    spans.reserve(fields.size());
    for (const FieldRect& f : fields) {
        spans.push_back(SpanOf(f));
    }
    std::vector<OverlapPair> pairs;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!Covers(spans[i])) {
            continue;
        }
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            const Span& a = spans[i];
            const Span& b = spans[j];
            // Boxes do not include their right and bottom edges: 0 to 10 and 10 to 20 only touch
            // and are no pair.
            if (Covers(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
                b.top < a.bottom) {
                pairs.push_back(OverlapPair{static_cast<int>(i) + 1, static_cast<int>(j) + 1});
            }
        }
    }
    return pairs;
}

LengthCheck CheckLength(const std::string& pictureName, const std::vector<FieldRect>& fields) {
    const std::size_t lineBreak = 2;
    LengthCheck check;
    // `at` is where the next field's line starts. With an 8-byte picture name it is 11; a 12-byte
    // field line then has its last digit end at 22, the next line starts at 25, and with the
    // closing zeros the length is 34.
    std::size_t at = pictureName.size() + 1 + lineBreak;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Read right when the text up to its last digit is read; the comma after it is
        // not needed, as the end of the text ends that number too.
        std::size_t lastDigitEnd = at + FieldLine(fields[i]).size() - 1;
        if (check.firstFieldLost == 0 && lastDigitEnd > OLDER_STATION_READ_LIMIT) {
            check.firstFieldLost = static_cast<int>(i) + 1;
        }
        at = lastDigitEnd + 1 + lineBreak;
    }
    check.length = at + std::string("0,0,0,0").size() + lineBreak;
    if (check.length <= OLDER_STATION_READ_LIMIT) {
        check.room = OLDER_STATION_READ_LIMIT - check.length;
    } else {
        check.over = check.length - OLDER_STATION_READ_LIMIT;
    }
    return check;
}

FormChecks CheckForm(const std::string& pictureName, const std::vector<FieldRect>& fields) {
    FormChecks checks;
    checks.overlaps = FindOverlaps(fields);
    checks.fieldCount = fields.size();
    if (fields.size() > static_cast<std::size_t>(MAX_FIELDS)) {
        // Subtracted only past the limit, as an unsigned difference below zero would wrap.
        checks.fieldsOverLimit = fields.size() - MAX_FIELDS;
    }
    checks.length = CheckLength(pictureName, fields);
    return checks;
}
