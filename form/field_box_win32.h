// The form's field boxes: edit boxes on the form's panel that move the focus on Tab (and on
// Enter where a box is one line high), take what fits of a paste, are tinted while focused or
// while they hold more than they show, put up a sign when they are full, and tell a screen
// reader their field's name. The form makes and destroys the boxes and the sign; these only
// give them their behaviour.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "form/field_access_win32.h"
#include "platform/owned_win32.h"

// What the boxes ask of the form they stand on.
struct FieldBoxHost {
    std::function<void(const RECT&)> showArea; // scrolls to an area given in the form's pixels
    std::function<BoxSpeech(int k)> speechOf;  // what a screen reader hears of field k
};

class FieldBoxes {
  public:
    // `mainWindow` is the window the sign's tool belongs to.
    FieldBoxes(HWND mainWindow, FieldBoxHost host);
    FieldBoxes(const FieldBoxes&) = delete;
    FieldBoxes& operator=(const FieldBoxes&) = delete;

    void SetHost(FieldBoxHost host); // the form moved

    // Right after the box is made, so no message reaches it unhandled; field k has control
    // identifier k. The box keeps a pointer here: this object must outlive it.
    void Adopt(HWND field);
    // Once every box is adopted: how many there are and where the focus starts.
    void Open(int fieldCount, HWND firstField);
    // The tip that says a field is full; without one the sound and the tint still tell.
    void UseSign(HWND sign);

    // What the panel hands on from its boxes: WM_CTLCOLOREDIT (null: the box's own colours)
    // and the notices of WM_COMMAND.
    HBRUSH TintOf(HWND field, HDC dc) const;
    void OnNotice(HWND field, WORD notice);

    // Texts set from the program send no change notice; the form asks for their mark.
    void UpdateMark(HWND field);
    void HideSign();
    // While plain, no tint, no mark and no sign: a copy is being made.
    void SetPlain(bool plain);
    HWND LastFocus() const { return lastFocus_; }

  private:
    static LRESULT CALLBACK Procedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(HWND field, WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(HWND field, WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(HWND field, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(HWND field, WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(HWND field, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetObject(HWND field, WPARAM wParam, LPARAM lParam);
    bool PasteWhatFits(HWND field);
    void FocusNeighbour(HWND field, int step) const;
    void ScrollIntoView(HWND field);
    int FieldNumber(HWND field) const;
    void ShowSign(HWND field, const std::string& text);

    HWND mainWindow_;
    FieldBoxHost host_;
    int fieldCount_ = 0;
    HWND lastFocus_ = nullptr;
    std::vector<char> showsLess_; // field k at k - 1
    bool plain_ = false;
    HWND sign_ = nullptr;        // not owned; may be missing
    HWND signedField_ = nullptr; // the field the sign is up for
    HWND breaking_ = nullptr;    // the field a line break is being typed into
    HWND lineRefused_ = nullptr; // the field whose new line did not fit
    std::string signText_;
    OwnedBrush focusTint_;
    OwnedBrush showsLessTint_;
    OwnedBrush focusedShowsLessTint_;
};

// As many lines as the box holds, counted as the box counts them when it refuses typing.
bool ShowsAllText(HWND field);
