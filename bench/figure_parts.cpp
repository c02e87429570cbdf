// Where the time goes: the parts of start-up, a build, a message and a snapshot, one at a time.
#include "figure_common.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win32.h"
#include "app/form_commands_win32.h"
#include "form/definitions.h"
#include "form/form_image_win32.h"
#include "form/form_win32.h"
#include "form/text_reading.h"
#include "message/message_text.h"
#include "output/capture_win32.h"
#include "output/snapshot_win32.h"
#include "platform/safe_file_win32.h"
#include "test_support_win32.h"

namespace {

namespace gpx = Gdiplus::DllExports;

template <typename Work> void TimePart(const char* name, int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        double took = work();
        if (i > 0) {
            times.push_back(took);
        }
    }
    PrintResult(name, times);
}

template <typename Work> double Timed(Work work) {
    double start = NowMs();
    work();
    return NowMs() - start;
}

// The A4 form's field rectangles.
std::vector<FieldRect> A4Fields() {
    return ParseDefinitions(ReadCappedText(A4_DEFINITIONS).text).fields;
}

// A picture of one pixel, so a build times the program's windows and not a decoder.
FormImage TinyPicture() {
    FormImage picture;
    HDC screen = GetDC(nullptr);
    picture.bitmap.Reset(CreateCompatibleBitmap(screen, 1, 1));
    ReleaseDC(nullptr, screen);
    picture.width = picture.height = 1;
    return picture;
}

// Where the time of start-up, a build, a message and a snapshot goes.
void BenchParts(int runs, int width, int height) {
    MakeA4Picture();
    const auto openAndClose = [] {
        MainWindow program(GetModuleHandleA(nullptr));
        double took = Timed([&program] { program.Open(); });
        DestroyWindow(program.Handle());
        Pump();
        return took;
    };
    openAndClose(); // the class is registered once per process, as in a run
    TimePart("part-start-main-window", runs, openAndClose);
    TimePart("part-start-sample-picture", runs, [] {
        FormImage image;
        double took = Timed([&image] { image = LoadFormImage(L"general_message.png"); });
        ReleaseFormImage(image);
        return took;
    });
    TimePart("part-gdiplus-start-stop", runs, [] {
        return Timed([] {
            HMODULE library = LoadLibraryA("gdiplus.dll");
            { GdiplusRunning once; }
            FreeLibrary(library);
        });
    });

    HWND window = StartMainWindow();
    TimePart("part-build-read-parse", runs,
             [] { return Timed([] { ParseDefinitions(ReadCappedText(A4_DEFINITIONS).text); }); });
    TimePart("part-build-picture", runs, [] {
        FormImage image;
        double took = Timed([&image] { image = LoadFormImage(L"a4_form.png"); });
        ReleaseFormImage(image);
        return took;
    });
    BuildFormFromPath(TheDocument(), window, A4_DEFINITIONS);
    ApplyDefaultFieldFont(TheDocument().form);
    TimePart("part-build-field-font", runs,
             [] { return Timed([] { ApplyDefaultFieldFont(TheDocument().form); }); });
    const std::vector<FieldRect> fields = A4Fields();
    TimePart("part-build-100-fields", runs, [window, &fields] {
        Form form;
        double took = Timed([&] { form.Build(window, fields, TinyPicture); });
        form.Release();
        return took;
    });
    TimePart("part-build-move-100-fields", runs, [window, &fields] {
        Form form;
        form.Build(window, fields, TinyPicture);
        double took = Timed([&form] {
            for (int k = 1; k <= form.fieldCount(); ++k) {
                MoveWindow(form.Field(k), 20, 12 + k * 31, 880, 44, TRUE);
            }
        });
        form.Release();
        return took;
    });
    TimePart("part-build-destroy-100-fields", runs, [window, &fields] {
        Form form;
        form.Build(window, fields, TinyPicture);
        return Timed([&form] { form.Release(); });
    });

    const std::string bytes = EncodeMessageFile("Default.defs", MessageTexts());
    const std::wstring target = L"Outgoing\\parts.plr";
    TimePart("part-save-write-replacing", runs,
             [&] { return Timed([&] { WriteFileReplacing(target, bytes); }); });
    TimePart("part-open-read", runs,
             [] { return Timed([] { ReadCappedText("Outgoing\\parts.plr"); }); });
    const std::string text = ReadCappedText("Outgoing\\parts.plr").text;
    TimePart("part-open-parse", runs,
             [&text] { return Timed([&text] { ParseMessageText(text); }); });

    // The snapshot's parts on the sample form, as the snapshot benchmark takes it: with the A4
    // form still up they would time the whole A4 form drawn off screen.
    BuildFormFromPath(TheDocument(), window, "Default.defs");
    ApplyDefaultFieldFont(TheDocument().form);
    if (width > 0) {
        SizeClientArea(window, width, height);
    }
    TimePart("part-gif-dialog-close", runs, [] {
        wchar_t name[GIF_NAME_BUFFER] = {};
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, folder);
        std::string path = TheDocument().workspace.completed + "\\dialog.gif";
        std::atomic<double> confirmed{-1};
        std::thread driver([&confirmed, path] { confirmed = AnswerSaveDialog(path); });
        AskGifName(MainWindowHandle(), TheDocument().workspace.completed, name);
        double end = NowMs();
        driver.join();
        SetCurrentDirectoryA(folder);
        return end - confirmed;
    });
    TimePart("part-gif-redraw", runs, [window] {
        InvalidateRect(window, nullptr, TRUE);
        return Timed(
            [window] { RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); });
    });
    TimePart("part-gif-gdiplus-start-stop", runs,
             [] { return Timed([] { GdiplusRunning once; }); });
    GdiplusRunning gdiplus;
    TimePart("part-gif-capture", runs, [window] {
        GdiplusBitmap picture;
        ClientCapture copy;
        return Timed([&] { CaptureForGif(TheDocument().form, window, copy, picture); });
    });
    GdiplusBitmap picture;
    ClientCapture copy;
    CaptureForGif(TheDocument().form, window, copy, picture);
    UINT w = 0;
    UINT h = 0;
    gpx::GdipGetImageWidth(picture.get(), &w);
    gpx::GdipGetImageHeight(picture.get(), &h);
    GdiplusBitmap indexed;
    TimePart("part-gif-palette", runs, [&] {
        indexed.Reset(nullptr);
        return Timed([&] { ReduceColours(picture.get(), indexed); });
    });
    std::printf("INFO capture %ux%u reduced to an 8-bit palette\n", w, h);
    CLSID gif = {};
    EncoderFor(L"image/gif", &gif);
    TimePart("part-gif-encode", runs, [&] {
        std::string failure;
        return Timed([&] { EncodeGif(indexed.get(), gif, failure); });
    });
}

} // namespace

void PartsFigure(const FigureArgs& args) {
    BenchParts(args.runs, args.width, args.height);
}
