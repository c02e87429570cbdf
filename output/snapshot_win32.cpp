/*
 * Saves a picture of the form as a GIF. The questions and the file name come first; then GDI+ is
 * started, the client area copied, its colours reduced to a palette of at most 256, the result
 * encoded in memory and the bytes written to the file. A step that cannot go on ends the command,
 * so later steps can count on the earlier ones. The GDI+ session has to outlive the bitmaps made
 * under it. Capture failures and GDI+ failures are kept apart, because the operator is told about
 * them in different words.
 */
#include "output/snapshot_win32.h"

#include <commdlg.h>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/file_dialog_win32.h"
#include "platform/gdiplus_session_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"
#include "output/gif_palette.h"
#include "output/output_words.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

constexpr const char* FAILED_CAPTION = "Failed";

// {1d5be4b5-fa4a-452d-9cdd-5db35105e7eb}
const GUID QUALITY_PARAMETER = {
    0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};

void ShowFailure(HWND window, const std::string& text) {
    MessageBoxA(window, text.c_str(), FAILED_CAPTION, MB_OK);
}

// The target is converted just for the message box, which takes ANSI text; the file is written
// under the wide name.
void ShowNotSaved(HWND window, const std::wstring& target, const std::string& reason) {
    ShowFailure(window, GifNotSavedText(AnsiFromWide(target), reason));
}

} // namespace

// `name` must have room for GIF_NAME_CHARS characters and hold a terminated string on entry, as
// the dialog reads it as the first suggestion. False means cancelled or failed alike.
bool AskGifName(HWND owner, const std::string& folder, wchar_t* name) {
    // The settings keep a pointer into this string, so it has to live until the dialog closes.
    const std::wstring start = WideFromAnsi(folder);
    // No overwrite prompt of the dialog's: it would ask about the name before ".gif" is added.
    const WideFileDialogSettings settings = {nullptr, L"GIF (*.gif)\0*.gif\0", start.c_str(),
                                             OFN_EXPLORER | OFN_HIDEREADONLY, L"gif"};
    OPENFILENAMEW dialog = FileDialogRecord(owner, nullptr, settings, name, GIF_NAME_CHARS);
    return GetSaveFileNameW(&dialog) != 0;
}

namespace {

bool EndsWithGif(const std::wstring& name) {
    // The length test comes first, or a name of fewer than 4 characters would be read from before
    // its start. The comparison ignores case, so "FORM.GIF" passes.
    return name.size() >= 4 && lstrcmpiW(name.c_str() + name.size() - 4, L".gif") == 0;
}

// Copies the client area as it is on screen into a GDI+ bitmap. Reports its own failures.
bool CopyClientArea(const Form& form, HWND window, const std::wstring& target,
                    GdiplusBitmap& picture) {
    ClientCapture copy;
    gp::Status status = CaptureForGif(form, window, copy, picture);
    // The capture's failure is looked at before `status`, which says nothing about GDI+ when the
    // copy itself failed. NothingShown needs its own branch because GifCaptureFailedText has no
    // words for it.
    if (copy.failure == CaptureFailure::NothingShown) {
        ShowNotSaved(window, target, GifFailureReason(GifFailure::NothingShown));
        return false;
    }
    if (copy.failure != CaptureFailure::None) {
        ShowFailure(window, GifCaptureFailedText(copy.failure));
        return false;
    }
    if (status != gp::Ok || picture.empty()) {
        ShowNotSaved(window, target,
                     GifFailureReason(GifFailure::NotPrepared, static_cast<int>(status)));
        return false;
    }
    return true;
}

} // namespace

// Two results: `copy.failure` tells about the capture, the returned status about turning it into a
// GDI+ bitmap. Read the first one first; after a failed capture the status is a mere GenericError
// and `picture` is left as it was.
gp::Status CaptureForGif(const Form& form, HWND window, ClientCapture& copy,
                         GdiplusBitmap& picture) {
    CaptureForm(form, window, copy);
    if (copy.failure != CaptureFailure::None) {
        return gp::GenericError;
    }
    // The bitmap has left its memory context, as GDI+ wants it.
    gp::GpBitmap* made = nullptr;
    gp::Status status = gpx::GdipCreateBitmapFromHBITMAP(copy.bitmap.get(), nullptr, &made);
    // Handed over before anyone looks at the status, so a bitmap that was made always has an
    // owner.
    picture.Reset(made);
    return status;
}

namespace {

// Bits locked for reading until it goes, on every path out.
class ReadLock {
  public:
    ReadLock(gp::GpBitmap* bitmap, const gp::GpRect& area) : bitmap_(bitmap) {
        // Asking for 32 bits makes GDI+ deliver one uint32_t per pixel whatever format the bitmap
        // has.
        status_ = gpx::GdipBitmapLockBits(bitmap, &area, gp::ImageLockModeRead, PixelFormat32bppRGB,
                                          &data_);
    }
    ~ReadLock() {
        // Only a lock that was obtained may be released.
        if (status_ == gp::Ok) {
            gpx::GdipBitmapUnlockBits(bitmap_, &data_);
        }
    }
    // A copy would unlock the same bits a second time.
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    gp::Status status() const { return status_; }
    const gp::BitmapData& data() const { return data_; }

