// Operating a form larger than the window by keyboard: Tab order, scrolling to the field
// with the focus, scroll bars only where the form does not fit, closing over typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

constexpr int BIG_WIDTH = 1400;
constexpr int BIG_HEIGHT = 2000;

// Scattered over the whole big form, in an order that jumps about.
const std::vector<FieldBox> BIG_FIELDS = {
    {20, 20, 300, 20},     {1000, 300, 300, 20},  {20, 1900, 300, 80},
    {1100, 1960, 280, 18}, {600, 1000, 200, 200}, {30, 60, 200, 20},
};

void OpenForm(const std::string& definitions) {
    OpenTemplate(definitions);
    PumpMessages(50);
}

// Real key presses, through the system's input as the operator's keyboard gives them.
void Press(std::vector<WORD> keys) {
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
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages(60);
}

bool InClientArea(POINT p) {
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    return p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
}

POINT TopLeftInClient(HWND field) {
    POINT corner = {0, 0};
    MapWindowPoints(field, MainWindowHandle(), &corner, 1);
    return corner;
}

POINT CaretInClient() {
    POINT caret = {};
    GetCaretPos(&caret);
    MapWindowPoints(GetFocus(), MainWindowHandle(), &caret, 1);
    return caret;
}

int FocusedField() {
    for (int k = 1; k <= TheDocument().form.fieldCount(); ++k) {
        if (GetFocus() == TheDocument().form.Field(k)) {
            return k;
        }
    }
    return 0;
}

bool HasStyle(DWORD style) {
    return (GetWindowLongA(MainWindowHandle(), GWL_STYLE) & style) != 0;
}

class OperatingTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetForegroundWindow(MainWindowHandle());
        PumpMessages(50);
        ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\big.bmp"),
                                   BmpBytes(BIG_WIDTH, BIG_HEIGHT, 0xE0)));
        big = workspace.File("Templates\\big.defs");
        ASSERT_TRUE(WriteFileBytes(big, DefinitionsOf("big.bmp", BIG_FIELDS)));
    }
    std::string big;
};

TEST_F(OperatingTest, StartUpAndEveryBuildGiveTheFirstFieldTheFocus) {
    EXPECT_EQ(FocusedField(), 1);
    OpenForm(big);
    ASSERT_EQ(TheDocument().form.fieldCount(), 6);
    EXPECT_EQ(FocusedField(), 1);
}

TEST_F(OperatingTest, TabStepsThroughTheFieldsAndScrollsEachIntoView) {
    OpenForm(big);
    ASSERT_EQ(TheDocument().form.fieldCount(), 6);
    struct Step {
        std::vector<WORD> keys;
        int focused;
    } steps[] = {
        {{VK_TAB}, 2},           {{VK_TAB}, 3},           {{VK_TAB}, 4},
        {{VK_TAB}, 5},           {{VK_TAB}, 6},           {{VK_TAB}, 1}, // wraps around
        {{VK_SHIFT, VK_TAB}, 6}, {{VK_SHIFT, VK_TAB}, 5}, {{VK_SHIFT, VK_TAB}, 4},
        {{VK_RETURN}, 5}, // Enter moves on only from a field one line high
        {{VK_RETURN}, 5},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        Press(steps[i].keys);
        ASSERT_EQ(FocusedField(), steps[i].focused) << "step " << i;
        HWND field = TheDocument().form.Field(steps[i].focused);
        EXPECT_TRUE(InClientArea(TopLeftInClient(field))) << "step " << i;
        EXPECT_TRUE(InClientArea(CaretInClient())) << "step " << i;
    }
    // The tall field took its Enter as a line break; no other field holds a thing.
    EXPECT_EQ(ControlText(TheDocument().form.Field(5)), "\r\n");
    for (int k : {1, 2, 3, 4, 6}) {
        EXPECT_EQ(ControlText(TheDocument().form.Field(k)), "") << "field " << k;
    }
    Press({VK_CONTROL, VK_TAB});
    EXPECT_EQ(FocusedField(), 5);
    EXPECT_EQ(ControlText(TheDocument().form.Field(5)), "\r\n\t");
}

