// The Form Maker's box finder: proposes a field for every ruled box of a scanned blank form.
#pragma once

#include "form/definitions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// 8-bit grey, row-major, rows packed (width bytes each); 0 black, 255 white.
struct GreyPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// A proposed field keeps this many pixels clear inside its box's lines (their inner edges)
// and clear of the box's label, so the border stays visible around the edit box.
constexpr int32_t FIELD_INSET = 2;

// Smaller fields are not proposed: the form is shown pixel for pixel and the default field
// font is 12 pixels high and 6 wide, so a smaller edit box cannot show two characters.
constexpr int32_t MIN_FIELD_WIDTH = 12;
constexpr int32_t MIN_FIELD_HEIGHT = 12;

// Dark marks no more than this many pixels each way are specks, never part of a label.
constexpr int32_t SPECK_SIDE = 3;

// A box holding more marks than this besides specks is printed matter, not a field.
constexpr int32_t MAX_LABEL_MARKS = 256;

// The grey of 32-bit BGRA pixels (a 32-bit DIB section's layout; alpha is ignored, as GDI
// leaves it). topRow points at the picture's top row and stride is the byte step from one row
// to the next below it, negative for a bottom-up DIB. Gives an empty picture for a size beyond
// the picture loader's limits, a stride shorter than a row, or no pixels.
GreyPicture GreyFromBgra(const uint8_t* topRow, int32_t width, int32_t height,
                         std::ptrdiff_t stride);

// The field of every ruled box, in reading order: rows of boxes top to bottom (a row follows
// the page's skew), each row left to right.
//
// Ink and paper: the paper is the picture's commonest grey; a pixel is dark when it is at least two
// fifths of the way from the paper to the ink's median level (and clear of the paper's grain). Dark
// is widened by one pixel each way first, so gaps of up to two pixels in a line (specks, worn
// strokes, a thin line's steps under skew) do not open its box. A light area that fails the box
// tests below is tried again on the dark unwidened, as long as its light does not leak out there:
// widening joins a label printed within two pixels of a line to the line.
//
// A box is a light area closed all round by dark with four straight edges (no pixel more
// than 1.5 pixels outside its edge's line, at least half of them on it), upright or turned
// by up to two degrees. A box 100 pixels or more long measures its own turn; a shorter one
// takes the page's, the median of the long ones'. Its field is the largest upright rectangle
// between the lines' inner edges, its sides through the inner corners that lie furthest in
// (with skew the rectangle loses the turned corners), then FIELD_INSET inside that.
//
// A label is the marks (other than specks; dark pixels up to two apart are one mark, and a mark
// with fewer pixels than its length is scattered specks) inside the turned box, gathered from the
// one nearest its top-left corner, in its top-left quarter, taking in every mark no more than one
// and a half line heights of blank from them across and half of one down (the line height: the
// tallest mark taken, at least the marks' median). The field goes below the label when the room
// under it holds two lines of that height and MIN_FIELD_HEIGHT and is half as tall again as the
// band from the box's top to the label's bottom (both measured across the turned box), else beside
// it (to its right), else below it if it fits there, else there is none. Marks elsewhere in the box
// are taken for writing and stay in the field.
//
// Reading order: the boxes by their tops along the skew; a box joins a row when it overlaps
// every box already in it, and each row goes left to right.
//
// Not fields: light areas that touch the picture's edge; boxes whose field would be smaller
// than MIN_FIELD_WIDTH x MIN_FIELD_HEIGHT; a box holding another box (a frame); a box
// spanning 85 % or more of the picture both ways (the page or its scan border); a box with
// more than MAX_LABEL_MARKS marks.
//
// Time grows with the pixels (a few passes) and the memory over the picture is a few rows,
// one byte per pixel of the largest box and a record per box. A picture whose pixels do not
// match its size, or beyond the picture loader's limits, gives none.
std::vector<FieldRect> FindBoxes(const GreyPicture& picture);
