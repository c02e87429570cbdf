// Portable checks of a definitions file for the mistakes its author can make: told to
// the author, while the form is still built exactly as the file says.
#pragma once

#include <string>
#include <vector>

#include "form/definitions.h"

struct DefinitionsMistakes {
    std::vector<int> outside; // field numbers lying wholly outside the picture
    std::vector<int> noSize;  // zero or negative width or height
    // The list ended in a group of 1 to 3 numbers: a number left out, or no closing group.
    int lastGroupNumbers = 0;
    // Numbers separated by blanks or line breaks alone, which the format reads as one value
    // (or, before the first comma, as part of the picture's name).
    bool blanksBetweenNumbers = false;
    bool blanksInPictureName = false;
    bool lineBreakInPictureName = false; // a comment line or a name split over lines

    bool Any() const {
        return !outside.empty() || !noSize.empty() || lastGroupNumbers != 0 ||
               blanksBetweenNumbers || blanksInPictureName || lineBreakInPictureName;
    }
};

struct PictureExtent {
    bool known = false; // false: the picture is missing, so nothing lies outside it
    int width = 0;
    int height = 0;
};

// `text` is what ParseDefinitions read, `form` what it gave.
DefinitionsMistakes FindDefinitionsMistakes(const std::string& text, const FormDefinitions& form,
                                            const PictureExtent& picture);

// One message for the author, naming the file and the fields; empty without mistakes.
std::string DefinitionsMistakesText(const std::string& path, const DefinitionsMistakes& mistakes,
                                    const PictureExtent& picture);
