// Field fonts and clearing.
#pragma once

#include <windows.h>

void ApplyDefaultFieldFont();
void FontCommand(HWND owner);
bool ChooseFieldFont(HWND owner);
void ApplyChosenFieldFont();
void ClearForm();

// True when a field holds text typed since the form was built, filled or saved.
bool FieldsHoldTyping();
// After a save: what is typed now has been kept.
void MarkFieldsSaved();
// Asks before `command` (its menu text) throws away typed text; true to go on.
bool MayDiscardTyping(HWND owner, const char* command);
