/*
 * Finds how much of a text fits: CharacterEnds and LineEnds list offsets where it may be cut, and
 * CharactersThatFit returns how many entries of such a list pass the caller's test.
 */
#include "form/paste_fit.h"

std::vector<std::size_t> CharacterEnds(const CodePage& page, const std::string& text) {
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\0') {
        // CR LF counts as one character, so no cut falls between the two.
        const bool lineBreak = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at = lineBreak ? at + 2 : NextCharacter(page, text, at);
        ends.push_back(at);
    }
    return ends;
}

std::vector<std::size_t> LineEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    // CR and LF are never the second byte of a double-byte character.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' || text[at] == '\n') {
            // A line ends before its break: "ab\r\ncd" gives 2 and 6, while a text without breaks
            // gives an empty list.
            if (ends.empty() || ends.back() != at) {
                ends.push_back(at);
            }
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
            }
        }
    }
    if (ends.empty()) {
        return ends;
    }
    if (ends.back() != text.size()) {
        ends.push_back(text.size());
    }
    return ends;
}

std::size_t CharactersThatFit(const std::vector<std::size_t>& ends,
                              const std::function<bool(std::size_t)>& fits) {
    if (fits(ends.empty() ? 0 : ends.back())) {
        return ends.size();
    }
    std::size_t low = 0;
    std::size_t high = ends.size(); // the whole does not fit
    // The first low entries fit (none at the start) and the first high do not; this needs a test
    // that, once failed, fails for every longer cut.
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        if (fits(ends[middle - 1])) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}
