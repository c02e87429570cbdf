// "Show message as text": the message in a window of its own, read, copied, saved and
// printed as an operator does it, by keyboard and through the real dialogs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "message_dialogs.h"
#include "output_test_support.h"
#include "program_test.h"
#include "resources/resource_ids.h"
#include "test_support_win32.h"

namespace {

using namespace message_dialogs;

constexpr const char* SAVE_AS_TEXT_TITLE = "Save message as text";

// Real key presses, through the system's input as the operator's keyboard gives them.
void Press(std::vector<WORD> keys) {
    // Keys go down in the given order and come up in reverse: Ctrl+Shift+T is sent as Ctrl, Shift,
    // T down, then T, Shift, Ctrl up, so the modifiers are held while the letter is struck.
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    // One call keeps the whole sequence together, with no other input between its events. The
    // window lives in this thread, so the keys take effect only once messages are pumped.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(80);
}

// Asks the program afresh at each call, so a program must be running. A test that outlives the
// program has to keep the window handle itself.
TextView& View() {
    return TheProgram().textView();
}

// Gives an empty string both when the clipboard cannot be opened and when it holds no text. The
// data belongs to the clipboard, so it is copied out before closing and not freed here.
std::string ClipboardText() {
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

// The same for the wide format, so that a test can check what either kind of reading program would
// paste.
std::wstring ClipboardUnicode() {
    std::wstring text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

// Replaces what the clipboard holds, so that a later match can only come from the copy under test.
void PutOnClipboard(const std::string& text) {
    if (!OpenClipboard(nullptr)) {
        return;
    }
    EmptyClipboard();
    // The clipboard takes movable memory only, and CF_TEXT ends at a null, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// The lines that hold anything, their spaces at either end taken off.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Without a further line feed `end` is npos, which as a count means the rest of the text;
        // `start` is then set to the size, which ends the loop.
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        size_t first = line.find_first_not_of(" \r\f");
        if (first != std::string::npos) {
            lines.push_back(line.substr(first, line.find_last_not_of(" \r\f") - first + 1));
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// GetFocus sees only windows of the calling thread, which is enough because the main window runs
// in the test's own thread.
HWND Focused() {
    return GetFocus();
}

// The filled sample form as the operator reads it: the names from Default.fields.
const std::vector<std::string> TEXTS = {"7",
                                        "Priority",
                                        "",
                                        "14:20",
                                        "Shelter manager",
                                        "Logistics desk",
                                        "Blankets and cots",
                                        "40 cots leave at 15:00.\r\nExpected about 16:30.",
                                        "",
                                        "J. Marsh",
                                        "EOC-1",
                                        ""};
// What TEXTS must turn into: the form's name, then one label per field. An empty field leaves its
// label with no space after the colon, and the second line of a field is indented by four spaces.
const std::string EXPECTED = "Default\r\n"
                             "Message no.: 7\r\n"
                             "Precedence: Priority\r\n"
                             "Date:\r\n"
                             "Time: 14:20\r\n"
                             "To: Shelter manager\r\n"
                             "From: Logistics desk\r\n"
                             "Subject: Blankets and cots\r\n"
                             "Message: 40 cots leave at 15:00.\r\n"
                             "    Expected about 16:30.\r\n"
                             "Reply / action requested:\r\n"
                             "Operator: J. Marsh\r\n"
                             "Station (call sign): EOC-1\r\n"
                             "Received by:\r\n";

// Starts each test with the sample form filled in and the main window in front.
class TextViewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Injected keys go to whichever window is in the foreground, so without this the key
        // presses of the tests could land elsewhere.
        SetForegroundWindow(MainWindowHandle());
        PumpMessages(50);
        Fill(TEXTS);
    }
};

TEST_F(TextViewTest, ShowsTheFilledFormAsTextAndCopiesAllOfIt) {
    RunCommand(CMD_SHOW_AS_TEXT);
    HWND view = View().Handle();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ControlText(view), "Message as text - Default");
    // Windows destroys an owned window together with its owner, which the end of this test relies
    // on.
    EXPECT_EQ(GetWindow(view, GW_OWNER), MainWindowHandle());
    EXPECT_EQ(ControlText(View().Control(TEXT_VIEW_TEXT)), EXPECTED);
    EXPECT_NE(GetWindowLongA(View().Control(TEXT_VIEW_TEXT), GWL_STYLE) & ES_READONLY, 0);

    PutOnClipboard("something else");
    SendMessageA(View().Control(TEXT_VIEW_COPY), BM_CLICK, 0, 0);
    PumpMessages(30);
    EXPECT_EQ(ClipboardText(), EXPECTED);
    // Widening byte by byte is right only while EXPECTED is plain ASCII.
    EXPECT_EQ(ClipboardUnicode(), std::wstring(EXPECTED.begin(), EXPECTED.end()));

    // One window at a time: asked again, it shows the form as it is now.
    SetWindowTextA(TheDocument().form.Field(3), "2024-05-14");
    RunCommand(CMD_SHOW_AS_TEXT);
    EXPECT_EQ(View().Handle(), view);
    // The line breaks on both sides make this match a whole line, so a date with anything after it
    // would fail.
    EXPECT_NE(ControlText(View().Control(TEXT_VIEW_TEXT)).find("\r\nDate: 2024-05-14\r\n"),
              std::string::npos);

    // The form is the operator's still: nothing in it changed.
    EXPECT_EQ(ControlText(TheDocument().form.Field(8)), TEXTS[7]);
    StopProgram();
    EXPECT_FALSE(IsWindow(view)) << "the view goes with the main window";
}

TEST_F(TextViewTest, KeyboardAloneOpensSelectsCopiesAndCloses) {
    Press({VK_CONTROL, VK_SHIFT, 'T'});
    HWND view = View().Handle();
    ASSERT_NE(view, nullptr) << "Ctrl+Shift+T opens it";
    HWND text = View().Control(TEXT_VIEW_TEXT);
    EXPECT_EQ(Focused(), text);

    // Ctrl+A selects all, Ctrl+C copies the selection.
    PutOnClipboard("");
    Press({VK_CONTROL, 'A'});
    DWORD start = 0;
    DWORD end = 0;
    // The positions count characters, with each \r\n as two, so a full selection ends at
    // EXPECTED.size(). They are read through the pointers because the return value holds only 16
    // bits of each.
    SendMessageA(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, EXPECTED.size());
    Press({VK_CONTROL, 'C'});
    EXPECT_EQ(ClipboardText(), EXPECTED);

    // Tab goes round the text and the buttons, Shift+Tab back.
    const int order[] = {TEXT_VIEW_COPY, TEXT_VIEW_SAVE, TEXT_VIEW_PRINT, TEXT_VIEW_CLOSE,
                         TEXT_VIEW_TEXT};
    // Focus starts on the text, so five Tabs make the full circle and end on the text again.
    for (int id : order) {
        Press({VK_TAB});
        EXPECT_EQ(Focused(), View().Control(id)) << "control " << id;
    }
    // One step back from the text wraps round to Close, and the Enter below depends on the focus
    // staying there.
    Press({VK_SHIFT, VK_TAB});
    EXPECT_EQ(Focused(), View().Control(TEXT_VIEW_CLOSE));

    // The form's own keys do not reach through the view: Ctrl+O opens no dialog here.
    Press({VK_CONTROL, 'O'});
    EXPECT_EQ(FindOwnWindow(RECEIVED_TITLE), nullptr);

    // Enter presses the focused button: Close.
    Press({VK_RETURN});
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(View().Handle(), nullptr);

    Press({VK_CONTROL, VK_SHIFT, 'T'});
    view = View().Handle();
    ASSERT_NE(view, nullptr);
    Press({VK_ESCAPE});
    EXPECT_FALSE(IsWindow(view)) << "Esc closes it";
    // Closing the view must hand activation back to the form, or the operator's next keys would go
    // nowhere.
    EXPECT_EQ(GetActiveWindow(), MainWindowHandle());
}

TEST_F(TextViewTest, SaveAsWritesTheTextIntoCompletedMessages) {
    RunCommand(CMD_SHOW_AS_TEXT);
    ASSERT_NE(View().Handle(), nullptr);
    DialogSeen seen;
    {
        // The driver has to run before the click, because SendMessage returns only when the modal
        // dialog has closed. The enclosing braces join the thread before `seen` is read.
        DialogDriver driver([&seen] {
            HWND dialog = WaitForOwnWindow(SAVE_AS_TEXT_TITLE);
            seen = Inspect(dialog);
            if (dialog != nullptr) {
                TypeFileNameAndConfirm(dialog, "as text");
            }
        });
        SendMessageA(View().Control(TEXT_VIEW_SAVE), BM_CLICK, 0, 0);
    }
    EXPECT_EQ(seen.lookIn, "Completed messages");
    EXPECT_EQ(seen.nameBox, "Default.txt") << "no message file is known yet";
    EXPECT_EQ(seen.owner, View().Handle());
    EXPECT_FALSE(seen.mainWindowEnabled) << "the form waits while the dialog is up";
    EXPECT_TRUE(IsWindowEnabled(MainWindowHandle()));
    // The name was typed without an extension, so this also checks that "as text" becomes "as
    // text.txt".
    EXPECT_EQ(ReadFileBytes(workspace.File("Completed messages\\as text.txt")), EXPECTED);
    EXPECT_EQ(FilesIn(workspace.File("Completed messages")),
              std::vector<std::string>{"as text.txt"});

    // A file that cannot be replaced is told, and kept as it was.
    const std::string target = workspace.File("Completed messages\\as text.txt");
    // Changes the message number from 7 to 8, so the new text differs from the saved file and an
    // overwrite would show in the comparison below.
    SetWindowTextA(TheDocument().form.Field(1), "8");
    RunCommand(CMD_SHOW_AS_TEXT);
    // Share mode 0 refuses every other opening of the file while this handle is open, which makes
    // the save fail.
    HANDLE lock = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::string question;
    std::string told;
    {
        // Three boxes come in turn: the file dialog, the question whether to replace the file, and
        // the message that saving failed.
        DialogDriver driver([&question, &told] {
            HWND dialog = WaitForOwnWindow(SAVE_AS_TEXT_TITLE);
            if (dialog != nullptr) {
                TypeFileNameAndConfirm(dialog, "as text");
                question = AnswerQuestion(IDYES);
                told = AnswerMessageBox("Message as text");
            }
        });
        SendMessageA(View().Control(TEXT_VIEW_SAVE), BM_CLICK, 0, 0);
    }
    // The lock must go before the file is read back, since it would shut out this process's own
    // reading too.
    CloseHandle(lock);
    EXPECT_NE(question.find("as text.txt"), std::string::npos) << question;
    EXPECT_NE(told.find("could not be saved to\n\n" + target), std::string::npos) << told;
    EXPECT_NE(told.find("unchanged"), std::string::npos) << told;
    EXPECT_EQ(ReadFileBytes(target), EXPECTED);
    EXPECT_EQ(FilesIn(workspace.File("Completed messages")),
              std::vector<std::string>{"as text.txt"});

    // Received from a message file, the copy is offered under both names.
    ReceiveSeen received = Receive(workspace.File("Incoming\\Sample_message.txt"), Answer::Open);
    EXPECT_TRUE(received.messages.empty()) << received.message;
    RunCommand(CMD_SHOW_AS_TEXT);
    {
        DialogDriver driver([&seen] {
            HWND dialog = WaitForOwnWindow(SAVE_AS_TEXT_TITLE);
            seen = Inspect(dialog);
            if (dialog != nullptr) {
                PressButton(dialog, IDCANCEL);
            }
        });
        SendMessageA(View().Control(TEXT_VIEW_SAVE), BM_CLICK, 0, 0);
    }
    // The form's name and the message file's name are joined by a hyphen; before anything was
    // received the offer was just "Default.txt".
    EXPECT_EQ(seen.nameBox, "Default-Sample_message.txt");
}

// A form without fields has nothing to show: the command is greyed, and its key does nothing.
TEST_F(TextViewTest, AFormWithoutFieldsHasTheCommandGreyed) {
    HMENU menu = GetMenu(MainWindowHandle());
    // Windows sends this message before a menu opens. Sending it by hand brings the greying up to
    // date without a menu popping up.
    SendMessageA(MainWindowHandle(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(GetMenuState(menu, CMD_SHOW_AS_TEXT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\none.defs"), "none.png,0,0,0,0"));
    // No dialog needs answering first, so the second function is empty; only boxes with the
    // program's title get an OK.
    DoAnswering([this] { OpenTemplate(workspace.File("Templates\\none.defs")); }, [] {},
                {PALLIMOR_TITLE});
    ASSERT_EQ(TheDocument().form.fieldCount(), 0);
    SendMessageA(MainWindowHandle(), WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_NE(GetMenuState(menu, CMD_SHOW_AS_TEXT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The keys must really reach the main window, or the missing view would prove nothing.
    SetForegroundWindow(MainWindowHandle());
    Press({VK_CONTROL, VK_SHIFT, 'T'});
    EXPECT_EQ(View().Handle(), nullptr);
}

class TextPrintTest : public TextViewTest {
  protected:
    // The output path is checked before the base set-up, so without a printer no program is
    // started. FAIL returns from here, and googletest then skips the test body.
    void SetUp() override {
        output = Environment("PALLIMOR_PRINT_OUTPUT");
        if (output.empty()) {
            FAIL() << "No printer prints to a file in this Wine session: run the tests inside "
                      "scripts/wine-session.sh with PALLIMOR_SESSION_PRINTER=1";
        }
        // Removes the output of an earlier run, so that any PostScript found later comes from this
        // one.
        DeleteFileA(output.c_str());
        TextViewTest::SetUp();
    }
    std::string output;
};

TEST_F(TextPrintTest, PrintsTheTextOnAsManyPagesAsItTakes) {
    std::string longText;
    // Numbered lines make a lost, doubled or misplaced line show up in the final comparison.
    for (int line = 1; line <= 150; ++line) {
        longText += "line " + std::to_string(line) + " of the message\r\n";
    }
    SetWindowTextA(TheDocument().form.Field(8), longText.c_str());
    RunCommand(CMD_SHOW_AS_TEXT);
    ASSERT_NE(View().Handle(), nullptr);
    std::vector<std::string> told =
        DoAnswering([] { SendMessageA(View().Control(TEXT_VIEW_PRINT), BM_CLICK, 0, 0); },
                    [] {
                        // The print dialog is found by its owner, so its caption does not matter.
                        HWND dialog = WaitForWindowOwnedBy(View().Handle());
                        if (dialog != nullptr) {
                            PressButton(dialog, IDOK);
                        }
                    },
                    {"Message as text"});
    // told[0] is evaluated only when the check fails, and then there is at least one text.
    EXPECT_TRUE(told.empty()) << told[0];
    const std::string postscript = ReadFileBytes(output);
    ASSERT_EQ(postscript.compare(0, 4, "%!PS"), 0) << "no PostScript in " << output;
    EXPECT_NE(postscript.find("\n%%Title: Message as text - Default\n"), std::string::npos);
    int pages = 0;
    // The colon and space keep "%%Pages:" out of the count. Stepping one past each match finds the
    // next: a hit at 100 resumes the search at 101.
    for (size_t at = 0; (at = postscript.find("\n%%Page: ", at)) != std::string::npos; ++at) {
        ++pages;
    }
    EXPECT_GE(pages, 3) << "164 lines do not fit on two pages";

    // Ghostscript reads the text back from the pages, in order; it leaves out empty lines.
    std::string folder = UnixPath(output.substr(0, output.find_last_of('\\')));
    std::string log;
    ASSERT_TRUE(RunUnixCommand("/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -o " +
                                   folder + "/printed.txt " + UnixPath(output),
                               folder, 60000, &log))
        << log;
    // Wine shows the Unix root as drive Z:, so the file Ghostscript wrote can be read here. Both
    // sides go through Words, because indents and empty lines need not survive printing.
    EXPECT_EQ(Words(ReadFileBytes("Z:" + folder + "/printed.txt")),
              Words(ControlText(View().Control(TEXT_VIEW_TEXT))));
}

} // namespace
