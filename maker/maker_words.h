// Portable words of the maker's window: its title, what the checks found, the questions
// and reports of opening and saving, and the picture's name as a definitions file beside it
// holds it.
#pragma once

#include "form/definitions_check.h"
#include "maker/form_checks.h"
#include "maker/form_edit.h"
#include "platform/code_page.h"

#include <string>

constexpr const char* MAKER_TITLE = "Pallimor Form Maker";

// What the maker does with a definitions file it cannot read.
constexpr const char* NOTHING_OPENED = "Nothing was opened.";

// Before saving a form whose file `fileName` held more than was opened: at least
// `groupsInFile` fields (or more text than is read), of which the form now has `fieldCount`.
std::string CutFileSaveQuestion(const std::string& fileName, bool textCut, std::size_t groupsInFile,
                                std::size_t fieldCount);

// "Pallimor Form Maker - Situation.defs*"; the star while unsaved changes are there.
std::string MakerTitle(const std::string& fileName, bool changed);

// The title's name for a form that no definitions file holds yet, or for none at all.
std::string NewFormName(const std::string& pictureFileName);
constexpr const char* NO_FORM_NAME = "no form";

// Before the form on screen goes with unsaved changes; `going` says when, as in
// "before the Form Maker closes". Yes saves first.
std::string UnsavedChangesQuestion(const std::string& formName, const std::string& going);

// Before replacing `fileName`, whose order of fields `order` says has changed: Yes saves as
// `proposedPath`, No replaces the file all the same.
std::string OrderChangedQuestion(const OrderChange& order, const std::string& proposedPath,
                                 const std::string& fileName);

// Before saving a form whose picture at `picturePath` no station would find: Yes copies it
// to `copyPath`, beside the definitions file; No names it by its full path.
std::string PictureElsewhereQuestion(const std::string& picturePath, const std::string& copyPath);
std::string CopyExistsQuestion(const std::string& copyPath);
std::string PictureNotCopiedText(const std::string& copyPath, const std::string& reason);

// A save that stopped: the form cannot be written as the format holds it, or the file
// `target` could not be written for `reason`.
std::string FormNotWrittenText(const WriteCheck& why);
std::string FileNotWrittenText(const std::string& target, const std::string& reason);
// What the status line says after a save to `fileName`.
std::string SavedNote(const std::string& fileName);
// The definitions file `target` was written, its names file `namesPath` not, for `reason`.
std::string NamesNotWrittenText(const std::string& target, const std::string& namesPath,
                                const std::string& reason);
std::string NamesNotWrittenNote(const std::string& fileName);

struct EditingChecks {
    DefinitionsMistakes mistakes; // the checks every station makes of a definitions file
    PictureExtent picture;
    FormChecks form;
};

EditingChecks RunEditingChecks(const FormState& state);

// One line for the status bar: the first problems, or the count and the room left.
std::string ChecksStatusText(const EditingChecks& checks);
// Everything worth saying before a save, one paragraph each; empty when all is well.
std::string ChecksSaveText(const EditingChecks& checks);
// That text as a question before the save; empty when all is well.
std::string ChecksSaveQuestion(const EditingChecks& checks);

// The name a definitions file at `definitionsPath` holds for the picture at `picturePath`
// (both full paths): relative when the picture is in the file's folder or below it, empty
// when it is elsewhere (another folder or drive), which a station would not find.
std::string PictureNameForFile(const std::string& definitionsPath, const std::string& picturePath,
                               const CodePage& page);

// A picture the maker opens as a new form, by its extension; anything else is read as a
// definitions file.
bool IsPictureFileName(const std::string& path);

// "Field 3 \"Subject\" (date): x 10, y 20, width 100, height 18" of the one selected field
// (a field without a name or kind is "Field 3: x ..."), or how many are selected.
std::string SelectionText(const FormEdit& edit);
