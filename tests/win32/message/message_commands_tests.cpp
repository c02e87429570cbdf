// Sending and receiving messages through the real save and open dialogs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/form_commands_win32.h"
#include "form/text_reading.h"
#include "message/message_text.h"
#include "resources/resource_ids.h"
#include "message_dialogs.h"
#include "program_test.h"
#include "test_support_win32.h"
#include "version.h"

namespace {

using namespace message_dialogs;

// Keeps a file open with no sharing, as a program still busy with it would.
struct LockedFile {
    // Share mode 0 makes every other attempt to open the file fail while the handle is held, for
    // reading as well as writing. OPEN_EXISTING creates nothing, so a missing file leaves
    // INVALID_HANDLE_VALUE, and the tests assert against that before they rely on the lock.
    explicit LockedFile(const std::string& path)
        : handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~LockedFile() { Release(); }
    // May be called more than once: the handle is reset after closing, so the destructor does
    // nothing after an early release.
    void Release() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }
    HANDLE handle;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test calls StartProgram itself, so it can first put files in the workspace or choose the
// current folder.
class MessageCommandsTest : public ProgramTest {
  protected:
    MessageCommandsTest() : ProgramTest(false) {}
};

TEST_F(MessageCommandsTest, SaveRightAfterStartUpWritesDefaultDefs) {
    StartProgram();
    ASSERT_EQ(TheDocument().form.fieldCount(), 12);
    // The vector counts from 0 and the form's Field() from 1, so texts[11] belongs to field 12.
    // Entries not set here stay empty, which also tests how empty fields are written.
    std::vector<std::string> texts(12);
    texts[0] = "AB";
    texts[2] = "X\r\nY";
    texts[11] = "last, with \"quotes\" and 100%";
    Fill(texts);

    SaveSeen seen = SaveAs("m1");
    EXPECT_EQ(seen.dialog.lookIn, "Outgoing");
    EXPECT_EQ(seen.dialog.filter, "PLR Files (*.PLR)");
    EXPECT_EQ(seen.dialog.nameBox, "");
    EXPECT_EQ(seen.dialog.owner, MainWindowHandle());
    EXPECT_FALSE(seen.askedToReplace);

    std::string bytes = ReadFileBytes(workspace.File("Outgoing\\m1.plr"));
    // The whole file is compared with the encoder's own output. The literal prefix on the next
    // line does not depend on the encoder, so a change to the format shows up there.
    EXPECT_EQ(bytes, EncodeMessageFile("Default.defs", texts));
    // The 24 bytes are the 12 of the name, a backtick, "AB" and its backtick (16), a single space
    // standing for the empty second field and its backtick (18), then X, CR, CR, LF, Y and a
    // backtick. A line break inside a text is thus written as CR CR LF.
    EXPECT_EQ(bytes.substr(0, 24), "Default.defs`AB` `X\r\r\nY`");
    EXPECT_EQ(TheDocument().definitionsPath, "Default.defs");
    EXPECT_EQ(FilesIn(workspace.File("Outgoing")), std::vector<std::string>{"m1.plr"});
    // The space for an empty field and the extra CR belong to the file only; the form must still
    // show the texts as they were filled in.
    EXPECT_EQ(ShownTexts(), texts);
}

TEST_F(MessageCommandsTest, SavingTwiceWritesTheSameBareTemplateName) {
    StartProgram();
    OpenTemplate(workspace.File("Templates\\Short_note.defs"));
    ASSERT_EQ(TheDocument().form.fieldCount(), 3);
    // The empty middle text appears in the file as one space between two backticks.
    Fill({"first", "", "note"});
    SaveAs("note");
    EXPECT_EQ(ReadFileBytes(workspace.File("Outgoing\\note.plr")), "Short_note.defs`first` `note`");
    EXPECT_EQ(TheDocument().definitionsPath, "Short_note.defs");

    // Only field 1 is given a new text. The second file still ends in "note", so Fill leaves the
    // fields beyond its list as they were.
    Fill({"second"});
    // By now the document holds only the bare template name left by the first save, so this save
    // must work from that name and write the same one again.
    SaveSeen again = SaveAs("note", true);
    EXPECT_TRUE(again.askedToReplace);
    EXPECT_EQ(ReadFileBytes(workspace.File("Outgoing\\note.plr")),
              "Short_note.defs`second` `note`");
    // The exact list also shows that replacing a file leaves no second file beside it.
    EXPECT_EQ(FilesIn(workspace.File("Outgoing")), std::vector<std::string>{"note.plr"});
}

TEST_F(MessageCommandsTest, LongFieldIsSavedAndReceivedWhole) {
    std::string longText;
    // Each round adds 78 letters and a CR LF, 80 characters in all, so the letter moves on by two:
    // a, c, e and so on. Neighbouring lines differ, and a lost or swapped line would show. The
    // loop stops at 63 lines, 5040 characters, and the resize cuts the last line to 40 letters
    // with no line break.
    while (longText.size() < 5000) {
        longText += std::string(78, static_cast<char>('a' + longText.size() % 26)) + "\r\n";
    }
    longText.resize(5000);
    StartProgram();
    Fill({longText, "short"});
    SaveAs("long");
    EXPECT_EQ(ReadFileBytes(workspace.File("Outgoing\\long.plr")).size(),
              EncodeMessageFile("Default.defs", ShownTexts()).size());

    // Field 1 is changed after the save, so the long text found later can only have come from the
    // file.
    Fill({"overwritten"});
    ReceiveSeen seen = Receive(workspace.File("Outgoing\\long.plr"), Answer::Open);
    ASSERT_TRUE(seen.definitions.found);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), longText);
    EXPECT_EQ(ControlText(TheDocument().form.Field(2)), "short");
    // This field was empty when saved. It travelled as one space, and receiving keeps that space.
    EXPECT_EQ(ControlText(TheDocument().form.Field(3)), " ");
}

