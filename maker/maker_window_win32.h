// The Form Maker's window: the picture with its fields to draw, select, move and resize,
// the commands of its menu, and a preview of the form as Pallimor shows it.
#pragma once

#include <windows.h>

#include <string>

#include "form/form_win32.h"
#include "maker/form_edit.h"

constexpr const char* MAKER_WINDOW_CLASS = "PallimorFormMaker";
constexpr const char* MAKER_OPEN_TITLE = "Open a picture or a form definitions file";
constexpr const char* MAKER_SAVE_TITLE = "Save form definitions as";

// The whole program: window, menu, keys and message loop; the exit code.
int RunFormMaker(HINSTANCE instance);

// The steps of RunFormMaker, for the tests. The window is shown with its menu.
bool RegisterFormMakerClasses(HINSTANCE instance);
HWND CreateFormMakerWindow(HINSTANCE instance);
// The editing keys, or the preview's while it is up; true when the message was a key of them.
bool TranslateFormMakerKeys(MSG& message);

// What Ctrl+O does after its dialog: asks over unsaved changes, then opens a picture as a
// new form or a definitions file with its picture. False when nothing was opened.
bool OpenInFormMaker(const std::string& path);

const FormEdit& FormMakerEdit();
HWND FormMakerCanvas();         // where the picture and the fields are drawn; null in a preview
HWND FormMakerStatusLine();     // the status bar's text
const Form* FormMakerPreview(); // null while editing
int FormMakerZoomPercent();
std::string FormMakerDefinitionsPath(); // empty for a form not saved yet
