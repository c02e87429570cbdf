// Broken and hostile definitions files and pictures through the real main
// window: each gives a clear outcome, and the program goes on undamaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "form/definitions.h"
#include "form/definitions_check.h"
#include "platform/code_page_win32.h"
#include "platform/file_names.h"
#include "form/text_reading.h"
#include "hostile_support.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

const char* const DEFINITIONS_DIALOG = "SELECT MESSAGE FORMS DEFINITION FILE";

// Opens a definitions file through the menu; the warnings it gave come back.
std::vector<std::string> OpenTemplate(const std::string& path) {
    return RunCommandAnswering(CMD_OPEN_DEFINITIONS,
                               [path] { AnswerFileDialog(DEFINITIONS_DIALOG, path); },
                               {PALLIMOR_TITLE});
}

// The form still works: it paints, and a field takes and gives back text.
void ExpectFormStillWorks(const std::string& label) {
    EXPECT_TRUE(RedrawWindow(MainWindowHandle(), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW))
        << label;
    PumpMessages(10);
    EXPECT_TRUE(IsWindow(TheDocument().form.ImagePanel())) << label;
    EXPECT_TRUE(IsWindow(TheDocument().form.StatusBox())) << label;
    if (TheDocument().form.fieldCount() > 0) {
        SetWindowTextA(TheDocument().form.Field(1), "still here");
        EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "still here") << label;
    }
}

std::string Groups(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i % 700) + "," + std::to_string(i % 500) + ",40,12,\r\n";
    }
    return text;
}

using HostileFormTest = ProgramTest;

