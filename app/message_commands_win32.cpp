#include "app/message_commands_win32.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "platform/file_dialog_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/code_page_win32.h"
#include "platform/text_win32.h"
#include "form/field_list.h"
#include "platform/file_names.h"
#include "app/form_commands_win32.h"
#include "form/text_reading.h"
#include "message/message_file_win32.h"
#include "message/message_text.h"

namespace {

constexpr const char* SAVE_CAPTION = "Save message text to send";
constexpr const char* OPEN_CAPTION = "Open received text file";

const char PLR_FIRST_FILTER[] = "PLR Files (*.PLR)\0*.plr\0"
                                "Text Files (*.txt)\0*.txt\0"
                                "All Files (*.*)\0*.*\0";
// Both kinds of message file first: stations save .plr files, links deliver .txt.
const char TEXT_FIRST_FILTER[] = "Message Files (*.plr;*.txt)\0*.plr;*.txt\0"
                                 "Text Files (*.txt)\0*.txt\0"
                                 "PLR Files (*.PLR)\0*.plr\0"
                                 "All Files (*.*)\0*.*\0";

std::string HexBytes(const std::string& bytes) {
    std::string hex;
    for (char c : bytes) {
        char pair[4] = {};
        wsprintfA(pair, hex.empty() ? "%02X" : " %02X", static_cast<unsigned char>(c));
        hex += pair;
    }
    return hex;
}

std::string ProblemLines(const std::string& templateName, const std::vector<std::string>& texts,
                         const char* character, const char* characterName) {
    std::vector<int> fields;
    std::string lines;
    for (size_t k = 0; k <= texts.size(); ++k) {
        const std::string& text = k == 0 ? templateName : texts[k - 1];
        if (FindFirstCharacterOf(SystemCodePage(), text, character) == std::string::npos) {
            continue;
        }
        if (k == 0) {
            lines += "The form's definitions file name \"" + templateName + "\" contains " +
                     characterName + "; rename that file and open the form from it again.\n";
        } else {
            fields.push_back(static_cast<int>(k));
        }
    }
    if (!fields.empty()) {
        lines += FieldNumbers(fields) + (fields.size() == 1 ? " contains " : " contain ") +
                 characterName + ".\n";
    }
    return lines;
}

// A double-byte character whose second byte is the backtick's splits the item just as a
// backtick does at the receiving station, which splits at every such byte.
std::string DoubleByteProblemLines(const std::string& templateName,
                                   const std::vector<UnsafeItem>& unsafe) {
    std::string lines;
    for (const UnsafeItem& item : unsafe) {
        if (item.character.size() < 2) {
            continue;
        }
        std::string what = "the character \"" + item.character + "\" (bytes " +
                           HexBytes(item.character) +
                           "), whose second byte is a backtick to the receiving station";
        if (item.index == 0) {
            lines += "The form's definitions file name \"" + templateName + "\" contains " + what +
                     "; rename that file and open the form from it again.\n";
        } else {
            lines += FieldNumbers({item.index}) + " contains " + what + ".\n";
        }
    }
    return lines;
}

// True when some text would arrive shifted or cut off; the operator is told which.
bool RefuseUntransmittable(HWND mainWindow, const std::string& templateName,
                           const std::vector<std::string>& texts) {
    std::vector<UnsafeItem> unsafe =
        FindUntransmittableItems(templateName, texts, SystemCodePage());
    if (unsafe.empty()) {
        return false;
    }
    std::string text = "This message cannot be sent as it is: a backtick separates the items "
                       "of a message file and a Ctrl-Z character ends it, so the receiving "
                       "station would find fields shifted or cut off.\n\n";
    text += ProblemLines(templateName, texts, "`", "a backtick (`)");
    text += ProblemLines(templateName, texts, "\x1A", "a Ctrl-Z character (hex 1A)");
    text += DoubleByteProblemLines(templateName, unsafe);
    text += "\nChange these texts and save again. Nothing has been saved.";
    MessageBoxA(mainWindow, text.c_str(), SAVE_CAPTION, MB_OK | MB_ICONWARNING);
    return true;
}

void ReportWriteFailure(HWND mainWindow, const std::string& path, const std::string& reason) {
    std::string text = "The message text could not be saved to\n\n" + path + "\n\n" + reason +
                       ".\n\nNothing was written, and a file of that name that was there "
                       "before is unchanged.";
    MessageBoxA(mainWindow, text.c_str(), SAVE_CAPTION, MB_OK | MB_ICONERROR);
}

void ReportUnreadable(HWND mainWindow, const std::string& path) {
    std::string text = "The received file could not be read:\n\n" + path + "\n\n" +
                       ReasonFileCannotBeRead(path) + ".";
    MessageBoxA(mainWindow, text.c_str(), OPEN_CAPTION, MB_OK | MB_ICONERROR);
}

// What the operator should know about the texts just put on the form, or empty.
std::string ReceivedTextProblems(const Form& form, const MessageText& received, bool formRead) {
    std::string text;
    if (received.cut) {
        text += "The received message is longer than Pallimor reads (" +
                std::to_string(TEXT_READ_LIMIT) +
                " characters) and has been cut there, so its last fields are missing or "
                "incomplete.\n\n";
    }
    if (received.utf8BeyondAscii && GetACP() != CP_UTF8) {
        text += "The received message is written in UTF-8 and holds characters beyond plain "
                "ASCII, which this system reads in its own code page (" +
                std::to_string(GetACP()) +
                "), so those characters may show wrongly. Ask the sending station to keep to "
                "plain letters, digits and punctuation.\n\n";
    }
    if (received.stoppedEarly) {
        text += "The received message holds a Ctrl-Z or zero byte before its end, and "
                "Pallimor reads no further, so the text after it is missing.\n\n";
    }
    size_t fields = static_cast<size_t>(form.fieldCount());
    if (formRead && received.fieldTexts.size() != fields) {
        text +=
            "The message holds " + std::to_string(received.fieldTexts.size()) +
            (received.fieldTexts.size() == 1 ? " text" : " texts") + ", but the form has " +
            std::to_string(fields) + (fields == 1 ? " field" : " fields") +
            ": it may be shown on the wrong form, or texts were lost on the link. " +
            (received.fieldTexts.size() > fields ? "The texts beyond the last field are not shown."
                                                 : "The fields without a text are left empty.") +
            "\n\n";
    }
    return text;
}

MessageText ReadReceived(const std::string& path) {
    return ReadMessageText(path, AnsiFromUtf16Exactly);
}

void ReportUtf16Unfit(HWND mainWindow, const std::string& path, bool formKept) {
    std::string text =
        "The received file\n\n" + path +
        "\n\nis saved as Unicode text (UTF-16) and holds characters that this system's code "
        "page (" +
        std::to_string(GetACP()) +
        ") cannot show, so it cannot be put onto a form without losing them.\n\n" +
        (formKept ? "The form on screen has been left as it was. " : "") +
        "Save the file as plain text (in Notepad: File, Save As, Encoding \"ANSI\") and open "
        "it again, or ask the sending station to send it as plain text.";
    MessageBoxA(mainWindow, text.c_str(), OPEN_CAPTION, MB_OK | MB_ICONWARNING);
}

// A received name that cannot be a form file in the folder the definitions dialog
// opens in (Templates, when it is there) is refused before any dialog sees it: the
// dialog's own buffers hold no longer path. The text says why, or is empty.
std::string RefusedDefinitionsName(const Document& document, const std::string& name) {
    if (!IsTextOfSystemCodePage(name)) {
        return "The name of its form is no text of this system's code page (" +
               std::to_string(GetACP()) +
               "): it was written on a system with another language, so no form at this "
               "station can have that name.";
    }
    const std::string folder = DialogStartFolder(document.workspace.templates.c_str());
    NameCheck check = CheckFileNameIn(folder, name, SystemCodePage());
    // The dialog's 8-bit buffer holds bytes: a name of double-byte characters fills it sooner.
    if (check.problem == NameProblem::None && check.pathBytes >= DEFINITIONS_PATH_CAPACITY) {
        check.problem = NameProblem::TooLong;
    }
    switch (check.problem) {
    case NameProblem::Device:
        return "It names \"" + name +
               "\", which is the name of a device, not of a form: it names no form.";
    case NameProblem::BadCharacter: {
        unsigned char c = static_cast<unsigned char>(check.badCharacter);
        char shown[40] = {};
        if (c < 0x20) {
            wsprintfA(shown, "a control character (hex %02X)", c);
        } else {
            wsprintfA(shown, "\"%c\"", c);
        }
        return "The name of its form holds " + std::string(shown) +
               ", which a file name cannot hold, so no form at this station can have that "
               "name.";
    }
    case NameProblem::TooLong:
        if (check.pathLength <= FILE_PATH_LIMIT) {
            return "The name of its form is " + std::to_string(name.size()) +
                   " bytes long; in the folder \"Templates\" it would make a path of " +
                   std::to_string(check.pathBytes) +
                   " bytes, and Pallimor holds a path of at most " +
                   std::to_string(DEFINITIONS_PATH_CAPACITY - 1) +
                   ", so no form at this station can have that name.";
        }
        return "The name of its form is " +
               std::to_string(CountCharacters(SystemCodePage(), name)) +
               " characters long; in the folder \"Templates\" it would make a path of " +
               std::to_string(check.pathLength) + " characters, and a path may hold at most " +
               std::to_string(FILE_PATH_LIMIT) + ", so no form at this station can have that name.";
    case NameProblem::Empty:
    case NameProblem::None:
        break;
    }
    return std::string();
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
    ReportFileDialogFailure(mainWindow, OPEN_CAPTION);
    if (name.empty() || document.workspace.templates.empty()) {
        return name;
    }
    return document.workspace.templates + "\\" + name;
}

} // namespace

