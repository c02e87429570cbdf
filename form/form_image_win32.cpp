#include "form/form_image_win32.h"

#include <gdiplus.h>

#include <string>

#include "form/image_rules.h"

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
FormImage RenderImage(const GdiplusEntryPoints& api, gp::GpImage* image, const wchar_t* path) {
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
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    if (width > 0 && height > 0) {
        bitmap = CreateCompatibleBitmap(screen, width, height);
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
    }
    if (memory != nullptr) {
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return result;
}

} // namespace

FormImage LoadFormImage(const wchar_t* path) {
    FormImage result;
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
        if (api.startup(&token, &input, nullptr) == gp::Ok) {
            gp::GpImage* image = nullptr;
            if (api.loadImageFromFile(path, &image) == gp::Ok && image != nullptr) {
                result = RenderImage(api, image, path);
                api.disposeImage(image);
            }
            api.shutdown(token);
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
