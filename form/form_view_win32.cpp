#include "form/form_view_win32.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#include "app/app_state_win32.h"
#include "app/text_win32.h"
#include "form/definitions.h"
#include "form/form_image_win32.h"
#include "form/text_reading.h"
#include "version.h"

namespace {

constexpr DWORD IMAGE_PANEL_STYLE = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP;
constexpr DWORD FIELD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE;
constexpr DWORD STATUS_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_RIGHT;
constexpr int STATUS_LEFT_OF_RIGHT = 430;
constexpr int STATUS_ABOVE_BOTTOM = 20;
constexpr int STATUS_WIDTH = 400;
constexpr int STATUS_HEIGHT = 18;
constexpr int PICTURE_NAME_CAPACITY = MAX_PATH; // wide characters with the terminator

const char DEFINITIONS_FILTER[] = "Definitions Files (*.DEFS)\0*.defs\0"
                                  "Text Files (*.txt)\0*.txt\0"
                                  "All Files (*.*)\0*.*\0";

HWND CreateChild(const char* windowClass, DWORD style, int x, int y, int width, int height,
                 HWND parent) {
    return CreateWindowExA(0, windowClass, "", style, x, y, width, height, parent, nullptr,
                           appState.instanceHandle, nullptr);
}

void WarnCutDefinitions(HWND mainWindow, const char* path, bool textCut) {
    std::string text =
        textCut ? std::string("The definitions file is longer than Pallimor reads (") +
                      std::to_string(TEXT_READ_LIMIT) + " characters), so the form may lack fields:"
                : std::string("The definitions file describes more fields than a form can hold (") +
                      std::to_string(MAX_FIELDS) + "); the form shows only the first " +
                      std::to_string(MAX_FIELDS) + ":";
    text += std::string("\n\n") + path;
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

// Loads the picture into appState.formImage; a name that cannot fit the wide
// buffer names no loadable picture, so the form is built without one.
void LoadPicture(const std::string& imageName) {
    wchar_t wideName[PICTURE_NAME_CAPACITY] = {};
    bool fits = imageName.size() < PICTURE_NAME_CAPACITY;
    if (fits && !imageName.empty()) {
        int source = static_cast<int>(imageName.size()) + 1;
        fits = MultiByteToWideChar(CP_ACP, 0, imageName.c_str(), source, wideName,
                                   PICTURE_NAME_CAPACITY) > 0;
    }
    ReleaseFormImage(appState.formImage);
    if (fits) {
        appState.formImage = LoadFormImage(wideName);
    }
}

void BuildForm(HWND mainWindow, const char* path) {
    appState.ImagePanel = CreateChild("static", IMAGE_PANEL_STYLE, 0, 0, 1, 1, mainWindow);
    CappedText text = ReadCappedText(path);
    FormTemplate form = ParseDefinitions(text.text);
    LoadPicture(form.imageName);
    SendMessageA(appState.ImagePanel, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(appState.formImage.bitmap));
    appState.fieldCount = static_cast<int>(form.fields.size());
    for (int k = 1; k <= appState.fieldCount; ++k) {
        const FieldRect& field = form.fields[static_cast<size_t>(k - 1)];
        appState.FieldTable[k] = CreateChild("edit", FIELD_STYLE, field.x, field.y, field.width,
                                             field.height, appState.ImagePanel);
    }
    RECT client = {};
    GetClientRect(mainWindow, &client);
    appState.StatusBox =
        CreateChild("edit", STATUS_STYLE, client.right - STATUS_LEFT_OF_RIGHT,
                    client.bottom - STATUS_ABOVE_BOTTOM, STATUS_WIDTH, STATUS_HEIGHT, mainWindow);
    ApplyStatusFont();
    if (text.cut || form.fieldsCut) {
        WarnCutDefinitions(mainWindow, path, text.cut);
    }
}

void DestroyForm() {
    // The field boxes are the panel's children and go with it.
    DestroyWindow(appState.ImagePanel);
    DestroyWindow(appState.StatusBox);
    appState.ImagePanel = nullptr;
    appState.StatusBox = nullptr;
}

void SetCurrentTemplatePath(const char* path) {
    CopyToBuffer(appState.currentTemplatePath, sizeof appState.currentTemplatePath, path);
}

} // namespace

HFONT CreateDefaultSmallFont() {
    return CreateFontA(12, 6, 0, 0, 2, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
}

void BuildDefaultForm(HWND mainWindow) {
    SetCurrentTemplatePath(DEFAULT_DEFINITIONS_FILE);
    BuildForm(mainWindow, DEFAULT_DEFINITIONS_FILE);
}

void OpenTemplateCommand(HWND mainWindow) {
    if (ChooseDefinitionsFile(mainWindow, appState.dialogFileName) != 1) {
        return;
    }
    SetCurrentTemplatePath(appState.dialogFileName);
    DestroyForm();
    BuildForm(mainWindow, appState.dialogFileName);
}

void BuildFormFromPath(HWND mainWindow, const char* path) {
    // Copy first: the path may be the very buffer a later step reuses.
    std::string definitions(path);
    SetCurrentTemplatePath(definitions.c_str());
    DestroyForm();
    BuildForm(mainWindow, definitions.c_str());
}

int ChooseDefinitionsFile(HWND owner, char* buffer) {
    buffer[0] = '\0';
    return ShowDefinitionsDialog(owner, buffer);
}

int ShowDefinitionsDialog(HWND owner, char* buffer) {
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = appState.instanceHandle;
    dialog.lpstrFilter = DEFINITIONS_FILTER;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = TEMPLATE_PATH_CAPACITY;
    dialog.lpstrInitialDir = appState.TemplatesFolder;
    dialog.lpstrTitle = "SELECT MESSAGE FORMS DEFINITION FILE";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return GetOpenFileNameA(&dialog) == 1 ? 1 : 0;
}

void ApplyStatusFont() {
    HFONT font = CreateDefaultSmallFont();
    if (appState.statusFont != nullptr) {
        DeleteObject(appState.statusFont);
    }
    appState.statusFont = font;
    SendMessageA(appState.StatusBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}
