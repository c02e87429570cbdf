// Driving the message commands through their real dialogs, as an operator does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "resources/resource_ids.h"
#include "test_support_win32.h"
#include "version.h"

namespace message_dialogs {

constexpr const char* SAVE_TITLE = "Save file";
constexpr const char* RECEIVED_TITLE = "TEXT file to put onto message form";
constexpr const char* DEFINITIONS_TITLE = "SELECT MESSAGE FORMS DEFINITION FILE";
constexpr const char* SAVE_CAPTION = "Save message text to send";
constexpr const char* OPEN_CAPTION = "Open received text file";
constexpr const char* CLEAR_CAPTION = "Clear message form";

// What a file dialog showed when the driver found it.
struct DialogSeen {
    bool found = false;
    std::string lookIn;  // folder name in the "Look in" box
    std::string filter;  // selected filter
    std::string nameBox; // proposed file name
    HWND owner = nullptr;
    bool mainWindowEnabled = true;
};

inline DialogSeen Inspect(HWND dialog) {
    DialogSeen seen;
    if (dialog == nullptr) {
        return seen;
    }
    seen.found = true;
    seen.lookIn = ControlText(GetDlgItem(dialog, 1137));
    seen.filter = ControlText(GetDlgItem(dialog, 1136));
    seen.nameBox = ControlText(FileNameBox(dialog));
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.mainWindowEnabled = IsWindowEnabled(MainWindowHandle()) != FALSE;
    return seen;
}

struct SaveSeen {
    DialogSeen dialog;
    bool askedToReplace = false;
    std::string report; // the message box after the save, when one was awaited
};

// Saves through the real dialog; agrees when asked to replace an existing file, and
// reads the box that follows when `expectReport`.
inline SaveSeen SaveAs(const std::string& name, bool expectReplacePrompt = false,
                       bool expectReport = false) {
    SaveSeen seen;
    DialogDriver driver([&seen, name, expectReplacePrompt, expectReport] {
        HWND dialog = WaitForOwnWindow(SAVE_TITLE);
        seen.dialog = Inspect(dialog);
        if (dialog == nullptr) {
            return;
        }
        TypeFileNameAndConfirm(dialog, name);
        std::string question = AnswerQuestion(IDYES, expectReplacePrompt ? 15000 : 1000);
        seen.askedToReplace = question != "<no question box>";
        if (expectReport) {
            seen.report = AnswerMessageBox(SAVE_CAPTION);
        }
    });
    RunCommand(CMD_SAVE_MESSAGE_TEXT);
    driver.Join();
    return seen;
}

// For a dialog that should not come: cancels it if it does, so the command ends.
inline bool CancelIfShown(const char* title) {
    HWND dialog = WaitForOwnWindow(title, 500);
    if (dialog != nullptr) {
        PressButton(dialog, IDCANCEL);
    }
    return dialog != nullptr;
}

struct RefusalSeen {
    std::string shown;            // the message box's text
    bool saveDialogShown = false; // the refusal should come before it
};

// A save that should be refused: reads the refusal, then cancels the dialog if it comes.
inline RefusalSeen RefusedSave() {
    RefusalSeen seen;
    DialogDriver driver([&seen] {
        seen.shown = AnswerMessageBox(SAVE_CAPTION);
        seen.saveDialogShown = CancelIfShown(SAVE_TITLE);
    });
    RunCommand(CMD_SAVE_MESSAGE_TEXT);
    driver.Join();
    return seen;
}

enum class Answer { Open, Cancel };

struct ReceiveSeen {
    DialogSeen received;
    DialogSeen definitions;
    std::vector<std::string> messages; // every message box the command showed
    std::string message;               // the first of them
};

// Opens a received file; answers the definitions dialog and every message box.
inline ReceiveSeen Receive(const std::string& path, Answer definitions) {
    ReceiveSeen seen;
    seen.messages =
        DoAnswering([] { RunCommand(CMD_OPEN_RECEIVED); },
                    [&seen, path, definitions] {
                        HWND dialog = WaitForOwnWindow(RECEIVED_TITLE);
                        seen.received = Inspect(dialog);
                        if (dialog == nullptr) {
                            return;
                        }
                        TypeFileNameAndConfirm(dialog, path);
                        HWND confirm = WaitForOwnWindow(DEFINITIONS_TITLE);
                        seen.definitions = Inspect(confirm);
                        if (confirm != nullptr) {
                            PressButton(confirm, definitions == Answer::Open ? IDOK : IDCANCEL);
                        }
                    },
                    {OPEN_CAPTION, PALLIMOR_TITLE});
    seen.message = seen.messages.empty() ? std::string() : seen.messages[0];
    return seen;
}

inline void Fill(const std::vector<std::string>& texts) {
    for (size_t k = 0; k < texts.size(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k + 1), texts[k].c_str());
    }
}

} // namespace message_dialogs
