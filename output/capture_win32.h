// The form as the operator sees it, copied into a bitmap: the one capture behind both the
// GIF snapshot and the printout.
#pragma once

#include <windows.h>

#include <string>

#include "form/form_win32.h"
#include "output/output_words.h"
#include "platform/owned_win32.h"

struct ClientCapture {
    OwnedBitmap bitmap; // selected into no context
    int width = 0;
    int height = 0;
    CaptureFailure failure = CaptureFailure::None;
};

// Paints what is pending first, so the copy shows what the operator sees.
void CaptureClientArea(HWND window, ClientCapture& capture);

// The whole form on `window`, its host: the client area as shown when the form fits it, otherwise
// the form at its own pixels with every field drawn on it. Never a focus tint or a mark.
void CaptureForm(const Form& form, HWND window, ClientCapture& capture);

// Before a copy is written: the picture holds only what the boxes show, so the operator is
// told which fields hold more and asked `question` ("Save the form anyway?"). True to go on.
bool MayLeaveHiddenText(const Form& form, HWND window, const char* caption, const char* question);