TEST_F(MessageCommandsTest, TextsThatCannotTravelRefuseTheSave) {
    struct Case {
        const char* label;
        const char* definitions; // opened first when set
        std::vector<std::string> texts;
        // Every part listed must appear in the refusal. The backtick ends each text in the file,
        // so a text cannot contain one. In the first case fields 2, 5 and 6 hold a backtick and
        // fields 4 and 6 a Ctrl-Z, so field 6 is expected in both lists.
        std::vector<std::string> named;
    } cases[] = {
        {"fields",
         nullptr,
         {"fine", "a`b", "fine", "cut\x1Ahere", "`", "also `cut\x1A"},
         // The sample form names its fields, so they are called by their names.
         {"Precedence (field 2), To (field 5) and From (field 6) contain a backtick",
          "Time (field 4) and From (field 6) contain a Ctrl-Z"}},
        {"template name", "Templates\\we`ird.defs", {"fine"}, {"\"we`ird.defs\"", "backtick"}},
    };
    // The template's name is the first item in a message file, so a backtick in it would end the
    // name early. The copy must exist before the second case opens it.
    CopyFileA(workspace.File("Templates\\Default.defs").c_str(),
              workspace.File("Templates\\we`ird.defs").c_str(), FALSE);
    for (const Case& c : cases) {
        StartProgram();
        if (c.definitions != nullptr) {
            OpenTemplate(workspace.File(c.definitions));
        }
        Fill(c.texts);
        // Taken after Fill, to show that a refused save alters nothing on the form.
        std::vector<std::string> before = ShownTexts();
        RefusalSeen refusal = RefusedSave();
        const std::string& shown = refusal.shown;
        for (const std::string& part : c.named) {
            EXPECT_TRUE(Contains(shown, part)) << c.label << ": " << shown;
        }
        EXPECT_FALSE(refusal.saveDialogShown) << c.label;
        EXPECT_TRUE(FilesIn(workspace.File("Outgoing")).empty()) << c.label;
        EXPECT_EQ(ShownTexts(), before) << c.label;
        StopProgram();
        // The next case starts in the workspace again, whatever folder the program left current.
        SetCurrentDirectoryA(workspace.path.c_str());
    }
}

