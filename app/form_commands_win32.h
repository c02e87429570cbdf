// Building the form on screen from a definitions file, the command that opens one, and the
// font and clear commands.
#pragma once

#include <windows.h>

#include "app/document_win32.h"

void BuildDefaultForm(Document& document, HWND owner);
// True when a new form was built; false when nothing has changed (the dialog was
// cancelled or failed, or the operator chose to keep typed text).
bool OpenDefinitionsCommand(Document& document, HWND owner);
// An empty path builds an empty form without a word: the caller has told why.
// False when the definitions file could not be read (the operator has been told).
bool BuildFormFromPath(Document& document, HWND owner, const std::string& path);
// The definitions dialog on `buffer` (DEFINITIONS_PATH_CAPACITY bytes), which may already
// propose a name; 1 when a file was chosen.
int ShowDefinitionsDialog(const Document& document, HWND owner, char* buffer);
// Asks before `command` (its menu text) throws away typed text; true to go on. `effect`
// says what the command does to the form.
bool MayDiscardTyping(const Form& form, HWND owner, const char* command,
                      const char* effect = "replaces the form");

void ApplyDefaultFieldFont(Form& form);
void FontCommand(Document& document, HWND owner);
bool ChooseFieldFont(Document& document, HWND owner);
void ApplyChosenFieldFont(Document& document);
void ClearForm(Form& form);
