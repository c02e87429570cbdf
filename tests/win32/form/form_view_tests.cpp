// The form on screen: start-up, switching forms, pictures, fonts, clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "platform/text_win32.h"
#include "form/definitions.h"
#include "form/form_image_win32.h"
#include "app/form_commands_win32.h"
#include "form/text_reading.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

// Definitions text for `count` fields 20 px apart on `picture`.
std::string DefinitionsFor(const std::string& picture, int count) {
    std::string text = picture + ",\r\n";
    for (int i = 0; i < count; ++i) {
        // Field i starts at y = 10 + 22 * i, so three fields stand at 10, 32 and 54, each 18 px
        // high and 200 px wide.
        text += "10," + std::to_string(10 + 22 * i) + ",200,18,\r\n";
    }
    // The closing group of zeros adds no field of its own: asking for 10 gives a form of 10 boxes.
    return text + "0,0,0,0\r\n";
}

class FormViewTest : public ProgramTest {
  protected:
    // Passing false leaves the start to each test, which can first write, delete or replace files
    // in the workspace and then call StartProgram.
    FormViewTest() : ProgramTest(false) {}
};

TEST_F(FormViewTest, StartUpBuildsTheDefaultFormAndWorkspace) {
    // The expected places come from the same file through the program's own parser, so this test
    // checks how the form is built and not how the text is parsed. The relative name works because
    // the workspace is the current folder.
    FormDefinitions expected = ParseDefinitions(ReadCappedText("Default.defs").text);
    // Keeps the loop over the fields from passing on a nearly empty form.
    ASSERT_GE(expected.fields.size(), 8u);
    StartProgram();

    for (const char* folder : {"Templates", "Incoming", "Outgoing", "Completed messages"}) {
        DWORD attributes = GetFileAttributesA(workspace.File(folder).c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also be
        // found for a folder that does not exist.
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << folder;
    }
    // The base path ends in a backslash, the folders below it do not; code that joins file names
    // to either has to keep to that.
    EXPECT_EQ(TheDocument().workspace.base, workspace.path + "\\");
    EXPECT_EQ(TheDocument().workspace.templates, workspace.path + "\\Templates");
    EXPECT_EQ(WideFromAnsi(TheDocument().workspace.completed).size(),
              TheDocument().workspace.completed.size());
    EXPECT_EQ(TheDocument().definitionsPath, "Default.defs");

    ASSERT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
    // The panel takes exactly the picture's size, so field positions read from the file are pixels
    // of the picture.
    SIZE panel = WindowSize(TheDocument().form.ImagePanel());
    EXPECT_EQ(panel.cx, TheDocument().form.Picture().width);
    EXPECT_EQ(panel.cy, TheDocument().form.Picture().height);

    ASSERT_EQ(TheDocument().form.fieldCount(), static_cast<int>(expected.fields.size()));
    const LONG fieldStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE;
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        HWND field = TheDocument().form.Field(k);
        const FieldRect& rect = expected.fields[static_cast<size_t>(k - 1)];
        EXPECT_EQ(GetParent(field), TheDocument().form.ImagePanel());
        POINT at = PositionInParent(field);
        SIZE size = WindowSize(field);
        EXPECT_EQ(at.x, rect.x) << "field " << k;
        EXPECT_EQ(at.y, rect.y) << "field " << k;
        EXPECT_EQ(size.cx, rect.width) << "field " << k;
        EXPECT_EQ(size.cy, rect.height) << "field " << k;
        // The mask leaves out the bits 0x1000 to 0x8000, ES_WANTRETURN and ES_NUMBER among them,
        // so those are not checked. All other bits must match, so an added border, scroll bar or
        // ES_AUTOVSCROLL would fail here.
        EXPECT_EQ(GetWindowLongA(field, GWL_STYLE) & 0xFFFF0FFF, fieldStyle) << "field " << k;
        EXPECT_EQ(GetWindowLongA(field, GWL_EXSTYLE), 0);
        EXPECT_EQ(GetDlgCtrlID(field), k) << "field " << k; // how Tab finds the next one
    }

    // At the bottom right of the client area the menu leaves, so it can be seen.
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    POINT status = PositionInParent(TheDocument().form.StatusBox());
    EXPECT_EQ(GetParent(TheDocument().form.StatusBox()), MainWindowHandle());
    // The box is 400 wide and 18 high, so 30 px stay free to its right and 2 px below it.
    EXPECT_EQ(status.x, client.right - 430);
    EXPECT_EQ(status.y, client.bottom - 20);
    EXPECT_EQ(WindowSize(TheDocument().form.StatusBox()).cx, 400);
    EXPECT_EQ(WindowSize(TheDocument().form.StatusBox()).cy, 18);
    EXPECT_EQ(GetWindowLongA(TheDocument().form.StatusBox(), GWL_STYLE) & ES_RIGHT, ES_RIGHT);

    // Every field and the status box carry the small font, each its own object.
    ASSERT_NE(TheDocument().form.FieldFont(), nullptr);
    // WM_GETFONT returns the handle the control really draws with, which shows that the font was
    // handed to the box and not just made.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.Field(1), WM_GETFONT, 0, 0)),
              TheDocument().form.FieldFont());
    EXPECT_EQ(
        reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.StatusBox(), WM_GETFONT, 0, 0)),
        TheDocument().form.StatusFont());
    EXPECT_NE(TheDocument().form.StatusFont(), TheDocument().form.FieldFont());
    LOGFONTA font = {};
    // Gives back the values the font was made with, not those of the face the system chose for it.
    // A positive lfHeight is the height of the whole character cell.
    GetObjectA(TheDocument().form.FieldFont(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWidth, 6);
    EXPECT_EQ(font.lfWeight, 2);

    char title[64] = {};
    GetWindowTextA(MainWindowHandle(), title, sizeof title);
    EXPECT_STREQ(title, PALLIMOR_TITLE);
    EXPECT_NE(GetMenu(MainWindowHandle()), nullptr);
}

