// The Form Maker's canvas: the form's picture with its fields at a zoom and a scroll position,
// and the mouse and the keys that draw, select, move and resize the fields on it.
#pragma once

#include <windows.h>

#include "form/form_image_win32.h"
#include "maker/maker_document.h"
#include "maker/view_mapping.h"
#include "platform/owned_win32.h"

// What the canvas tells the window it sits on, which shows the title and the status line.
class CanvasListener {
  public:
    virtual void Edited() = 0;      // the form may have changed
    virtual void DragStarted() = 0; // a press on the form began a drag
    // The pointer moved; while `dragging` the form changed with it.
    virtual void PointerMoved(bool dragging) = 0;

  protected:
    ~CanvasListener() = default;
};

class MakerCanvas {
  public:
    // The document and the picture are the window's and outlive the canvas.
    MakerCanvas(MakerDocument& document, const FormImage& picture, CanvasListener& listener);
    MakerCanvas(const MakerCanvas&) = delete;
    MakerCanvas& operator=(const MakerCanvas&) = delete;

    static bool RegisterWindowClass(HINSTANCE instance);
    // False when the window could not be made.
    bool Create(HWND parent, HINSTANCE instance);
    // Before the parent goes; the view starts again for the next window.
    void Destroy();
    HWND Window() const { return window_.get(); }

    // A form just opened: fitted in the window, from its top-left corner.
    void ShowNewForm();
    // Fitted in the window, or at `percent` with the pixel at the top-left corner kept there.
    void SetZoom(bool fit, int percent);
    void Redraw() const;

    int ZoomPercent() const { return view_.zoomPercent; }
    bool PointerInside() const { return pointerInside_; }
    PicturePoint Pointer() const { return pointer_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    PicturePoint PointOf(LPARAM lParam) const;
    PointerSizes SizesAtZoom() const;
    SIZE ZoomedPicture() const;
    void LayOut();
    void Scroll(int bar, int request);
    void ShowField(int index);

    void Paint(HWND window);
    void DrawPicture(HDC target, const RECT& client) const;
    void DrawFields(HDC target) const;

    LRESULT OnButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
    LRESULT OnDoubleClick(HWND window, WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(LPARAM lParam);
    LRESULT OnButtonUp(LPARAM lParam);
    LRESULT OnCaptureChanged(HWND window, LPARAM lParam);
    LRESULT OnKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWheel(UINT message, WPARAM wParam);
    LRESULT OnSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    MakerDocument& document_;
    const FormImage& picture_;
    CanvasListener& listener_;
    OwnedWindow window_;
    OwnedFont numberFont_;
    bool fit_ = true;
    ViewMapping view_;
    bool layingOut_ = false; // a scroll bar that comes or goes sizes the client again
    PicturePoint pointer_;
    bool pointerInside_ = false;
};
