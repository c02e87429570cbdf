// The save and open message commands.
#pragma once

#include <windows.h>

#include "app/document_win32.h"

void SaveMessageTextCommand(Document& document, HWND owner);
void OpenReceivedTextCommand(Document& document, HWND owner);
