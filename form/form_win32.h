// The form on screen, one object that owns everything a built form consists of:
// the image panel, the field boxes in definitions order, the status box, the
// picture or the plain stand-in shown without one, and the fonts of the boxes.
// Nothing else creates or destroys these; the rooms above ask it for what they need.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form/definitions.h"
#include "form/form_image_win32.h"
#include "platform/owned_win32.h"

class Form {
  public:
    Form() = default;
    ~Form() { Release(); }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    // A form moved over another releases that one first, in its own order.
    Form(Form&& other) noexcept { *this = std::move(other); }
    Form& operator=(Form&& other) noexcept;

    // Replaces the form on `mainWindow`. The old form's windows go first, then its
    // picture, so only one rendered picture exists at a time; then `loadPicture`
    // makes the new one and the new windows are made over it.
    void Build(HWND mainWindow, const std::vector<FieldRect>& fields,
               const std::function<FormImage()>& loadPicture);
    // Everything, fonts included; when the main window goes, before the system
    // would destroy the boxes itself.
    void Release();

    // Puts `font` (now owned here) on every field; the old font is deleted only
    // after no field holds it.
    void SetFieldFont(HFONT font);

    // Field k of the definitions file is field k here and the k-th text of a message.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    HWND Field(int k) const; // k from 1; null outside the form
    std::vector<std::string> FieldTexts() const;
    // Field k gets text k; fields without a text are emptied.
    void SetFieldTexts(const std::vector<std::string>& texts);
    void SetStatusText(const std::string& text);
    // Empties every field and the status box; what was typed is then no draft.
    void Clear();

    // True when a field holds text typed since the form was built, filled or saved.
    bool HoldsTyping() const;
    void MarkSaved();

    HWND ImagePanel() const { return imagePanel_.get(); }
    HWND StatusBox() const { return statusBox_.get(); }
    const FormImage& Picture() const { return formImage_; }
    HBITMAP StandIn() const { return standIn_.get(); }
    HFONT FieldFont() const { return fieldFont_.get(); }
    HFONT StatusFont() const { return statusFont_.get(); }

  private:
    void TakeDownWindows();
    void ShowStandIn(const std::vector<FieldRect>& fields);
    void ApplyStatusFont();

    OwnedWindow imagePanel_{nullptr, DestroyWindow};
    std::vector<OwnedWindow> fields_; // destroyed before the panel they sit on
    OwnedWindow statusBox_{nullptr, DestroyWindow};
    FormImage formImage_;
    OwnedBitmap standIn_{nullptr, DeleteObject};
    OwnedFont statusFont_{nullptr, DeleteObject};
    OwnedFont fieldFont_{nullptr, DeleteObject};
};

// The default small font; the caller owns it.
HFONT CreateDefaultSmallFont();
