/*
 * Tells from a path whether a picture counts as a metafile, and turns physical sizes into pixels:
 * HimetricToPixels brings its float into 32 bits and leaves the scaling to RoundedMulDiv.
 */
#include "form/image_rules.h"

#include <cmath>

bool IsMetafileName(const std::wstring& path) {
    if (path.size() < 3) {
        return false;
    }
    wchar_t c = path[path.size() - 3];
    return c == L'w' || c == L'W';
}

int32_t HimetricToPixels(float value, int32_t dotsPerInch) {
    // A float outside the 32-bit range cannot be converted; saturating keeps a
    // corrupt size from being undefined (MulDiv then reports -1).
    int32_t n;
    if (std::isnan(value)) {
        n = 0;
    } else if (value >= 2147483648.0f) {
        // A float holds 2147483648 exactly but not INT32_MAX, so the bound is tested with >=.
        n = INT32_MAX;
    } else if (value <= -2147483648.0f) {
        n = INT32_MIN;
    } else {
        n = static_cast<int32_t>(value);
    }
    return RoundedMulDiv(n, dotsPerInch, 2540);
}

int32_t RoundedMulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    int64_t product = int64_t{number} * numerator;
    int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    int64_t half = divisor / 2;
    // Division truncates toward zero, so half the divisor is added away from zero first: -5 / 2
    // becomes (-5 - 1) / 2 = -3.
    int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return static_cast<int32_t>(result);
}
