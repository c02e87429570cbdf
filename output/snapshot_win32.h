// The form saved as a GIF picture.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <string>

#include "output/capture_win32.h"
#include "platform/owned_win32.h"

constexpr DWORD GIF_NAME_CHARS = 260;
// Room for ".gif" behind a name of full length.
constexpr size_t GIF_NAME_BUFFER = GIF_NAME_CHARS + 4;

// The form on `window`, its host, saved where the operator chooses, starting in `folder`.
void SaveFormImageCommand(const Form& form, HWND window, const std::string& folder);
int FindEncoderClsid(const wchar_t* mimeType, CLSID* clsid);

// The steps of a snapshot, each on its own so the benchmark times the program's own.
// GDI+ must be running for all but the dialog.
struct DisposeGdiplusBitmap {
    void operator()(Gdiplus::GpBitmap* bitmap) const {
        Gdiplus::DllExports::GdipDisposeImage(bitmap);
    }
};
using GdiplusBitmap = Owned<Gdiplus::GpBitmap*, DisposeGdiplusBitmap>;
// The save dialog, opening in `folder`; `name` holds GIF_NAME_BUFFER characters.
bool AskGifName(HWND owner, const std::string& folder, wchar_t* name);
// The client area into a GDI+ bitmap; `copy` tells a failed capture.
Gdiplus::Status CaptureForGif(const Form& form, HWND window, ClientCapture& copy,
                              GdiplusBitmap& picture);
// The capture as an 8-bit indexed bitmap with a palette of its own colours,
// which every GDI+ GIF encoder writes as it is.
Gdiplus::Status ReduceColours(Gdiplus::GpBitmap* source, GdiplusBitmap& indexed);
// The encoded GIF, or empty with a reason.
std::string EncodeGif(Gdiplus::GpBitmap* picture, const CLSID& encoder, std::string& failure);
