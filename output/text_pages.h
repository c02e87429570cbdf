// A text laid out for the printer: its lines broken to the page's width, then cut into pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"

// The width of one character (one or two bytes) in the printer's units.
using CharacterWidth = std::function<int(const std::string& character)>;

// The printed lines of `text` (lines ended by CR LF, LF or CR) on a page `width` wide. A line
// too wide breaks after its last space that fits, else before the first character that does
// not, never inside a double-byte character, and keeps at least one character; the rest
// follows on lines led by `continuation`, or by the line's own indent when that is longer
// (no lead when it would take half the page).
// A tab counts as `TAB_SPACES` spaces, as the printer shows no tab of its own.
constexpr int TAB_SPACES = 4;
std::vector<std::string> BreakLines(const std::string& text, int width,
                                    const CharacterWidth& widthOf, const CodePage& page,
                                    const std::string& continuation = std::string());

// The lines in pages of `linesPerPage` (at least one a page); always at least one page.
std::vector<std::vector<std::string>> CutIntoPages(const std::vector<std::string>& lines,
                                                   int linesPerPage);
