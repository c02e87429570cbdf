// Comparing and printing field boxes in expectations.
#pragma once

#include "form/definitions.h"

#include <ostream>

// In the record's own (global) namespace, where lookup finds them.
inline bool operator==(const FieldRect& a, const FieldRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline void PrintTo(const FieldRect& r, std::ostream* out) {
    *out << "{" << r.x << "," << r.y << "," << r.width << "," << r.height << "}";
}