// Under Wine a read-only attribute does not stop the replacing move, and root
// writes into any folder; a file held open without sharing does stop it.
TEST_F(MessageCommandsTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    // The old content differs from anything this save would write, so even a partial overwrite
    // would be noticed.
    const std::string old = "Default.defs`old text`\r\n";
    const std::string target = workspace.File("Outgoing\\keep.plr");
    StartProgram(); // makes Outgoing
    ASSERT_TRUE(WriteFileBytes(target, old));
    Fill({"new text"});
    // Taken only once the file has been written, because the lock would keep the test itself from
    // writing it.
    LockedFile lock(target);
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    SaveSeen seen = SaveAs("keep", true, true);
    // The lock must go before the file is read back below, since it shuts out readers too.
    lock.Release();
    const std::string& shown = seen.report;
    EXPECT_TRUE(seen.askedToReplace);
    EXPECT_TRUE(Contains(shown, target)) << shown;
    EXPECT_TRUE(Contains(shown, "unchanged")) << shown;
    // The system's reason follows the path.
    EXPECT_GT(shown.size(), shown.find(target) + target.size() + 10) << shown;
    EXPECT_EQ(ReadFileBytes(target), old);
    // A failed save must not leave a half-finished file next to the old one.
    EXPECT_EQ(FilesIn(workspace.File("Outgoing")), std::vector<std::string>{"keep.plr"});
}

TEST_F(MessageCommandsTest, ReadOnlyTargetIsRefusedBeforeTheQuestionAndKept) {
    const std::string old = "Default.defs`old text`\r\n";
    const std::string target = workspace.File("Outgoing\\sent.plr");
    StartProgram();
    ASSERT_TRUE(WriteFileBytes(target, old));
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    Fill({"new text"});
    SaveSeen seen = SaveAs("sent", false, true);
    // Windows does not delete a file that has the read-only attribute, so it is taken off again
    // before the test ends.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(seen.askedToReplace);
    EXPECT_TRUE(Contains(seen.report, target)) << seen.report;
    EXPECT_TRUE(Contains(seen.report, "read-only attribute")) << seen.report;
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(FilesIn(workspace.File("Outgoing")), std::vector<std::string>{"sent.plr"});
}

TEST_F(MessageCommandsTest, MessageTravelsBetweenTwoStations) {
    // One text for each of the 12 fields. Between them they cover empty texts, outer spaces, tabs,
    // punctuation, single-byte characters above 0x7F, and line breaks at the start, in the middle,
    // at the end and doubled.
    const std::vector<std::string> texts = {
        "Shelter 4, north gate",
        "",
        "Two lines:\r\nsecond line",
        "  leading and trailing spaces  ",
        "tab\there, comma, semicolon; quotes \"'",
        "Caf\xE9 cr\xE8me \xA3 5",
        "\r\nstarts with a line break",
        "ends with a line break\r\n",
        "three\r\n\r\nbreaks\r\n",
        "",
        "12:45 UTC",
        "Signed: operator K",
    };
    TestWorkspace receiver;
    // There are two workspaces now, so the sender's folder is made current explicitly before its
    // program starts.
    SetCurrentDirectoryA(workspace.path.c_str());
    StartProgram();
    ASSERT_EQ(TheDocument().form.fieldCount(), static_cast<int>(texts.size()));
    Fill(texts);
    SaveAs("to_b");
    StopProgram();
    // Only the message file passes from one station to the other. The form itself has to come from
    // the receiver's own Templates folder.
    ASSERT_TRUE(CopyFileA(workspace.File("Outgoing\\to_b.plr").c_str(),
                          receiver.File("Incoming\\from_a.plr").c_str(), FALSE));

    SetCurrentDirectoryA(receiver.path.c_str());
    StartProgram();
    ReceiveSeen seen = Receive(receiver.File("Incoming\\from_a.plr"), Answer::Open);
    EXPECT_EQ(seen.received.lookIn, "Incoming");
    EXPECT_EQ(seen.received.filter, "Message Files (*.plr;*.txt)");
    EXPECT_EQ(seen.received.owner, MainWindowHandle());
    EXPECT_EQ(seen.definitions.lookIn, "Templates");
    EXPECT_EQ(seen.definitions.filter, "Definitions Files (*.DEFS)");
    // The name proposed here comes from the start of the received file, where the sender wrote it
    // without a folder.
    EXPECT_EQ(seen.definitions.nameBox, "Default.defs");
    EXPECT_EQ(seen.definitions.owner, MainWindowHandle());
    // The main window must be disabled while the definitions dialog is up, so no other command can
    // be started from it.
    EXPECT_FALSE(seen.definitions.mainWindowEnabled);

    // Opening gives the document the full path of the receiver's template, whereas saving leaves
    // just the bare name.
    EXPECT_EQ(TheDocument().definitionsPath, receiver.File("Templates\\Default.defs"));
    ASSERT_EQ(TheDocument().form.fieldCount(), static_cast<int>(texts.size()));
    for (size_t k = 0; k < texts.size(); ++k) {
        // An empty text arrives as the single space it was saved as; all others must match
        // exactly, with CR CR LF turned back into CR LF.
        std::string expected = texts[k].empty() ? " " : texts[k];
        EXPECT_EQ(ControlText(TheDocument().form.Field(k + 1)), expected) << "field " << k + 1;
    }
    EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "from_a.plr");
    // The font is read back from the field itself rather than from the form's records. The
    // structure starts zeroed, so a failed GetObjectA cannot pass the checks below.
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(TheDocument().form.Field(1), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_EQ(font.lfWeight, 2);
    StopProgram(); // before the receiver's folder goes
}