TEST_F(FormViewTest, MissingDefaultDefinitionsIsToldAndGivesAnEmptyFormWithStatusBox) {
    DeleteFileA("Default.defs");
    std::vector<std::string> told = StartProgramAnswering();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"Default.defs\" could not be opened in the folder\n\n" +
                           workspace.path + "\n"),
              std::string::npos)
        << told[0];
    // A start without definitions still leaves a usable window: no fields and no picture, but a
    // status box, and the path that was tried stays on record.
    EXPECT_EQ(TheDocument().form.fieldCount(), 0);
    EXPECT_NE(TheDocument().form.StatusBox(), nullptr);
    EXPECT_TRUE(IsWindow(TheDocument().form.StatusBox()));
    EXPECT_EQ(TheDocument().form.Picture().bitmap.get(), nullptr);
    EXPECT_EQ(TheDocument().definitionsPath, "Default.defs");
    // The second half needs a fresh start in the same workspace, this time with a folder standing
    // where the file was.
    StopProgram();

    // A folder of that name cannot be read either, and is told as such.
    ASSERT_TRUE(CreateDirectoryA("Default.defs", nullptr));
    told = StartProgramAnswering();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("It is a folder, not a file"), std::string::npos) << told[0];
    EXPECT_EQ(TheDocument().form.fieldCount(), 0);
}

TEST_F(FormViewTest, UnreadableDefinitionsAfterTheDialogIsTold) {
    StartProgram();
    const std::string path = workspace.File("Templates\\Short_note.defs");
    // Held open without sharing: the dialog still lists it, but it cannot be read.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError() << " " << path;
    std::vector<std::string> told = RunCommandAnswering(
        CMD_OPEN_DEFINITIONS,
        [path] { AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE", path); },
        {PALLIMOR_TITLE});
    // Released only after the command has run, since the file must stay locked for as long as the
    // program tries to read it.
    CloseHandle(held);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("\"" + path + "\" could not be opened in the folder\n\n" +
                           workspace.File("Templates") + "\n"),
              std::string::npos)
        << told[0];
    // The earlier form is not kept when the chosen file cannot be read: the form is now empty, and
    // the document names the new path.
    EXPECT_EQ(TheDocument().form.fieldCount(), 0);
    EXPECT_EQ(TheDocument().definitionsPath, path);
}

