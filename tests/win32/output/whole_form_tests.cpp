// A form larger than the window: the GIF and the printout hold all of it, whatever the
// scroll position; the marks and tints of the screen never reach either; text that a box
// cannot show is named before a copy is written, and a paste that does not fit says so.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "output/print_win32.h"
#include "output_test_support.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

constexpr int BIG_WIDTH = 1400;
constexpr int BIG_HEIGHT = 2000;

// Corners and middle of the big picture, far outside the default window.
const std::vector<FieldBox> BIG_FIELDS = {
    {20, 20, 300, 20},   {1080, 30, 300, 20},   {600, 1000, 300, 60},
    {20, 1950, 300, 20}, {1080, 1930, 300, 20}, // under the status box's place
};

int DarkPixelsIn(const Picture& picture, const FieldBox& box) {
    int dark = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            dark += IsDark(picture.At(x, y)) ? 1 : 0;
        }
    }
    return dark;
}

// Pixels of the box in a colour, not a grey: a tint or a mark (text and its smoothing are grey).
int TintedPixelsIn(const Picture& picture, const FieldBox& box) {
    int tinted = 0;
    for (int y = std::max(box.y + 1, 0); y < std::min(box.y + box.height - 1, picture.height);
         ++y) {
        for (int x = std::max(box.x + 1, 0); x < std::min(box.x + box.width - 1, picture.width);
             ++x) {
            uint32_t c = picture.At(x, y);
            int r = (c >> 16) & 0xFF;
            int g = (c >> 8) & 0xFF;
            int b = c & 0xFF;
            tinted += std::max({r, g, b}) - std::min({r, g, b}) > 20 ? 1 : 0;
        }
    }
    return tinted;
}

FieldBox InClient(HWND field) {
    RECT r = {};
    GetWindowRect(field, &r);
    MapWindowPoints(nullptr, MainWindowHandle(), reinterpret_cast<POINT*>(&r), 2);
    return FieldBox{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void PutOnClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(MainWindowHandle()));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block); // the clipboard owns it now
    CloseClipboard();
}

// The sign's words, when it is up.
std::string ShownSign() {
    HWND tip = nullptr;
    while ((tip = FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(tip)) {
            char text[256] = {};
            TTTOOLINFOA tool = {};
            tool.cbSize = TTTOOLINFOA_V1_SIZE;
            tool.hwnd = MainWindowHandle();
            tool.uId = 1;
            tool.lpszText = text;
            SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
            return text;
        }
    }
    return std::string();
}

class WholeFormTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetForegroundWindow(MainWindowHandle());
        ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\big.bmp"),
                                   BmpBytes(BIG_WIDTH, BIG_HEIGHT, 0xE0)));
        ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\big.defs"),
                                   DefinitionsOf("big.bmp", BIG_FIELDS)));
        OpenTemplate(workspace.File("Templates\\big.defs"));
        PumpMessages(50);
        ASSERT_EQ(TheDocument().form.fieldCount(), static_cast<int>(BIG_FIELDS.size()));
        for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
            SetWindowTextA(TheDocument().form.Field(k), ("TEXT " + std::to_string(k)).c_str());
        }
        TheDocument().form.SetStatusText("status.txt");
        SetFocus(TheDocument().form.Field(3));
        SendMessageA(MainWindowHandle(), WM_COMMAND, CMD_SCROLL_PAGE_DOWN, 0);
        PumpMessages(100);
    }
    void TearDown() override {
        EXPECT_TRUE(guard.Closed().empty()) << "a dialog was left open: " << guard.Closed()[0];
        ProgramTest::TearDown();
    }
    HangGuard guard;
};

