// The words of Pallimor's shell and commands: start-up warnings, failed commands, questions,
// and what a message command refuses or could not do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/commands.h"
#include "message/message_text.h"
#include "platform/code_page.h"
#include "platform/file_names.h"

// The start folder's path holds characters code page `codePage` cannot: wide, since the
// folder cannot be told in that page.
std::wstring ForeignFolderText(unsigned codePage, const std::wstring& folder);

constexpr const char* WORKSPACE_TOO_LONG =
    "The current folder's path is too long for the workspace folders "
    "(\"Templates\", \"Incoming\", \"Outgoing\", \"Completed messages\").\n\n"
    "They have not been created. Start Pallimor from a folder with a "
    "shorter path to use them.";

// Why a workspace folder is not there, when the system gives no reason of its own.
constexpr const char* FILE_IN_THE_WAY = "a file of that name is in the way";

struct FolderNotMade {
    std::string name;   // below the start folder
    std::string reason; // in a few words without a full stop
};

// Everything start-up tells of the workspace in `base`: the folders not made and the commands
// its depth blocks, one paragraph each; empty when there is nothing to tell.
std::string WorkspaceWarningText(const std::string& base, const std::vector<FolderNotMade>& notMade,
                                 const std::vector<BlockedCommand>& blocked);

// A command stopped by `failure` ("there is not enough memory"); `notDone` says what it did
// not do, or is empty.
std::string CommandNotCompletedText(const std::string& failure, const std::string& notDone);

std::string HelpNotOpenedText(const std::string& path);
std::string AboutText();

// Before `command` (its menu text) throws typed text away; `effect` says what it does.
std::string DiscardTypingQuestion(const std::string& command, const std::string& effect);

// `reason` is the system's, in a few words without a full stop.
std::string MessageNotSavedText(const std::string& path, const std::string& reason);
std::string ReceivedUnreadableText(const std::string& path, const std::string& reason);

// The received form name is no text of code page `codePage`.
std::string ForeignFormNameText(unsigned codePage);

// Why a received form `name` can be no form file in Templates, from its `check` there: a
// path of `pathBytesHeld` bytes or more does not fit the dialog's 8-bit buffer. Empty when it
// can be one.
std::string RefusedFormNameText(const std::string& name, const NameCheck& check,
                                std::size_t pathBytesHeld, const CodePage& page);

// The received file at `path` is refused for `refused`, one of the two above.
std::string ReceivedRefusedText(const std::string& path, const std::string& refused);
std::string ReceivedNamesNoFormText(const std::string& path);

// All that the operator should know after a received message was put on the form: its
// problems (see ReceivedTextProblems), then `hidden`, the fields showing less than they hold;
// empty when there is neither.
std::string ReceivedProblemsText(const MessageText& received, std::size_t fieldCount, bool formRead,
                                 unsigned codePage, const std::string& hidden,
                                 const std::string& path);

// The window that shows the message as text, and the caption of its messages.
constexpr const char* TEXT_VIEW_CAPTION = "Message as text";
std::string TextViewTitle(const std::string& formName);
constexpr const char* TEXT_VIEW_NOT_OPENED =
    "The window that shows the message as text could not be opened.";
// The text could not be put on the clipboard for `reason` (the system's words).
std::string ClipboardFailedText(const std::string& reason);
// The text box holds `shown` of the text's `whole` bytes.
std::string TextShownCutText(std::size_t shown, std::size_t whole);
