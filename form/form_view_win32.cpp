#include "form/form_view_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/text_win32.h"
#include "form/definitions.h"
#include "platform/file_names.h"
#include "form/form_image_win32.h"
#include "form/picture_header.h"
#include "form/text_reading.h"
#include "platform/owned_win32.h"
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
constexpr const char* OPEN_TEMPLATE_CAPTION = "Open message form template";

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

std::string PictureProblem(const PictureLoad& load) {
    std::string size = std::to_string(load.width) + " x " + std::to_string(load.height);
    switch (load.failure) {
    case PictureFailure::NotFound:
        return SystemErrorText(load.error) +
               ".\n\nPut the picture in that folder, or correct its name in the definitions file.";
    case PictureFailure::TooLarge:
        return "It is " + size + " pixels, larger than a form can hold (at most " +
               std::to_string(MAX_PICTURE_PIXELS / (1024 * 1024)) + " megapixels and " +
               std::to_string(MAX_PICTURE_SIDE) + " pixels a side).\n\nScale the picture down.";
    case PictureFailure::NoMemory:
        return "There is not enough memory for a picture of " + size +
               " pixels.\n\nClose other programs, or scale the picture down.";
    case PictureFailure::Undecodable:
        return "It is not a picture this system can read (GDI+ status " +
               std::to_string(load.status) + ").\n\nSave it as PNG, GIF, JPEG or BMP.";
    case PictureFailure::NoSize:
        return "It has no size.\n\nSave it again with a width and a height.";
    case PictureFailure::NoGdiplus:
        return "The system's picture library (gdiplus.dll) could not be loaded or started.";
    case PictureFailure::None:
        break;
    }
    return std::string();
}

// Loads the picture into appState.formImage; the text says why there is none.
std::string LoadPicture(const std::string& imageName) {
    ReleaseFormImage(appState.formImage);
    if (imageName.empty()) {
        return "The definitions file names no picture.";
    }
    if (imageName.size() >= PICTURE_NAME_CAPACITY) {
        return "Its name is " + std::to_string(imageName.size()) +
               " characters long, longer than a path may be.";
    }
    if (PathNamesDevice(imageName)) {
        return "It is the name of a device, not of a picture file.";
    }
    wchar_t wideName[PICTURE_NAME_CAPACITY] = {};
    int source = static_cast<int>(imageName.size()) + 1;
    if (MultiByteToWideChar(CP_ACP, 0, imageName.c_str(), source, wideName,
                            PICTURE_NAME_CAPACITY) <= 0) {
        return "Its name cannot be converted for the picture library.";
    }
    PictureLoad load;
    appState.formImage = LoadFormImage(wideName, &load);
    return PictureProblem(load);
}

