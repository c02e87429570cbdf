// The field's dialog: its name and its kind, asked over the Form Maker's window.
#pragma once

#include <windows.h>

#include "form/field_names.h"

constexpr const char* FIELD_DIALOG_TITLE = "Field name";
constexpr int FIELD_NAME_BOX = 101;
constexpr int FIELD_KIND_BOX = 102;

// Field `k` (from 1) named `name`; true with the name and kind to keep after OK, false after
// Cancel. A name that cannot be kept is refused with its reason, and the dialog stays.
bool AskFieldName(HWND owner, HINSTANCE instance, int k, FieldName& name);
