// The form on screen, one object that owns everything a built form consists of:
// the image panel, the field boxes in definitions order, the status box, the
// picture or the plain stand-in shown without one, and the fonts of the boxes.
// Nothing else creates or destroys these; the rooms above ask it for what they need.
#pragma once

#include <windows.h>

// The XP build's headers stop before Vista's sideways wheel; the message
// simply never arrives there.
#ifndef WM_MOUSEHWHEEL
#define WM_MOUSEHWHEEL 0x020E
#endif

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form/definitions.h"
#include "form/field_names.h"
#include "form/form_image_win32.h"
#include "platform/owned_win32.h"

struct FormPanelState; // what the panel's window procedure reads, the field boxes among it

class Form {
  public:
    Form();
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    // A form moved over another releases that one first, in its own order.
    Form(Form&& other) noexcept;
    Form& operator=(Form&& other) noexcept;

    // Replaces the form on `mainWindow`. The old form's windows go first, then its
    // picture, so only one rendered picture exists at a time; then `loadPicture`
    // makes the new one and the new windows are made over it.
    void Build(HWND mainWindow, const std::vector<FieldRect>& fields,
               const std::function<FormImage()>& loadPicture);
    // Everything, fonts included; when the main window goes, before the system
    // would destroy the boxes itself.
    void Release();

    // A form larger than the window scrolls: the main window's scroll bars show only where it
    // does not fit, and the status box keeps to the client area's bottom right. Layout after
    // every size change; Scroll for WM_VSCROLL / WM_HSCROLL (bar SB_VERT or SB_HORZ), Wheel
    // for either wheel (WheelTurnOf).
    void Layout();
    void Scroll(int bar, int request);
    void Wheel(int delta, bool sideways);
    POINT ScrollPosition() const; // the form's pixel at the client area's top-left corner
    SIZE Size() const;            // the picture's (or the stand-in's) size; 0 x 0 without
    // Scrolls as little as it takes to show `area` (in the form's pixels): its top-left
    // corner always, the whole of it when it fits.
    void ShowArea(const RECT& area);
    // Gives the focus back to the field that last had it (the first after a build).
    void FocusField() const;

    // Puts `font` (now owned here) on every field; the old font is deleted only
    // after no field holds it.
    void SetFieldFont(OwnedFont font);

    // What the operator calls each field (from its names file); a build forgets them.
    void SetFieldNames(std::vector<FieldName> names);
    const std::vector<FieldName>& Names() const { return names_; }
    // What the form is called (its definitions file's name); a build forgets it too. A screen
    // reader hears the field's name, then this.
    void SetFormName(std::string name);
    const std::string& FormName() const { return formName_; }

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

    // The fields (k from 1) whose text is longer than their box shows; they are marked on
    // screen until it fits again.
    std::vector<int> FieldsShowingLess() const;
    std::string ShowingLessText() const; // a sentence naming them; empty for none

    // True when the client area shows the whole form, so a copy of it holds all of it.
    bool FitsWindow() const;
    // Draws the whole form at its own pixels into `target`, a memory context of Size(): the
    // picture, every field as the screen shows it and the status box at the bottom right.
    void DrawWhole(HDC target) const;

    // While one lives the fields show neither the focus tint nor the marks, and no sign is
    // up: what a copy of the form must not hold. Repaints when it comes and when it goes.
    class PlainView {
      public:
        explicit PlainView(const Form& form);
        ~PlainView();
        PlainView(const PlainView&) = delete;
        PlainView& operator=(const PlainView&) = delete;

      private:
        const Form& form_;
    };

    HWND ImagePanel() const { return imagePanel_.get(); }
    HWND StatusBox() const { return statusBox_.get(); }
    const FormImage& Picture() const { return formImage_; }
    HBITMAP StandIn() const { return standIn_.get(); }
    HFONT FieldFont() const { return fieldFont_.get(); }
    HFONT StatusFont() const { return statusFont_.get(); }

  private:
    void TakeDownWindows();
    void ScrollTo(int x, int y);
    // How far the view may go: the form, and below one taller than the window the status
    // box's band, so that no field has to stay under the status box.
    SIZE Extent(const RECT& client) const;
    void ShowStandIn(const std::vector<FieldRect>& fields);
    void ApplyStatusFont();
    void CheckAllFit();
    void Repaint() const;

    OwnedWindow imagePanel_;
    std::vector<OwnedWindow> fields_; // destroyed before the panel they sit on
    OwnedWindow statusBox_;
    FormImage formImage_;
    OwnedBitmap standIn_;
    OwnedFont statusFont_;
    OwnedFont fieldFont_;
    std::vector<FieldName> names_;
    std::string formName_;
    OwnedWindow sign_;                           // the tip that says a field is full
    HWND mainWindow_ = nullptr;                  // not owned
    std::unique_ptr<FormPanelState> panelState_; // outlives the windows that read it
    bool layingOut_ = false; // a scroll bar that comes or goes sizes the client again
};

// A turn of either wheel as Form::Wheel takes it: WM_MOUSEWHEEL turns sideways with Shift,
// and WM_MOUSEHWHEEL's positive turn is to the right, the other way from the upright wheel's.
struct WheelTurn {
    int delta = 0;
    bool sideways = false;
};
WheelTurn WheelTurnOf(UINT message, WPARAM wParam);

// The character set of the system's code page (ANSI_CHARSET on Western systems).
BYTE SystemCharacterSet();

// The default small font in that set.
OwnedFont CreateDefaultSmallFont();