TEST_F(MessageCommandsTest, ReceivedTemplateNameIsReducedToItsBareName) {
    WriteFileBytes(workspace.File("Incoming\\steer.txt"), "..\\..\\x.defs`a`b`");
    StartProgram();
    ReceiveSeen seen = Receive(workspace.File("Incoming\\steer.txt"), Answer::Cancel);
    // Everything up to the last backslash is dropped, so "..\..\x.defs" is proposed as "x.defs"
    // and a received file cannot lead out of the Templates folder.
    EXPECT_EQ(seen.definitions.nameBox, "x.defs");
    // Cancelled: the bare name is looked up in Templates, and is not there.
    EXPECT_EQ(TheDocument().definitionsPath, workspace.File("Templates\\x.defs"));
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_TRUE(Contains(seen.message, "\\x.defs\" could not be opened")) << seen.message;
    // With no definitions to read, the form ends up without fields, yet the status box still names
    // the received file.
    EXPECT_EQ(TheDocument().form.fieldCount(), 0);
    EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "steer.txt");
}

// What a dialog left current must not change what a later command opens: here a GIF saved
// into another folder that holds a form of the same name with other fields.
TEST_F(MessageCommandsTest, FormsAreFoundWhereverTheLastDialogLeftTheCurrentFolder) {
    TestWorkspace elsewhere(false);
    const std::string decoy = "decoy.png,\r\n1,1,10,10,\r\n0,0,0,0\r\n";
    ASSERT_TRUE(WriteFileBytes(elsewhere.File("Short_note.defs"), decoy));
    SetCurrentDirectoryA(workspace.path.c_str());
    StartProgram();
    {
        // The save dialog keeps RunCommand from returning, so the driver that answers it has to be
        // in place first.
        DialogDriver driver([&elsewhere] {
            HWND dialog = WaitForWindowOwnedBy(MainWindowHandle());
            if (dialog != nullptr) {
                TypeFileNameAndConfirm(dialog, elsewhere.File("shot.gif"));
            }
        });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    // Without this file the dialog never worked in the other folder, and the checks below would
    // prove nothing.
    ASSERT_TRUE(FileExists(elsewhere.File("shot.gif")));

    // A cancelled definitions dialog takes the received form from Templates, with its picture.
    ASSERT_TRUE(
        WriteFileBytes(workspace.File("Incoming\\note.txt"), "Short_note.defs`one`two`three`"));
    ReceiveSeen seen = Receive(workspace.File("Incoming\\note.txt"), Answer::Cancel);
    EXPECT_TRUE(seen.messages.empty()) << seen.message;
    EXPECT_EQ(TheDocument().definitionsPath, workspace.File("Templates\\Short_note.defs"));
    EXPECT_EQ(TheDocument().form.fieldCount(), 3);
    // The field count alone would not reveal a missing picture; a width above 0 shows that it was
    // loaded.
    EXPECT_GT(TheDocument().form.Picture().width, 0);
    EXPECT_EQ(ControlText(TheDocument().form.Field(3)), "three");

    // A form in a folder of its own finds its picture there, not in the current folder.
    ASSERT_TRUE(CopyFileA(workspace.File("Templates\\Short_note.defs").c_str(),
                          elsewhere.File("own.defs").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(workspace.File("Templates\\short_note.png").c_str(),
                          elsewhere.File("short_note.png").c_str(), FALSE));
    // The current folder is now neither the form's own folder nor Templates, so the picture can
    // only be found by way of the path of own.defs.
    ASSERT_TRUE(SetCurrentDirectoryA(workspace.File("Outgoing").c_str()));
    // Marked as saved, so that no question about unsaved text comes between the received form and
    // the next one.
    TheDocument().form.MarkSaved();
    std::vector<std::string> told = DoAnswering(
        [&elsewhere] {
            BuildFormFromPath(TheDocument(), MainWindowHandle(),
                              elsewhere.File("own.defs").c_str());
        },
        [] {}, {PALLIMOR_TITLE});
    // The message after the check is evaluated only on failure, that is, when told has at least
    // one entry, so told[0] exists whenever it is read.
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_GT(TheDocument().form.Picture().width, 0);
    StopProgram(); // before the other folder goes
}

// Modems, terminals and editors end a file with a line break; only real text after the last
// backtick is one text too many.
TEST_F(MessageCommandsTest, LineBreaksAfterTheLastBacktickAreNoText) {
    struct Case {
        const char* ending;
        // The file always holds three complete texts. "more" after the last backtick counts as a
        // fourth and brings the warning; endings made only of CR and LF do not count.
        bool warned;
    };
    const Case cases[] = {
        {"", false}, {"\r\n", false}, {"\n", false}, {"\r\r\n", false}, {"more", true}};
    StartProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ending \"") + c.ending + "\"");
        ASSERT_TRUE(WriteFileBytes(workspace.File("Incoming\\end.txt"),
                                   std::string("Short_note.defs`one`two`three`") + c.ending));
        ReceiveSeen seen = Receive(workspace.File("Incoming\\end.txt"), Answer::Open);
        if (c.warned) {
            ASSERT_EQ(seen.messages.size(), 1u);
            EXPECT_TRUE(Contains(seen.message, "4 texts, but the form has 3")) << seen.message;
        } else {
            EXPECT_TRUE(seen.messages.empty()) << seen.message;
        }
        EXPECT_EQ(ControlText(TheDocument().form.Field(3)), "three");
        // All cases share one running program, so the form is marked as saved before the next file
        // is opened over it.
        TheDocument().form.MarkSaved();
    }
}

