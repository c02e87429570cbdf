/*
 * Encodes a definitions name and its field texts as message file bytes, has them written in place
 * of the file at the path, and passes the outcome back.
 */
#include "message/message_file_win32.h"

#include "message/message_text.h"
#include "platform/code_page_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"

bool WriteMessageText(const std::string& path, const std::string& definitionsName,
                      const std::vector<std::string>& fieldTexts, std::string* reason) {
    FileWriteResult result =
        WriteFileReplacing(WideFromAnsi(path), EncodeMessageFile(definitionsName, fieldTexts));
    // The reason is touched only on failure, and a caller that wants none may pass null.
    if (!result.ok && reason != nullptr) {
        *reason = result.reason;
    }
    return result.ok;
}
