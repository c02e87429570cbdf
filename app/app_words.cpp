/*
 * Puts together the sentences the operator reads in message boxes and captions, from paths,
 * reasons, counts and check results handed in by the callers. Apart from a few fixed pieces, each
 * function works only on its arguments and returns a new string; showing it is left to the caller.
 * Where there may be nothing to tell, as with workspace warnings, refused form names and received
 * problems, an empty string says so, and it has to stay truly empty. Many arguments are spliced
 * into the middle of a sentence, so their grammar and final punctuation are part of what callers
 * must keep to.
 */
#include "app/app_words.h"

#include "message/message_words.h"
#include "version.h"

namespace {

// Starts with a comma and ends with the full stop, so the text before it must be an unfinished
// sentence.
constexpr const char* NO_FORM_HERE = ", so no form at this station can have that name.";

// Expects the entries of one command to stand next to each other, as CommandsTooDeep delivers
// them, because grouping looks only at direct neighbours. The command is named once, with its
// folders in one bracket: entries for Incoming and Templates under "Open received text file"
// become "Open received text file" (folder "Incoming", "Templates").
std::string CommandsBlockedText(const std::string& base,
                                const std::vector<BlockedCommand>& blocked) {
    std::string text = "The start folder's path is " + std::to_string(base.size()) +
                       " characters long, so deep that these commands cannot work here: their "
                       "workspace folder leaves no room for a file name.\n";
    for (std::size_t i = 0; i < blocked.size(); ++i) {
        // The index test comes first in both conditions, so neither the entry before the first nor
        // the one after the last is read.
        bool first = i == 0 || blocked[i - 1].command != blocked[i].command;
        bool last = i + 1 == blocked.size() || blocked[i + 1].command != blocked[i].command;
        text += first ? "\n\"" + blocked[i].command + "\" (folder \"" : ", \"";
        text += blocked[i].folder + (last ? "\")" : "\"");
    }
    return text + "\n\nStart Pallimor from a folder with a shorter path to use them.";
}

std::string ShownCharacter(char c) {
    // Plain char may be signed: byte 0xE4 would then be -28, fall below 0x20 and be told as a
    // control character.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) {
        return "a control character (hex " + HexBytes(std::string(1, c)) + ")";
    }
    return std::string("\"") + c + "\"";
}

} // namespace

// The folder goes in unconverted, so the result must be shown by a wide call, as WarnForeignFolder
// does with MessageBoxW.
std::wstring ForeignFolderText(unsigned codePage, const std::wstring& folder) {
    return L"The start folder's path has characters that this system's code page (Windows-" +
           std::to_wstring(codePage) + L") cannot hold:\n\n" + folder +
           L"\n\nPallimor keeps its file names in that code page, so it cannot work in this "
           L"folder: the workspace folders (\"Templates\", \"Incoming\", \"Outgoing\", "
           L"\"Completed messages\") have not been made, and opening and saving files here "
           L"would fail.\n\nStart Pallimor from a folder whose path has only letters of that "
           L"code page, for instance C:\\Pallimor.";
}

std::string WorkspaceWarningText(const std::string& base, const std::vector<FolderNotMade>& notMade,
                                 const std::vector<BlockedCommand>& blocked) {
    std::string text;
    if (!notMade.empty()) {
        text = "These workspace folders could not be made in\n" + base + "\n\n";
        for (const FolderNotMade& folder : notMade) {
            text += "\"" + folder.name + "\": " + folder.reason + "\n";
        }
        text += "\nTheir file dialogs open in another folder instead, so files may not be saved "
                "where you expect them. Remove or rename what is in the way, or start Pallimor "
                "from a folder you can write to.";
    }
    if (!blocked.empty()) {
        // The blank line belongs between the two paragraphs only; without folders that failed, the
        // text starts with the blocked commands.
        text += (text.empty() ? "" : "\n\n") + CommandsBlockedText(base, blocked);
    }
    return text;
}

// The full stop after the failure is added here, so the failure must come without one, while
// notDone is a whole sentence with its own.
std::string CommandNotCompletedText(const std::string& failure, const std::string& notDone) {
    return "The command could not be completed: " + failure + ".\n\n" + notDone;
}

std::string HelpNotOpenedText(const std::string& path) {
    return "The help file could not be opened:\n\n" + path;
}

std::string AboutText() {
    // Joined to the next literal by the compiler, so PALLIMOR_TITLE has to stay a macro for a
    // narrow string literal.
    return PALLIMOR_TITLE "\n\nFills in, exchanges and prints fixed-layout message forms for "
                          "passing formal messages over a narrow text link.";
}

// The effect is a verb phrase whose subject is the command: "Close" with "closes Pallimor" reads:
// "Close" closes Pallimor, and that text is lost.
std::string DiscardTypingQuestion(const std::string& command, const std::string& effect) {
    return "The form holds text typed since it was last saved or opened. \"" + command + "\" " +
           effect + ", and that text is lost.\n\nDiscard the typed text and go on?";
}

