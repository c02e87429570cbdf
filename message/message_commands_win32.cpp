/*
 * Does nothing for either command and answers false to each write, storing no reason.
 */
#include "message/message_commands_win32.h"

void SaveMessageTextCommand(HWND) {}
void OpenReceivedTextCommand(HWND) {}
bool WriteMessageText(const std::string&, const std::string&, const std::vector<std::string>&,
                      std::string*) {
    return false;
}
