#include "form/form_image_win32.h"

#include <gdiplus.h>

#include <string>

#include "form/image_rules.h"
#include "form/picture_header.h"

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

template <typename Function> bool Bind(HMODULE library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

bool BindAll(HMODULE library, GdiplusEntryPoints& api) {
    return Bind(library, "GdiplusStartup", api.startup) &&
           Bind(library, "GdiplusShutdown", api.shutdown) &&
           Bind(library, "GdipLoadImageFromFile", api.loadImageFromFile) &&
           Bind(library, "GdipGetImageWidth", api.getImageWidth) &&
           Bind(library, "GdipGetImageHeight", api.getImageHeight) &&
           Bind(library, "GdipCreateFromHDC", api.createFromHdc) &&
           Bind(library, "GdipDrawImageRectI", api.drawImageRectI) &&
           Bind(library, "GdipDeleteGraphics", api.deleteGraphics) &&
           Bind(library, "GdipDisposeImage", api.disposeImage) &&
           Bind(library, "GdipGetImageDimension", api.getImageDimension);
}

// Renders a decoded picture into a new screen-compatible bitmap.
FormImage RenderImage(const GdiplusEntryPoints& api, gp::GpImage* image, const wchar_t* path,
                      PictureLoad& outcome) {
    FormImage result;
    HDC screen = GetDC(nullptr);
    INT width = 0;
    INT height = 0;
    if (IsMetafileName(path)) {
        gp::REAL physicalWidth = 0;
        gp::REAL physicalHeight = 0;
        api.getImageDimension(image, &physicalWidth, &physicalHeight);
        width = HimetricToPixels(physicalWidth, GetDeviceCaps(screen, LOGPIXELSX));
        height = HimetricToPixels(physicalHeight, GetDeviceCaps(screen, LOGPIXELSY));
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
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    if (width <= 0 || height <= 0) {
        outcome.failure = PictureFailure::NoSize;
    } else if (PictureTooLarge(outcome.width, outcome.height)) {
        // A metafile may claim any physical size.
        outcome.failure = PictureFailure::TooLarge;
    } else {
        bitmap = CreateCompatibleBitmap(screen, width, height);
        if (bitmap == nullptr) {
            outcome.failure = PictureFailure::NoMemory;
        }
    }
    if (bitmap != nullptr && memory != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        gp::GpGraphics* graphics = nullptr;
        api.createFromHdc(memory, &graphics);
        if (graphics != nullptr) {
            api.drawImageRectI(graphics, image, 0, 0, width, height);
            api.deleteGraphics(graphics);
        }
        SelectObject(memory, previous);
        result.bitmap = bitmap;
        result.width = width;
        result.height = height;
    } else if (bitmap != nullptr) {
        DeleteObject(bitmap);
        outcome.failure = PictureFailure::NoMemory;
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return result;
}

// The size the file's header claims, read before GDI+ decodes (and allocates) it all.
bool RefuseByHeader(const wchar_t* path, PictureLoad& outcome) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        outcome.failure = PictureFailure::NotFound;
        outcome.error = GetLastError();
        return true;
    }
    std::string head(64 * 1024, '\0');
    DWORD got = 0;
    BOOL read = ReadFile(file, &head[0], static_cast<DWORD>(head.size()), &got, nullptr);
    CloseHandle(file);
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
    FormImage result;
    if (RefuseByHeader(path, told)) {
        return result;
    }
    told.failure = PictureFailure::NoGdiplus;
    HMODULE library = LoadLibraryA("gdiplus.dll");
    if (library == nullptr) {
        return result;
    }
    GdiplusEntryPoints api = {};
    if (BindAll(library, api)) {
        gp::GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        input.DebugEventCallback = nullptr;
        input.SuppressBackgroundThread = FALSE;
        input.SuppressExternalCodecs = FALSE;
        ULONG_PTR token = 0;
        gp::Status status = api.startup(&token, &input, nullptr);
        if (status == gp::Ok) {
            gp::GpImage* image = nullptr;
            status = api.loadImageFromFile(path, &image);
            if (status == gp::Ok && image != nullptr) {
                told.failure = PictureFailure::None;
                result = RenderImage(api, image, path, told);
                api.disposeImage(image);
            } else {
                told.failure = PictureFailure::Undecodable;
                told.status = static_cast<int>(status);
            }
            api.shutdown(token);
        } else {
            told.status = static_cast<int>(status);
        }
    }
    FreeLibrary(library);
    return result;
}

void ReleaseFormImage(FormImage& image) {
    if (image.bitmap != nullptr) {
        DeleteObject(image.bitmap);
    }
    image.bitmap = nullptr;
    image.width = 0;
    image.height = 0;
}