// The view follows the typing: after Ctrl+PgDn moved it away, the next key brings the field
// back; Tab round to the first field shows the form's top-left corner with it.
TEST_F(OperatingTest, TypingAndTabbingRoundBringTheFieldIntoView) {
    OpenForm(big);
    ASSERT_EQ(FocusedField(), 1);
    Press({VK_CONTROL, VK_NEXT});
    Press({VK_CONTROL, VK_NEXT});
    PumpMessages(30);
    ASSERT_GT(TheDocument().form.ScrollPosition().y, 0);
    Press({'A'});
    PumpMessages(30);
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "a");
    EXPECT_TRUE(InClientArea(TopLeftInClient(TheDocument().form.Field(1))));

    SetFocus(TheDocument().form.Field(6)); // at x 30, y 60: not at the corner
    PumpMessages(30);
    SetFocus(TheDocument().form.Field(4)); // far down and to the right
    PumpMessages(30);
    Press({VK_TAB}); // 5
    Press({VK_TAB}); // 6
    Press({VK_TAB}); // round to 1
    PumpMessages(30);
    ASSERT_EQ(FocusedField(), 1);
    EXPECT_EQ(TheDocument().form.ScrollPosition().x, 0);
    EXPECT_EQ(TheDocument().form.ScrollPosition().y, 0);
}

TEST_F(OperatingTest, ScrollBarsShowOnlyWhereTheFormDoesNotFit) {
    EXPECT_FALSE(HasStyle(WS_VSCROLL));
    EXPECT_FALSE(HasStyle(WS_HSCROLL));
    OpenForm(big);
    EXPECT_TRUE(HasStyle(WS_VSCROLL));
    EXPECT_TRUE(HasStyle(WS_HSCROLL));

    // Keys scroll the form whatever holds the focus, and the status box stays in view.
    Press({VK_CONTROL, VK_NEXT});
    EXPECT_GT(TheDocument().form.ScrollPosition().y, 0);
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    EXPECT_TRUE(InClientArea(TopLeftInClient(TheDocument().form.StatusBox())));
    Press({VK_CONTROL, VK_PRIOR});
    EXPECT_EQ(TheDocument().form.ScrollPosition().y, 0);

    // Scrolled down, then a form that fits: the bars go, and it stands at its top-left.
    Press({VK_CONTROL, VK_NEXT});
    OpenForm(workspace.File("Templates\\Short_note.defs"));
    EXPECT_FALSE(HasStyle(WS_VSCROLL));
    EXPECT_FALSE(HasStyle(WS_HSCROLL));
    EXPECT_EQ(TheDocument().form.ScrollPosition().x, 0);
    EXPECT_EQ(TheDocument().form.ScrollPosition().y, 0);
}

TEST_F(OperatingTest, ShortcutKeysRunTheirCommands) {
    DialogDriver driver([] { CancelDialog("SELECT MESSAGE FORMS DEFINITION FILE"); });
    Press({VK_CONTROL, 'T'});
    driver.Join();
    DialogDriver received([] { CancelDialog("TEXT file to put onto message form"); });
    Press({VK_CONTROL, 'O'});
    received.Join();
    EXPECT_EQ(FindOwnWindow("SELECT MESSAGE FORMS DEFINITION FILE"), nullptr);
}

// What is typed into the status box would never be saved, so it takes nothing and keeps no
// focus: a click hands the focus back to the field it came from.
TEST_F(OperatingTest, TheStatusBoxTakesNoTypingAndGivesTheFocusBack) {
    HWND status = TheDocument().form.StatusBox();
    TheDocument().form.SetStatusText("received.txt");
    EXPECT_EQ(GetWindowLongA(status, GWL_STYLE) & WS_TABSTOP, 0);
    SetFocus(TheDocument().form.Field(3));
    PumpMessages(20);
    SendMessageA(status, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(status, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages(50);
    EXPECT_EQ(FocusedField(), 3);
    SetFocus(status);
    PumpMessages(20);
    EXPECT_EQ(FocusedField(), 3);
    for (UINT message : {WM_CHAR, WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO}) {
        SendMessageA(status, message, 'x', 0);
    }
    EXPECT_EQ(ControlText(status), "received.txt");
    Press({'Q'});
    EXPECT_EQ(ControlText(status), "received.txt");
    PumpMessages(30);
    EXPECT_EQ(ControlText(TheDocument().form.Field(3)), "q") << "the typing went to the field";
}

TEST_F(OperatingTest, ClosingOverTypedTextAsksAndNoKeepsEverything) {
    HWND window = MainWindowHandle();
    Press({'A'});
    ASSERT_EQ(ControlText(TheDocument().form.Field(1)), "a");
    HFONT font = TheDocument().form.FieldFont();

    std::string asked;
    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDNO); });
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
    EXPECT_NE(asked.find("typed"), std::string::npos) << asked;
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(ControlText(TheDocument().form.Field(1)), "a");
    EXPECT_EQ(TheDocument().form.FieldFont(), font);

    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDNO); });
        EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), FALSE);
    }
    EXPECT_TRUE(IsWindow(window));

    // Saved or not, nothing typed since: it closes without a word.
    TheDocument().form.MarkSaved();
    SendMessageA(window, WM_CLOSE, 0, 0);
    PumpMessages(50);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
