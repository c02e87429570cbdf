// Save and open message commands.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

void SaveMessageTextCommand(HWND mainWindow);
void OpenReceivedTextCommand(HWND mainWindow);

// Writes the message file without losing an existing one; false with a reason on failure.
bool WriteMessageText(const std::string& path, const std::string& templateName,
                      const std::vector<std::string>& fieldTexts, std::string* reason);