void TellPictureProblem(HWND mainWindow, const char* path, const std::string& imageName,
                        const std::string& problem) {
    std::string text = "The picture \"" + imageName + "\" that the definitions file \"" + path +
                       "\" names cannot be shown. It was looked for in the folder\n\n" +
                       FolderLookedIn(imageName) + "\n\n" + problem +
                       "\n\nThe fields are shown over an empty panel.";
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

void TellDefinitionsUnreadable(HWND mainWindow, const char* path, bool device) {
    std::string reason = device ? std::string("It is the name of a device, not of a file")
                                : ReasonFileCannotBeRead(path);
    std::string text = "The form definitions file \"" + std::string(path) +
                       "\" could not be opened in the folder\n\n" + FolderLookedIn(path) + "\n\n" +
                       reason +
                       ".\n\nThe form is shown without a picture and without fields. Put the "
                       "definitions file in that folder, or open another form with \"Open "
                       "message form template\".";
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

// Without a picture the panel would keep its 1 x 1 pixels and hide every field,
// and a panel without a bitmap paints nothing under the white fields: it gets
// a plain bitmap as large as the fields reach, so they can still be filled in.
void ShowFieldsWithoutPicture(const std::vector<FieldRect>& fields) {
    int64_t width = 0;
    int64_t height = 0;
    for (const FieldRect& field : fields) {
        width = std::max<int64_t>(width, int64_t{field.x} + field.width);
        height = std::max<int64_t>(height, int64_t{field.y} + field.height);
    }
    // Fields beyond the panel are cut at its edge anyway; this bounds the memory.
    constexpr int64_t LARGEST = 4096;
    if (width <= 0 || height <= 0) {
        return;
    }
    RECT area = {0, 0, static_cast<LONG>(std::min(width, LARGEST)),
                 static_cast<LONG>(std::min(height, LARGEST))};
    auto screen = OwnWindowDc(nullptr);
    auto blank = OwnGdiObject(CreateCompatibleBitmap(screen.get(), area.right, area.bottom));
    auto memory = OwnDc(CreateCompatibleDC(screen.get()));
    if (blank.empty() || memory.empty()) {
        return;
    }
    {
        Selection selected(memory.get(), blank.get());
        FillRect(memory.get(), &area, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    appState.blankPanel = blank.Keep();
    SendMessageA(appState.ImagePanel, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(appState.blankPanel));
}

// Each problem the build meets is told once, after the form stands.
bool BuildForm(HWND mainWindow, const char* path) {
    appState.ImagePanel = CreateChild("static", IMAGE_PANEL_STYLE, 0, 0, 1, 1, mainWindow);
    // A device such as COM1 can block the reader for good, so it is never opened.
    bool device = PathNamesDevice(path);
    CappedText text = device ? CappedText{} : ReadCappedText(path);
    FormTemplate form = ParseDefinitions(text.text);
    std::string pictureProblem = LoadPicture(form.imageName);
    SendMessageA(appState.ImagePanel, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(appState.formImage.bitmap));
    appState.fieldCount = static_cast<int>(form.fields.size());
    for (int k = 1; k <= appState.fieldCount; ++k) {
        const FieldRect& field = form.fields[static_cast<size_t>(k - 1)];
        appState.FieldTable[k] = CreateChild("edit", FIELD_STYLE, field.x, field.y, field.width,
                                             field.height, appState.ImagePanel);
    }
    if (appState.formImage.bitmap == nullptr) {
        ShowFieldsWithoutPicture(form.fields);
    }
    RECT client = {};
    GetClientRect(mainWindow, &client);
    appState.StatusBox =
        CreateChild("edit", STATUS_STYLE, client.right - STATUS_LEFT_OF_RIGHT,
                    client.bottom - STATUS_ABOVE_BOTTOM, STATUS_WIDTH, STATUS_HEIGHT, mainWindow);
    ApplyStatusFont();
    if (!text.opened) {
        if (path[0] != '\0') {
            TellDefinitionsUnreadable(mainWindow, path, device);
        }
        return false;
    }
    if (!pictureProblem.empty()) {
        TellPictureProblem(mainWindow, path, form.imageName, pictureProblem);
    }
    if (text.cut || form.fieldsCut) {
        WarnCutDefinitions(mainWindow, path, text.cut);
    }
    return true;
}

void DestroyForm() {
    // The field boxes are the panel's children and go with it.
    DestroyWindow(appState.ImagePanel);
    DestroyWindow(appState.StatusBox);
    appState.ImagePanel = nullptr;
    appState.StatusBox = nullptr;
    // The plain bitmap that stood for a missing picture goes with its panel.
    if (appState.blankPanel != nullptr) {
        DeleteObject(appState.blankPanel);
        appState.blankPanel = nullptr;
    }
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

bool OpenTemplateCommand(HWND mainWindow) {
    if (!FileDialogCanOpenIn(mainWindow, OPEN_TEMPLATE_CAPTION, appState.TemplatesFolder)) {
        return true;
    }
    if (ChooseDefinitionsFile(mainWindow, appState.dialogFileName) != 1) {
        ReportFileDialogFailure(mainWindow, OPEN_TEMPLATE_CAPTION);
        return true;
    }
    if (!MayDiscardTyping(mainWindow, OPEN_TEMPLATE_CAPTION)) {
        return false;
    }
    SetCurrentTemplatePath(appState.dialogFileName);
    DestroyForm();
    BuildForm(mainWindow, appState.dialogFileName);
    return true;
}

bool BuildFormFromPath(HWND mainWindow, const char* path) {
    // Copy first: the path may be the very buffer a later step reuses.
    std::string definitions(path);
    SetCurrentTemplatePath(definitions.c_str());
    DestroyForm();
    return BuildForm(mainWindow, definitions.c_str());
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
    auto previous = OwnGdiObject(appState.statusFont); // its box is already gone
    appState.statusFont = font;
    SendMessageA(appState.StatusBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// An edit box sets its modified flag only when the user changes its text.
bool FieldsHoldTyping() {
    for (int i = 1; i <= appState.fieldCount; ++i) {
        if (SendMessageA(appState.FieldTable[i], EM_GETMODIFY, 0, 0) != 0) {
            return true;
        }
    }
    return false;
}

void MarkFieldsSaved() {
    for (int i = 1; i <= appState.fieldCount; ++i) {
        SendMessageA(appState.FieldTable[i], EM_SETMODIFY, FALSE, 0);
    }
}

bool MayDiscardTyping(HWND owner, const char* command) {
    if (!FieldsHoldTyping()) {
        return true;
    }
    std::string text = "The form holds text typed since it was last saved or opened. \"" +
                       std::string(command) +
                       "\" replaces the form, and that text is lost.\n\nDiscard the typed text "
                       "and go on?";
    return MessageBoxA(owner, text.c_str(), command, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}