  private:
    // Not owned; the bitmap has to outlive the lock.
    gp::GpBitmap* bitmap_;
    gp::BitmapData data_ = {};
    gp::Status status_ = gp::GenericError;
};

// Read where the bits lie when their rows follow each other without a gap, which they do
// for a screen copy: a whole-form picture is then never held twice in 32 bits.
IndexedPicture ReduceLocked(const gp::BitmapData& data, UINT width, UINT height) {
    // A picture 100 pixels wide has no gap when its stride is 400. The stride is signed and
    // negative for rows stored from the bottom up, so such a picture takes the copying path below.
    if (data.Stride == static_cast<INT>(width * sizeof(uint32_t))) {
        return ReduceToPalette(static_cast<const uint32_t*>(data.Scan0),
                               static_cast<size_t>(width) * height);
    }
    // Gathers the rows without their padding, top row first. The offset is computed as ptrdiff_t
    // so that a negative stride steps backwards from Scan0.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        std::memcpy(&pixels[static_cast<size_t>(y) * width], row, width * sizeof(uint32_t));
    }
    return ReduceToPalette(pixels);
}

} // namespace

gp::Status ReduceColours(gp::GpBitmap* source, GdiplusBitmap& indexed) {
    UINT width = 0;
    UINT height = 0;
    gpx::GdipGetImageWidth(source, &width);
    gpx::GdipGetImageHeight(source, &height);
    gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // Declared outside the braces so that the result stays while the lock on the source ends
    // before the new bitmap is made.
    IndexedPicture reduced;
    {
        ReadLock lock(source, all);
        if (lock.status() != gp::Ok) {
            return lock.status();
        }
        reduced = ReduceLocked(lock.data(), width, height);
    }
    gp::GpBitmap* made = nullptr;
    // Stride 0 and no pixel pointer make GDI+ allocate the bitmap's memory itself, so nothing here
    // has to be kept alive for it.
    gp::Status status =
        gpx::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                       PixelFormat8bppIndexed, nullptr, &made);
    indexed.Reset(made);
    if (status != gp::Ok) {
        return status;
    }
    gp::BitmapData data = {};
    status = gpx::GdipBitmapLockBits(indexed.get(), &all, gp::ImageLockModeWrite,
                                     PixelFormat8bppIndexed, &data);
    if (status != gp::Ok) {
        return status;
    }
    // The indices are packed, but GDI+ pads its rows to 4 bytes: at a width of 101 row 2 starts at
    // 202 in `indices` and, with a stride of 104, at 208 in the bitmap. One copy of the whole
    // block would slant the picture.
    for (UINT y = 0; y < height; ++y) {
        auto* row =
            static_cast<unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        std::memcpy(row, &reduced.indices[static_cast<size_t>(y) * width], width);
    }
    gpx::GdipBitmapUnlockBits(indexed.get(), &data);

    // ColorPalette ends in a one-entry array that really holds Count entries.
    std::vector<unsigned char> block(sizeof(gp::ColorPalette) + 256 * sizeof(gp::ARGB));
    auto* palette = reinterpret_cast<gp::ColorPalette*>(block.data());
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(reduced.palette.size());
    for (size_t i = 0; i < reduced.palette.size(); ++i) {
        // Sets the alpha byte to opaque: 0x00112233 becomes 0xFF112233.
        palette->Entries[i] = 0xFF000000u | reduced.palette[i];
    }
    return gpx::GdipSetImagePalette(indexed.get(), palette);
}

// Returns the bytes of the finished file. An empty result means failure, and `failure` then holds
// the reason; on success `failure` is not touched.
std::string EncodeGif(gp::GpBitmap* picture, const CLSID& encoder, std::string& failure) {
    IStream* made = nullptr;
    // TRUE lets the stream free its memory when it is released, so the handle fetched from it
    // below must not be freed here.
    HRESULT created = CreateStreamOnHGlobal(nullptr, TRUE, &made);
    OwnedCom<IStream> stream(made);
    if (created != S_OK || stream.empty()) {
        failure = GifFailureReason(GifFailure::NoStreamMemory);
        return std::string();
    }
    // The parameter stores the address of this variable, so it has to exist until the save is
    // done.
    ULONG quality = 100;
    gp::EncoderParameters parameters = {};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = QUALITY_PARAMETER;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Type = gp::EncoderParameterValueTypeLong;
    parameters.Parameter[0].Value = &quality;
    gp::Status status = gpx::GdipSaveImageToStream(picture, stream.get(), &encoder, &parameters);
    STATSTG size = {};
    HGLOBAL memory = nullptr;
    // Evaluated left to right, so the stream is not asked for its size or memory after a failed
    // save.
    if (status != gp::Ok || stream.get()->Stat(&size, STATFLAG_NONAME) != S_OK ||
        GetHGlobalFromStream(stream.get(), &memory) != S_OK) {
        failure = GifFailureReason(GifFailure::NotEncoded, static_cast<int>(status));
        return std::string();
    }
    const void* bytes = GlobalLock(memory);
    std::string gif;
    // The memory block can be larger than what was written, so the length comes from the stream:
    // of 1500 bytes in a block of 2048, 1500 are taken. A length beyond the block is not read at
    // all.
    if (bytes != nullptr && size.cbSize.QuadPart <= GlobalSize(memory)) {
        gif.assign(static_cast<const char*>(bytes), static_cast<size_t>(size.cbSize.QuadPart));
    }
    if (bytes != nullptr) {
        GlobalUnlock(memory);
    }
    // Catches a failed lock, a length that does not fit and an empty stream alike.
    if (gif.empty()) {
        failure = GifFailureReason(GifFailure::NotReadBack);
    }
    return gif;
}