// Promises that an earlier file of that name is unchanged, so it fits only a save that leaves the
// old file intact when it fails.
std::string MessageNotSavedText(const std::string& path, const std::string& reason) {
    return "The message text could not be saved to\n\n" + path + "\n\n" + reason +
           ".\n\nNothing was written, and a file of that name that was there before is "
           "unchanged.";
}

std::string ReceivedUnreadableText(const std::string& path, const std::string& reason) {
    return "The received file could not be read:\n\n" + path + "\n\n" + reason + ".";
}

std::string ForeignFormNameText(unsigned codePage) {
    return "The name of its form is no text of this system's code page (" +
           std::to_string(codePage) + "): it was written on a system with another language" +
           NO_FORM_HERE;
}

std::string RefusedFormNameText(const std::string& name, const NameCheck& check,
                                std::size_t pathBytesHeld, const CodePage& page) {
    NameProblem problem = check.problem;
    // A name of double-byte characters fills the dialog's byte buffer before its characters
    // reach the path limit.
    if (problem == NameProblem::None && check.pathBytes >= pathBytesHeld) {
        problem = NameProblem::TooLong;
    }
    switch (problem) {
    case NameProblem::Device:
        return "It names \"" + name +
               "\", which is the name of a device, not of a form: it names no form.";
    case NameProblem::BadCharacter:
        return "The name of its form holds " + ShownCharacter(check.badCharacter) +
               ", which a file name cannot hold" + NO_FORM_HERE;
    case NameProblem::TooLong:
        // Two limits lead here, and the text must name the one that was broken. If the characters
        // are within FILE_PATH_LIMIT, the bytes were too many: a path of 210 double-byte and
        // single-byte characters can take 360 bytes. Otherwise the character limit is told, with
        // the name counted in characters of the code page.
        if (check.pathLength <= FILE_PATH_LIMIT) {
            return "The name of its form is " + std::to_string(name.size()) +
                   " bytes long; in the folder \"Templates\" it would make a path of " +
                   std::to_string(check.pathBytes) +
                   " bytes, and Pallimor holds a path of at most " +
                   std::to_string(pathBytesHeld - 1) + NO_FORM_HERE;
        }
        return "The name of its form is " + std::to_string(CountCharacters(page, name)) +
               " characters long; in the folder \"Templates\" it would make a path of " +
               std::to_string(check.pathLength) + " characters, and a path may hold at most " +
               std::to_string(FILE_PATH_LIMIT) + NO_FORM_HERE;
    // Neither is a refusal, so both give the empty string. A file that names no form has its own
    // words in ReceivedNamesNoFormText.
    case NameProblem::Empty:
    case NameProblem::None:
        break;
    }
    return std::string();
}

// The refusal must be one or more complete sentences, since a new paragraph follows it directly.
std::string ReceivedRefusedText(const std::string& path, const std::string& refused) {
    return "The received file\n\n" + path + "\n\ncannot be put onto a form. " + refused +
           "\n\nThe form on screen has been left as it was. Ask the sending station which form "
           "the message was written on.";
}

std::string ReceivedNamesNoFormText(const std::string& path) {
    return "The received file\n\n" + path +
           "\n\nnames no form. Choose the form it was written on in the next dialog; if you "
           "cancel it, the texts are shown on no form.";
}

std::string ReceivedProblemsText(const MessageText& received, std::size_t fieldCount, bool formRead,
                                 unsigned codePage, const std::string& hidden,
                                 const std::string& path) {
    std::string text = ReceivedTextProblems(received, fieldCount, formRead, codePage);
    if (!hidden.empty()) {
        // Continues from the fields named in the hidden text, which must therefore end its own
        // sentence. The blank line at the end sets off the file's path below.
        text += hidden + " They are marked on the form; move the caret through such a field to "
                         "read all of its text.\n\n";
    }
    // Tested before the path is added; otherwise a message without problems would still give a
    // text.
    if (text.empty()) {
        return text;
    }
    return text + "Received file:\n" + path;
}

std::string TextViewTitle(const std::string& formName) {
    // The caption is a plain pointer and has to become a string first, because two character
    // pointers cannot be added.
    return std::string(TEXT_VIEW_CAPTION) + " - " + formName;
}

std::string ClipboardFailedText(const std::string& reason) {
    return "The text could not be put on the clipboard: " + reason +
           ".\n\nTry Copy again, or save the text with \"Save as .txt\".";
}

std::string TextShownCutText(std::size_t shown, std::size_t whole) {
    return "The window shows only the first " + std::to_string(shown) + " of the text's " +
           std::to_string(whole) + " characters. Copy, Save as .txt and Print take all of it.";
}
