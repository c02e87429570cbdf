// Portable checks the maker tells while the author edits and once more before saving.
// They give field numbers (1-based, the order of a message's texts) and counts; the
// window words them.
#pragma once

#include "form/definitions.h"

#include <cstddef>
#include <string>
#include <vector>

// Stations with older programs read only this many characters of a definitions file.
constexpr std::size_t OLDER_STATION_READ_LIMIT = 2000;

struct OverlapPair {
    int first = 0; // first < second
    int second = 0;
};

// Every pair of fields whose boxes share at least one pixel, in order of the first field
// and then the second. A field of no or negative size covers no pixel.
std::vector<OverlapPair> FindOverlaps(const std::vector<FieldRect>& fields);

struct LengthCheck {
    std::size_t length = 0; // bytes of the file as written, line breaks as CR LF
    std::size_t room = 0;   // characters left before the limit
    std::size_t over = 0;   // characters past the limit
    // The first field whose numbers do not all lie within the limit, which an older
    // station reads wrongly or not at all; 0 when all of them do.
    int firstFieldLost = 0;
};

// The file WriteDefinitions makes of these, measured against OLDER_STATION_READ_LIMIT.
LengthCheck CheckLength(const std::string& pictureName, const std::vector<FieldRect>& fields);

struct FormChecks {
    std::vector<OverlapPair> overlaps;
    std::size_t fieldCount = 0;
    std::size_t fieldsOverLimit = 0; // past MAX_FIELDS
    LengthCheck length;
};

// The maker's own checks. The checks of the fields against the picture (outside it,
// no size) come from form/definitions_check.h; the window runs them beside these.
FormChecks CheckForm(const std::string& pictureName, const std::vector<FieldRect>& fields);
