#include "app/form_commands_win32.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "form/definitions_loader_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/text_win32.h"
#include "version.h"
#include "workspace/workspace.h"

namespace {

constexpr const char* OPEN_TEMPLATE_CAPTION = "Open message form template";

const char DEFINITIONS_FILTER[] = "Definitions Files (*.DEFS)\0*.defs\0"
                                  "Text Files (*.txt)\0*.txt\0"
                                  "All Files (*.*)\0*.*\0";

// Each problem the build meets is told once, after the form stands.
bool BuildForm(HWND mainWindow, const char* path) {
    FormBuild build = BuildFormFromDefinitions(appState.form, mainWindow, path);
    TellNotices(mainWindow, PALLIMOR_TITLE, build.notices);
    return build.read;
}

void SetCurrentTemplatePath(const char* path) {
    CopyToBuffer(appState.currentTemplatePath, sizeof appState.currentTemplatePath, path);
}

} // namespace

void BuildDefaultForm(HWND mainWindow) {
    SetCurrentTemplatePath(DEFAULT_DEFINITIONS_FILE);
    BuildForm(mainWindow, DEFAULT_DEFINITIONS_FILE);
}

bool OpenTemplateCommand(HWND mainWindow) {
    if (!FileDialogCanOpenIn(mainWindow, OPEN_TEMPLATE_CAPTION,
                             appState.workspace.TemplatesFolder)) {
        return false;
    }
    if (ChooseDefinitionsFile(mainWindow, appState.dialogFileName) != 1) {
        ReportFileDialogFailure(mainWindow, OPEN_TEMPLATE_CAPTION);
        return false;
    }
    if (!MayDiscardTyping(mainWindow, OPEN_TEMPLATE_CAPTION)) {
        return false;
    }
    SetCurrentTemplatePath(appState.dialogFileName);
    BuildForm(mainWindow, appState.dialogFileName);
    return true;
}

bool BuildFormFromPath(HWND mainWindow, const char* path) {
    // Copy first: the path may be the very buffer a later step reuses.
    std::string definitions(path);
    SetCurrentTemplatePath(definitions.c_str());
    return BuildForm(mainWindow, definitions.c_str());
}

int ChooseDefinitionsFile(HWND owner, char* buffer) {
    buffer[0] = '\0';
    return ShowDefinitionsDialog(owner, buffer);
}

int ShowDefinitionsDialog(HWND owner, char* buffer) {
    const FileDialogSettings settings = {"SELECT MESSAGE FORMS DEFINITION FILE", DEFINITIONS_FILTER,
                                         appState.workspace.TemplatesFolder,
                                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                         nullptr};
    OPENFILENAMEA dialog =
        FileDialogRecord(owner, appState.instanceHandle, settings, buffer, TEMPLATE_PATH_CAPACITY);
    return GetOpenFileNameA(&dialog) == 1 ? 1 : 0;
}

bool MayDiscardTyping(HWND owner, const char* command, const char* effect) {
    if (!appState.form.HoldsTyping()) {
        return true;
    }
    std::string text = "The form holds text typed since it was last saved or opened. \"" +
                       std::string(command) + "\" " + effect +
                       ", and that text is lost.\n\nDiscard the typed text and go on?";
    return MessageBoxA(owner, text.c_str(), command, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}