TEST_F(WholeFormTest, GifHoldsTheWholeFormWithEveryFieldAndNoTint) {
    ASSERT_FALSE(TheDocument().form.FitsWindow());
    {
        DialogDriver driver([] { AnswerFileDialog("Save As", "big"); });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    Picture gif = DecodePicture(workspace.File("Completed messages\\big.gif"));
    ASSERT_EQ(gif.width, BIG_WIDTH);
    ASSERT_EQ(gif.height, BIG_HEIGHT);
    for (size_t i = 0; i < BIG_FIELDS.size(); ++i) {
        EXPECT_GT(DarkPixelsIn(gif, BIG_FIELDS[i]), 20) << "field " << i + 1;
        EXPECT_EQ(TintedPixelsIn(gif, BIG_FIELDS[i]), 0) << "field " << i + 1;
    }
    // The status box's text at the picture's bottom right, the picture's grey elsewhere.
    EXPECT_GT(DarkPixelsIn(gif, FieldBox{BIG_WIDTH - 430, BIG_HEIGHT - 20, 400, 18}), 20);
    EXPECT_LE(ChannelDistance(gif.At(700, 600), 0xE0E0E0), 8);
    // On screen the focused field is tinted; the copy was made without it, and it is back.
    EXPECT_GT(
        TintedPixelsIn(CopyClientArea(MainWindowHandle()), InClient(TheDocument().form.Field(3))),
        100);
}

TEST_F(WholeFormTest, PrintedPageHoldsTheWholeFormInItsProportions) {
    const std::string output = [] {
        char value[1024] = {};
        DWORD length = GetEnvironmentVariableA("PALLIMOR_PRINT_OUTPUT", value, sizeof value);
        return std::string(value, length < sizeof value ? length : 0);
    }();
    ASSERT_FALSE(output.empty()) << "run inside scripts/wine-session.sh with a printer";
    DeleteFileA(output.c_str());
    int printed = 0;
    {
        DialogDriver driver([] {
            HWND dialog = WaitForOwnWindow("Print");
            if (dialog != nullptr) {
                PressButton(dialog, IDOK);
            }
        });
        printed = PrintFormCommand(TheDocument().form, MainWindowHandle());
    }
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(PrintPixelBytesHeld(), 0u);
    std::string folder = UnixPath(output.substr(0, output.find_last_of('\\')));
    std::string png = folder + "/whole-" + std::to_string(GetCurrentProcessId()) + ".png";
    std::string log;
    ASSERT_TRUE(
        RunUnixCommand("/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r150 -o " + png +
                           " " + UnixPath(output),
                       folder, 60000, &log))
        << log;
    Picture page = DecodePicture("Z:" + png);
    DeleteFileA(("Z:" + png).c_str());
    ASSERT_GT(page.width, 0);
    // The grey picture is the ink: its box has the picture's proportions, as tall as the page.
    RECT ink = InkBox(page);
    const double width = ink.right - ink.left;
    const double height = ink.bottom - ink.top;
    EXPECT_NEAR(width / height, static_cast<double>(BIG_WIDTH) / BIG_HEIGHT, 0.01);
    EXPECT_GT(height, page.height * 0.8) << "the form was cut, not fitted";
    // The lowest fields' texts are on paper.
    for (size_t i = 3; i < BIG_FIELDS.size(); ++i) {
        const FieldBox& f = BIG_FIELDS[i];
        FieldBox onPage = {ink.left + static_cast<int>(f.x * width / BIG_WIDTH),
                           ink.top + static_cast<int>(f.y * height / BIG_HEIGHT),
                           static_cast<int>(f.width * width / BIG_WIDTH) + 1,
                           static_cast<int>(f.height * height / BIG_HEIGHT) + 1};
        EXPECT_GT(DarkPixelsIn(page, onPage), 0) << "field " << i + 1;
    }
}

TEST_F(WholeFormTest, TextLongerThanItsBoxIsKeptMarkedAndNamedBeforeACopy) {
    const std::string longText(200, 'x');
    TheDocument().form.SetFieldTexts({longText, "short", "", "", ""});
    PumpMessages(100);
    EXPECT_EQ(TheDocument().form.FieldsShowingLess(), std::vector<int>{1});
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), longText);
    TheDocument().form.ShowArea(RECT{0, 0, 400, 100});
    PumpMessages(100);
    Picture screen = CopyClientArea(MainWindowHandle());
    EXPECT_GT(TintedPixelsIn(screen, InClient(TheDocument().form.Field(1))), 100) << "not marked";

    // The caret reaches the rest: the box scrolls to it.
    SetFocus(TheDocument().form.Field(1));
    SendMessageA(TheDocument().form.Field(1), EM_SETSEL, longText.size(), longText.size());
    SendMessageA(TheDocument().form.Field(1), EM_SCROLLCARET, 0, 0);
    EXPECT_GT(SendMessageA(TheDocument().form.Field(1), EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // Told before anything is written; No writes nothing.
    std::string asked;
    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDNO); });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_NE(asked.find("Field 1 holds more text than its box shows"), std::string::npos) << asked;
    EXPECT_TRUE(FilesIn(workspace.File("Completed messages")).empty());
    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDNO); });
        EXPECT_EQ(PrintFormCommand(TheDocument().form, MainWindowHandle()), 0);
    }
    EXPECT_NE(asked.find("Field 1"), std::string::npos) << asked;

    // Short enough again: the mark goes.
    SetFocus(TheDocument().form.Field(1));
    SendMessageA(TheDocument().form.Field(1), EM_SETSEL, 0, -1);
    SendMessageA(TheDocument().form.Field(1), WM_CHAR, 'y', 0);
    PumpMessages(50);
    EXPECT_TRUE(TheDocument().form.FieldsShowingLess().empty());
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) {
            return lines;
        }
        at = end + 2;
    }
}