TEST_F(MessageCommandsTest, TextsAreFittedToTheFields) {
    const std::string LONG_TEXT(300, 'w'); // one line of 389 pixels holds far less
    struct Case {
        const char* file;
        std::string content;
        // What the three fields must hold afterwards. Missing texts leave their fields empty, and
        // surplus texts are dropped from the end.
        std::vector<std::string> shown;
        const char* told; // empty: no message
    } cases[] = {
        {"few.txt",
         "Short_note.defs`one`two`",
         {"one", "two", ""},
         "holds 2 texts, but the form has 3 fields"},
        {"many.txt",
         "Short_note.defs`1`2`3`4`5`",
         {"1", "2", "3"},
         "holds 5 texts, but the form has 3 fields"},
        {"none.txt", "Short_note.defs`", {"", "", ""}, "holds 0 texts, but the form has 3 fields"},
        {"all.txt", "Short_note.defs`1`2`3`", {"1", "2", "3"}, ""},
        // The line break a modem or an editor adds at the end is no fourth text.
        {"modem.txt", "Short_note.defs`1`2`3`\r\n", {"1", "2", "3"}, ""},
        // Every text arrives whole, and the one its box cannot show is named.
        {"long.txt",
         "Short_note.defs`1`" + LONG_TEXT + "`3`",
         {"1", LONG_TEXT, "3"},
         "From (field 2) holds more text than its box shows"},
    };
    StartProgram();
    for (const Case& c : cases) {
        WriteFileBytes(workspace.File(std::string("Incoming\\") + c.file), c.content);
        // Old text in every field shows whether receiving clears those the file does not reach:
        // few.txt must leave field 3 empty, not "typed before".
        Fill({"typed before", "typed before", "typed before"});
        ReceiveSeen seen =
            Receive(workspace.File(std::string("Incoming\\") + c.file), Answer::Open);
        EXPECT_EQ(seen.definitions.nameBox, "Short_note.defs") << c.file;
        ASSERT_EQ(TheDocument().form.fieldCount(), 3) << c.file;
        EXPECT_EQ(ShownTexts(), c.shown) << c.file;
        EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), c.file);
        // An empty expectation needs its own branch, because Contains finds an empty string in any
        // text and would accept an unwanted message.
        if (c.told[0] == '\0') {
            EXPECT_TRUE(seen.messages.empty()) << seen.message;
        } else {
            ASSERT_EQ(seen.messages.size(), 1u) << c.file;
            EXPECT_TRUE(Contains(seen.message, c.told)) << seen.message;
        }
    }
}

