#include "form/form_win32.h"

#include <algorithm>
#include <cstdint>

#include "platform/text_win32.h"

namespace {

constexpr DWORD IMAGE_PANEL_STYLE = WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BITMAP;
constexpr DWORD FIELD_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE;
constexpr DWORD STATUS_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_RIGHT;
constexpr int STATUS_LEFT_OF_RIGHT = 430;
constexpr int STATUS_ABOVE_BOTTOM = 20;
constexpr int STATUS_WIDTH = 400;
constexpr int STATUS_HEIGHT = 18;
// Fields beyond the stand-in are cut at its edge anyway; this bounds its memory.
constexpr int64_t LARGEST_STAND_IN = 4096;

OwnedWindow CreateChild(const char* windowClass, DWORD style, int x, int y, int width, int height,
                        HWND parent) {
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    return OwnWindow(CreateWindowExA(0, windowClass, "", style, x, y, width, height, parent,
                                     nullptr, instance, nullptr));
}

void ShowBitmap(HWND panel, HBITMAP bitmap) {
    SendMessageA(panel, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

} // namespace

HFONT CreateDefaultSmallFont() {
    return CreateFontA(12, 6, 0, 0, 2, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
}

Form& Form::operator=(Form&& other) noexcept {
    if (this != &other) {
        Release();
        imagePanel_ = std::move(other.imagePanel_);
        fields_ = std::move(other.fields_);
        statusBox_ = std::move(other.statusBox_);
        formImage_ = std::move(other.formImage_);
        standIn_ = std::move(other.standIn_);
        statusFont_ = std::move(other.statusFont_);
        fieldFont_ = std::move(other.fieldFont_);
        other.fields_.clear();
    }
    return *this;
}

void Form::TakeDownWindows() {
    // The boxes first: destroying the panel would take them along, and each has one owner.
    fields_.clear();
    imagePanel_.Reset(nullptr);
    statusBox_.Reset(nullptr);
    // Nothing shows the stand-in or the picture any more.
    standIn_.Reset(nullptr);
}

void Form::Release() {
    TakeDownWindows();
    ReleaseFormImage(formImage_);
    statusFont_.Reset(nullptr);
    fieldFont_.Reset(nullptr);
}

void Form::Build(HWND mainWindow, const std::vector<FieldRect>& fields,
                 const std::function<FormImage()>& loadPicture) {
    TakeDownWindows();
    ReleaseFormImage(formImage_);
    imagePanel_ = CreateChild("static", IMAGE_PANEL_STYLE, 0, 0, 1, 1, mainWindow);
    formImage_ = loadPicture();
    ShowBitmap(imagePanel_.get(), formImage_.bitmap.get());
    fields_.reserve(fields.size());
    for (const FieldRect& field : fields) {
        fields_.push_back(CreateChild("edit", FIELD_STYLE, field.x, field.y, field.width,
                                      field.height, imagePanel_.get()));
    }
    if (formImage_.bitmap.empty()) {
        ShowStandIn(fields);
    }
    RECT client = {};
    GetClientRect(mainWindow, &client);
    statusBox_ =
        CreateChild("edit", STATUS_STYLE, client.right - STATUS_LEFT_OF_RIGHT,
                    client.bottom - STATUS_ABOVE_BOTTOM, STATUS_WIDTH, STATUS_HEIGHT, mainWindow);
    ApplyStatusFont();
}

// Without a picture the panel would keep its 1 x 1 pixels and hide every field,
// and a panel without a bitmap paints nothing under the white fields: it gets
// a plain bitmap as large as the fields reach, so they can still be filled in.
void Form::ShowStandIn(const std::vector<FieldRect>& fields) {
    int64_t width = 0;
    int64_t height = 0;
    for (const FieldRect& field : fields) {
        width = std::max<int64_t>(width, int64_t{field.x} + field.width);
        height = std::max<int64_t>(height, int64_t{field.y} + field.height);
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    RECT area = {0, 0, static_cast<LONG>(std::min(width, LARGEST_STAND_IN)),
                 static_cast<LONG>(std::min(height, LARGEST_STAND_IN))};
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
    standIn_ = std::move(blank);
    ShowBitmap(imagePanel_.get(), standIn_.get());
}

// The status box has a font object of its own, which the field fonts never touch.
void Form::ApplyStatusFont() {
    statusFont_.Reset(CreateDefaultSmallFont()); // its old box is already gone
    SendMessageA(statusBox_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(statusFont_.get()), FALSE);
}

void Form::SetFieldFont(HFONT font) {
    OwnedFont previous = std::move(fieldFont_);
    fieldFont_.Reset(font);
    for (const OwnedWindow& field : fields_) {
        SendMessageA(field.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        RECT client = {};
        GetClientRect(field.get(), &client);
        InvalidateRect(field.get(), &client, TRUE);
    }
}

HWND Form::Field(int k) const {
    if (k < 1 || k > fieldCount()) {
        return nullptr;
    }
    return fields_[static_cast<size_t>(k - 1)].get();
}

std::vector<std::string> Form::FieldTexts() const {
    std::vector<std::string> texts;
    texts.reserve(fields_.size());
    for (const OwnedWindow& field : fields_) {
        texts.push_back(WindowTextOf(field.get()));
    }
    return texts;
}

void Form::SetFieldTexts(const std::vector<std::string>& texts) {
    for (size_t k = 0; k < fields_.size(); ++k) {
        // A null text leaves the field empty.
        const char* text = k < texts.size() ? texts[k].c_str() : nullptr;
        SendMessageA(fields_[k].get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
}

void Form::SetStatusText(const std::string& text) {
    SetWindowTextA(statusBox_.get(), text.c_str());
}

void Form::Clear() {
    for (const OwnedWindow& field : fields_) {
        SetWindowTextA(field.get(), "");
        SendMessageA(field.get(), EM_SETMODIFY, FALSE, 0);
    }
    SetWindowTextA(statusBox_.get(), "");
}

// An edit box sets its modified flag only when the user changes its text.
bool Form::HoldsTyping() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const OwnedWindow& field) {
        return SendMessageA(field.get(), EM_GETMODIFY, 0, 0) != 0;
    });
}

void Form::MarkSaved() {
    for (const OwnedWindow& field : fields_) {
        SendMessageA(field.get(), EM_SETMODIFY, FALSE, 0);
    }
}
