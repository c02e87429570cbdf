// Pictures that look like scanned blank forms, drawn for the box finder's tests and benchmark,
// with the fields the finder must give for them.
#pragma once

#include "form/definitions.h"
#include "maker/box_finder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// An ink rectangle on the upright sheet: columns [x0, x1), rows [y0, y1), in pixels.
struct InkMark {
    double x0, y0, x1, y1;
};

// How the sheet went through the scanner.
struct ScanLook {
    double degrees = 0; // the sheet turned clockwise about the picture's centre
    uint8_t paper = 255;
    uint8_t ink = 0;
    int grain = 0;      // every pixel off by up to this much either way
    double speckle = 0; // share of pixels turned to ink or to paper at random
    int border = 0;     // a dark scanner margin this wide along every edge
    uint32_t seed = 1;
};

enum class LabelSide { None, Below, Beside };

// A field the finder must give: its box's inner edges on the upright sheet, and where the
// field goes round the box's label (the sheet's marks [labelFirst, labelEnd)).
struct PlannedField {
    InkMark inner;
    LabelSide side = LabelSide::None;
    size_t labelFirst = 0, labelEnd = 0;
};

// A blank form being drawn. Draw the fields in reading order: the planned fields keep it.
struct Sheet {
    int32_t width = 0, height = 0;
    double line = 1; // ruled lines' thickness
    std::vector<InkMark> marks;
    std::vector<PlannedField> fields;

    // A ruled box by its outer edges; a field.
    void Box(double x, double y, double w, double h);
    // A ruled box with a label of `glyphs` characters in its top-left corner, on `lines`
    // lines (each after the first two glyphs shorter); a field on `side`.
    void LabelledBox(double x, double y, double w, double h, int glyphs, double textHeight,
                     LabelSide side, int lines = 1);
    // A table whose cells share their lines, each cell a field, row by row.
    void Table(double x, double y, int columns, int rows, double cellWidth, double cellHeight);

    // Drawn only: a ruled box that is no field (too small, or a frame round others).
    void Outline(double x, double y, double w, double h);
    // A line of text-like glyphs (strokes that close no area) from (x, y); its right edge.
    double Text(double x, double y, double textHeight, int glyphs);
    // A straight line, such as an underline.
    void Rule(double x0, double y0, double x1, double y1);
};

GreyPicture DrawScan(const Sheet& sheet, const ScanLook& look);

// The fields the finder must give for the sheet scanned so, in the sheet's order: each box's
// largest upright rectangle between its turned inner corners, FIELD_INSET inside, and below
// or beside the label's last dark pixel.
std::vector<FieldRect> ExpectedFields(const Sheet& sheet, const ScanLook& look);

// A whole A4 form at 150 or 300 dots per inch: a heading, rows of one-line labelled boxes,
// tall labelled boxes, a table, checkboxes, a message box, signature lines, about 100 fields.
Sheet DrawnA4Form(int dotsPerInch);
