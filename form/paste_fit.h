// Portable: how much of a paste a field takes when the whole does not fit its box.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"

// Where each character of `text` ends, as the operator counts characters: a line break
// (CR LF) is one, a double-byte character one.
std::vector<std::size_t> CharacterEnds(const CodePage& page, const std::string& text);

// Where each line of a text of several lines ends, its line break left out, and the whole
// text last: a paste of lines is taken in whole lines, so no line is cut and joined to the
// next thing typed. Empty for a text of one line (no CR or LF).
std::vector<std::size_t> LineEnds(const std::string& text);

// How many of the characters ending at `ends` go in: all when the whole fits, otherwise the
// most that fit, found by halving. `fits(bytes)` says whether the first `bytes` bytes fit; it is
// asked of the whole first, then only of whole characters.
std::size_t CharactersThatFit(const std::vector<std::size_t>& ends,
                              const std::function<bool(std::size_t)>& fits);
