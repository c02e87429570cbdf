/*
 * Turns a picture file into a bitmap that matches the screen, and reports in a PictureLoad why
 * there is none. LoadFormImage first lets RefuseByContent open the file and judge its header
 * through FileSource, then loads GDI+, binds its functions, decodes the file and hands the result
 * to RenderImage. The file handle, library, session and decoded image are locals whose order
 * matters, as they are released in reverse. The returned FormImage outlives them because it owns a
 * plain GDI bitmap.
 */
#include "form/form_image_win32.h"

#include <gdiplus.h>

#include <algorithm>
#include <string>
#include <utility>

#include "form/image_rules.h"
#include "form/picture_header.h"
#include "platform/gdiplus_session_win32.h"
#include "platform/owned_win32.h"
#include "platform/run_time_function_win32.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

// The flat entry points, bound by name for each load: nothing of GDI+ stays
// loaded between two forms.
struct GdiplusEntryPoints {
    decltype(&gp::GdiplusStartup) startup;
    decltype(&gp::GdiplusShutdown) shutdown;
    decltype(&gpx::GdipLoadImageFromFile) loadImageFromFile;
    decltype(&gpx::GdipGetImageWidth) getImageWidth;
    decltype(&gpx::GdipGetImageHeight) getImageHeight;
    decltype(&gpx::GdipCreateFromHDC) createFromHdc;
    decltype(&gpx::GdipDrawImageRectI) drawImageRectI;
    decltype(&gpx::GdipDeleteGraphics) deleteGraphics;
    decltype(&gpx::GdipDisposeImage) disposeImage;
    decltype(&gpx::GdipGetImageDimension) getImageDimension;
};

// Stops at the first name the library lacks. After false the later pointers are still null, from
// the caller's zeroed table, so the table must not be used.
bool BindAll(HMODULE library, GdiplusEntryPoints& api) {
    return BindFunction(library, "GdiplusStartup", api.startup) &&
           BindFunction(library, "GdiplusShutdown", api.shutdown) &&
           BindFunction(library, "GdipLoadImageFromFile", api.loadImageFromFile) &&
           BindFunction(library, "GdipGetImageWidth", api.getImageWidth) &&
           BindFunction(library, "GdipGetImageHeight", api.getImageHeight) &&
           BindFunction(library, "GdipCreateFromHDC", api.createFromHdc) &&
           BindFunction(library, "GdipDrawImageRectI", api.drawImageRectI) &&
           BindFunction(library, "GdipDeleteGraphics", api.deleteGraphics) &&
           BindFunction(library, "GdipDisposeImage", api.disposeImage) &&
           BindFunction(library, "GdipGetImageDimension", api.getImageDimension);
}

// Renders a decoded picture into a new screen-compatible bitmap.
FormImage RenderImage(const GdiplusEntryPoints& api, gp::GpImage* image, const wchar_t* path,
                      PictureLoad& outcome) {
    FormImage result;
    auto screen = OwnWindowDc(nullptr);
    INT width = 0;
    INT height = 0;
    // A metafile has no pixels of its own, so its physical size in hundredths of a millimetre is
    // converted with the screen's resolution: 5080 units are two inches, or 192 pixels at 96 dpi.
    // Zero start values make an unanswered query end as NoSize.
    if (IsMetafileName(path)) {
        gp::REAL physicalWidth = 0;
        gp::REAL physicalHeight = 0;
        api.getImageDimension(image, &physicalWidth, &physicalHeight);
        width = HimetricToPixels(physicalWidth, GetDeviceCaps(screen.get(), LOGPIXELSX));
        height = HimetricToPixels(physicalHeight, GetDeviceCaps(screen.get(), LOGPIXELSY));
    } else {
        UINT pixelWidth = 0;
        UINT pixelHeight = 0;
        api.getImageWidth(image, &pixelWidth);
        api.getImageHeight(image, &pixelHeight);
        width = static_cast<INT>(pixelWidth);
        height = static_cast<INT>(pixelHeight);
    }
    // Stored before the checks, because the messages for TooLarge and NoMemory quote this size. A
    // negative value becomes 0 instead of wrapping to a huge unsigned number.
    outcome.width = width > 0 ? static_cast<uint32_t>(width) : 0;
    outcome.height = height > 0 ? static_cast<uint32_t>(height) : 0;
    if (width <= 0 || height <= 0) {
        outcome.failure = PictureFailure::NoSize;
        return result;
    }
    if (PictureTooLarge(outcome.width, outcome.height)) {
        outcome.failure = PictureFailure::TooLarge; // a metafile may claim any physical size
        return result;
    }
    auto memory = OwnedDc(CreateCompatibleDC(screen.get()));
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    auto bitmap = OwnedBitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (memory.empty() || bitmap.empty()) {
        outcome.failure = PictureFailure::NoMemory;
        return result;
    }
    {
        // The inner block ends the drawing before the bitmap is handed over: graphics goes first,
        // then the selection, so no DC holds the bitmap when it leaves.
        Selection selected(memory.get(), bitmap.get());
        gp::GpGraphics* made = nullptr;
        api.createFromHdc(memory.get(), &made);
        Owned<gp::GpGraphics*, decltype(api.deleteGraphics)> graphics(made, api.deleteGraphics);
        if (!graphics.empty()) {
            api.drawImageRectI(graphics.get(), image, 0, 0, width, height);
        }
    }
    result.bitmap = std::move(bitmap);
    result.width = width;
    result.height = height;
    return result;
}

