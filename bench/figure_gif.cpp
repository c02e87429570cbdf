// The GIF snapshot command against BitBlt, a fixed palette and GDI+'s GIF encoder.
#include "figure_common.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "output/snapshot_win32.h"

namespace {

namespace gp = Gdiplus;
namespace gpx = Gdiplus::DllExports;

// The client area copied with BitBlt into a GDI+ bitmap.
gp::GpBitmap* CaptureWithGdiplus(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    gp::GpBitmap* picture = nullptr;
    gpx::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &picture);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return picture;
}

std::vector<uint32_t> PixelsOf(gp::GpBitmap* picture, UINT& width, UINT& height) {
    gpx::GdipGetImageWidth(picture, &width);
    gpx::GdipGetImageHeight(picture, &height);
    gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    gp::BitmapData data = {};
    gpx::GdipBitmapLockBits(picture, &all, gp::ImageLockModeRead, PixelFormat32bppRGB, &data);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    static_cast<const unsigned char*>(data.Scan0) +
                        static_cast<ptrdiff_t>(y) * data.Stride,
                    width * sizeof(uint32_t));
    }
    gpx::GdipBitmapUnlockBits(picture, &data);
    return pixels;
}

// An 8-bit GIF through GDI+ from indices and a palette.
void SaveIndexedGif(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colours,
                    UINT width, UINT height, const std::wstring& path) {
    gp::GpBitmap* indexed = nullptr;
    gpx::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                   PixelFormat8bppIndexed, nullptr, &indexed);
    gp::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    gp::BitmapData data = {};
    gpx::GdipBitmapLockBits(indexed, &all, gp::ImageLockModeWrite, PixelFormat8bppIndexed, &data);
    for (UINT y = 0; y < height; ++y) {
        std::memcpy(static_cast<unsigned char*>(data.Scan0) +
                        static_cast<ptrdiff_t>(y) * data.Stride,
                    &indices[static_cast<size_t>(y) * width], width);
    }
    gpx::GdipBitmapUnlockBits(indexed, &data);
    std::vector<unsigned char> block(sizeof(gp::ColorPalette) + 256 * sizeof(gp::ARGB));
    auto* palette = reinterpret_cast<gp::ColorPalette*>(block.data());
    palette->Count = static_cast<UINT>(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        palette->Entries[i] = 0xFF000000u | colours[i];
    }
    gpx::GdipSetImagePalette(indexed, palette);
    CLSID gif = {};
    EncoderFor(L"image/gif", &gif);
    gpx::GdipSaveImageToFile(indexed, path.c_str(), &gif, nullptr);
    gpx::GdipDisposeImage(indexed);
}

// The snapshot's floor: capture, the cheapest colour reduction there is (3
// bits of red and green, 2 of blue) and GDI+'s GIF encoder. Wine's encoder
// writes nothing useful from a true-colour bitmap, so an 8-bit one it must be.
void SaveGifFloor(HWND window, const std::wstring& path) {
    gp::GpBitmap* picture = CaptureWithGdiplus(window);
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> pixels = PixelsOf(picture, width, height);
    gpx::GdipDisposeImage(picture);
    std::vector<uint8_t> indices(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t p = pixels[i];
        indices[i] =
            static_cast<uint8_t>(((p >> 16) & 0xE0) | ((p >> 11) & 0x1C) | ((p >> 6) & 0x03));
    }
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) {
        colours[i] = ((i & 0xE0) << 16) | ((i & 0x1C) << 11) | ((i & 0x03) << 6);
    }
    SaveIndexedGif(indices, colours, width, height, path);
}

void BenchGif(int runs, int width, int height, bool floor) {
    HWND window = StartMainWindow();
    if (width > 0) {
        SizeClientArea(window, width, height);
    }
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k),
                       ("Typed text in field " + std::to_string(k)).c_str());
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client = {};
    GetClientRect(window, &client);
    std::vector<double> times;
    GdiplusRunning* running = floor ? new GdiplusRunning : nullptr;
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    for (int i = 0; i <= runs; ++i) {
        std::string name = std::string(folder) + "\\Completed messages\\bench" + std::to_string(i) +
                           (floor ? "-floor" : "") + ".gif";
        DeleteFileA(name.c_str());
        double took = 0;
        if (floor) {
            double start = NowMs();
            SaveGifFloor(window, std::wstring(name.begin(), name.end()));
            took = NowMs() - start;
        } else {
            std::atomic<double> confirmed{-1};
            std::thread driver([&confirmed, name] { confirmed = AnswerSaveDialog(name); });
            SaveFormImageCommand(TheDocument().form, window, TheDocument().workspace.completed);
            double end = NowMs();
            driver.join();
            took = end - confirmed;
        }
        if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::fprintf(stderr, "gif: %s was not written\n", name.c_str());
            std::exit(1);
        }
        DeleteFileA(name.c_str());
        Pump();
        if (i > 0) {
            times.push_back(took);
        }
    }
    delete running;
    std::string label = std::string(floor ? "gif-floor-" : "gif-") + std::to_string(client.right) +
                        "x" + std::to_string(client.bottom);
    PrintResult(
        label, times,
        Extra("bitmap_mb", Megabytes(static_cast<size_t>(client.right) * client.bottom * 4)));
}

} // namespace

void GifFigure(const FigureArgs& args) {
    BenchGif(args.runs, args.width, args.height, false);
}
void GifFloorFigure(const FigureArgs& args) {
    BenchGif(args.runs, args.width, args.height, true);
}
