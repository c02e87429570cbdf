// The message as text in a window of its own beside the form: read, selected and copied,
// saved as a .txt file or printed. The main window owns the one there is.
#pragma once

#include <windows.h>

#include <string>

#include "app/document_win32.h"
#include "platform/owned_win32.h"

// The window's controls, in their Tab order.
constexpr int TEXT_VIEW_TEXT = 100;
constexpr int TEXT_VIEW_COPY = 101;
constexpr int TEXT_VIEW_SAVE = 102;
constexpr int TEXT_VIEW_PRINT = 103;
constexpr int TEXT_VIEW_CLOSE = IDCANCEL;

class TextView {
  public:
    // The document gives the folder a copy is saved in; it outlives the view.
    explicit TextView(const Document& document);
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    // Shows `text` (CR LF line ends, the system's code page) of form `formName` over `owner`;
    // `messageFile` is the message file it came from, empty when none is known. An open view
    // takes the new text and comes to the front.
    void Show(HWND owner, const std::string& formName, const std::string& messageFile,
              const std::string& text);
    void Close();

    HWND Handle() const { return window_.get(); }
    HWND Control(int id) const;
    const std::string& Text() const { return text_; }
    const std::string& FormName() const { return formName_; }

    // Its keys (Esc, Tab, Enter on a button, Ctrl+A, the buttons' letters) before the
    // program's own; true when the message was for the view and has been handled.
    bool TakeKeys(MSG& message);

    // What its buttons do.
    void Copy();
    void SaveAs();
    void Print();

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    bool Create(HWND owner);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCreate(HWND window);
    LRESULT OnCommand(WPARAM wParam);
    LRESULT OnActivate(WPARAM wParam);
    LRESULT OnColour(WPARAM wParam, LPARAM lParam);
    void Layout();
    void MoveFocus(bool backwards);
    void ShowText();

    const Document& document_;
    std::string formName_;
    std::string messageFile_;
    std::string text_;
    int focused_ = TEXT_VIEW_TEXT; // the control that has the focus while the view is active
    OwnedFont font_;
    OwnedWindow window_; // goes before the font its text box shows
};
