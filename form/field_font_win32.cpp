#include "form/field_font_win32.h"

#include <commdlg.h>

#include "app/app_state_win32.h"
#include "form/form_view_win32.h"
#include "platform/owned_win32.h"

namespace {

// Every field has the new font before the old one is deleted, so no field
// ever holds a deleted font.
void InstallFieldFont(HFONT font) {
    auto previous = OwnGdiObject(appState.fieldFont);
    appState.fieldFont = font;
    for (int i = 1; i <= appState.fieldCount; ++i) {
        HWND field = appState.FieldTable[i];
        SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        RECT client = {};
        GetClientRect(field, &client);
        InvalidateRect(field, &client, TRUE);
    }
}

} // namespace

void ApplyDefaultFieldFont() {
    InstallFieldFont(CreateDefaultSmallFont());
}

bool ChooseFieldFont(HWND owner) {
    CHOOSEFONTA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &appState.userFont;
    dialog.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    return ChooseFontA(&dialog) != 0;
}

void ApplyChosenFieldFont() {
    InstallFieldFont(CreateFontIndirectA(&appState.userFont));
}

void FontCommand(HWND owner) {
    if (ChooseFieldFont(owner)) {
        ApplyChosenFieldFont();
    }
}

void ClearForm() {
    for (int i = 1; i <= appState.fieldCount; ++i) {
        SetWindowTextA(appState.FieldTable[i], "");
        SendMessageA(appState.FieldTable[i], EM_SETMODIFY, FALSE, 0);
    }
    SetWindowTextA(appState.StatusBox, "");
}
