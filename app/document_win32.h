// Pallimor's document: what the operator works on, and where it lives.
#pragma once

#include <windows.h>

#include <string>

#include "form/form_win32.h"
#include "workspace/workspace.h"

// Bytes of a definitions or message file's path, with the terminator, that the 8-bit file
// dialogs hold.
constexpr int DEFINITIONS_PATH_CAPACITY = 360;

struct Document {
    HINSTANCE instance = nullptr;
    // Derived once at start-up and only read afterwards; empty paths when the workspace
    // could not be made.
    WorkspacePaths workspace;
    // The definitions file the form was built from: what a saved message names.
    std::string definitionsPath;
    // The message file the texts were last received from or saved to; empty when none.
    std::string messageFile;
    Form form;
    LOGFONTA userFont = {}; // the font dialog's last choice
};