namespace {

// Written beside the target and then moved over it, so a failure leaves no
// partial file and an older file of that name stays as it was.
void WriteGif(HWND window, const std::wstring& target, GdiplusBitmap& picture,
              const CLSID& encoder) {
    std::string failure;
    // The whole GIF is in memory before the file system is touched, so a failed encoding cannot
    // harm an older file.
    std::string gif = EncodeGif(picture.get(), encoder, failure);
    if (gif.empty()) {
        ShowNotSaved(window, target, failure);
        return;
    }
    FileWriteResult written = WriteFileReplacing(target, gif);
    if (!written.ok) {
        ShowNotSaved(window, target, GifFailureReason(GifFailure::NotWritten, 0, written.reason));
    }
}

} // namespace

void SaveFormImageCommand(const Form& form, HWND window, const std::string& folder) {
    if (!MayLeaveHiddenText(form, window, SAVE_FORM_CAPTION, "Save the form anyway?")) {
        return;
    }
    if (!FileDialogCanOpenIn(window, SAVE_FORM_CAPTION, folder.c_str())) {
        return;
    }
    // Zeroed, so the dialog opens with an empty name.
    wchar_t name[GIF_NAME_BUFFER] = {};
    if (!AskGifName(window, folder, name)) {
        ReportFileDialogFailure(window, SAVE_FORM_CAPTION);
        return;
    }
    std::wstring target = name;
    // Done before MayReplace, so that the check concerns the name really written: "form.txt"
    // becomes "form.txt.gif".
    if (!EndsWithGif(target)) {
        target += L".gif";
    }
    if (!MayReplace(window, target, SAVE_FORM_CAPTION)) {
        return;
    }

    // Declared before both bitmaps and so destroyed after them; GDI+ must not be shut down while
    // its objects still exist.
    GdiplusSession gdiplus(gp::GdiplusStartup, gp::GdiplusShutdown);
    if (!gdiplus.started()) {
        ShowNotSaved(window, target,
                     GifFailureReason(GifFailure::NoGdiplus, static_cast<int>(gdiplus.status())));
        return;
    }
    CLSID encoder = {};
    // Looked up before the capture, so a system without the encoder is reported before the work of
    // copying.
    if (FindEncoderClsid(L"image/gif", &encoder) < 0) {
        ShowNotSaved(window, target, GifFailureReason(GifFailure::NoEncoder));
        return;
    }
    GdiplusBitmap picture;
    // Has told the operator itself when it returns false, so no second box follows here.
    if (!CopyClientArea(form, window, target, picture)) {
        return;
    }
    GdiplusBitmap indexed;
    gp::Status status = ReduceColours(picture.get(), indexed);
    if (status != gp::Ok) {
        ShowNotSaved(window, target,
                     GifFailureReason(GifFailure::NotReduced, static_cast<int>(status)));
        return;
    }
    picture.Reset(nullptr); // the encoder needs only the 8-bit copy
    WriteGif(window, target, indexed, encoder);
}

// Returns the index of the first encoder whose MIME type matches exactly, case included, or -1
// when there is none or the list cannot be had. `clsid` is written on success only.
int FindEncoderClsid(const wchar_t* mimeType, CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    // `size` is in bytes and more than `count` records take, because the strings they point to lie
    // in the same block. That is why a byte block is allocated and then viewed as records.
    gpx::GdipGetImageEncodersSize(&count, &size);
    if (size == 0) {
        return -1;
    }
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[size]);
    if (!block) {
        return -1;
    }
    auto* encoders = reinterpret_cast<gp::ImageCodecInfo*>(block.get());
    if (gpx::GdipGetImageEncoders(count, size, encoders) != gp::Ok) {
        return -1;
    }
    for (UINT index = 0; index < count; ++index) {
        if (encoders[index].MimeType != nullptr &&
            std::wcscmp(encoders[index].MimeType, mimeType) == 0) {
            *clsid = encoders[index].Clsid;
            // The class id has been copied out by now, so nothing the caller holds points into the
            // block freed on return.
            return static_cast<int>(index);
        }
    }
    return -1;
}