// A picture file read by offset, for the size check; the handle stays the caller's.
class FileSource : public ByteSource {
  public:
    explicit FileSource(HANDLE file) : file_(file) {
        LARGE_INTEGER size = {};
        size_ = GetFileSizeEx(file, &size) && size.QuadPart > 0 ? uint64_t(size.QuadPart) : 0;
    }
    uint64_t Size() const override { return size_; }
    // Returns the bytes really read, which may be fewer than count: the loop stops at the end of
    // the file or on an error, and a failed seek gives 0.
    size_t ReadAt(uint64_t offset, void* out, size_t count) override {
        LARGE_INTEGER at = {};
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) {
            return 0;
        }
        size_t done = 0;
        while (done < count) {
            DWORD got = 0;
            // The cap of 1 MiB also keeps a 64-bit count from being cut by the DWORD cast. For 2.5
            // MiB the requests are 1, 1 and 0.5 MiB if each is filled.
            DWORD ask = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 20));
            if (!ReadFile(file_, static_cast<char*>(out) + done, ask, &got, nullptr) || got == 0) {
                break;
            }
            done += got;
        }
        return done;
    }

  private:
    HANDLE file_;
    uint64_t size_ = 0;
};

// What the file itself claims to be and how large, read before GDI+ decodes (and
// allocates) any of it. The open handle lets others read but not write, so the file
// checked is the file decoded.
bool RefuseByContent(const wchar_t* path, OwnedFile& file, PictureLoad& outcome) {
    // Folders are sorted out first: CreateFileW would fail on one without backup semantics, and
    // the user would be told NotFound instead.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        outcome.failure = PictureFailure::Folder;
        return true;
    }
    file = OwnedFile(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.empty()) {
        outcome.failure = PictureFailure::NotFound;
        outcome.error = GetLastError();
        return true;
    }
    FileSource source(file.get());
    PictureSize claimed = ReadPictureHeaderSize(source);
    outcome.format = claimed.format;
    switch (claimed.status) {
    case PictureSizeStatus::UnknownFormat:
        outcome.failure = PictureFailure::UnknownFormat;
        return true;
    case PictureSizeStatus::Unreadable:
        outcome.failure = PictureFailure::Broken;
        return true;
    case PictureSizeStatus::Known:
        if (PictureTooLarge(claimed.width, claimed.height)) {
            outcome.failure = PictureFailure::TooLarge;
            outcome.width = claimed.width;
            outcome.height = claimed.height;
            return true;
        }
        return false;
    case PictureSizeStatus::Metafile:
        return false; // sized by its physical size once decoded
    }
    return false;
}

} // namespace

FormImage LoadFormImage(const wchar_t* path, PictureLoad* outcome) {
    PictureLoad local;
    PictureLoad& told = outcome != nullptr ? *outcome : local;
    told = PictureLoad{};
    OwnedFile file;
    if (RefuseByContent(path, file, told)) {
        return FormImage{};
    }
    // Set ahead of time, so the exits for a missing library, a missing function and a session that
    // did not start all report it.
    told.failure = PictureFailure::NoGdiplus;
    auto library = OwnedLibrary(LoadLibraryA("gdiplus.dll"));
    GdiplusEntryPoints api = {};
    if (library.empty() || !BindAll(library.get(), api)) {
        return FormImage{};
    }
    // Declared after the library, so GDI+ is shut down before the library goes.
    GdiplusSession gdiplus(api.startup, api.shutdown);
    if (!gdiplus.started()) {
        told.status = static_cast<int>(gdiplus.status());
        return FormImage{};
    }
    gp::GpImage* decoded = nullptr;
    gp::Status status = api.loadImageFromFile(path, &decoded);
    // Declared after the session, so the image is disposed before GDI+ shuts down.
    Owned<gp::GpImage*, decltype(api.disposeImage)> image(decoded, api.disposeImage);
    if (status != gp::Ok || image.empty()) {
        told.failure = PictureFailure::Undecodable;
        told.status = static_cast<int>(status);
        return FormImage{};
    }
    // RenderImage writes a failure only when it meets one, so success has to be set first.
    told.failure = PictureFailure::None;
    return RenderImage(api, image.get(), path, told);
}

// The size goes back to zero with the bitmap, so an emptied image keeps no stale width; BuildForm
// takes a width above 0 as a sign of a picture.
void ReleaseFormImage(FormImage& image) {
    image.bitmap.Reset(nullptr);
    image.width = 0;
    image.height = 0;
}