void TypeInto(HWND field, const std::string& text) {
    for (char c : text) {
        SendMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
}

// A box of several lines that is full takes no line it cannot show whole, so what is saved is
// the lines as typed, never two of them run together.
TEST_F(WholeFormTest, AFullFieldOfSeveralLinesNeverJoinsTwoLines) {
    HWND field = TheDocument().form.Field(3); // a box of several lines
    struct Case {
        const char* title;
        bool paste;
        std::string prefix; // of every line
    } cases[] = {{"typed with Enter", false, "Extra line "}, {"pasted", true, "Pasted line "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SetWindowTextA(field, "");
        SetFocus(field);
        std::string lines;
        for (int k = 1; k <= 40; ++k) {
            lines += c.prefix + std::to_string(k) + (k < 40 ? "\r\n" : "");
        }
        if (c.paste) {
            PutOnClipboard(lines);
            SendMessageA(field, WM_PASTE, 0, 0);
        } else {
            for (int k = 1; k <= 40; ++k) {
                TypeInto(field, c.prefix + std::to_string(k));
                SendMessageA(field, WM_CHAR, '\r', 0);
            }
        }
        PumpMessages(30);
        const std::vector<std::string> shown = LinesOf(ControlText(field));
        ASSERT_GT(shown.size(), 1u);
        ASSERT_LT(shown.size(), 40u);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k], c.prefix + std::to_string(k + 1)) << "line " << k + 1;
        }
        EXPECT_TRUE(TheDocument().form.FieldsShowingLess().empty());
        EXPECT_EQ(TheDocument().form.FieldTexts()[2], ControlText(field)); // what is saved
        if (c.paste) {
            EXPECT_EQ(ShownSign(), "This field is full: " + std::to_string(40 - shown.size()) +
                                       " of the 40 lines pasted were not taken.");
        } else {
            EXPECT_NE(ShownSign().find("a new line does not fit"), std::string::npos)
                << ShownSign();
        }
        // Once the caret moves, the last line takes typing again.
        SendMessageA(field, WM_KEYDOWN, VK_END, 0);
        SendMessageA(field, WM_CHAR, '!', 0);
        EXPECT_EQ(LinesOf(ControlText(field)).back(),
                  c.prefix + std::to_string(shown.size()) + "!");
    }
}

TEST_F(WholeFormTest, PasteThatDoesNotFitTakesWhatFitsAndSaysHowMuchWasLeft) {
    HWND field = TheDocument().form.Field(1);
    SetWindowTextA(field, "");
    SetFocus(field);
    PutOnClipboard(std::string(300, 'p'));
    SendMessageA(field, WM_PASTE, 0, 0);
    PumpMessages(50);
    const std::string kept = ControlText(field);
    ASSERT_GT(kept.size(), 10u);
    ASSERT_LT(kept.size(), 300u);
    EXPECT_EQ(kept, std::string(kept.size(), 'p'));
    EXPECT_TRUE(TheDocument().form.FieldsShowingLess().empty()) << "it took more than fits";
    EXPECT_EQ(ShownSign(), "This field is full: " + std::to_string(300 - kept.size()) +
                               " of the 300 characters pasted were not taken.");
    EXPECT_TRUE(TheDocument().form.HoldsTyping());

    // Typing on into the full field is refused with the sign; the next key takes it down.
    PumpMessages(50);
    SendMessageA(field, WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(ShownSign(), "");
    SendMessageA(field, WM_CHAR, 'q', 0);
    EXPECT_EQ(ControlText(field), kept);
    EXPECT_NE(ShownSign().find("This field is full"), std::string::npos);

    // A paste that fits goes in whole, with no sign.
    SetWindowTextA(TheDocument().form.Field(2), "");
    SetFocus(TheDocument().form.Field(2));
    PutOnClipboard("fits");
    SendMessageA(TheDocument().form.Field(2), WM_PASTE, 0, 0);
    EXPECT_EQ(ControlText(TheDocument().form.Field(2)), "fits");
    EXPECT_EQ(ShownSign(), "");
}

} // namespace
