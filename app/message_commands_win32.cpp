#include "app/message_commands_win32.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/file_dialog_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/code_page_win32.h"
#include "platform/text_win32.h"
#include "platform/file_names.h"
#include "app/app_words.h"
#include "app/form_commands_win32.h"
#include "message/message_file_win32.h"
#include "message/message_text.h"
#include "message/message_words.h"

namespace {

const char PLR_FIRST_FILTER[] = "PLR Files (*.PLR)\0*.plr\0"
                                "Text Files (*.txt)\0*.txt\0"
                                "All Files (*.*)\0*.*\0";
// Both kinds of message file first: stations save .plr files, links deliver .txt.
const char TEXT_FIRST_FILTER[] = "Message Files (*.plr;*.txt)\0*.plr;*.txt\0"
                                 "Text Files (*.txt)\0*.txt\0"
                                 "PLR Files (*.PLR)\0*.plr\0"
                                 "All Files (*.*)\0*.*\0";

// True when some text would arrive shifted or cut off; the operator is told which.
bool RefuseUntransmittable(HWND mainWindow, const std::string& definitionsName,
                           const std::vector<std::string>& texts,
                           const std::vector<FieldName>& names) {
    const std::string text = UntransmittableText(definitionsName, texts, names, SystemCodePage());
    if (text.empty()) {
        return false;
    }
    MessageBoxA(mainWindow, text.c_str(), Caption(CMD_SAVE_MESSAGE_TEXT), MB_OK | MB_ICONWARNING);
    return true;
}

void ReportWriteFailure(HWND mainWindow, const std::string& path, const std::string& reason) {
    const std::string text = MessageNotSavedText(path, reason);
    MessageBoxA(mainWindow, text.c_str(), Caption(CMD_SAVE_MESSAGE_TEXT), MB_OK | MB_ICONERROR);
}

void ReportUnreadable(HWND mainWindow, const std::string& path) {
    const std::string text = ReceivedUnreadableText(path, ReasonFileCannotBeRead(path));
    MessageBoxA(mainWindow, text.c_str(), Caption(CMD_OPEN_RECEIVED), MB_OK | MB_ICONERROR);
}

MessageText ReadReceived(const std::string& path) {
    return ReadMessageText(path, AnsiFromUtf16Exactly);
}

void ReportUtf16Unfit(HWND mainWindow, const std::string& path, bool formKept) {
    const std::string text = Utf16UnfitText(path, GetACP(), formKept);
    MessageBoxA(mainWindow, text.c_str(), Caption(CMD_OPEN_RECEIVED), MB_OK | MB_ICONWARNING);
}

// A received name that cannot be a form file in the folder the definitions dialog
// opens in (Templates, when it is there) is refused before any dialog sees it: the
// dialog's own buffers hold no longer path. The text says why, or is empty.
std::string RefusedDefinitionsName(const Document& document, const std::string& name) {
    if (!IsTextOfSystemCodePage(name)) {
        return ForeignFormNameText(GetACP());
    }
    const std::string folder = DialogStartFolder(document.workspace.templates.c_str());
    return RefusedFormNameText(name, CheckFileNameIn(folder, name, SystemCodePage()),
                               DEFINITIONS_PATH_CAPACITY, SystemCodePage());
}

// Confirms the definitions file a received message names; the result is the
// chosen path, or the name in Templates when the dialog was cancelled (never a name
// looked up in whatever folder an earlier dialog left current).
std::string ConfirmDefinitionsFile(const Document& document, HWND mainWindow,
                                   const std::string& name) {
    char path[DEFINITIONS_PATH_CAPACITY];
    CopyToBuffer(path, sizeof path, name);
    // Owned by the main window, so no other command can run on a half-built receive.
    // A failed dialog may leave anything in the buffer; only a confirmed path replaces the name.
    if (ShowDefinitionsDialog(document, mainWindow, path) == 1) {
        return path;
    }
    ReportFileDialogFailure(mainWindow, Caption(CMD_OPEN_RECEIVED));
    if (name.empty() || document.workspace.templates.empty()) {
        return name;
    }
    return document.workspace.templates + "\\" + name;
}

} // namespace