TEST_F(MessageCommandsTest, CancelledFirstDialogChangesNothing) {
    struct Case {
        int command;
        const char* title;
    } cases[] = {{CMD_SAVE_MESSAGE_TEXT, SAVE_TITLE}, {CMD_OPEN_RECEIVED, RECEIVED_TITLE}};
    StartProgram();
    OpenTemplate(workspace.File("Templates\\Short_note.defs"));
    const std::string definitionsPath = TheDocument().definitionsPath;
    Fill({"kept", "", "also kept"});
    SetWindowTextA(TheDocument().form.StatusBox(), "earlier.txt");
    // The window and font handles are kept for comparison. If they are the same afterwards, the
    // form was not torn down and built again.
    HWND panel = TheDocument().form.ImagePanel();
    HFONT font = TheDocument().form.FieldFont();
    for (const Case& c : cases) {
        DialogDriver driver([&c] { CancelDialog(c.title); });
        RunCommand(c.command);
        // Joined before the checks, so the driver has finished with the dialog before the next
        // command runs.
        driver.Join();
        EXPECT_EQ(TheDocument().definitionsPath, definitionsPath) << c.title;
        // The parentheses are needed because the preprocessor would otherwise take the commas
        // inside the braces as separators between macro arguments.
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"kept", "", "also kept"})) << c.title;
        EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "earlier.txt") << c.title;
        EXPECT_EQ(TheDocument().form.ImagePanel(), panel) << c.title;
        EXPECT_EQ(TheDocument().form.FieldFont(), font) << c.title;
    }
    EXPECT_TRUE(FilesIn(workspace.File("Outgoing")).empty());
}

TEST_F(MessageCommandsTest, OverlongReceivedFileIsCutWithAWarning) {
    std::vector<std::string> texts;
    // These 12 texts fill the form's 12 fields. The thirteenth is as long as the whole reading
    // limit, so the file must exceed it, and the cut is expected to fall among the z's, after the
    // last text the form can use.
    for (int k = 1; k <= 12; ++k) {
        texts.push_back("field " + std::to_string(k));
    }
    texts.push_back(std::string(TEXT_READ_LIMIT, 'z'));
    const std::string path = workspace.File("Incoming\\big.txt");
    WriteFileBytes(path, EncodeMessageFile("Default.defs", texts));
    StartProgram();
    ReceiveSeen seen = Receive(path, Answer::Open);
    EXPECT_TRUE(Contains(seen.message, path)) << seen.message;
    EXPECT_TRUE(Contains(seen.message, "cut")) << seen.message;
    // The thirteenth text has no field, so it is removed before comparing; the 12 before the cut
    // must be intact.
    texts.pop_back();
    EXPECT_EQ(ShownTexts(), texts);
    EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "big.txt");
}

// Opens a received file that is refused before any form is built: what the box said, and
// whether the definitions dialog came at all (it is cancelled if it did).
struct Refusal {
    std::string told;
    bool definitionsShown = false;
};

Refusal OpenRefused(const std::string& path) {
    Refusal refusal;
    // The steps follow the order of the boxes. If the definitions dialog comes up wrongly, it is
    // cancelled so that RunCommand can return and the test can fail instead of waiting.
    DialogDriver driver([&refusal, path] {
        AnswerFileDialog(RECEIVED_TITLE, path);
        refusal.told = AnswerMessageBox(OPEN_CAPTION);
        refusal.definitionsShown = CancelIfShown(DEFINITIONS_TITLE);
    });
    RunCommand(CMD_OPEN_RECEIVED);
    driver.Join(); // before the answers are handed back
    return refusal;
}

TEST_F(MessageCommandsTest, UnreadableReceivedFileIsReportedAndLeavesTheForm) {
    const std::string path = workspace.File("Incoming\\busy.txt");
    WriteFileBytes(path, "Default.defs`a`b`");
    StartProgram();
    Fill({"typed", "by the operator"});
    SetWindowTextA(TheDocument().form.StatusBox(), "earlier.txt");
    HWND panel = TheDocument().form.ImagePanel();
    // Held until the test ends, so the program cannot open the file at any point.
    LockedFile lock(path);
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    const Refusal refusal = OpenRefused(path);
    const std::string& shown = refusal.told;
    const bool definitionsShown = refusal.definitionsShown;
    EXPECT_TRUE(Contains(shown, path)) << shown;
    EXPECT_FALSE(definitionsShown);
    EXPECT_EQ(TheDocument().form.ImagePanel(), panel);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "typed");
    EXPECT_EQ(ControlText(TheDocument().form.Field(2)), "by the operator");
    EXPECT_EQ(ControlText(TheDocument().form.StatusBox()), "earlier.txt");
}

