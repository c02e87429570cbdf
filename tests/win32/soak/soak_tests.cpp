// Long runs of the commands that make platform objects: every replaced or
// temporary font, bitmap and device context is gone afterwards, and the
// working set after the last run is where it was after the first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../hostile/hostile_support.h"
#include "app/main_window_win32.h"
#include "app/form_commands_win32.h"
#include "gdi_recorder.h"
#include "output/print_win32.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

// Runs commands over and over in the started program and checks after every run that nothing was
// left behind. Soak empties the recorder, calls a step, pumps messages, takes the record and lets
// Leftovers drop the handles the form still uses and those GDI no longer knows; any others, and
// window DCs not released, fail the run. The working set is compared only between the first run
// and the last. The fixture installs the recorder before it starts the program, so start-up
// already goes through the wrappers.
constexpr double MEGABYTE = 1024.0 * 1024.0;
// Wine's heaps settle in steps; a leak of one capture or picture per run
// would pass this many times over.
constexpr size_t WORKING_SET_MARGIN = 8u * 1024 * 1024;

bool IsLive(HGDIOBJ object) {
    // The form's present fonts and picture are excused. When a later run replaces one, that run's
    // record no longer lists it, so the steps check the old handles themselves.
    return object == TheDocument().form.FieldFont() || object == TheDocument().form.StatusFont() ||
           object == TheDocument().form.Picture().bitmap.get();
}

// Objects made by the program that outlived it although nothing holds them.
std::vector<HGDIOBJ> Leftovers(const GdiRecord& record) {
    std::vector<HGDIOBJ> left;
    for (HGDIOBJ object : record.made) {
        if (!IsLive(object) && GetObjectType(object) != 0) {
            left.push_back(object);
        }
    }
    return left;
}

struct Figures {
    const char* what;
    int runs;
    size_t afterFirst = 0;
    size_t afterLast = 0;
    size_t objectsMade = 0;
    size_t objectsLeft = 0;
};

void Report(const Figures& f) {
    // Both sizes become double before the subtraction; as size_t, a working set that shrank from
    // 50 MB to 48 MB would wrap to a huge number instead of giving -2.0.
    std::printf("soak %-14s %4d runs: working set after the first %7.1f MB, after the last "
                "%7.1f MB (%+.1f MB); %zu objects made, %zu left\n",
                f.what, f.runs, f.afterFirst / MEGABYTE, f.afterLast / MEGABYTE,
                (static_cast<double>(f.afterLast) - static_cast<double>(f.afterFirst)) / MEGABYTE,
                f.objectsMade, f.objectsLeft);
}

// Runs `step` `runs` times and checks what each run leaves behind.
template <typename Step> Figures Soak(const char* what, int runs, Step step) {
    Figures figures{what, runs};
    // Drops what start-up or an earlier loop made, so run 0 answers only for itself.
    TakeGdiRecord();
    for (int i = 0; i < runs; ++i) {
        step(i);
        PumpMessages(1);
        GdiRecord record = TakeGdiRecord();
        figures.objectsMade += record.made.size();
        std::vector<HGDIOBJ> left = Leftovers(record);
        figures.objectsLeft += left.size();
        // The message is evaluated only on failure, so left[0] is read only when the list holds
        // something.
        EXPECT_TRUE(left.empty()) << what << " run " << i << ": " << left.size()
                                  << " objects still alive, first " << left[0];
        EXPECT_EQ(record.windowDcs, 0) << what << " run " << i << ": window DCs not released";
        if (!left.empty() || record.windowDcs != 0) {
            break;
        }
        // The baseline follows a whole run, so what the first use loads or caches is not counted
        // as growth.
        if (i == 0) {
            figures.afterFirst = WorkingSetBytes();
        }
    }
    figures.afterLast = WorkingSetBytes();
    Report(figures);
    // The margin covers the whole loop, not one run: over 199 further runs it allows about 41 KB
    // each, over 19 further prints about 431 KB.
    EXPECT_LT(figures.afterLast, figures.afterFirst + WORKING_SET_MARGIN) << what;
    return figures;
}

