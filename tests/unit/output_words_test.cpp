/*
 * Pins the exact wording of the failure messages for copying, saving and printing a form. Here
 * whole strings are compared, so any change of punctuation or capitals must be made in the table
 * too. The first test runs one failure code through three functions, and the second compares
 * sentences already built from a code and its optional details.
 */
#include "output/output_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each failure has three texts that must agree: the name of the failed call, the sentence for the
// printout and the snapshot's own words. NothingShown has a sentence but no call, because no
// system function failed, and its snapshot text is empty.
TEST(OutputWords, CaptureFailuresNameTheCallThatFailed) {
    struct Case {
        CaptureFailure failure;
        std::string call;     // empty: no call failed
        std::string sentence; // for the printout
        std::string snapshot; // the snapshot's own words
    } cases[] = {
        {CaptureFailure::None, "", "", ""},
        {CaptureFailure::NothingShown, "", "The window shows nothing.", ""},
        {CaptureFailure::NoWindowDc, "GetDC", "The window could not be copied (GetDC failed).",
         "GetDC has failed"},
        {CaptureFailure::NoMemoryDc, "CreateCompatibleDC",
         "There is not enough memory to copy the window.", "CreateCompatibleDC has failed"},
        {CaptureFailure::NoBitmap, "CreateCompatibleBitmap",
         "There is not enough memory to copy the window.", "CreateCompatibleBitmap Failed"},
        {CaptureFailure::CopyFailed, "BitBlt", "The window could not be copied (BitBlt failed).",
         "BitBlt has failed"},
    };
    for (const Case& c : cases) {
        const char* call = FailedCaptureCall(c.failure);
        // FailedCaptureCall returns null when no call failed, and building a std::string from null
        // is undefined, so null is turned into an empty string before the comparison.
        EXPECT_EQ(call == nullptr ? std::string() : std::string(call), c.call);
        EXPECT_EQ(CaptureFailureText(c.failure), c.sentence);
        EXPECT_EQ(GifCaptureFailedText(c.failure), c.snapshot);
    }
}

// Details appear only where a failure has them: a GDI+ status of 18 gives "(GDI+ status 18)",
// while NoEncoder is passed none and mentions none. For NotWritten the status is 0 and the reason
// arrives as text without a full stop, which the function adds.
TEST(OutputWords, EachSnapshotAndPrintFailureGivesItsReason) {
    struct Case {
        // Filled by calling the function under test while the table is built, so functions with
        // different parameters can share one comparison loop.
        std::string text;
        // The wrapping functions put a given reason after a blank line unchanged, which "WHY."
        // makes visible. Error numbers are expected in decimal, as in "error 4099".
        const char* expected;
    } cases[] = {
        {GifFailureReason(GifFailure::NoGdiplus, 18),
         "GDI+ could not be started (GDI+ status 18)."},
        {GifFailureReason(GifFailure::NoEncoder), "This system has no GIF encoder."},
        {GifFailureReason(GifFailure::NothingShown), "The window shows nothing to save."},
        {GifFailureReason(GifFailure::NotPrepared, 3),
         "The copy of the form could not be prepared for GIF encoding (GDI+ status 3)."},
        {GifFailureReason(GifFailure::NotReduced, 7),
         "The copy of the form could not be reduced to GIF colours (GDI+ status 7)."},
        {GifFailureReason(GifFailure::NoStreamMemory),
         "There is not enough memory to encode the GIF."},
        {GifFailureReason(GifFailure::NotEncoded, 2),
         "The GIF could not be encoded (GDI+ status 2)."},
        {GifFailureReason(GifFailure::NotReadBack), "The encoded GIF could not be read back."},
        {GifFailureReason(GifFailure::NotWritten, 0, "The disk is full"), "The disk is full."},
        {GifNotSavedText("C:\\Done\\a.gif", "WHY."),
         "The message form was not saved as\nC:\\Done\\a.gif\n\nWHY."},
        {PrintFailureReason(PrintFailure::NoBitmapShape),
         "The copy of the form could not be read (GetObject failed)."},
        {PrintFailureReason(PrintFailure::NoMemory),
         "There is not enough memory for a copy of the form this large."},
        {PrintFailureReason(PrintFailure::NoPixels),
         "The copy of the form could not be read (GetDIBits failed)."},
        {PrintFailureReason(PrintFailure::DialogFailed, 4099),
         "The print dialog failed (error 4099)."},
        {PrintFailureReason(PrintFailure::NoPrinter),
         "The print dialog gave no printer to print on."},
        {PrintFailureReason(PrintFailure::NoPrintableArea),
         "The printer reports no printable area for the form."},
        {PrintFailureReason(PrintFailure::DocumentRefused),
         "The printer did not accept the document (StartDoc failed)."},
        {PrintFailureReason(PrintFailure::PageNotStarted),
         "The printer did not start the page (StartPage failed)."},
        {PrintFailureReason(PrintFailure::NotDrawn),
         "The form could not be drawn on the page (StretchDIBits failed)."},
        {PrintFailureReason(PrintFailure::PageNotFinished),
         "The printer did not finish the page (EndPage failed)."},
        {PrintFailureReason(PrintFailure::DocumentNotFinished),
         "The printer did not finish the document (EndDoc failed)."},
        {NotPrintedText("WHY."), "The message form was not printed.\n\nWHY."},
        {TextPrintFailureReason(TextPrintFailure::NotWritten),
         "The text could not be written on the page (TextOut failed)."},
        {TextNotPrintedText("WHY."), "The message text was not printed.\n\nWHY."},
        {HiddenTextQuestion("Field 2 holds more text than its box shows.",
                            "Print the form anyway?"),
         "Field 2 holds more text than its box shows. The picture holds only what the boxes "
         "show; the rest of their text is not in it.\n\nPrint the form anyway?"},
    };
    for (const Case& c : cases) {
        // There is no label per case; a mismatch prints both strings, and the expected sentence
        // identifies the row.
        EXPECT_EQ(c.text, c.expected);
    }
}

} // namespace
