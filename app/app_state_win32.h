// The program-wide state record.
#pragma once

#include <windows.h>

#include "form/form_win32.h"

constexpr int TEMPLATE_PATH_CAPACITY = 360;

// The workspace folders, derived once at start-up and only read afterwards.
struct WorkspaceFolders {
    char BaseFolder[MAX_PATH];
    char TemplatesFolder[MAX_PATH];
    char IncomingFolder[MAX_PATH];
    char OutgoingFolder[MAX_PATH];
    char CompletedFolder[MAX_PATH];
    wchar_t CompletedFolderWide[MAX_PATH];
};

struct AppState {
    HINSTANCE instanceHandle = nullptr;
    HWND mainWindow = nullptr; // not owned: the system destroys it when it is closed
    HMENU mainMenu = nullptr;  // goes with the window
    HACCEL mainKeys = nullptr; // from the resources, freed with the program
    WorkspaceFolders workspace = {};
    char currentTemplatePath[TEMPLATE_PATH_CAPACITY] = {};
    char dialogFileName[TEMPLATE_PATH_CAPACITY] = {};
    Form form;
    LOGFONTA userFont = {};
};

extern AppState appState;