void SaveMessageTextCommand(Document& document, HWND mainWindow) {
    // Checked before asking for a name, so a refused message costs the operator no typing.
    std::vector<std::string> texts = document.form.FieldTexts();
    const std::string templateName = BareFileName(document.definitionsPath, SystemCodePage());
    if (RefuseUntransmittable(mainWindow, templateName, texts)) {
        return;
    }

    if (!FileDialogCanOpenIn(mainWindow, SAVE_CAPTION, document.workspace.outgoing.c_str())) {
        return;
    }
    char path[DEFINITIONS_PATH_CAPACITY] = {};
    const FileDialogSettings dialog = {"Save file", PLR_FIRST_FILTER,
                                       document.workspace.outgoing.c_str(),
                                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, ".plr"};
    OPENFILENAMEA record =
        FileDialogRecord(mainWindow, document.instance, dialog, path, DEFINITIONS_PATH_CAPACITY);
    if (GetSaveFileNameA(&record) != 1) {
        ReportFileDialogFailure(mainWindow, SAVE_CAPTION);
        return;
    }
    // Asked here rather than by the dialog, so a read-only file is refused before the question.
    if (!MayReplace(mainWindow, WideFromAnsi(path), SAVE_CAPTION)) {
        return;
    }
    document.definitionsPath = templateName;
    std::string reason;
    if (!WriteMessageText(path, templateName, texts, &reason)) {
        ReportWriteFailure(mainWindow, path, reason);
        return;
    }
    document.form.MarkSaved();
}

