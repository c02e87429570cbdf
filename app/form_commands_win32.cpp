/*
 * Builds the document's form from a definitions file and carries out the commands for opening one,
 * choosing the field font and clearing. The ways to a new form all meet in BuildForm, which sets
 * the document's paths along with the form. Opening goes from the folder check through the dialog
 * and the question about typed text to the build, and a refusal at any step leaves form and paths
 * as they were. The font dialog works on the document's userFont, from which the form's font is
 * then created.
 */
#include "app/form_commands_win32.h"

#include <commdlg.h>

#include <string>

#include "app/app_words.h"
#include "app/commands.h"
#include "form/definitions_loader_win32.h"
#include "platform/file_dialog_win32.h"
#include "version.h"

namespace {

// Pairs of shown text and pattern, each ended by a null. The list ends at an empty string, which
// the literal's own terminator supplies after the last null.
const char DEFINITIONS_FILTER[] = "Definitions Files (*.DEFS)\0*.defs\0"
                                  "Text Files (*.txt)\0*.txt\0"
                                  "All Files (*.*)\0*.*\0";

// Each problem the build meets is told once, after the form stands.
bool BuildForm(Document& document, HWND owner, const std::string& path) {
    document.definitionsPath = path;
    // The new form's texts come from no message file, so the old name must not stay attached to
    // them.
    document.messageFile.clear();
    FormBuild build = BuildFormFromDefinitions(document.form, owner, path.c_str());
    TellNotices(owner, PALLIMOR_TITLE, build.notices);
    return build.read;
}

} // namespace

void BuildDefaultForm(Document& document, HWND owner) {
    BuildForm(document, owner, DEFAULT_DEFINITIONS_FILE);
}

bool OpenDefinitionsCommand(Document& document, HWND owner) {
    if (!FileDialogCanOpenIn(owner, Caption(CMD_OPEN_DEFINITIONS),
                             document.workspace.templates.c_str())) {
        return false;
    }
    char path[DEFINITIONS_PATH_CAPACITY] = {};
    if (ShowDefinitionsDialog(document, owner, path) != 1) {
        ReportFileDialogFailure(owner, Caption(CMD_OPEN_DEFINITIONS));
        return false;
    }
    // Asked only once a file is chosen: a cancelled dialog throws nothing away and needs no
    // question.
    if (!MayDiscardTyping(document.form, owner, Caption(CMD_OPEN_DEFINITIONS))) {
        return false;
    }
    // The result is not passed on: even after a file that could not be read, the document's paths
    // have changed, so the caller must treat the form as new.
    BuildForm(document, owner, path);
    return true;
}

bool BuildFormFromPath(Document& document, HWND owner, const std::string& path) {
    // Copied first: the path may be the document's own, which the build replaces.
    const std::string definitions = path;
    return BuildForm(document, owner, definitions);
}

int ShowDefinitionsDialog(const Document& document, HWND owner, char* buffer) {
    const FileDialogSettings settings = {"SELECT MESSAGE FORMS DEFINITION FILE", DEFINITIONS_FILTER,
                                         document.workspace.templates.c_str(),
                                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                         nullptr};
    // The buffer is input as well as output: the dialog proposes the name found in it, so it must
    // hold a terminated string, empty for no proposal.
    OPENFILENAMEA dialog =
        FileDialogRecord(owner, document.instance, settings, buffer, DEFINITIONS_PATH_CAPACITY);
    return GetOpenFileNameA(&dialog) == 1 ? 1 : 0;
}

bool MayDiscardTyping(const Form& form, HWND owner, const char* command, const char* effect) {
    if (!form.HoldsTyping()) {
        return true;
    }
    const std::string text = DiscardTypingQuestion(command, effect);
    // No is the default button, so a hasty Enter keeps the text. A box that could not be shown
    // returns 0, which is not IDYES and keeps it too.
    return MessageBoxA(owner, text.c_str(), command, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}

void ApplyDefaultFieldFont(Form& form) {
    form.SetFieldFont(CreateDefaultSmallFont());
}

bool ChooseFieldFont(Document& document, HWND owner) {
    // Until one is chosen the dialog opens on the fields' font, not on the system's first.
    if (document.userFont.lfFaceName[0] == '\0' && document.form.FieldFont() != nullptr) {
        GetObjectA(document.form.FieldFont(), sizeof document.userFont, &document.userFont);
        // The default font names no face; the one the system gave it is the one to show.
        auto screen = OwnWindowDc(nullptr);
        // GetTextFaceA reports on the font selected into the device context, so the fields' font
        // has to be selected first.
        Selection selected(screen.get(), document.form.FieldFont());
        GetTextFaceA(screen.get(), LF_FACESIZE, document.userFont.lfFaceName);
    }
    CHOOSEFONTA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &document.userFont;
    dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    return ChooseFontA(&dialog) != 0;
}

void ApplyChosenFieldFont(Document& document) {
    // The form receives the new font; userFont keeps its description, on which the next dialog
    // opens.
    document.form.SetFieldFont(OwnedFont(CreateFontIndirectA(&document.userFont)));
}

void FontCommand(Document& document, HWND owner) {
    if (ChooseFieldFont(document, owner)) {
        ApplyChosenFieldFont(document);
    }
}

// Leaves the document's messageFile alone; RunClearForm empties it afterwards.
void ClearForm(Form& form) {
    form.Clear();
}
