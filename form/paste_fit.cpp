#include "form/paste_fit.h"

std::vector<std::size_t> CharacterEnds(const CodePage& page, const std::string& text) {
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\0') {
        const bool lineBreak = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at = lineBreak ? at + 2 : NextCharacter(page, text, at);
        ends.push_back(at);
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
