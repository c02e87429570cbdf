/*
 * Turns a text into printed pages in two separate steps. BreakLines splits the text at its line
 * breaks, replaces the tabs of each line by spaces and fits it to the width, adding the pieces to
 * one list; CutIntoPages slices such a list by count alone. Widths come from the caller's
 * callback, one character at a time, and the code page tells where characters begin, so a two-byte
 * character stays whole.
 */
#include "output/text_pages.h"

#include <algorithm>

namespace {

// An empty text gives no lines, while a break with nothing before it gives an empty one: "a\n\nb"
// becomes "a", "" and "b".
std::vector<std::string> LogicalLines(const std::string& text, const CodePage& page) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = FindFirstCharacterOf(page, text, "\r\n", start);
        if (end == std::string::npos) {
            // A text that ends in a line break has no line after it.
            if (start < text.size()) {
                lines.push_back(text.substr(start));
            }
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is one break: in "a\r\nb" the CR is found at 1 and the next line starts at 3.
        // Stepping by one there would add an empty line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string ExpandTabs(const std::string& line, const CodePage& page) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t next = NextCharacter(page, line, i);
        if (line[i] == '\t' && next == i + 1) {
            out.append(TAB_SPACES, ' ');
        } else {
            out.append(line, i, next - i);
        }
        i = next;
    }
    return out;
}

std::size_t LeadingSpaces(const std::string& line) {
    std::size_t n = line.find_first_not_of(' ');
    return n == std::string::npos ? line.size() : n;
}

int WidthOfText(const std::string& text, const CharacterWidth& widthOf, const CodePage& page) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(page, text, i)) {
        width += widthOf(text.substr(i, NextCharacter(page, text, i) - i));
    }
    return width;
}

void BreakOne(const std::string& line, int width, const CharacterWidth& widthOf,
              const CodePage& page, const std::string& continuation,
              std::vector<std::string>& out) {
    // Further pieces line up under the line's own indent, or the continuation's if longer;
    // a lead of half the page or more would leave too little room for the text after it.
    std::string lead = LeadingSpaces(line) > continuation.size()
                           ? std::string(LeadingSpaces(line), ' ')
                           : continuation;
    int leadWidth = WidthOfText(lead, widthOf, page);
    // At width 20 a lead of 9 stays and one of 10 is dropped.
    if (leadWidth >= width / 2) {
        lead.clear();
        leadWidth = 0;
    }
    std::string prefix;
    int prefixWidth = 0;
    std::size_t start = 0;
    for (;;) {
        int used = prefixWidth;
        std::size_t fits = start; // the text from `start` up to here fits
        std::size_t lastSpace = std::string::npos;
        while (fits < line.size()) {
            std::size_t next = NextCharacter(page, line, fits);
            int w = widthOf(line.substr(fits, next - fits));
            // The test `fits > start` lets the first character through even when it is too wide;
            // without it a piece could be empty and the outer loop would never advance.
            if (used + w > width && fits > start) {
                break;
            }
            if (line[fits] == ' ' && next == fits + 1 && fits > start) {
                lastSpace = fits;
            }
            used += w;
            fits = next;
        }
        if (fits == line.size()) {
            out.push_back(prefix + line.substr(start));
            return;
        }
        std::size_t cut = fits;
        std::size_t resume = fits;
        // With one unit a character and width 10, "hello world foo" stops at 10 with its last
        // space at 5: "hello" goes out and the next piece starts at 6, so the space at the break
        // is printed on neither line.
        if (line[fits] == ' ') {
            resume = fits + 1; // the space that did not fit is the break
        } else if (lastSpace != std::string::npos) {
            cut = lastSpace;
            resume = lastSpace + 1;
        }
        out.push_back(prefix + line.substr(start, cut - start));
        start = resume;
        prefix = lead;
        prefixWidth = leadWidth;
    }
}

} // namespace

std::vector<std::string> BreakLines(const std::string& text, int width,
                                    const CharacterWidth& widthOf, const CodePage& page,
                                    const std::string& continuation) {
    std::vector<std::string> out;
    for (const std::string& line : LogicalLines(text, page)) {
        BreakOne(ExpandTabs(line, page), width, widthOf, page, continuation, out);
    }
    return out;
}

std::vector<std::vector<std::string>> CutIntoPages(const std::vector<std::string>& lines,
                                                   int linesPerPage) {
    // A step of zero would never end the loop below.
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, linesPerPage));
    std::vector<std::vector<std::string>> pages;
    // Five lines at two a page start pages at 0, 2 and 4; the end of the last is clamped from 6 to
    // 5, so that page is short.
    for (std::size_t i = 0; i < lines.size(); i += perPage) {
        pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                           lines.begin() +
                               static_cast<std::ptrdiff_t>(std::min(lines.size(), i + perPage)));
    }
    if (pages.empty()) {
        pages.emplace_back();
    }
    return pages;
}
