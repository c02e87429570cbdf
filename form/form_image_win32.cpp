#include "form/form_image_win32.h"

#include <gdiplus.h>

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
    auto memory = OwnDc(CreateCompatibleDC(screen.get()));
    auto bitmap = OwnGdiObject(CreateCompatibleBitmap(screen.get(), width, height));
    if (memory.empty() || bitmap.empty()) {
        outcome.failure = PictureFailure::NoMemory;
        return result;
    }
    {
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

// The size the file's header claims, read before GDI+ decodes (and allocates) it all.
bool RefuseByHeader(const wchar_t* path, PictureLoad& outcome) {
    auto file = OwnFile(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.empty()) {
        outcome.failure = PictureFailure::NotFound;
        outcome.error = GetLastError();
        return true;
    }
    std::string head(64 * 1024, '\0');
    DWORD got = 0;
    BOOL read = ReadFile(file.get(), &head[0], static_cast<DWORD>(head.size()), &got, nullptr);
    head.resize(read ? got : 0);
    PictureSize claimed = ReadPictureHeaderSize(head);
    if (claimed.known && PictureTooLarge(claimed.width, claimed.height)) {
        outcome.failure = PictureFailure::TooLarge;
        outcome.width = claimed.width;
        outcome.height = claimed.height;
        return true;
    }
    return false;
}

} // namespace

FormImage LoadFormImage(const wchar_t* path, PictureLoad* outcome) {
    PictureLoad local;
    PictureLoad& told = outcome != nullptr ? *outcome : local;
    told = PictureLoad{};
    if (RefuseByHeader(path, told)) {
        return FormImage{};
    }
    told.failure = PictureFailure::NoGdiplus;
    auto library = OwnLibrary(LoadLibraryA("gdiplus.dll"));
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
    Owned<gp::GpImage*, decltype(api.disposeImage)> image(decoded, api.disposeImage);
    if (status != gp::Ok || image.empty()) {
        told.failure = PictureFailure::Undecodable;
        told.status = static_cast<int>(status);
        return FormImage{};
    }
    told.failure = PictureFailure::None;
    return RenderImage(api, image.get(), path, told);
}

void ReleaseFormImage(FormImage& image) {
    image.bitmap.Reset(nullptr);
    image.width = 0;
    image.height = 0;
}
