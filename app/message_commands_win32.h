// Save and open message commands.
#pragma once

#include <windows.h>

void SaveMessageTextCommand(HWND mainWindow);
void OpenReceivedTextCommand(HWND mainWindow);