TEST_F(FormViewTest, ExistingFoldersChangeNothing) {
    StartProgram();
    StopProgram();
    // The first start made the folders; this one finds them there and must still come up with its
    // fields.
    StartProgram();
    EXPECT_TRUE(FileExists(workspace.File("Outgoing")));
    EXPECT_GT(TheDocument().form.fieldCount(), 0);
}

TEST_F(FormViewTest, OpeningASmallerTemplateLeavesOnlyItsBoxes) {
    WriteFileBytes("Templates\\plain.bmp", BmpBytes(400, 300));
    WriteFileBytes("Templates\\ten.defs", DefinitionsFor("plain.bmp", 10));
    WriteFileBytes("Templates\\three.defs", DefinitionsFor("plain.bmp", 3));
    StartProgram();

    // The larger form comes first, so that boxes left over from it would show in the counts after
    // the smaller one.
    OpenTemplate(workspace.File("Templates\\ten.defs"));
    EXPECT_EQ(TheDocument().form.fieldCount(), 10);
    // Counted among the panel's real child windows as well as by the form, so a box the form no
    // longer knows of would still be noticed.
    EXPECT_EQ(ChildrenOf(TheDocument().form.ImagePanel()).size(), 10u);

    OpenTemplate(workspace.File("Templates\\three.defs"));
    EXPECT_EQ(TheDocument().form.fieldCount(), 3);
    EXPECT_EQ(ChildrenOf(TheDocument().form.ImagePanel()).size(), 3u);
    EXPECT_EQ(TheDocument().definitionsPath, workspace.File("Templates\\three.defs"));
    // The relative picture name was found beside the definitions file.
    EXPECT_EQ(TheDocument().form.Picture().width, 400);
    EXPECT_EQ(TheDocument().form.Picture().height, 300);
    // Only one panel and one status box remain on the main window.
    EXPECT_EQ(ChildrenOf(MainWindowHandle()).size(), 2u);
}

TEST_F(FormViewTest, CancelledTemplateDialogKeepsFormAndChosenFont) {
    StartProgram();
    SetWindowTextA(TheDocument().form.Field(1), "kept text");
    // The handle is kept to tell later whether the form was rebuilt: a new build makes a new
    // panel.
    HWND panel = TheDocument().form.ImagePanel();
    std::string path = TheDocument().definitionsPath;

    // The font dialog is modal and RunCommand stays inside it until it closes, so whoever answers
    // it has to be set going before the command. Join then waits until the answering is done.
    DialogDriver chooseFont([] {
        HWND dialog = WaitForOwnWindow("Font");
        if (dialog != nullptr) {
            PressButton(dialog, IDOK);
        }
    });
    RunCommand(CMD_FONT);
    chooseFont.Join();
    // Taken after OK was pressed: this is the font that cancelling the next dialog must leave in
    // place, not the default one.
    HFONT userFont = TheDocument().form.FieldFont();

    DialogDriver cancel([] { CancelDialog("SELECT MESSAGE FORMS DEFINITION FILE"); });
    RunCommand(CMD_OPEN_DEFINITIONS);
    cancel.Join();

    EXPECT_EQ(TheDocument().form.ImagePanel(), panel);
    EXPECT_EQ(TheDocument().definitionsPath, path);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "kept text");
    EXPECT_EQ(TheDocument().form.FieldFont(), userFont);
    // The form's record and the box itself are compared separately, as either could change without
    // the other.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.Field(1), WM_GETFONT, 0, 0)),
              userFont);
}