// What an editor writes for "Unicode": a byte-order mark, then UTF-16 code units.
std::string Utf16File(const std::u16string& text, bool bigEndian) {
    // The mark gives the byte order: FE FF when the high byte comes first, FF FE when the low byte
    // does.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char high = static_cast<char>(unit >> 8);
        char low = static_cast<char>(unit & 0xFF);
        // For U+00E9 the high byte is 00 and the low byte E9, giving 00 E9 or E9 00. The braces
        // build a string of exactly two characters, so the zero bytes are kept rather than ending
        // it.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(MessageCommandsTest, UnicodeReceivedFilesAreReadAsSent) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the cases are written for code page 1252, not " << GetACP();
    }
    struct Case {
        const char* file;
        std::string bytes;
        // A file with a byte-order mark is converted to the code page, so U+00E9 is shown as the
        // single byte E9. The UTF-8 case has no mark: its bytes C3 A9 reach the field unchanged,
        // as two characters, and a warning is expected.
        std::vector<std::string> shown;
        const char* told; // empty: no message
    } cases[] = {
        {"little.txt",
         Utf16File(u"Short_note.defs`one`two`three\r\nlines`", false),
         {"one", "two", "three\r\nlines"},
         ""},
        {"big.txt", Utf16File(u"Short_note.defs`caf\u00E9`2`3`", true), {"caf\xE9", "2", "3"}, ""},
        {"utf8.txt",
         "Short_note.defs`caf\xC3\xA9`2`3`",
         {"caf\xC3\xA9", "2", "3"},
         "may show wrongly"},
    };
    StartProgram();
    for (const Case& c : cases) {
        const std::string path = workspace.File(std::string("Incoming\\") + c.file);
        WriteFileBytes(path, c.bytes);
        ReceiveSeen seen = Receive(path, Answer::Open);
        EXPECT_EQ(seen.definitions.nameBox, "Short_note.defs") << c.file;
        EXPECT_EQ(ShownTexts(), c.shown) << c.file;
        if (c.told[0] == '\0') {
            EXPECT_TRUE(seen.messages.empty()) << c.file << ": " << seen.message;
        } else {
            EXPECT_TRUE(Contains(seen.message, c.told)) << c.file << ": " << seen.message;
        }
    }
}

TEST_F(MessageCommandsTest, UnicodeFileBeyondTheCodePageIsRefusedByItsEncoding) {
    const std::string path = workspace.File("Incoming\\hanzi.txt");
    WriteFileBytes(path, Utf16File(u"Short_note.defs`\u4E2D\u6587`2`3`", false));
    StartProgram();
    // These code pages can hold both characters, so there the file could be converted and no
    // refusal would be due.
    if (GetACP() == CP_UTF8 || GetACP() == 936 || GetACP() == 950 || GetACP() == 932) {
        GTEST_SKIP() << "code page " << GetACP() << " holds these characters";
    }
    Fill({"typed", "by the operator"});
    HWND panel = TheDocument().form.ImagePanel();
    const Refusal refusal = OpenRefused(path);
    const std::string& shown = refusal.told;
    const bool definitionsShown = refusal.definitionsShown;
    EXPECT_TRUE(Contains(shown, path)) << shown;
    // The message has to name the encoding and mention plain text, so the operator learns what is
    // wrong with the file and not merely that it failed.
    EXPECT_TRUE(Contains(shown, "UTF-16")) << shown;
    EXPECT_TRUE(Contains(shown, "plain text")) << shown;
    EXPECT_FALSE(definitionsShown);
    EXPECT_EQ(TheDocument().form.ImagePanel(), panel);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "typed");
    EXPECT_EQ(ControlText(TheDocument().form.Field(2)), "by the operator");
}

// Keys typed into a field, as the operator types them.
void Type(HWND field, const std::string& text) {
    for (char c : text) {
        // The cast through unsigned char keeps characters above 0x7F from being sign-extended: the
        // byte E9 is sent as E9, not as a huge value with its upper bits set.
        SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    }
}

struct Asked {
    std::string question; // empty when none came
    bool definitionsShown = false;
};

