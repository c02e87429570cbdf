// Building the form on screen from a definitions file, and the command that opens one.
#pragma once

#include <windows.h>

void BuildDefaultForm(HWND mainWindow);
// True when a new form was built; false when nothing has changed (the dialog was
// cancelled or failed, or the operator chose to keep typed text).
bool OpenTemplateCommand(HWND mainWindow);
// An empty path builds an empty form without a word: the caller has told why.
// False when the definitions file could not be read (the operator has been told).
bool BuildFormFromPath(HWND mainWindow, const char* path);
int ChooseDefinitionsFile(HWND owner, char* buffer);
// The same dialog on a buffer that may already propose a name (TEMPLATE_PATH_CAPACITY bytes).
int ShowDefinitionsDialog(HWND owner, char* buffer);
// Asks before `command` (its menu text) throws away typed text; true to go on. `effect`
// says what the command does to the form.
bool MayDiscardTyping(HWND owner, const char* command, const char* effect = "replaces the form");