TEST_F(FormViewTest, ConfirmedFontChangesFieldsButNotStatusBox) {
    StartProgram();
    HFONT before = TheDocument().form.FieldFont();
    HFONT status = TheDocument().form.StatusFont();
    DialogDriver driver([] {
        HWND dialog = WaitForOwnWindow("Font");
        ASSERT_NE(dialog, nullptr);
        // The size control is a combo box, so the text goes into the edit control inside it.
        HWND size = FindWindowExA(GetDlgItem(dialog, 1138), nullptr, "Edit", nullptr);
        SendMessageA(size, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("20"));
        PressButton(dialog, IDOK);
    });
    RunCommand(CMD_FONT);
    driver.Join();

    EXPECT_NE(TheDocument().form.FieldFont(), before);
    // The replaced font must be freed too, or each confirmed choice would leave one more GDI
    // object behind.
    EXPECT_TRUE(IsDeletedGdiObject(before));
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        EXPECT_EQ(
            reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.Field(k), WM_GETFONT, 0, 0)),
            TheDocument().form.FieldFont());
    }
    // The status box has a font object of its own, so neither the new choice nor the freeing of
    // the old field font may touch it.
    EXPECT_EQ(
        reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.StatusBox(), WM_GETFONT, 0, 0)),
        status);
    EXPECT_FALSE(IsDeletedGdiObject(status));
    LOGFONTA chosen = {};
    GetObjectA(TheDocument().form.FieldFont(), sizeof chosen, &chosen);
    EXPECT_EQ(chosen.lfHeight, TheDocument().userFont.lfHeight);
    // Without this the comparison above would also hold if the typed size had been ignored and the
    // default height of 12 kept.
    EXPECT_NE(chosen.lfHeight, 12);
}

TEST_F(FormViewTest, FontDialogOpensOnTheFieldsFont) {
    StartProgram();
    // The face the system gave the fields' font, which may name none itself.
    char fields[LF_FACESIZE] = {};
    HDC screen = GetDC(nullptr);
    // GetTextFaceA answers for the font selected into a device context, so the field font is
    // selected for the question and the former object put back before the context is released.
    HGDIOBJ old = SelectObject(screen, TheDocument().form.FieldFont());
    GetTextFaceA(screen, LF_FACESIZE, fields);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // An empty name here could match an empty face box at the end and let the test pass with
    // nothing compared.
    ASSERT_NE(fields[0], '\0');
    // Filled in by the driver and read only after Join, when the driver has finished with it.
    std::string face;
    DialogDriver driver([&face] {
        HWND dialog = WaitForOwnWindow("Font");
        ASSERT_NE(dialog, nullptr);
        face = ControlText(GetDlgItem(dialog, 1136)); // the face name box
        CancelDialog("Font");
    });
    RunCommand(CMD_FONT);
    driver.Join();
    EXPECT_EQ(face, fields);
}

TEST_F(FormViewTest, CancelledFontDialogChangesNothing) {
    StartProgram();
    HFONT before = TheDocument().form.FieldFont();
    DialogDriver driver([] { CancelDialog("Font"); });
    RunCommand(CMD_FONT);
    driver.Join();
    EXPECT_EQ(TheDocument().form.FieldFont(), before);
    // The comparison above is not enough, because the handle of a deleted font would still be
    // equal.
    EXPECT_FALSE(IsDeletedGdiObject(before));
}

TEST_F(FormViewTest, ClearFormEmptiesFieldsAndStatusBox) {
    StartProgram();
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        SetWindowTextA(TheDocument().form.Field(k), "text");
    }
    SetWindowTextA(TheDocument().form.StatusBox(), "msg.txt");
    // The same panel must be there afterwards: clearing empties the boxes in place and does not
    // build the form again.
    HWND panel = TheDocument().form.ImagePanel();
    RunCommand(CMD_CLEAR_FORM);
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        EXPECT_EQ(ControlText(TheDocument().form.Field(k)), "") << "field " << k;
    }
    EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "");
    EXPECT_EQ(TheDocument().form.ImagePanel(), panel);
}

TEST_F(FormViewTest, DefinitionsLongerThanTheReadLimitAreBuiltWithOneWarning) {
    std::string path = workspace.File("Templates\\huge.defs");
    WriteFileBytes(workspace.File("Templates\\plain.bmp"), BmpBytes(300, 200));
    // The spaces alone fill the read limit, so the file exceeds it by the length of the
    // definitions. All four fields stand at the front, so what is cut off is only padding.
    WriteFileBytes(path, DefinitionsFor("plain.bmp", 4) + std::string(TEXT_READ_LIMIT, ' '));
    StartProgram();
    std::string warning;
    // One driver answers both windows in the order they appear: first the file dialog, then the
    // warning that follows the reading.
    DialogDriver driver([&] {
        AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE", path);
        warning = AnswerMessageBox(PALLIMOR_TITLE);
    });
    RunCommand(CMD_OPEN_DEFINITIONS);
    driver.Join();
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_EQ(TheDocument().form.fieldCount(), 4);
    EXPECT_EQ(TheDocument().form.Picture().width, 300);
}

