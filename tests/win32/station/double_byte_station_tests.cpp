// A station on a Japanese or Chinese system, where the second byte of a character in a
// name can be a backslash or a bar. Run under such a locale only (the test command sets it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "form/form_win32.h"
#include "message/message_text.h"
#include "output/print_win32.h"
#include "platform/code_page_win32.h"
#include "message_dialogs.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

using namespace message_dialogs;

struct Station {
    UINT codePage;
    BYTE characterSet;
    std::vector<std::string> formNames; // in the code page's bytes
    std::vector<std::string> texts;
    std::vector<std::string> folders; // folder names ending in a 5C and a 7C second byte
};

// Japanese: resource, report (so ends in 5C, po in 7C); Chinese: transport, quality report.
const Station STATIONS[] = {
    {932,
     SHIFTJIS_CHARSET,
     {"\x83\x8A\x83\x5C\x81\x5B\x83\x58.defs", "\x83\x8C\x83\x7C\x81\x5B\x83\x67.defs"},
     {"\x93\xFA\x96\x7B\x8C\xEA", "\x83\x5C\x83\x74\x83\x67 \x95\x5C", "ok"},
     {"\x83\x5C\x83\x74\x83\x67\x83\x5C", "\x83\x7C"}},
    {936,
     GB2312_CHARSET,
     {"\xDF\x5C\xDD\x94.defs", "\xD9\x7C\x88\xF3.defs"},
     {"\xD6\xD0\xCE\xC4", "\xDF\x5C\xD9\x7C", "ok"},
     {"\xDF\x5C", "\xD9\x7C"}},
};

const Station* ThisStation() {
    for (const Station& station : STATIONS) {
        if (station.codePage == GetACP()) {
            return &station;
        }
    }
    return nullptr;
}

class DoubleByteStationTest : public ProgramTest {
  protected:
    DoubleByteStationTest() : ProgramTest(false) {}
    void SetUp() override {
        std::string expected = Environment("PALLIMOR_EXPECT_CODE_PAGE");
        ASSERT_FALSE(expected.empty())
            << "runs under a Japanese or Chinese locale (ctest sets it: win32_station_ja/zh)";
        ASSERT_EQ(GetACP(), std::stoul(expected))
            << "the locale did not take: is its glibc locale generated?";
        station = ThisStation();
        ASSERT_NE(station, nullptr);
    }
    const Station* station = nullptr;
};

// The system titles the GIF and print dialogs in its own language: found by their owner.
void AnswerOwnedFileDialog(const std::string& name) {
    HWND dialog = WaitForWindowOwnedBy(MainWindowHandle());
    if (dialog != nullptr) {
        TypeFileNameAndConfirm(dialog, name);
    }
}

std::string ShortNoteDefinitions() {
    return ReadFileBytes(SourcePath("resources/sample/Templates/Short_note.defs"));
}

TEST_F(DoubleByteStationTest, TheCodePageIsWalkedAsTheSystemWalksIt) {
    const CodePage& system = SystemCodePage();
    const CodePage table = DoubleByteCodePage(GetACP());
    EXPECT_EQ(system.leadByte, table.leadByte);
    EXPECT_EQ(system.portDigit, table.portDigit);
    EXPECT_EQ(SystemCharacterSet(), station->characterSet);
}