class SoakTest : public ProgramTest {
  protected:
    SoakTest() : ProgramTest(false) {}
    void SetUp() override {
        ASSERT_TRUE(InstallGdiRecorder()) << "an import to record was not found";
        StartProgram();
    }
};

TEST_F(SoakTest, RepeatedCommandsLeaveNothingBehind) {
    const std::string forms[] = {workspace.File("Templates\\Default.defs"),
                                 workspace.File("Templates\\Short_note.defs")};
    // Their pictures are named relative to the folder they are in.
    SetCurrentDirectoryA(workspace.File("Templates").c_str());
    Soak("form builds", 200, [&](int i) {
        HBITMAP oldPicture = TheDocument().form.Picture().bitmap.get();
        HFONT oldStatus = TheDocument().form.StatusFont();
        HFONT oldField = TheDocument().form.FieldFont();
        HWND oldPanel = TheDocument().form.ImagePanel();
        BuildFormFromPath(TheDocument(), MainWindowHandle(), forms[i % 2].c_str());
        ApplyDefaultFieldFont(TheDocument().form);
        // A failed ASSERT returns from this lambda only; Soak still checks the record of this run.
        ASSERT_NE(TheDocument().form.Picture().bitmap.get(), nullptr) << "build " << i;
        EXPECT_TRUE(IsDeletedGdiObject(oldPicture) && IsDeletedGdiObject(oldStatus) &&
                    IsDeletedGdiObject(oldField) && !IsWindow(oldPanel))
            << "build " << i;
    });

    Soak("font changes", 200, [](int i) {
        HFONT old = TheDocument().form.FieldFont();
        TheDocument().userFont = LOGFONTA{};
        // Heights go from -8 to -37 and start over, and even runs are bold: run 0 is -8 bold, run
        // 29 is -37 normal, run 30 is -8 bold again. No two neighbouring runs ask for the same
        // font.
        TheDocument().userFont.lfHeight = -(8 + i % 30);
        TheDocument().userFont.lfWeight = i % 2 == 0 ? FW_BOLD : FW_NORMAL;
        lstrcpyA(TheDocument().userFont.lfFaceName, "Tahoma");
        ApplyChosenFieldFont(TheDocument());
        EXPECT_TRUE(IsDeletedGdiObject(old)) << "font change " << i;
        EXPECT_EQ(
            reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.Field(1), WM_GETFONT, 0, 0)),
            TheDocument().form.FieldFont());
    });

    const std::string completed = workspace.File("Completed messages");
    Soak("snapshots", 50, [&](int i) {
        std::string name = completed + "\\soak" + std::to_string(i) + ".gif";
        std::vector<std::string> shown = RunCommandAnswering(
            CMD_SAVE_FORM_IMAGE, [name] { AnswerFileDialog("Save As", name); }, {"Failed"});
        EXPECT_TRUE(shown.empty()) << "snapshot " << i << ": " << shown.front();
        EXPECT_TRUE(FileExists(name)) << name;
        DeleteFileA(name.c_str());
    });

    const std::string output = Environment("PALLIMOR_PRINT_OUTPUT");
    // Without a printer the test ends here, and its result rests on the three loops above.
    if (output.empty()) {
        std::printf("soak prints: skipped, this Wine session has no printer printing to a file "
                    "(scripts/test.sh gives it one)\n");
        return;
    }
    Soak("prints", 20, [&](int i) {
        // Removing the last run's file first makes the FileExists check below speak for this print
        // alone.
        DeleteFileA(output.c_str());
        int printed = -1;
        {
            // The driver has to exist before the call, because the print dialog holds up this
            // thread until it is answered.
            DialogDriver driver([] {
                HWND dialog = WaitForOwnWindow("Print");
                if (dialog != nullptr) {
                    PressButton(dialog, IDOK);
                }
            });
            printed = PrintFormCommand(TheDocument().form, MainWindowHandle());
        }
        EXPECT_EQ(printed, 1) << "print " << i;
        EXPECT_TRUE(FileExists(output)) << "print " << i;
        EXPECT_EQ(PrintPixelBytesHeld(), 0u) << "print " << i << " kept its pixels";
    });
}

} // namespace
