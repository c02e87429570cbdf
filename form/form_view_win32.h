// The form on screen: image panel, field boxes, status box.
#pragma once

#include <windows.h>

constexpr const char* DEFAULT_DEFINITIONS_FILE = "Default.defs";

void BuildDefaultForm(HWND mainWindow);
void OpenTemplateCommand(HWND mainWindow);
void BuildFormFromPath(HWND mainWindow, const char* path);
int ChooseDefinitionsFile(HWND owner, char* buffer);
// The same dialog on a buffer that may already propose a name (TEMPLATE_PATH_CAPACITY bytes).
int ShowDefinitionsDialog(HWND owner, char* buffer);
void ApplyStatusFont();

// The default small font; callers own the result.
HFONT CreateDefaultSmallFont();