void SaveMessageTextCommand(Document& document, HWND mainWindow) {
    // Checked before asking for a name, so a refused message costs the operator no typing.
    std::vector<std::string> texts = document.form.FieldTexts();
    const std::string definitionsName = BareFileName(document.definitionsPath, SystemCodePage());
    if (RefuseUntransmittable(mainWindow, definitionsName, texts, document.form.Names())) {
        return;
    }

    if (!FileDialogCanOpenIn(mainWindow, Caption(CMD_SAVE_MESSAGE_TEXT),
                             document.workspace.outgoing.c_str())) {
        return;
    }
    char path[DEFINITIONS_PATH_CAPACITY] = {};
    const FileDialogSettings dialog = {"Save file", PLR_FIRST_FILTER,
                                       document.workspace.outgoing.c_str(),
                                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, ".plr"};
    OPENFILENAMEA record =
        FileDialogRecord(mainWindow, document.instance, dialog, path, DEFINITIONS_PATH_CAPACITY);
    if (GetSaveFileNameA(&record) != 1) {
        ReportFileDialogFailure(mainWindow, Caption(CMD_SAVE_MESSAGE_TEXT));
        return;
    }
    // Asked here rather than by the dialog, so a read-only file is refused before the question.
    if (!MayReplace(mainWindow, WideFromAnsi(path), Caption(CMD_SAVE_MESSAGE_TEXT))) {
        return;
    }
    document.definitionsPath = definitionsName;
    std::string reason;
    if (!WriteMessageText(path, definitionsName, texts, &reason)) {
        ReportWriteFailure(mainWindow, path, reason);
        return;
    }
    document.form.MarkSaved();
    document.messageFile = path;
}

void OpenReceivedTextCommand(Document& document, HWND mainWindow) {
    if (!FileDialogCanOpenIn(mainWindow, Caption(CMD_OPEN_RECEIVED),
                             document.workspace.incoming.c_str())) {
        return;
    }
    char receivedPath[DEFINITIONS_PATH_CAPACITY] = {};
    const FileDialogSettings dialog = {"TEXT file to put onto message form", TEXT_FIRST_FILTER,
                                       document.workspace.incoming.c_str(),
                                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                       ".txt"};
    OPENFILENAMEA record = FileDialogRecord(mainWindow, document.instance, dialog, receivedPath,
                                            DEFINITIONS_PATH_CAPACITY);
    if (GetOpenFileNameA(&record) != 1) {
        ReportFileDialogFailure(mainWindow, Caption(CMD_OPEN_RECEIVED));
        return;
    }
    const std::string fullPath = receivedPath;

    // Read before clearing: a file that cannot be read leaves the operator's form alone.
    MessageText named = ReadReceived(fullPath);
    if (!named.opened) {
        ReportUnreadable(mainWindow, fullPath);
        return;
    }
    if (named.utf16Unfit) {
        ReportUtf16Unfit(mainWindow, fullPath, true);
        return;
    }
    // A received name must not steer us to another folder, nor to a device.
    const std::string name = BareFileName(named.definitionsName, SystemCodePage());
    std::string refused = RefusedDefinitionsName(document, name);
    if (!refused.empty()) {
        const std::string text = ReceivedRefusedText(fullPath, refused);
        MessageBoxA(mainWindow, text.c_str(), Caption(CMD_OPEN_RECEIVED), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!FileDialogCanOpenIn(mainWindow, Caption(CMD_OPEN_RECEIVED),
                             document.workspace.templates.c_str()) ||
        !MayDiscardTyping(document.form, mainWindow, Caption(CMD_OPEN_RECEIVED))) {
        return;
    }
    ClearForm(document.form);
    if (name.empty()) {
        const std::string text = ReceivedNamesNoFormText(fullPath);
        MessageBoxA(mainWindow, text.c_str(), Caption(CMD_OPEN_RECEIVED), MB_OK | MB_ICONWARNING);
    }
    std::string definitions = ConfirmDefinitionsFile(document, mainWindow, name);
    bool formRead = BuildFormFromPath(document, mainWindow, definitions);

    // The texts come from the one read that the name came from: a file changed meanwhile
    // cannot put another message's texts under this name.
    const MessageText& received = named;
    document.form.SetFieldTexts(received.fieldTexts);
    size_t folderEnd = LastPathSeparator(fullPath, SystemCodePage());
    document.form.SetStatusText(folderEnd == std::string::npos ? fullPath
                                                               : fullPath.substr(folderEnd + 1));
    document.messageFile = fullPath;
    ApplyDefaultFieldFont(document.form);
    const std::string problems =
        ReceivedProblemsText(received, static_cast<size_t>(document.form.fieldCount()), formRead,
                             GetACP(), document.form.ShowingLessText(), fullPath);
    if (!problems.empty()) {
        MessageBoxA(mainWindow, problems.c_str(), Caption(CMD_OPEN_RECEIVED),
                    MB_OK | MB_ICONWARNING);
    }
}
