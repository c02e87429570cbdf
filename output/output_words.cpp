/*
 * Builds the sentences the operator reads when a capture, a GIF snapshot or a printout goes wrong.
 * One group of functions turns a failure value, with an error number where one helps, into a
 * reason; another group sets such a reason under a headline naming what was not done. All of it is
 * plain string building, with no shared state and no platform call, so the order of calls does not
 * matter. The switches have no default, so a value without a sentence drops through to the empty
 * result after the switch, which callers can read as nothing to tell.
 */
#include "output/output_words.h"

namespace {

// Brings neither a leading space nor a full stop, so the sentence around it supplies both: status
// 3 from a failed start ends as "GDI+ could not be started (GDI+ status 3)."
std::string GdiplusStatusText(int status) {
    return "(GDI+ status " + std::to_string(status) + ")";
}

} // namespace

// The result points at a string literal, so nobody frees it and it stays valid. NothingShown gives
// null just as None does, because no platform call failed there; test for null before making a
// std::string of it.
const char* FailedCaptureCall(CaptureFailure failure) {
    switch (failure) {
    case CaptureFailure::NoWindowDc:
        return "GetDC";
    case CaptureFailure::NoMemoryDc:
        return "CreateCompatibleDC";
    case CaptureFailure::NoBitmap:
        return "CreateCompatibleBitmap";
    case CaptureFailure::CopyFailed:
        return "BitBlt";
    case CaptureFailure::NothingShown:
    case CaptureFailure::None:
        break;
    }
    return nullptr;
}

std::string CaptureFailureText(CaptureFailure failure) {
    switch (failure) {
    case CaptureFailure::NothingShown:
        return "The window shows nothing.";
    // Both cases mean that memory ran short, so they share a sentence and leave out the name of
    // the call.
    case CaptureFailure::NoMemoryDc:
    case CaptureFailure::NoBitmap:
        return "There is not enough memory to copy the window.";
    case CaptureFailure::NoWindowDc:
    case CaptureFailure::CopyFailed:
        // The two values that get here both have a name in FailedCaptureCall. A value added to
        // these cases needs a name there too, since appending a null pointer to a std::string is
        // undefined. CopyFailed gives "The window could not be copied (BitBlt failed)."
        return std::string("The window could not be copied (") + FailedCaptureCall(failure) +
               " failed).";
    case CaptureFailure::None:
        break;
    }
    return std::string();
}

// `hidden` goes first and unchanged, so it has to be a finished sentence without a trailing space.
// The blank line sets the question apart from the explanation.
std::string HiddenTextQuestion(const std::string& hidden, const std::string& question) {
    return hidden +
           " The picture holds only what the boxes show; the rest of their text is not in "
           "it.\n\n" +
           question;
}

// `status` is used for NoGdiplus, NotPrepared, NotReduced and NotEncoded, and `systemReason` for
// NotWritten alone; with the other values both are ignored, which is why they have defaults.
std::string GifFailureReason(GifFailure failure, int status, const std::string& systemReason) {
    switch (failure) {
    case GifFailure::NoGdiplus:
        return "GDI+ could not be started " + GdiplusStatusText(status) + ".";
    case GifFailure::NoEncoder:
        return "This system has no GIF encoder.";
    case GifFailure::NothingShown:
        return "The window shows nothing to save.";
    case GifFailure::NotPrepared:
        return "The copy of the form could not be prepared for GIF encoding " +
               GdiplusStatusText(status) + ".";
    case GifFailure::NotReduced:
        return "The copy of the form could not be reduced to GIF colours " +
               GdiplusStatusText(status) + ".";
    case GifFailure::NoStreamMemory:
        return "There is not enough memory to encode the GIF.";
    case GifFailure::NotEncoded:
        return "The GIF could not be encoded " + GdiplusStatusText(status) + ".";
    case GifFailure::NotReadBack:
        return "The encoded GIF could not be read back.";
    case GifFailure::NotWritten:
        // The full stop is added here, so the system's words should come without one.
        return systemReason + ".";
    }
    return std::string();
}

// NothingShown also gives empty text, so a caller has to deal with that value before it shows this
// one in a box. NoBitmap gives "CreateCompatibleBitmap Failed", CopyFailed gives "BitBlt has
// failed".
std::string GifCaptureFailedText(CaptureFailure failure) {
    const char* call = FailedCaptureCall(failure);
    if (call == nullptr) {
        return std::string();
    }
    // The words the snapshot has always used, one of them capitalised.
    return std::string(call) + (failure == CaptureFailure::NoBitmap ? " Failed" : " has failed");
}

std::string GifNotSavedText(const std::string& target, const std::string& reason) {
    return "The message form was not saved as\n" + target + "\n\n" + reason;
}

// `dialogError` matters for DialogFailed alone and is written in decimal. The document and page
// sentences say nothing of the form, so the text printout uses them as well.
std::string PrintFailureReason(PrintFailure failure, unsigned long dialogError) {
    switch (failure) {
    case PrintFailure::NoBitmapShape:
        return "The copy of the form could not be read (GetObject failed).";
    case PrintFailure::NoMemory:
        return "There is not enough memory for a copy of the form this large.";
    case PrintFailure::NoPixels:
        return "The copy of the form could not be read (GetDIBits failed).";
    case PrintFailure::DialogFailed:
        return "The print dialog failed (error " + std::to_string(dialogError) + ").";
    case PrintFailure::NoPrinter:
        return "The print dialog gave no printer to print on.";
    case PrintFailure::NoPrintableArea:
        return "The printer reports no printable area for the form.";
    case PrintFailure::DocumentRefused:
        return "The printer did not accept the document (StartDoc failed).";
    case PrintFailure::PageNotStarted:
        return "The printer did not start the page (StartPage failed).";
    case PrintFailure::NotDrawn:
        return "The form could not be drawn on the page (StretchDIBits failed).";
    case PrintFailure::PageNotFinished:
        return "The printer did not finish the page (EndPage failed).";
    case PrintFailure::DocumentNotFinished:
        return "The printer did not finish the document (EndDoc failed).";
    }
    return std::string();
}

std::string NotPrintedText(const std::string& reason) {
    return "The message form was not printed.\n\n" + reason;
}

std::string TextPrintFailureReason(TextPrintFailure failure) {
    switch (failure) {
    case TextPrintFailure::NoFont:
        return "No font could be made for the printer (CreateFont failed).";
    case TextPrintFailure::NoRoom:
        return "The printer reports no printable area that holds a line of text.";
    case TextPrintFailure::NotWritten:
        return "The text could not be written on the page (TextOut failed).";
    }
    return std::string();
}

std::string TextNotPrintedText(const std::string& reason) {
    return "The message text was not printed.\n\n" + reason;
}
