// Field fonts and clearing.
#pragma once

#include <windows.h>

void ApplyDefaultFieldFont();
void FontCommand(HWND owner);
bool ChooseFieldFont(HWND owner);
void ApplyChosenFieldFont();
void ClearForm();
