/*
 * Sets the field font of the form in appState, either the default or the one chosen in the font
 * dialog, and clears that form.
 */
#include "app/font_commands_win32.h"

#include <commdlg.h>

#include "app/app_state_win32.h"

void ApplyDefaultFieldFont() {
    appState.form.SetFieldFont(CreateDefaultSmallFont());
}

bool ChooseFieldFont(HWND owner) {
    CHOOSEFONTA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &appState.userFont;
    // The dialog starts from userFont and writes the choice back into it, where
    // ApplyChosenFieldFont picks it up.
    dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    return ChooseFontA(&dialog) != 0;
}

void ApplyChosenFieldFont() {
    appState.form.SetFieldFont(OwnedFont(CreateFontIndirectA(&appState.userFont)));
}

void FontCommand(HWND owner) {
    if (ChooseFieldFont(owner)) {
        ApplyChosenFieldFont();
    }
}

void ClearForm() {
    appState.form.Clear();
}
