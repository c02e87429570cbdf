// The words of the capture, the GIF snapshot and the printout, the same on every system.
#pragma once

#include <string>

// The captions of the boxes of the two output commands: their menu words.
constexpr const char* SAVE_FORM_CAPTION = "Save entire message form";
constexpr const char* PRINT_CAPTION = "Print message form";

enum class CaptureFailure {
    None,
    NoWindowDc,   // GetDC of the window failed
    NothingShown, // the client area has no width or no height
    NoMemoryDc,   // CreateCompatibleDC failed
    NoBitmap,     // CreateCompatibleBitmap failed
    CopyFailed,   // BitBlt failed
};

// The platform call that failed, as the platform names it; null when no call failed.
const char* FailedCaptureCall(CaptureFailure failure);

// A sentence for the operator about a failed capture; empty for none.
std::string CaptureFailureText(CaptureFailure failure);

// Before a copy is written: `hidden` names the fields that hold more than their boxes show,
// `question` asks whether to go on ("Save the form anyway?").
std::string HiddenTextQuestion(const std::string& hidden, const std::string& question);

enum class GifFailure {
    NoGdiplus,      // GDI+ did not start
    NoEncoder,      // the system has no GIF encoder
    NothingShown,   // the window shows nothing
    NotPrepared,    // the copy did not become a GDI+ bitmap
    NotReduced,     // the copy did not become 256 colours
    NoStreamMemory, // no memory stream for the encoder
    NotEncoded,     // the encoder failed
    NotReadBack,    // the encoded bytes could not be read
    NotWritten,     // the file could not be written
};

// Why the GIF was not saved, a sentence or two; `status` is the GDI+ status where one is
// told, `systemReason` the system's words for a failed write.
std::string GifFailureReason(GifFailure failure, int status = 0,
                             const std::string& systemReason = std::string());

// The snapshot's own words for a failed capture call ("GetDC has failed"); empty for none.
std::string GifCaptureFailedText(CaptureFailure failure);

std::string GifNotSavedText(const std::string& target, const std::string& reason);

enum class PrintFailure {
    NoBitmapShape,      // GetObject of the copy failed
    NoMemory,           // no memory for the copy's pixels
    NoPixels,           // GetDIBits failed
    DialogFailed,       // the print dialog failed; its error is told
    NoPrinter,          // the dialog gave no printer
    NoPrintableArea,    // the printer has no room for the form
    DocumentRefused,    // StartDoc
    PageNotStarted,     // StartPage
    NotDrawn,           // StretchDIBits
    PageNotFinished,    // EndPage
    DocumentNotFinished // EndDoc
};

// Why the form was not printed; `dialogError` is the print dialog's error code.
std::string PrintFailureReason(PrintFailure failure, unsigned long dialogError = 0);

std::string NotPrintedText(const std::string& reason);

enum class TextPrintFailure {
    NoFont,     // CreateFont for the printer failed
    NoRoom,     // the printable area holds no line
    NotWritten, // TextOut failed
};

// Why the message text was not printed; the failures shared with the form's printout come
// from PrintFailureReason.
std::string TextPrintFailureReason(TextPrintFailure failure);
std::string TextNotPrintedText(const std::string& reason);
