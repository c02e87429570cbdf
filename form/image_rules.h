// Portable rules of the picture loader.
#pragma once

#include <cstdint>
#include <string>

// A three-letter extension starting with w (wmf and friends) is a metafile
// and is measured by its physical size.
bool IsMetafileName(const std::wstring& path);

// Hundredths of a millimetre to pixels: truncate, then n * dpi / 2540
// rounded to nearest as MulDiv rounds (halves away from zero).
int32_t HimetricToPixels(float value, int32_t dotsPerInch);

// The same rounding division as the platform's MulDiv; -1 on a zero divisor
// or a result outside 32 bits.
int32_t RoundedMulDiv(int32_t number, int32_t numerator, int32_t denominator);
