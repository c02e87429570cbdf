// The form being made, and the decisions of opening and saving it: what it is called, what
// to ask before a save and in which way to save. Portable; the window asks the questions,
// shows the dialogs and writes the files, and the words come from maker_words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "form/definitions_loader.h"
#include "maker/form_edit.h"
#include "platform/code_page.h"

// A definitions file opened cut: saving the form writes fewer fields than the file held.
struct CutFile {
    bool cut = false;
    bool textCut = false;         // longer than is read: how many fields followed is unknown
    std::size_t groupsInFile = 0; // at least this many
};

struct MakerDocument {
    bool open = false;
    FormEdit edit;
    std::string picturePath;     // full path of the picture on this machine; empty when not shown
    std::string definitionsPath; // full path; empty for a new form
    CutFile cutFile;             // the definitions file held more than was opened
    // The names file that holds names of this form: read when it opened, or written since;
    // empty when none. Only this one is emptied when every name is taken away.
    std::string namesFile;
    bool namesUnsaved = false; // the last save wrote the definitions file but not the names
};

// A picture at `path` (full) as a new form without fields.
MakerDocument DocumentOfPicture(const std::string& path, int32_t width, int32_t height,
                                const CodePage& page);
// A definitions file as read, with its picture shown at `width` by `height` or not at all.
MakerDocument DocumentOfFile(const DefinitionsFile& file, int32_t width, int32_t height,
                             bool pictureShown);

// The name of the title and the questions: the definitions file's, the picture's for a new
// form, or NO_FORM_NAME.
std::string DocumentName(const MakerDocument& document, const CodePage& page);
// Something the files do not hold yet: an edit since the last save, or names it could not write.
bool HasUnsavedChanges(const MakerDocument& document);
std::string DocumentTitle(const MakerDocument& document, const CodePage& page);

// What to ask before the form goes (`going` as UnsavedChangesQuestion takes it); empty when
// no unsaved change would be lost.
std::string LeaveQuestion(const MakerDocument& document, const std::string& going,
                          const CodePage& page);

// Asked in order before every save, Yes or No with No the default; the save goes on only past
// a Yes to each. A file opened cut is never saved shorter without asking.
std::vector<std::string> QuestionsBeforeSave(const MakerDocument& document, const CodePage& page);

// The name the save dialog proposes: the file's own, or the picture's with ".defs".
std::string ProposedSaveName(const MakerDocument& document, const CodePage& page);

enum class SaveWay {
    ChooseName, // no file yet: the save dialog, proposing `proposed`
    Replace,    // over the file it came from
    AskOrder,   // `question` first: Yes saves under a new name (`proposed`), No replaces the file
};

struct SavePlan {
    SaveWay way = SaveWay::Replace;
    std::string proposed; // a file name; empty lets the dialog propose ProposedSaveName
    std::string question;
};

// Save (Ctrl+S), once the questions before it are answered. A file whose order of fields has
// changed is replaced only when asked: messages made with it would land in the wrong fields.
SavePlan PlanSave(const MakerDocument& document,
                  const std::function<bool(const std::string&)>& exists, const CodePage& page);

// The picture's name in a definitions file saved at `target`. When no station would find the
// picture from there, `question` asks first: Yes copies it to `copyPath`, named `copyName`
// in the file; No names it by its full path.
struct PictureNaming {
    std::string name;
    std::string question;
    std::string copyPath;
    std::string copyName;
};
PictureNaming NamePicture(const MakerDocument& document, const std::string& target,
                          const CodePage& page);

// The names file beside a definitions file saved at `target`. It is written when a field has
// a name or a kind; when none has, only the names file this form's names came from is
// written, empty, so that names taken away stay away. Any other is left as it is.
struct NamesPlan {
    bool write = false;
    std::string path;
    std::string bytes;
};
NamesPlan PlanNames(const MakerDocument& document, const std::string& target, const CodePage& page);

// The file `target` now holds the form, naming its picture `pictureName`: nothing is unsaved,
// and the cut file's question is answered. Returns what the status line says.
std::string RecordSave(MakerDocument& document, const std::string& target,
                       const std::string& pictureName, const CodePage& page);
// After RecordSave: the names file of `names` was written, or could not be when `written` is
// false, which leaves the form unsaved.
void RecordNames(MakerDocument& document, const NamesPlan& names, bool written);