TEST_F(DoubleByteStationTest, ReceivedNamesFindTheirFormsAndTravelOn) {
    StartProgram();
    int k = 0;
    for (const std::string& name : station->formNames) {
        SCOPED_TRACE(name);
        ++k;
        ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\" + name), ShortNoteDefinitions()));
        const std::string received = workspace.File("Incoming\\in" + std::to_string(k) + ".txt");
        ASSERT_TRUE(WriteFileBytes(received, EncodeMessageFile(name, station->texts) + "\r\n"));

        ReceiveSeen seen = Receive(received, Answer::Open);
        EXPECT_TRUE(seen.messages.empty()) << seen.message;
        EXPECT_EQ(seen.definitions.nameBox, name);
        EXPECT_EQ(TheDocument().definitionsPath, workspace.File("Templates\\" + name));
        EXPECT_GT(TheDocument().form.Picture().width, 0);
        EXPECT_EQ(ShownTexts(), station->texts);

        // Saved under the bare name, byte for byte as another station reads it.
        const std::string sent = "out" + std::to_string(k);
        SaveSeen saved = SaveAs(sent);
        EXPECT_TRUE(saved.dialog.found);
        EXPECT_EQ(ReadFileBytes(workspace.File("Outgoing\\" + sent + ".plr")),
                  EncodeMessageFile(name, station->texts));

        // A picture named after the form.
        const std::string picture = name.substr(0, name.size() - 5);
        {
            DialogDriver driver([picture] { AnswerOwnedFileDialog(picture); });
            RunCommand(CMD_SAVE_FORM_IMAGE);
        }
        EXPECT_TRUE(FileExists(workspace.File("Completed messages\\" + picture + ".gif")));

        SendMessageA(TheDocument().form.Field(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        TheDocument().form.MarkSaved();
        ReceiveSeen again = Receive(workspace.File("Outgoing\\" + sent + ".plr"), Answer::Open);
        EXPECT_TRUE(again.messages.empty()) << again.message;
        EXPECT_EQ(ShownTexts(), station->texts);
    }
}

TEST_F(DoubleByteStationTest, TrulyForbiddenCharactersAreStillRefused) {
    StartProgram();
    const std::string name = station->formNames[0].substr(0, 2) + "|x.defs";
    const std::string received = workspace.File("Incoming\\bar.txt");
    ASSERT_TRUE(WriteFileBytes(received, EncodeMessageFile(name, {"a"})));
    ReceiveSeen seen = Receive(received, Answer::Cancel);
    EXPECT_FALSE(seen.definitions.found);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_NE(seen.message.find("\"|\", which a file name cannot hold"), std::string::npos)
        << seen.message;
}

TEST_F(DoubleByteStationTest, SecondByteBacktickIsRefusedOnSaveByItsCharacter) {
    if (GetACP() != 932) {
        GTEST_SKIP() << "the wave dash 81 60 is a character of code page 932";
    }
    StartProgram();
    Fill({"9\x81\x60"
          "17"});
    RefusalSeen seen = RefusedSave();
    EXPECT_FALSE(seen.saveDialogShown) << "refused before the dialog";
    EXPECT_NE(
        seen.shown.find("Message no. (field 1) contains the character \"\x81\x60\" (bytes 81 60)"),
        std::string::npos)
        << seen.shown;
    EXPECT_TRUE(FilesIn(workspace.File("Outgoing")).empty());
}

TEST_F(DoubleByteStationTest, FieldFontDrawsTheSystemsCharacters) {
    StartProgram();
    LOGFONTA font = {};
    ASSERT_NE(GetObjectA(TheDocument().form.FieldFont(), sizeof font, &font), 0);
    EXPECT_EQ(font.lfCharSet, station->characterSet);

    const std::string text = station->texts[0] + station->texts[1];
    Fill({text});
    std::wstring wide(64, L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size())) -
        1));
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, TheDocument().form.FieldFont());
    std::vector<WORD> glyphs(wide.size());
    GetGlyphIndicesW(screen, wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    for (size_t i = 0; i < wide.size(); ++i) {
        EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for character " << i << " of the field";
    }
}

std::wstring WideOf(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int length =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
}