TEST_F(FormViewTest, UnusablePicturesGiveAnEmptyImageAndSaySo) {
    // With 300 characters the name alone is past MAX_PATH, which is 260, whatever folder stands in
    // front of it.
    std::string longName(300, 'p');
    // A PNG whose size is plain but that holds no picture data: only the decoder can tell.
    const std::string noData =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29) +
        std::string(4, '\0') + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    // What the loop puts at the picture's path before the form is built; the missing, the overlong
    // and the device name get nothing.
    enum Made { Nothing, AFile, AFolder };
    struct Case {
        const char* file;
        std::string picture;
        Made made;
        std::string content;
        // A part of the one message expected, enough to tell the reasons apart.
        std::string told;
    } cases[] = {
        {"missing.defs", "nowhere.png", Nothing, "", SystemErrorText(ERROR_FILE_NOT_FOUND)},
        {"text.defs", "text.gif", AFile, "this is not a picture\r\n",
         "not a kind of picture Pallimor reads"},
        {"empty.defs", "empty.png", AFile, "", "not a kind of picture Pallimor reads"},
        {"cut.defs", "cut.gif", AFile, "GIF89a\x10", "cannot be read as a GIF file"},
        {"nodata.defs", "nodata.png", AFile, noData, "not a picture this system can read"},
        {"folder.defs", "folder.png", AFolder, "", "It is a folder, not a file"},
        {"long.defs", longName + ".bmp", Nothing, "", "longer than a path may be"},
        {"device.defs", "COM1.png", Nothing, "", "the name of a device"},
    };
    StartProgram();
    // The plain bitmap of the case before. Null on the first pass, as the form built at start-up
    // is not one of the cases.
    HBITMAP previousBlank = nullptr;
    for (const Case& c : cases) {
        if (c.made == AFile) {
            WriteFileBytes(workspace.File("Templates\\" + c.picture), c.content);
        } else if (c.made == AFolder) {
            CreateDirectoryA(workspace.File("Templates\\" + c.picture).c_str(), nullptr);
        }
        const std::string definitions = workspace.File(std::string("Templates\\") + c.file);
        WriteFileBytes(definitions, DefinitionsFor(c.picture, 2));
        std::vector<std::string> told = RunCommandAnswering(
            CMD_OPEN_DEFINITIONS,
            [definitions] {
                AnswerFileDialog("SELECT MESSAGE FORMS DEFINITION FILE", definitions);
            },
            {PALLIMOR_TITLE});
        EXPECT_EQ(TheDocument().form.Picture().bitmap.get(), nullptr) << c.file;
        EXPECT_EQ(TheDocument().form.Picture().width, 0) << c.file;
        EXPECT_EQ(TheDocument().form.fieldCount(), 2) << c.file;
        // The fields stay where they can be seen and filled in, over a plain panel.
        EXPECT_NE(TheDocument().form.StandIn(), nullptr) << c.file;
        if (previousBlank != nullptr) {
            EXPECT_TRUE(IsDeletedGdiObject(previousBlank)) << c.file << ": the last one was kept";
        }
        // Renewed only after the check above, so each pass asks about the bitmap that its own
        // build had to free.
        previousBlank = TheDocument().form.StandIn();
        // Without a picture the panel reaches just around the fields: 10 + 200 = 210 across, and
        // down to the lower edge of the second field, 32 + 18 = 50.
        EXPECT_EQ(WindowSize(TheDocument().form.ImagePanel()).cx, 210) << c.file;
        EXPECT_EQ(WindowSize(TheDocument().form.ImagePanel()).cy, 10 + 22 + 18) << c.file;
        ASSERT_EQ(told.size(), 1u) << c.file;
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        // The message has to quote the picture's name as the definitions give it, even when it is
        // 300 characters long, and then name both the definitions file and the folder searched.
        EXPECT_NE(told[0].find("\"" + c.picture + "\""), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(definitions), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("looked for in the folder\n\n" + workspace.File("Templates") + "\n"),
                  std::string::npos)
            << told[0];
    }
}