TEST_F(HostileFormTest, BrokenDefinitionsBuildWhatTheyHoldAndHarmNothing) {
    struct Case {
        std::string label;
        std::string bytes;
    } cases[] = {
        {"random bytes", RandomBytes(1, 3000)},
        {"random bytes, zero bytes included", RandomBytes(2, 200000)},
        {"picture name then random bytes", "general_message.png," + RandomBytes(3, 5000)},
        {"5000 groups", "general_message.png,\r\n" + Groups(5000)},
        {"negative, zero and huge rectangles",
         "general_message.png,-50,-60,100,20, 10,10,0,0, 0,0,0,7, 300,300,-40,-30,"
         "2147483647,2147483647,2147483647,2147483647,"
         "-2147483648,-2147483648,2147483647,2147483647,"
         "99999999999,-99999999999,99999999999,99999999999, 5,5,60000,60000,0,0,0,0"},
        {"only commas", std::string(5000, ',')},
        {"no comma at all", std::string(3000, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        std::string path = workspace.File("Templates\\hostile.defs");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        FormDefinitions expected = ParseDefinitions(ReadCappedText(path).text);

        DWORD start = GetTickCount();
        std::vector<std::string> warnings = OpenTemplate(path);
        DWORD took = GetTickCount() - start;

        // A form with more groups than it can hold says so, so does one whose picture
        // cannot be shown, and so does one with its author's mistakes.
        const bool pictured = expected.imageName == "general_message.png";
        PictureExtent extent;
        extent.known = pictured;
        extent.width = TheDocument().form.Picture().width;
        extent.height = TheDocument().form.Picture().height;
        const bool mistaken =
            FindDefinitionsMistakes(ReadCappedText(path).text, expected, extent).Any();
        size_t problems =
            (expected.fieldsCut ? 1u : 0u) + (pictured ? 0u : 1u) + (mistaken ? 1u : 0u);
        EXPECT_EQ(warnings.size(), problems) << c.label;
        EXPECT_LT(took, 30000u) << c.label;
        EXPECT_EQ(TheDocument().form.fieldCount(), static_cast<int>(expected.fields.size()))
            << c.label;
        EXPECT_LE(TheDocument().form.fieldCount(), MAX_FIELDS) << c.label;
        EXPECT_EQ(ChildrenOf(TheDocument().form.ImagePanel()).size(),
                  static_cast<size_t>(TheDocument().form.fieldCount()))
            << c.label;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.label << ": the file was changed";
        ExpectFormStillWorks(c.label);
    }
    EXPECT_EQ(OpenTemplate(workspace.File("Templates\\Short_note.defs")).size(), 0u);
    EXPECT_EQ(TheDocument().form.fieldCount(), 3);
    EXPECT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
}

TEST_F(HostileFormTest, GroupsBeyondTheFieldLimitAreDroppedWithAWarning) {
    std::string path = workspace.File("Templates\\many.defs");
    WriteFileBytes(path, "general_message.png,\r\n" + Groups(5000));
    std::vector<std::string> warnings = OpenTemplate(path);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("999"), std::string::npos) << warnings[0];
    ASSERT_EQ(TheDocument().form.fieldCount(), MAX_FIELDS);
    // Field 999 is group 999; group 1000 never became a window.
    RECT rect = {};
    GetWindowRect(TheDocument().form.Field(MAX_FIELDS), &rect);
    MapWindowPoints(nullptr, TheDocument().form.ImagePanel(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 999 % 700);
    EXPECT_EQ(rect.top, 999 % 500);
}

TEST_F(HostileFormTest, TenMegabyteDefinitionsAreCutWithAWarningInBoundedMemory) {
    std::string path = workspace.File("Templates\\ten_mb.defs");
    std::string bytes = "general_message.png,\r\n";
    const std::string filler = "12,34,56,78,\r\n";
    while (bytes.size() < 10u * 1024 * 1024) {
        bytes += filler;
    }
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    size_t before = WorkingSetBytes();

    std::vector<std::string> warnings = OpenTemplate(path);

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(std::to_string(TEXT_READ_LIMIT)), std::string::npos) << warnings[0];
    EXPECT_EQ(TheDocument().form.fieldCount(), MAX_FIELDS);
    EXPECT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
    // The reader holds the first megabyte, not the whole file.
    size_t after = WorkingSetBytes();
    EXPECT_LT(after, before + 64u * 1024 * 1024) << before << " -> " << after;
    EXPECT_EQ(ReadFileBytes(path), bytes);
    ExpectFormStillWorks("10 MB");
}

TEST_F(HostileFormTest, UndecodablePicturesGiveAnEmptyFormAndTheProgramGoesOn) {
    std::string realPng = ReadFileBytes(workspace.File("general_message.png"));
    // GDI+ may show the part of a cut PNG it could decode; Wine's refuses it.
    const std::string partlyDecodable = "cut.png";
    ASSERT_GT(realPng.size(), 1000u);
    const char* unreadable = "not a picture this system can read";
    const char* tooLarge = "larger than a form can hold";
    const char* broken = "cannot be read as a";
    const char* notAPicture = "not a kind of picture Pallimor reads";
    struct Case {
        const char* label;
        const char* name;
        std::string bytes;
        const char* told;
    } cases[] = {
        {"truncated PNG", "cut.png", realPng.substr(0, realPng.size() / 2), unreadable},
        {"PNG cut inside its header", "header.png", realPng.substr(0, 20), broken},
        {"text file named .gif", "text.gif", "GIF89a? no, this is text\r\n", broken},
        {"0-byte file", "empty.png", "", notAPicture},
        {"60000 x 60000 PNG", "huge.png", PngBytes(60000, 60000, EmptyZlibStream()), tooLarge},
        {"30000 x 30000 PNG of noise", "noise.png", PngBytes(30000, 30000, RandomBytes(9, 150000)),
         tooLarge},
        {"12000 x 12000 PNG", "big.png", PngBytes(12000, 12000, RandomBytes(10, 4096)), tooLarge},
        {"random bytes named .bmp", "random.bmp", RandomBytes(4, 4096), notAPicture},
        // Decoded at once, but no bitmap can be had at the size they claim.
        {"metafile 60000 pixels square", "large.emf", EnhancedMetafile(60000), tooLarge},
        {"metafile 2 million pixels square", "vast.emf", EnhancedMetafile(2000000), tooLarge},
        // A serial port blocks whoever opens it: never opened.
        {"picture named after a device", "COM1", "", "the name of a device"},
        {"picture named after a device, with an extension", "aux.png", "", "the name of a device"},
    };
    for (const Case& c : cases) {
        std::string picture = workspace.File(std::string("Templates\\") + c.name);
        std::string definitions = workspace.File("Templates\\picture.defs");
        if (!IsDeviceName(c.name, SystemCodePage())) {
            ASSERT_TRUE(WriteFileBytes(picture, c.bytes));
        }
        WriteFileBytes(definitions, std::string(c.name) + ",10,10,200,18,10,40,200,18,0,0,0,0\r\n");
        size_t before = WorkingSetBytes();

        DWORD start = GetTickCount();
        std::vector<std::string> warnings = OpenTemplate(definitions);
        DWORD took = GetTickCount() - start;

        size_t after = WorkingSetBytes();
        EXPECT_LT(took, 30000u) << c.label;
        if (c.name != partlyDecodable || TheDocument().form.Picture().bitmap.get() == nullptr) {
            EXPECT_EQ(TheDocument().form.Picture().bitmap.get(), nullptr) << c.label;
            EXPECT_EQ(TheDocument().form.Picture().width, 0) << c.label;
            ASSERT_EQ(warnings.size(), 1u) << c.label;
            EXPECT_NE(warnings[0].find(c.told), std::string::npos)
                << c.label << ": " << warnings[0];
            EXPECT_NE(warnings[0].find(std::string("\"") + c.name + "\""), std::string::npos)
                << warnings[0];
        }
        EXPECT_EQ(TheDocument().form.fieldCount(), 2) << c.label;
        // Refused by their size before anything large is allocated.
        EXPECT_LT(after, before + 64u * 1024 * 1024)
            << c.label << ": " << before << " -> " << after;
        if (!IsDeviceName(c.name, SystemCodePage())) {
            EXPECT_EQ(ReadFileBytes(picture), c.bytes) << c.label << ": the picture was changed";
        }
        ExpectFormStillWorks(c.label);
    }
    // The same kind of metafile at a size that fits loads: the large ones failed for their size.
    WriteFileBytes(workspace.File("Templates\\small.emf"), EnhancedMetafile(300));
    WriteFileBytes(workspace.File("Templates\\picture.defs"), "small.emf,1,1,50,18,0,0,0,0");
    OpenTemplate(workspace.File("Templates\\picture.defs"));
    ASSERT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
    EXPECT_NEAR(TheDocument().form.Picture().width, 300, 2);

    OpenTemplate(workspace.File("Templates\\Default.defs"));
    EXPECT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
    EXPECT_EQ(TheDocument().form.fieldCount(), 12);
}

} // namespace
