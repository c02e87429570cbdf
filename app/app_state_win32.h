// The program-wide state record.
#pragma once

#include <windows.h>

#include <cstdint>

#include "form/definitions.h"

struct FormImage {
    HBITMAP bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

constexpr int TEMPLATE_PATH_CAPACITY = 360;

struct AppState {
    HINSTANCE instanceHandle;
    HWND mainWindow;
    HMENU mainMenu;
    char BaseFolder[MAX_PATH];
    char TemplatesFolder[MAX_PATH];
    char IncomingFolder[MAX_PATH];
    char OutgoingFolder[MAX_PATH];
    char CompletedFolder[MAX_PATH];
    wchar_t CompletedFolderWide[MAX_PATH];
    char currentTemplatePath[TEMPLATE_PATH_CAPACITY];
    char dialogFileName[TEMPLATE_PATH_CAPACITY];
    HWND ImagePanel;
    HWND FieldTable[MAX_FIELDS + 1]; // slot 0 unused
    int fieldCount;
    HWND StatusBox;
    FormImage formImage;
    HBITMAP blankPanel; // shown instead of a picture that cannot be, so the fields can be seen
    HFONT statusFont;
    HFONT fieldFont;
    LOGFONTA userFont;
};

extern AppState appState;
