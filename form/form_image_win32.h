// Background picture loading through GDI+, bound at run time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "form/picture_outcome.h"
#include "platform/owned_win32.h"

// A rendered background picture: a screen-compatible bitmap and the size it
// was rendered at. It owns its bitmap; empty when the bitmap is null.
struct FormImage {
    OwnedBitmap bitmap;
    int32_t width = 0;
    int32_t height = 0;
};

FormImage LoadFormImage(const wchar_t* path, PictureLoad* outcome = nullptr);
void ReleaseFormImage(FormImage& image);