TEST_F(FormViewTest, MetafilePictureGetsItsPhysicalSize) {
    // A placeable metafile 127 mm x 63.5 mm: 480 x 240 px at 96 dpi. Its units are
    // hundredths of a millimetre, so the size reads the same however it is interpreted.
    HDC recorder = CreateMetaFileA(nullptr);
    // Gives the metafile something to draw; the coordinates fill the box that the header below
    // declares.
    Rectangle(recorder, 0, 0, 12700, 6350);
    HMETAFILE metafile = CloseMetaFile(recorder);
    // With no buffer the call only returns the size needed, and the second call fills a string of
    // that size.
    UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    std::string records(size, '\0');
    GetMetaFileBitsEx(metafile, size, &records[0]);
    DeleteMetaFile(metafile);
    // The placeable header as eleven 16-bit words: the two-word key with its low half first, a
    // handle, the box as left, top, right and bottom, the units per inch, two reserved words and
    // the checksum. An array of WORDs has no padding, so it can be written out byte for byte.
    WORD header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 12700, 6350, 2540, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        // The checksum is the exclusive or of the ten words before it, and it starts from the zero
        // in the last place.
        header[10] ^= header[i];
    }
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    WriteFileBytes(workspace.File("Templates\\shape.wmf"), bytes + records);
    WriteFileBytes(workspace.File("Templates\\shape.defs"), DefinitionsFor("shape.wmf", 1));

    StartProgram();
    OpenTemplate(workspace.File("Templates\\shape.defs"));
    ASSERT_NE(TheDocument().form.Picture().bitmap.get(), nullptr);
    HDC screen = GetDC(nullptr);
    // Asked of the screen, so the test also holds where it is not 96 dpi. At 96 the width is 12700
    // * 96 / 2540 = 480 and the height 240.
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(TheDocument().form.Picture().width, MulDiv(12700, dpiX, 2540));
    EXPECT_EQ(TheDocument().form.Picture().height, MulDiv(6350, dpiX, 2540));
}

// Every window and platform object a built form consists of.
struct BuiltForm {
    // Plain handles that own nothing, so they can still be asked about after the form they were
    // taken from is gone.
    std::vector<HWND> windows;
    std::vector<HGDIOBJ> objects;
};

BuiltForm CurrentForm() {
    BuiltForm form;
    form.windows = {TheDocument().form.ImagePanel(), TheDocument().form.StatusBox()};
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        form.windows.push_back(TheDocument().form.Field(k));
    }
    // Some of these may be null, such as the bitmap of a form whose picture is missing, so whoever
    // checks the list has to allow for null.
    form.objects = {TheDocument().form.Picture().bitmap.get(), TheDocument().form.StandIn(),
                    TheDocument().form.StatusFont(), TheDocument().form.FieldFont()};
    return form;
}

// Child windows are listed in stacking order, which these tests do not care about; sorting both
// sides compares them as sets. The vector is taken by value, so the caller's own order stays.
std::vector<HWND> Sorted(std::vector<HWND> windows) {
    std::sort(windows.begin(), windows.end());
    return windows;
}