// Names and texts of the station's characters, with second bytes that are a backslash or a
// bar, come through the text view, its clipboard copy and its saved file whole.
TEST_F(DoubleByteStationTest, MessageAsTextKeepsTheStationsCharacters) {
    const std::vector<std::string>& texts = station->texts;
    ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\Short_note.fields"),
                               texts[1] + "\r\n" + texts[0] + "\r\n"));
    StartProgram();
    OpenTemplate(workspace.File("Templates\\Short_note.defs"));
    Fill(texts);
    RunCommand(CMD_SHOW_AS_TEXT);
    TextView& view = TheProgram().textView();
    ASSERT_NE(view.Handle(), nullptr);
    const std::string expected = "Short_note\r\n" + texts[1] + ": " + texts[0] + "\r\n" + texts[0] +
                                 ": " + texts[1] + "\r\nField 3: ok\r\n";
    EXPECT_EQ(ControlText(view.Control(TEXT_VIEW_TEXT)), expected);

    SendMessageA(view.Control(TEXT_VIEW_COPY), BM_CLICK, 0, 0);
    PumpMessages(30);
    std::wstring copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            copied = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, WideOf(expected));

    // Saved under a name whose second byte is a backslash.
    const std::string name = station->formNames[0].substr(0, station->formNames[0].size() - 5);
    {
        DialogDriver driver([&view, name] {
            HWND dialog = WaitForWindowOwnedBy(view.Handle());
            if (dialog != nullptr) {
                TypeFileNameAndConfirm(dialog, name);
            }
        });
        SendMessageA(view.Control(TEXT_VIEW_SAVE), BM_CLICK, 0, 0);
    }
    EXPECT_EQ(ReadFileBytes(workspace.File("Completed messages\\" + name + ".txt")), expected);
}

// The whole workspace under folders whose names hold the awkward second bytes.
TEST_F(DoubleByteStationTest, WorkspaceUnderADoubleByteFolderWorks) {
    std::string base = workspace.path;
    for (const std::string& folder : station->folders) {
        base += "\\" + folder;
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << base;
    }
    base += "\\Pallimor";
    CopyTree(SourcePath("resources/sample"), base);
    ASSERT_TRUE(SetCurrentDirectoryA(base.c_str()));
    std::vector<std::string> told = StartProgramAnswering();
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_EQ(TheDocument().workspace.templates, base + "\\Templates");
    EXPECT_GT(TheDocument().form.Picture().width, 0) << "the start-up form has its picture";
    for (const char* folder : {"Templates", "Incoming", "Outgoing", "Completed messages"}) {
        DWORD attributes = GetFileAttributesA((base + "\\" + folder).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_DIRECTORY))
            << folder;
    }

    Fill(station->texts);
    SaveSeen saved = SaveAs("here");
    EXPECT_EQ(saved.dialog.lookIn, "Outgoing");
    const std::string sent = base + "\\Outgoing\\here.plr";
    EXPECT_EQ(ReadFileBytes(sent).substr(0, 13), "Default.defs`");
    Fill({"", "", ""});
    TheDocument().form.MarkSaved();
    ReceiveSeen seen = Receive(sent, Answer::Open);
    EXPECT_TRUE(seen.messages.empty()) << seen.message;
    EXPECT_EQ(ShownTexts().front(), station->texts.front());
    {
        DialogDriver driver([] { AnswerOwnedFileDialog("here"); });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_TRUE(FileExists(base + "\\Completed messages\\here.gif"));

    const std::string output = Environment("PALLIMOR_PRINT_OUTPUT");
    if (output.empty()) {
        ADD_FAILURE() << "no printer prints to a file: run in scripts/wine-session.sh with "
                         "PALLIMOR_SESSION_PRINTER=1 (scripts/test.sh does)";
        return;
    }
    DeleteFileA(output.c_str());
    int result = 0;
    {
        DialogDriver driver([] {
            HWND dialog = WaitForWindowOwnedBy(MainWindowHandle());
            if (dialog != nullptr) {
                PressButton(dialog, IDOK);
            }
        });
        result = PrintFormCommand(TheDocument().form, MainWindowHandle());
    }
    EXPECT_NE(result, 0);
    EXPECT_GT(ReadFileBytes(output).size(), 1000u) << "the printout was written";
}

} // namespace