void OpenReceivedTextCommand(Document& document, HWND mainWindow) {
    if (!FileDialogCanOpenIn(mainWindow, OPEN_CAPTION, document.workspace.incoming.c_str())) {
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
        ReportFileDialogFailure(mainWindow, OPEN_CAPTION);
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
    const std::string name = BareFileName(named.templateName, SystemCodePage());
    std::string refused = RefusedDefinitionsName(document, name);
    if (!refused.empty()) {
        std::string text = "The received file\n\n" + fullPath + "\n\ncannot be put onto a form. " +
                           refused +
                           "\n\nThe form on screen has been left as it was. Ask the sending "
                           "station which form the message was written on.";
        MessageBoxA(mainWindow, text.c_str(), OPEN_CAPTION, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!FileDialogCanOpenIn(mainWindow, OPEN_CAPTION, document.workspace.templates.c_str()) ||
        !MayDiscardTyping(document.form, mainWindow, OPEN_CAPTION)) {
        return;
    }
    ClearForm(document.form);
    if (name.empty()) {
        std::string text = "The received file\n\n" + fullPath +
                           "\n\nnames no form. Choose the form it was written on in the next "
                           "dialog; if you cancel it, the texts are shown on no form.";
        MessageBoxA(mainWindow, text.c_str(), OPEN_CAPTION, MB_OK | MB_ICONWARNING);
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
    ApplyDefaultFieldFont(document.form);
    std::string problems = ReceivedTextProblems(document.form, received, formRead);
    std::string hidden = document.form.ShowingLessText();
    if (!hidden.empty()) {
        problems += hidden + " They are marked on the form; move the caret through such a field to "
                             "read all of its text.\n\n";
    }
    if (!problems.empty()) {
        problems += "Received file:\n" + fullPath;
        MessageBoxA(mainWindow, problems.c_str(), OPEN_CAPTION, MB_OK | MB_ICONWARNING);
    }
}
