// Portable form definitions file: picture name and field rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MAX_FIELDS = 999;

struct FieldRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct FormDefinitions {
    std::string imageName;
    std::vector<FieldRect> fields;
    bool fieldsCut = false; // more groups followed the last field the form can hold
    // Groups the text holds before its closing 0,0,0,0: more than `fields` when cut.
    std::size_t groupsInFile = 0;
};

// Decimal integer as strtol reads base 10; out-of-range values saturate
// to the 32-bit limits, as a 32-bit long does.
int32_t ReadDecimalNumber(const std::string& token);

FormDefinitions ParseDefinitions(const std::string& text);