TEST_F(FormViewTest, TenFormsInARowLeaveOnlyTheLastOne) {
    // Different pictures and field counts, a missing picture and a form without fields among them.
    struct Case {
        // A width of 0 means that no picture file is written; the form's picture must then report
        // 0 by 0 as well.
        int width, height, fields;
    } cases[] = {{300, 200, 3}, {640, 480, 10}, {0, 0, 4},      {120, 90, 1},  {800, 600, 25},
                 {400, 300, 0}, {0, 0, 7},      {500, 700, 12}, {200, 200, 2}, {720, 500, 9}};
    StartProgram();
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "ten" + std::to_string(n);
        const std::string picture = name + ".bmp";
        if (c.width > 0) {
            WriteFileBytes(workspace.File(picture), BmpBytes(c.width, c.height));
        }
        WriteFileBytes(workspace.File(name + ".defs"), DefinitionsFor(picture, c.fields));
        // Taken before the build. On the first pass these are the parts of the form made at
        // start-up, later those of the case before.
        BuiltForm old = CurrentForm();

        DoAnswering(
            [&] {
                // Called directly, so no file dialog has to be answered. The build makes new
                // boxes, and the next call gives them the default font, as the font check of the
                // following pass needs.
                BuildFormFromPath(TheDocument(), MainWindowHandle(), (name + ".defs").c_str());
                ApplyDefaultFieldFont(TheDocument().form);
            },
            nullptr, {PALLIMOR_TITLE});
        PumpMessages(1);

        for (HWND window : old.windows) {
            EXPECT_FALSE(IsWindow(window)) << "form " << n << ": window " << window << " kept";
        }
        for (HGDIOBJ object : old.objects) {
            // GetObjectType returns 0 for a handle that no longer names a GDI object.
            EXPECT_TRUE(object == nullptr || GetObjectType(object) == 0)
                << "form " << n << ": object " << object << " kept";
        }
        ASSERT_EQ(TheDocument().form.fieldCount(), c.fields) << "form " << n;
        EXPECT_EQ(TheDocument().form.Picture().width, c.width) << "form " << n;
        // The main window's children are compared by handle, not just counted, so an old panel
        // standing in for the new one would be noticed.
        EXPECT_EQ(Sorted(ChildrenOf(MainWindowHandle())),
                  Sorted({TheDocument().form.ImagePanel(), TheDocument().form.StatusBox()}))
            << "form " << n;
        std::vector<HWND> fields;
        for (int k = 1; k <= c.fields; ++k) {
            fields.push_back(TheDocument().form.Field(k));
            // Field k stands where line k of the definitions puts it.
            EXPECT_EQ(PositionInParent(TheDocument().form.Field(k)).y, 10 + 22 * (k - 1))
                << "form " << n;
        }
        // The panel must hold these boxes and no others; for the form without fields both lists
        // are empty.
        EXPECT_EQ(Sorted(ChildrenOf(TheDocument().form.ImagePanel())), Sorted(fields))
            << "form " << n;
        ++n;
    }
}

TEST_F(FormViewTest, RebuildsReleaseEveryReplacedObject) {
    StartProgram();
    HBITMAP firstBitmap = TheDocument().form.Picture().bitmap.get();
    HFONT firstStatus = TheDocument().form.StatusFont();
    HFONT firstField = TheDocument().form.FieldFont();
    HWND firstPanel = TheDocument().form.ImagePanel();
    std::string defaults = workspace.File("Default.defs");
    // Every pass builds the same file again, so a single object kept per build would add up to 500
    // by the end.
    for (int i = 0; i < 500; ++i) {
        HBITMAP bitmap = TheDocument().form.Picture().bitmap.get();
        HFONT status = TheDocument().form.StatusFont();
        HFONT field = TheDocument().form.FieldFont();
        BuildFormFromPath(TheDocument(), MainWindowHandle(), defaults.c_str());
        // SendMessageA returns only when the command has been handled, so clearing is finished
        // before the font is applied.
        SendMessageA(MainWindowHandle(), WM_COMMAND, CMD_CLEAR_FORM, 0);
        ApplyDefaultFieldFont(TheDocument().form);
        // ASSERT, so that a leak stops the test at the first build showing it and does not report
        // hundreds of times.
        ASSERT_TRUE(IsDeletedGdiObject(bitmap)) << "build " << i;
        ASSERT_TRUE(IsDeletedGdiObject(status)) << "build " << i;
        ASSERT_TRUE(IsDeletedGdiObject(field)) << "build " << i;
        ASSERT_NE(TheDocument().form.Picture().bitmap.get(), nullptr) << "build " << i;
        // Messages are pumped in only 10 of the 500 passes, at 0, 50 and so on to 450, so the
        // checks above mostly run with no pumping since the build.
        if (i % 50 == 0) {
            PumpMessages(1);
        }
    }
    EXPECT_TRUE(IsDeletedGdiObject(firstBitmap));
    EXPECT_TRUE(IsDeletedGdiObject(firstStatus));
    EXPECT_TRUE(IsDeletedGdiObject(firstField));
    // The start-up panel must be gone, and the count below allows just one panel and one status
    // box after all the builds.
    EXPECT_FALSE(IsWindow(firstPanel));
    EXPECT_EQ(ChildrenOf(MainWindowHandle()).size(), 2u);
    EXPECT_NE(TheDocument().form.FieldFont(), nullptr);
}

} // namespace