// Runs an opening command whose file dialog is answered with `path`; answers
// the question about typed text with `button`, then the definitions dialog with Open.
Asked OpenAnswering(int command, const char* dialogTitle, const std::string& path, int button) {
    Asked asked;
    // Set on the side that runs the command and polled on the side that answers, hence atomic.
    std::atomic<bool> done{false};
    DoAnswering(
        [command, &done] {
            RunCommand(command);
            // Reached once the command has returned. It ends the polling early when no definitions
            // dialog follows, as after answering No.
            done = true;
        },
        [&asked, &done, dialogTitle, path, button] {
            AnswerFileDialog(dialogTitle, path);
            // Subtracting unsigned tick counts stays right when the counter wraps: from FFFFFFF0
            // to 00000010 gives 32 ms. The polling gives up after 10 seconds.
            for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 10000; Sleep(20)) {
                HWND definitions = FindOwnWindow(DEFINITIONS_TITLE);
                if (definitions != nullptr) {
                    asked.definitionsShown = true;
                    Sleep(50);
                    PressButton(definitions, IDOK);
                    return;
                }
                // The question is answered once only. "<no question box>" stands for none found in
                // this round, so it is not stored and the search goes on.
                if (asked.question.empty()) {
                    std::string text = AnswerQuestion(button, 100);
                    if (text != "<no question box>") {
                        asked.question = text;
                    }
                }
            }
        },
        {});
    return asked;
}

TEST_F(MessageCommandsTest, TypedTextIsNotDiscardedWithoutAsking) {
    StartProgram();
    const std::string received = workspace.File("Incoming\\Sample_message.txt");
    HWND panel = TheDocument().form.ImagePanel();
    Type(TheDocument().form.Field(2), "draft");
    HFONT font = TheDocument().form.FieldFont();

    // No: nothing is opened, and the draft, its form and its font stay.
    Asked asked = OpenAnswering(CMD_OPEN_RECEIVED, RECEIVED_TITLE, received, IDNO);
    EXPECT_NE(asked.question.find("typed"), std::string::npos) << asked.question;
    EXPECT_NE(asked.question.find(OPEN_CAPTION), std::string::npos) << asked.question;
    EXPECT_FALSE(asked.definitionsShown);
    // Opening another form puts typed text at risk just as a received message does, so the same
    // question is expected.
    asked = OpenAnswering(CMD_OPEN_DEFINITIONS, DEFINITIONS_TITLE,
                          workspace.File("Templates\\Short_note.defs"), IDNO);
    EXPECT_NE(asked.question.find("typed"), std::string::npos) << asked.question;
    EXPECT_EQ(TheDocument().form.ImagePanel(), panel);
    EXPECT_EQ(ControlText(TheDocument().form.Field(2)), "draft");
    EXPECT_EQ(TheDocument().form.FieldFont(), font);

    // Saved, it is no longer at risk: no question.
    SaveAs("draft");
    // IDNO is passed although no question is expected. If one came, the No would keep the draft,
    // and the checks below would fail.
    asked = OpenAnswering(CMD_OPEN_RECEIVED, RECEIVED_TITLE, received, IDNO);
    EXPECT_EQ(asked.question, "");
    EXPECT_TRUE(asked.definitionsShown);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "7");

    // Yes: the received message replaces what was typed on it.
    Type(TheDocument().form.Field(1), "4");
    asked = OpenAnswering(CMD_OPEN_RECEIVED, RECEIVED_TITLE, received, IDYES);
    EXPECT_NE(asked.question.find("typed"), std::string::npos) << asked.question;
    EXPECT_TRUE(asked.definitionsShown);
    // The typed "4" was added to the "7" already there, so a plain "7" shows that the message was
    // loaded again.
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "7");

    // Clearing is the operator's own choice: no question, and nothing left to lose.
    Type(TheDocument().form.Field(1), "8");
    RunCommand(CMD_CLEAR_FORM);
    EXPECT_EQ(FindOwnWindow(CLEAR_CAPTION), nullptr);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "");
    asked = OpenAnswering(CMD_OPEN_DEFINITIONS, DEFINITIONS_TITLE,
                          workspace.File("Templates\\Short_note.defs"), IDNO);
    // IDNO again guards the result: had a question come, the form would not have been opened and
    // the field count would not be 3.
    EXPECT_EQ(asked.question, "");
    EXPECT_EQ(TheDocument().form.fieldCount(), 3);
}

} // namespace
