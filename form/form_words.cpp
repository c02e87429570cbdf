/*
 * Composes the sentences that tell why a form's definitions, its picture or its field names cannot
 * be used as they stand. The functions keep no state: each joins its arguments and the limits into
 * one string. PictureNameProblemText and PictureProblemText give a bare problem, and
 * PictureNotShownText and PictureNotOpenedText set such a problem into a message that names the
 * picture. An empty string from either problem function, or from FieldNamesMistakesText, means
 * there is nothing to tell.
 */
#include "form/form_words.h"

#include "form/definitions.h"
#include "form/field_list.h"
#include "form/text_reading.h"
#include "platform/file_names.h"

namespace {

constexpr std::size_t PICTURE_NAME_CAPACITY = 260; // wide characters with the terminator
constexpr const char* ACCEPTED_PICTURES = "PNG, GIF, JPEG, BMP, TIFF, WMF or EMF";
// Opens with the full stop because the reasons it follows come without one; a reason that brought
// its own would end in two.
constexpr const char* PUT_PICTURE_THERE =
    ".\n\nPut the picture in that folder, or correct its name in the definitions file.";

} // namespace

std::string DefinitionsUnreadableText(const std::string& path, const std::string& folder,
                                      const std::string& reason, const std::string& consequence) {
    // Only the reason gets its full stop here; the consequence has to bring its own, as
    // FORM_SHOWN_EMPTY does.
    return "The form definitions file \"" + path + "\" could not be opened in the folder\n\n" +
           folder + "\n\n" + reason + ".\n\n" + consequence;
}

std::string DefinitionsCutText(const std::string& path, bool textCut) {
    // One cause is told per call: the character limit when textCut is set, otherwise the field
    // limit. Both variants end in a colon that leads to the path below.
    std::string text =
        textCut ? "The definitions file is longer than Pallimor reads (" +
                      std::to_string(TEXT_READ_LIMIT) + " characters), so the form may lack fields:"
                : "The definitions file describes more fields than a form can hold (" +
                      std::to_string(MAX_FIELDS) + "); the form shows only the first " +
                      std::to_string(MAX_FIELDS) + ":";
    return text + "\n\n" + path;
}

std::string PictureNameProblemText(const std::string& imageName, const std::string& picturePath,
                                   const CodePage& page) {
    // The tests run in order and the first that applies is the answer, so a missing name is told
    // before the path is looked at.
    if (imageName.empty()) {
        return "The definitions file names no picture.";
    }
    std::size_t length = CountCharacters(page, picturePath);
    // The capacity counts the terminator, so a path of 259 characters passes and one of 260 is
    // refused.
    if (length >= PICTURE_NAME_CAPACITY) {
        return "Its path is " + std::to_string(length) +
               " characters long, longer than a path may be.";
    }
    if (PathNamesDevice(picturePath, page)) {
        return "It is the name of a device, not of a picture file.";
    }
    return std::string();
}

std::string PictureProblemText(const PictureLoad& load, const std::string& systemReason) {
    // Only TooLarge and NoMemory use the size, so the load must carry its width and height for
    // those two.
    std::string size = std::to_string(load.width) + " x " + std::to_string(load.height);
    switch (load.failure) {
    case PictureFailure::NotFound:
        return systemReason + PUT_PICTURE_THERE;
    case PictureFailure::Folder:
        return FOLDER_NOT_FILE + std::string(PUT_PICTURE_THERE);
    case PictureFailure::UnknownFormat:
        return std::string("It is not a kind of picture Pallimor reads.\n\nSave it as ") +
               ACCEPTED_PICTURES + ".";
    case PictureFailure::Broken:
        if (load.format == PictureFormat::Unknown) {
            return "It cannot be read: the system failed to read its bytes.";
        }
        return std::string("It cannot be read as a ") + PictureFormatName(load.format) +
               " file: it is cut short or broken.\n\nSave the picture again, as " +
               ACCEPTED_PICTURES + ".";
    case PictureFailure::TooLarge:
        // A megapixel counts here as 1024 * 1024 = 1,048,576 pixels, so a limit of 64 * 1024 *
        // 1024 would read as 64.
        return "It is " + size + " pixels, larger than a form can hold (at most " +
               std::to_string(MAX_PICTURE_PIXELS / (1024 * 1024)) + " megapixels and " +
               std::to_string(MAX_PICTURE_SIDE) + " pixels a side).\n\nScale the picture down.";
    case PictureFailure::NoMemory:
        return "There is not enough memory for a picture of " + size +
               " pixels.\n\nClose other programs, or scale the picture down.";
    case PictureFailure::Undecodable:
        return "It is not a picture this system can read (GDI+ status " +
               std::to_string(load.status) + ").\n\nSave it as " + ACCEPTED_PICTURES + ".";
    case PictureFailure::NoSize:
        return "It has no size.\n\nSave it again with a width and a height.";
    case PictureFailure::NoGdiplus:
        return "The system's picture library (gdiplus.dll) could not be loaded or started.";
    // There is no default label: None and a value outside the enumeration both end in the empty
    // string below.
    case PictureFailure::None:
        break;
    }
    return std::string();
}

std::string PictureNotShownText(const std::string& imageName, const std::string& definitionsPath,
                                const std::string& folder, const std::string& problem) {
    return "The picture \"" + imageName + "\" that the definitions file \"" + definitionsPath +
           "\" names cannot be shown. It was looked for in the folder\n\n" + folder + "\n\n" +
           problem + "\n\nThe fields are shown over an empty panel.";
}

std::string PictureNotOpenedText(const std::string& path, const std::string& problem) {
    return "The picture\n\n" + path + "\n\ncannot be opened.\n\n" + problem;
}

std::string FieldNamesMistakesText(const std::string& path, const FieldNames& names,
                                   std::size_t fieldCount) {
    if (names.extraLines == 0 && names.longNames.empty()) {
        return std::string();
    }
    std::string text = "The field names file \"" + path + "\" has mistakes:\n\n";
    // The line count and the field count choose their plurals separately: 1 extra line on a form
    // of 12 gives "It names 1 field more than the form has (12 fields); that line is not used."
    if (names.extraLines > 0) {
        text += "It names " + std::to_string(names.extraLines) +
                (names.extraLines == 1 ? " field" : " fields") + " more than the form has (" +
                std::to_string(fieldCount) + (fieldCount == 1 ? " field" : " fields") + "); " +
                (names.extraLines == 1 ? "that line is" : "those lines are") + " not used.\n\n";
    }
    // Both mistakes can stand in one text; each part ends in a blank line, so the closing sentence
    // fits after either.
    if (!names.longNames.empty()) {
        text += "The " + std::string(names.longNames.size() == 1 ? "name of " : "names of ") +
                FieldNumbers(names.longNames) + (names.longNames.size() == 1 ? " is" : " are") +
                " longer than " + std::to_string(FIELD_NAME_LIMIT) +
                " characters; only the first " + std::to_string(FIELD_NAME_LIMIT) +
                " are used.\n\n";
    }
    return text + "Each line of that file names one field, in the order of the definitions file.";
}

std::string Utf16UnfitReason(unsigned codePage) {
    return "It is saved as Unicode text (UTF-16) and holds characters that this system's code "
           "page (" +
           std::to_string(codePage) +
           ") cannot hold. Save it as plain text (in Notepad: File, Save As, Encoding \"ANSI\")";
}
