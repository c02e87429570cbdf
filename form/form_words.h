// The words for what reading a form can meet, the same in Pallimor and the Form Maker.
#pragma once

#include <string>

#include "form/field_names.h"
#include "form/picture_outcome.h"
#include "platform/code_page.h"

// A reason given as a sentence without its full stop.
constexpr const char* DEVICE_NOT_FILE = "It is the name of a device, not of a file";

// What Pallimor does when the file of its form cannot be read.
constexpr const char* FORM_SHOWN_EMPTY =
    "The form is shown without a picture and without fields. Put the definitions file in "
    "that folder, or open another form with \"Open message form template\".";

// The file of `path` could not be read in `folder` for `reason`; `consequence` says what the
// program did instead.
std::string DefinitionsUnreadableText(const std::string& path, const std::string& folder,
                                      const std::string& reason, const std::string& consequence);

// Why a file saved as UTF-16 cannot be read on a system of code page `codePage`; a sentence
// without its full stop.
std::string Utf16UnfitReason(unsigned codePage);

// The file was longer than is read, or held more fields than a form can.
std::string DefinitionsCutText(const std::string& path, bool textCut);

// Why the name a definitions file gives its picture can be no picture file; empty when it
// can be one.
std::string PictureNameProblemText(const std::string& imageName, const std::string& picturePath,
                                   const CodePage& page);

// Why a picture could not be loaded; `systemReason` is the system's words for a file that
// could not be opened.
std::string PictureProblemText(const PictureLoad& load, const std::string& systemReason);

// The picture a definitions file names cannot be shown; `problem` is one of the above.
std::string PictureNotShownText(const std::string& imageName, const std::string& definitionsPath,
                                const std::string& folder, const std::string& problem);

// The names file has more named lines than the form has fields, or names too long to show
// whole; empty when it has neither.
std::string FieldNamesMistakesText(const std::string& path, const FieldNames& names,
                                   std::size_t fieldCount);

// A picture opened on its own cannot be.
std::string PictureNotOpenedText(const std::string& path, const std::string& problem);
