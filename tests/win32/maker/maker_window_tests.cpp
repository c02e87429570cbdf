// The Form Maker's window driven by window messages, as the mouse and the keyboard send
// them, and its files read back with the program's own definitions reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/definitions.h"
#include "form/form_words.h"
#include "form/text_reading.h"
#include "maker/field_dialog_win32.h"
#include "maker/maker_window_win32.h"
#include "maker/maker_words.h"
#include "platform/text_win32.h"
#include "resources/form_maker_ids.h"
#include "test_support_win32.h"

namespace {

// The object behind the maker window the test made; null once the window is gone.
FormMakerWindow* CurrentMaker() {
    // Looked up by window class on each call rather than kept, so the helpers below follow
    // whichever maker window exists now and notice when one has been closed.
    return FormMakerWindow::Of(FindWindowA(MAKER_WINDOW_CLASS, nullptr));
}

// Throws instead of handing out null, so a test whose window has gone ends with this message as
// its failure and not with a crash in one of the helpers that chain calls on the result.
FormMakerWindow& Maker() {
    FormMakerWindow* maker = CurrentMaker();
    if (maker == nullptr) {
        throw std::runtime_error("no Form Maker window");
    }
    return *maker;
}

// Sees every message as the maker's loop does, its key tables included.
void Pump(int milliseconds = 40) {
    // The maker is looked up again for each message because an earlier message in the same run,
    // such as the WM_CLOSE a test posts, may have destroyed the window. With no maker left the
    // filter answers false.
    PumpMessages(milliseconds, [](MSG& message) {
        FormMakerWindow* maker = CurrentMaker();
        return maker != nullptr && maker->TranslateKeys(message);
    });
}

// Writes the calling thread's own key table, which GetKeyState reads; a posted WM_KEYDOWN carries
// no modifiers of its own. The table is read first so that the other keys keep their state, and
// 0x80 is the bit for a key held down.
void SetModifiers(bool control, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// A key pressed where the focus is, through the message loop.
void Press(WPARAM key, bool control = false, bool shift = false) {
    // The modifiers must be set before the messages are handled and stay set until Pump returns,
    // since the state is looked at when the key is translated, not when it is posted. If the key
    // opens a modal dialog, Pump returns only after that dialog has closed, so a test starts its
    // DialogDriver before calling Press.
    SetModifiers(control, shift);
    HWND target = GetFocus();
    PostMessageA(target, WM_KEYDOWN, key, 1);
    // In a key-up message bits 30 and 31 are set (the key was down, and is being released) and the
    // low word is a repeat count of 1.
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
    Pump();
    SetModifiers(false, false);
}

// The coordinates are client pixels of the canvas. They equal picture pixels only at 100 % with
// nothing scrolled.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// The messages are sent, not posted, so each is fully handled before the next one. The move to the
// halfway point makes the canvas see the drag in progress, as with a real mouse. From (20,30) to
// (120,50) the moves are to (70,40) and then (120,50).
void Drag(int fromX, int fromY, int toX, int toY, bool shift = false) {
    HWND canvas = Maker().Canvas();
    WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
    SendMessageA(canvas, WM_LBUTTONDOWN, keys, At(fromX, fromY));
    SendMessageA(canvas, WM_MOUSEMOVE, keys, At((fromX + toX) / 2, (fromY + toY) / 2));
    SendMessageA(canvas, WM_MOUSEMOVE, keys, At(toX, toY));
    // The left button is no longer in the key flags, as it is up by the time this message is made;
    // Shift is still held.
    SendMessageA(canvas, WM_LBUTTONUP, shift ? MK_SHIFT : 0, At(toX, toY));
    Pump(10);
}

// A drag of no length: the halfway point and the end are both the starting point, so the canvas
// has to tell it from a drawing by the distance.
void Click(int x, int y, bool shift = false) {
    Drag(x, y, x, y, shift);
}

// A high word of 0 and an lParam of 0 are how a menu choice arrives. It is posted so that it
// passes through the message loop like the keys.
void Command(WORD command) {
    PostMessageA(FindWindowA(MAKER_WINDOW_CLASS, nullptr), WM_COMMAND, command, 0);
    Pump();
}

// A copy in the form's field order, so a test can hold it while later input changes the form.
std::vector<FieldRect> Fields() {
    std::vector<FieldRect> rects;
    for (const MakerField& field : Maker().Edit().state.fields) {
        rects.push_back(field.rect);
    }
    return rects;
}

std::string Describe(const std::vector<FieldRect>& rects) {
    std::string text;
    for (const FieldRect& r : rects) {
        text += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                std::to_string(r.width) + "," + std::to_string(r.height) + "} ";
    }
    return text;
}

// Compares by position, so it checks the order of the fields as well as their boxes. The size is
// asserted first to keep the loop inside `expected`; a failed ASSERT leaves only this helper, and
// the calling test goes on.
void ExpectFields(const std::vector<FieldBox>& expected) {
    std::vector<FieldRect> rects = Fields();
    ASSERT_EQ(rects.size(), expected.size()) << Describe(rects);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].x, expected[i].x) << "field " << i + 1 << ": " << Describe(rects);
        EXPECT_EQ(rects[i].y, expected[i].y) << "field " << i + 1 << ": " << Describe(rects);
        EXPECT_EQ(rects[i].width, expected[i].width)
            << "field " << i + 1 << ": " << Describe(rects);
        EXPECT_EQ(rects[i].height, expected[i].height)
            << "field " << i + 1 << ": " << Describe(rects);
    }
}

// Indexes count from 0, while the status line and the dialogs count from 1: index 0 is "Field 1".
std::vector<int> Selected() {
    return SelectedFields(Maker().Edit());
}

// Gives each test its own workspace folder, blank picture and maker window. `workspace` is
// declared first and so destroyed last, after the maker object. TearDown destroys the window while
// the object behind it still exists.
class MakerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A window class can be registered only once in a process, so the result is kept across
        // tests. After a failure it stays false and the next test tries again.
        static bool registered = false;
        HINSTANCE instance = GetModuleHandleA(nullptr);
        if (!registered) {
            registered = FormMakerWindow::RegisterClasses(instance);
        }
        ASSERT_TRUE(registered);
        picture = workspace.File("Templates\\blank.bmp");
        maker = std::make_unique<FormMakerWindow>(instance);
        window = maker->Create();
        ASSERT_NE(window, nullptr);
        // Large enough to show the 400 by 300 picture whole at 100 %, so in tests that keep this
        // size a canvas point is also a picture point.
        MoveWindow(window, 0, 0, 900, 700, TRUE);
        ASSERT_TRUE(WriteFileBytes(picture, BmpBytes(400, 300, 0xF0)));
        Pump();
    }
    void TearDown() override {
        // Dialogs that a failed test left open are closed before the window they belong to.
        CloseOwnDialogs();
        // The test of closing has already destroyed the window by the time this runs.
        if (IsWindow(window)) {
            DestroyWindow(window); // no question: the test's form is thrown away
        }
        // Handles what the closing left in the queue, so that it does not reach the next test's
        // window.
        Pump(10);
    }

    // The picture as a new form, shown pixel for pixel.
    void OpenPictureAt100() {
        // Opens whatever `picture` names at this moment; some tests point it at another file
        // first. The zoom is set by command and checked, because the coordinates in the tests
        // depend on it.
        ASSERT_TRUE(Maker().Open(picture));
        Command(MAKER_ZOOM_100);
        ASSERT_EQ(Maker().ZoomPercent(), 100);
    }

    std::string Title() const { return ControlText(window); }
    std::string Status() const { return ControlText(Maker().StatusLine()); }

    TestWorkspace workspace{false};
    std::string picture;
    std::unique_ptr<FormMakerWindow> maker;
    // Kept after the window is destroyed, so that a test can ask IsWindow whether it has gone.
    HWND window = nullptr;
};

TEST_F(MakerWindow, TheMouseDrawsSelectsMovesAndResizesFields) {
    OpenPictureAt100();
    EXPECT_EQ(Title(), "Pallimor Form Maker - blank.bmp (new form)");

    // The size is the difference between the corners: 120 - 20 = 100 wide and 50 - 30 = 20 high.
    Drag(20, 30, 120, 50);
    // The smaller coordinate of each pair becomes the corner, giving x 20, y 80, width 200, height
    // 30.
    Drag(220, 110, 20, 80); // drawn from its bottom-right corner
    Click(300, 250);        // a click on an empty place draws nothing
    ExpectFields({{20, 30, 100, 20}, {20, 80, 200, 30}});
    EXPECT_EQ(Title(), "Pallimor Form Maker - blank.bmp (new form)*");

    Click(50, 40);
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    EXPECT_NE(Status().find("Field 1: x 20, y 30, width 100, height 20"), std::string::npos)
        << Status();
    Click(50, 90, true);
    EXPECT_EQ(Selected(), std::vector<int>({0, 1}));

    // The press lands inside field 1 and away from its edges, so it moves instead of resizing. The
    // pointer travels 10 right and 5 down, and both boxes shift by that much with their sizes
    // kept.
    Drag(50, 40, 60, 45); // both selected fields move together
    ExpectFields({{30, 35, 100, 20}, {30, 85, 200, 30}});

    // A click without Shift leaves field 1 alone selected.
    Click(60, 45);
    // Field 1 now covers x 30 to 129 and y 35 to 54, so (129,54) is its last pixel. Dragging by 20
    // and 10 makes it 120 by 30 with its top-left corner fixed.
    Drag(129, 54, 149, 64); // the bottom-right corner of field 1
    ExpectFields({{30, 35, 120, 30}, {30, 85, 200, 30}});
    // Field 2 need not be selected for its edge to be taken. The left side goes from 30 to 10 and
    // the right side stays at 230, so the width grows from 200 to 220.
    Drag(30, 90, 10, 90); // the left edge of field 2
    ExpectFields({{30, 35, 120, 30}, {10, 85, 220, 30}});

    // No button flag is set, so this is plain hovering and must not go on with the last drag.
    SendMessageA(Maker().Canvas(), WM_MOUSEMOVE, 0, At(123, 234));
    EXPECT_NE(Status().find("Pointer 123, 234"), std::string::npos) << Status();
}

TEST_F(MakerWindow, KeysNudgeResizeReorderDeleteUndoAndRedo) {
    // The menu as last shown greys Undo; its key must still work once there is something to undo.
    HMENU menu = GetMenu(window);
    // Windows sends this message when the user opens a menu, and the maker greys its items in
    // answer. Sending it by hand leaves Undo and Save grey, as nothing has been opened or changed
    // yet.
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, MAKER_UNDO, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, MAKER_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Drag(20, 80, 220, 110);
    Click(50, 40);

    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Press(VK_DOWN);
    Press(VK_RIGHT, false, true); // Shift: wider
    Press(VK_UP, false, true);    // Shift: lower
    // Two steps right and one down move the corner from 20,30 to 22,31; the Shift keys take the
    // size from 100 by 20 to 101 by 19.
    ExpectFields({{22, 31, 101, 19}, {20, 80, 200, 30}});

    // The selection goes with the field and not with its place, so the selected index changes from
    // 0 to 1.
    Press(VK_DOWN, true); // Ctrl+Down: later in the order
    ExpectFields({{20, 80, 200, 30}, {22, 31, 101, 19}});
    EXPECT_EQ(Selected(), std::vector<int>({1}));

    Press(VK_TAB); // from the moved field on, wrapping to the first
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    // Tab has selected the field at y 80, so that one is deleted and the nudged one stays.
    Press(VK_DELETE);
    ExpectFields({{22, 31, 101, 19}});

    Press('Z', true);
    ExpectFields({{20, 80, 200, 30}, {22, 31, 101, 19}});
    Press('Z', true); // the order move
    ExpectFields({{22, 31, 101, 19}, {20, 80, 200, 30}});
    // The two redos repeat the order move and then the delete, which leaves one field again.
    Press('Y', true);
    Press('Y', true);
    ExpectFields({{22, 31, 101, 19}});
    // The delete and the order move take one undo each, so the other two must take back all five
    // arrow presses. Were each press a step of its own, the field would still be partly moved; the
    // drawing of the fields is not undone yet.
    Press('Z', true);
    Press('Z', true);
    Press('Z', true); // the whole run of arrow keys is one step
    Press('Z', true);
    ExpectFields({{20, 30, 100, 20}, {20, 80, 200, 30}});

    Click(50, 40);
    Press(VK_DOWN, true);
    ExpectFields({{20, 80, 200, 30}, {20, 30, 100, 20}});
    // Sorts the fields by their place on the picture, so the one at y 30 comes before the one at y
    // 80 whatever order they had.
    Command(MAKER_READING_ORDER);
    ExpectFields({{20, 30, 100, 20}, {20, 80, 200, 30}});
}

TEST_F(MakerWindow, TheZoomMapsThePointerToPicturePixels) {
    MoveWindow(window, 0, 0, 600, 450, TRUE); // smaller than the picture at 200 %
    OpenPictureAt100();
    Command(MAKER_ZOOM_200);
    ASSERT_EQ(Maker().ZoomPercent(), 200);
    // At 200 % canvas distances are halved: (40,60) to (240,100) becomes (20,30) to (120,50) in
    // the picture, a box of 100 by 20.
    Drag(40, 60, 240, 100);
    ExpectFields({{20, 30, 100, 20}});
    SendMessageA(Maker().Canvas(), WM_MOUSEMOVE, 0, At(101, 101));
    // 101 / 2 is rounded down, so both canvas pixels that show picture pixel 50 report 50.
    EXPECT_NE(Status().find("Pointer 50, 50"), std::string::npos) << Status();

    SCROLLINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Maker().Canvas(), SB_VERT, &bar));
    // The picture is 300 * 2 = 600 pixels high at this zoom, and the range of the bar includes
    // both ends, 0 and 599.
    EXPECT_EQ(bar.nMax, 599);
    // One line moves the view by 20 canvas pixels, so the same pointer place now reads (101 + 20)
    // / 2 = 60.
    SendMessageA(Maker().Canvas(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(Maker().Canvas(), WM_MOUSEMOVE, 0, At(101, 101));
    EXPECT_NE(Status().find("Pointer 50, 60"), std::string::npos) << Status();
    // A field drawn now lands where the picture is under the pointer, not where the window is.
    Drag(40, 200, 80, 220);
    // The top is (200 + 20) / 2 = 110 with the scroll added, and 40 by 20 on the canvas is 20 by
    // 10 in the picture.
    ExpectFields({{20, 30, 100, 20}, {20, 110, 20, 10}});

    // Tab shows the field it goes to: field 2 lies below the view once it has scrolled up.
    SendMessageA(Maker().Canvas(), WM_VSCROLL, SB_TOP, 0);
    Drag(10, 350, 30, 370); // picture y 175, low in the view
    SendMessageA(Maker().Canvas(), WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_TRUE(GetScrollInfo(Maker().Canvas(), SB_VERT, &bar));
    // Noted to show that the view is really scrolled past 60 before Tab is pressed; otherwise the
    // check after Tab would hold even if nothing had scrolled.
    const int bottom = bar.nPos;
    EXPECT_GT(bottom, 60);
    Press(VK_TAB); // from field 3, the one just drawn, to field 1 at the top
    ASSERT_TRUE(GetScrollInfo(Maker().Canvas(), SB_VERT, &bar));
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    // Picture y 30 is canvas y 60 at 200 %, so any scroll position up to 60 leaves the top of
    // field 1 visible.
    EXPECT_LE(bar.nPos, 60); // field 1's top, picture y 30, is in view again

    Command(MAKER_ZOOM_FIT);
    RECT client = {};
    GetClientRect(Maker().Canvas(), &client);
    const int zoom = Maker().ZoomPercent();
    EXPECT_LE(400 * zoom / 100, client.right);
    EXPECT_LE(300 * zoom / 100, client.bottom);
    // The window is wide for its height, so the height sets the limit. The zoom is a whole
    // percentage rounded by the program; trying 2 percent more allows for that rounding and must
    // overflow the view.
    EXPECT_GT(300 * (zoom + 2) / 100, client.bottom); // the height fills it
}

TEST_F(MakerWindow, SavesThroughTheDialogAndThePreviewShowsTheSavedBoxes) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Drag(20, 80, 220, 110);

    std::string lookIn;
    // The save dialog is modal and holds the test's thread inside Press until it closes, so a
    // helper that is already waiting has to fill it in.
    DialogDriver driver([&lookIn] {
        HWND dialog = WaitForOwnWindow(MAKER_SAVE_TITLE);
        if (dialog != nullptr) {
            // Read before the name is confirmed, as the dialog's controls are gone afterwards.
            lookIn = ControlText(GetDlgItem(dialog, 1137));
            TypeFileNameAndConfirm(dialog, "Situation");
        }
    });
    Press('S', true);
    // The helper writes `lookIn`, so it must have finished before the test reads it.
    driver.Join();
    Pump();
    EXPECT_EQ(lookIn, "Templates");

    const std::string saved = workspace.File("Templates\\Situation.defs");
    // Checks the exact bytes: the picture's name, one group of x, y, width and height for each
    // field in order, and a closing group of zeros, with CR LF line ends. The name was typed
    // without an extension, and the file got .defs.
    EXPECT_EQ(ReadFileBytes(saved), "blank.bmp,\r\n20,30,100,20,\r\n20,80,200,30,\r\n0,0,0,0\r\n");
    FormDefinitions form = ParseDefinitions(ReadCappedText(saved).text);
    EXPECT_EQ(form.imageName, "blank.bmp");
    ASSERT_EQ(form.fields.size(), 2u);
    EXPECT_EQ(Title(), "Pallimor Form Maker - Situation.defs");

    Press(VK_F5);
    const Form* preview = Maker().Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->fieldCount(), 2);
    for (int k = 1; k <= 2; ++k) {
        // The preview numbers its boxes from 1 and the parsed fields start at 0, hence k - 1.
        const FieldRect& rect = form.fields[static_cast<std::size_t>(k - 1)];
        HWND box = preview->Field(k);
        POINT at = PositionInParent(box);
        SIZE size = WindowSize(box);
        EXPECT_EQ(at.x, rect.x);
        EXPECT_EQ(at.y, rect.y);
        EXPECT_EQ(size.cx, rect.width);
        EXPECT_EQ(size.cy, rect.height);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)),
                  preview->FieldFont());
    }
    EXPECT_NE(preview->Picture().bitmap.get(), nullptr);
    // Keys typed into the preview are text, never editing commands.
    SetFocus(preview->Field(1));
    Press(VK_DELETE);
    EXPECT_EQ(Fields().size(), 2u);

    // The handles are taken while the preview still exists: after Escape `preview` points to
    // nothing that may be used. Only the handle values are needed to ask whether the objects were
    // deleted.
    HGDIOBJ previewFont = preview->FieldFont();
    HGDIOBJ previewPicture = preview->Picture().bitmap.get();
    Press(VK_ESCAPE);
    EXPECT_EQ(Maker().Preview(), nullptr);
    // The preview's own font and copy of the picture go with it.
    EXPECT_TRUE(IsDeletedGdiObject(previewFont));
    EXPECT_TRUE(IsDeletedGdiObject(previewPicture));
    ASSERT_NE(Maker().Canvas(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Maker().Canvas()));
}

// A wheel message's wParam: the turn in wheel units, with keys held.
WPARAM Turn(int delta, WORD keys = 0) {
    // The turn is a signed number in the high word. Going through short keeps its bits, so -120
    // becomes 0xFF88 there and the held keys stay alone in the low word.
    return MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta)));
}

TEST_F(MakerWindow, ThePreviewScrollsSidewaysWithTheSidewaysWheel) {
    MoveWindow(window, 0, 0, 200, 450, TRUE); // narrower than the picture
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Press(VK_F5);
    const Form* preview = Maker().Preview();
    ASSERT_NE(preview, nullptr);
    // The checks below are all measured from 0. The window is narrow enough to leave room for two
    // turns, without which the second would stop at the end of the bar and not reach twice the
    // first.
    ASSERT_EQ(preview->ScrollPosition().x, 0);
    // Turned over the form, whose panel hands the wheel on: to the right is positive.
    HWND panel = preview->ImagePanel();
    SendMessageA(panel, WM_MOUSEHWHEEL, Turn(WHEEL_DELTA), 0);
    const POINT turned = preview->ScrollPosition();
    EXPECT_GT(turned.x, 0);
    EXPECT_EQ(turned.y, 0);
    // As far as Shift with the upright wheel turned down.
    SendMessageA(panel, WM_MOUSEWHEEL, Turn(-WHEEL_DELTA, MK_SHIFT), 0);
    EXPECT_EQ(preview->ScrollPosition().x, 2 * turned.x);
    // A single message carrying two notches must undo both single turns and end exactly at the
    // start.
    SendMessageA(panel, WM_MOUSEHWHEEL, Turn(-2 * WHEEL_DELTA), 0);
    EXPECT_EQ(preview->ScrollPosition().x, 0);
}

TEST_F(MakerWindow, TheCanvasScrollsSidewaysWithTheSidewaysWheel) {
    MoveWindow(window, 0, 0, 200, 300, TRUE); // smaller than the picture both ways
    OpenPictureAt100();
    HWND canvas = Maker().Canvas();
    ASSERT_EQ(GetScrollPos(canvas, SB_HORZ), 0);
    // To the right is positive; the picture moves with the bar.
    SendMessageA(canvas, WM_MOUSEHWHEEL, Turn(WHEEL_DELTA), 0);
    const int turned = GetScrollPos(canvas, SB_HORZ);
    EXPECT_GT(turned, 0);
    EXPECT_EQ(GetScrollPos(canvas, SB_VERT), 0);
    // At 100 % one canvas pixel is one picture pixel, so the pointer at 10 must read 10 plus the
    // scroll. This shows that the picture itself moved and not just the bar.
    SendMessageA(canvas, WM_MOUSEMOVE, 0, At(10, 10));
    EXPECT_NE(Status().find("Pointer " + std::to_string(10 + turned) + ", 10"), std::string::npos)
        << Status();
    // As far as Shift with the upright wheel turned down.
    SendMessageA(canvas, WM_MOUSEWHEEL, Turn(-WHEEL_DELTA, MK_SHIFT), 0);
    EXPECT_EQ(GetScrollPos(canvas, SB_HORZ), 2 * turned);
    SendMessageA(canvas, WM_MOUSEHWHEEL, Turn(-2 * WHEEL_DELTA), 0);
    EXPECT_EQ(GetScrollPos(canvas, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(canvas, SB_VERT), 0);
}

// The preview's own key table: F5 as well as Escape goes back to editing, F1 helps over it.
TEST_F(MakerWindow, ThePreviewEndsWithF5OrEscapeAndHelpsWithF1) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    // Each round starts and ends in the editing view, so the second key is tried on a newly made
    // preview.
    for (WPARAM back : {VK_F5, VK_ESCAPE}) {
        Press(VK_F5);
        ASSERT_NE(Maker().Preview(), nullptr) << back;
        Press(back);
        EXPECT_EQ(Maker().Preview(), nullptr) << back;
        ASSERT_NE(Maker().Canvas(), nullptr);
        EXPECT_TRUE(IsWindowVisible(Maker().Canvas())) << back;
    }
    Press(VK_F5);
    std::string help;
    // The help box is modal too; the helper closes it so that Press can return.
    DialogDriver driver([&help] { help = AnswerMessageBox("Form Maker help"); });
    Press(VK_F1);
    driver.Join();
    EXPECT_NE(help.find("Escape goes back"), std::string::npos) << help;
    EXPECT_NE(Maker().Preview(), nullptr);
}

TEST_F(MakerWindow, OpeningADefinitionsFileShowsItsFieldsAndAChangedOrderAsksForANewName) {
    const std::string file = workspace.File("Templates\\Report.defs");
    ASSERT_TRUE(
        WriteFileBytes(file, DefinitionsOf("blank.bmp", {{10, 10, 50, 20}, {10, 50, 50, 20}})));
    ASSERT_TRUE(Maker().Open(file));
    Command(MAKER_ZOOM_100);
    ExpectFields({{10, 10, 50, 20}, {10, 50, 50, 20}});
    EXPECT_EQ(Title(), "Pallimor Form Maker - Report.defs");

    Click(20, 20);
    // It is the changed order that makes saving ask; a field that merely moves is saved to its own
    // file without a question, as the test with the missing picture shows.
    Press(VK_DOWN, true);
    std::string question;
    std::string proposed;
    // One key leads to two windows in turn, the question and then the save dialog, so one helper
    // answers both in that order.
    DialogDriver driver([&] {
        question = AnswerQuestion(IDYES);
        HWND dialog = WaitForOwnWindow(MAKER_SAVE_TITLE);
        if (dialog != nullptr) {
            // The proposed name is taken as it stands and confirmed unchanged, so the file name
            // checked below is the program's own choice.
            proposed = ControlText(FileNameBox(dialog));
            PressButton(dialog, IDOK);
        }
    });
    Press('S', true);
    driver.Join();
    Pump();
    EXPECT_NE(question.find("Report 2.defs"), std::string::npos) << question;
    EXPECT_EQ(proposed, "Report 2.defs");
    // The file messages were made with stays as it was; the new order went to the new file.
    EXPECT_EQ(ReadFileBytes(file),
              DefinitionsOf("blank.bmp", {{10, 10, 50, 20}, {10, 50, 50, 20}}));
    FormDefinitions form =
        ParseDefinitions(ReadCappedText(workspace.File("Templates\\Report 2.defs")).text);
    ASSERT_EQ(form.fields.size(), 2u);
    // The groups in the file follow the new order: the field at y 50 is now first.
    EXPECT_EQ(form.fields[0].y, 50);
    EXPECT_EQ(form.fields[1].y, 10);
    EXPECT_EQ(Title(), "Pallimor Form Maker - Report 2.defs");
}

TEST_F(MakerWindow, ClosingOverUnsavedChangesAsksFirst) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    std::string asked;
    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDCANCEL); });
        // Posted, so that the close and its question run inside Pump, as they do from the title
        // bar. The helper's block ends before `asked` is read.
        PostMessageA(window, WM_CLOSE, 0, 0);
        Pump(300);
    }
    EXPECT_NE(asked.find("not saved"), std::string::npos) << asked;
    EXPECT_TRUE(IsWindow(window));
    {
        // No means close without saving. The window goes while the maker object is still held by
        // the fixture.
        DialogDriver driver([] { AnswerQuestion(IDNO); });
        PostMessageA(window, WM_CLOSE, 0, 0);
        Pump(300);
    }
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MakerWindow, ChecksShowInTheStatusBarAndOnceBeforeSaving) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    // The press starts at x 150, right of field 1, which ends at 120; a press inside the field
    // would have moved it. The new box covers x 60 to 150 and y 45 to 60, so the two share x 60 to
    // 120 and y 45 to 50.
    Drag(150, 45, 60, 60); // drawn over field 1
    EXPECT_NE(Status().find("overlapping: 1 with 2"), std::string::npos) << Status();
    EXPECT_NE(Status().find("characters,"), std::string::npos) << Status();

    std::string told;
    DialogDriver driver([&told] {
        told = AnswerQuestion(IDNO);
        HWND dialog = WaitForOwnWindow(MAKER_SAVE_TITLE, 500); // only when nothing was told
        if (dialog != nullptr) {
            PressButton(dialog, IDCANCEL);
        }
    });
    Press('S', true);
    driver.Join();
    Pump();
    EXPECT_NE(told.find("overlap"), std::string::npos) << told;
    // Answering No must leave everything as it was: no file is written and the title keeps its
    // star.
    EXPECT_FALSE(FileExists(workspace.File("Templates\\blank.defs")));
    EXPECT_NE(Title().find("*"), std::string::npos);
}

TEST_F(MakerWindow, FindBoxesAddsTheRuledBoxesOfThePicture) {
    // A white picture with one black frame: its inside is a field.
    std::string bytes = BmpBytes(200, 100, 0xFF);
    // Rows in a bitmap are padded to a multiple of 4 bytes. Here 200 * 3 = 600 needs no padding,
    // and the formula gives 600.
    const std::size_t rowBytes = (200 * 3 + 3) / 4 * 4;
    // The pixels are the last part of the file, so their start is found from the end, without
    // knowing the size of the headers.
    const std::size_t pixels = bytes.size() - rowBytes * 100;
    for (int y = 20; y <= 60; ++y) {
        for (int x = 30; x <= 150; ++x) {
            if (y == 20 || y == 60 || x == 30 || x == 150) {
                // The rows are stored from the bottom up: picture row 20 is stored row 99 - 20 =
                // 79. Each pixel takes three bytes, all set to 0 for black.
                std::size_t at = pixels + static_cast<std::size_t>(99 - y) * rowBytes + x * 3;
                bytes[at] = bytes[at + 1] = bytes[at + 2] = 0;
            }
        }
    }
    ASSERT_TRUE(WriteFileBytes(picture, bytes));
    OpenPictureAt100();
    Press('F', true);
    ASSERT_EQ(Fields().size(), 1u) << Status();
    FieldRect found = Fields()[0];
    // The field must lie strictly inside the black lines at x 30 and x 150 and not cover them.
    EXPECT_GT(found.x, 30);
    EXPECT_LT(found.x + found.width, 150);
    EXPECT_NE(Status().find("Boxes found: 1, new fields: 1"), std::string::npos) << Status();
    Press('F', true); // the same box again is no new field
    EXPECT_EQ(Fields().size(), 1u);
}

} // namespace

namespace {

TEST_F(MakerWindow, APictureNameTheFormatCannotHoldIsRefused) {
    // The name of the picture ends at a comma in a definitions file, so a name with a comma in it
    // could not be read back.
    picture = workspace.File("Templates\\blank, copy.bmp");
    ASSERT_TRUE(WriteFileBytes(picture, BmpBytes(400, 300, 0xF0)));
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    std::string told;
    DialogDriver driver([&told] {
        // The name is asked for first and the refusal comes after it, so the helper must answer in
        // this order.
        AnswerFileDialog(MAKER_SAVE_TITLE, "Copy");
        told = AnswerMessageBox(MAKER_TITLE);
    });
    Press('S', true, true); // Ctrl+Shift+S
    driver.Join();
    Pump();
    EXPECT_NE(told.find("comma"), std::string::npos) << told;
    EXPECT_FALSE(FileExists(workspace.File("Templates\\Copy.defs")));
    EXPECT_NE(Title().find("*"), std::string::npos);
}

TEST_F(MakerWindow, APictureOutsideTheFilesFolderIsCopiedBesideItWhenAsked) {
    picture = workspace.File("scan.bmp"); // the workspace's own folder, above Templates
    ASSERT_TRUE(WriteFileBytes(picture, BmpBytes(400, 300, 0xF0)));
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    std::string asked;
    DialogDriver driver([&asked] {
        AnswerFileDialog(MAKER_SAVE_TITLE, "Scanned");
        asked = AnswerQuestion(IDYES);
    });
    Press('S', true);
    driver.Join();
    Pump();
    EXPECT_NE(asked.find("Copy it beside"), std::string::npos) << asked;
    // The copy must match the source byte for byte, and the source stays where it was.
    EXPECT_EQ(ReadFileBytes(workspace.File("Templates\\scan.bmp")), ReadFileBytes(picture));
    FormDefinitions form =
        ParseDefinitions(ReadCappedText(workspace.File("Templates\\Scanned.defs")).text);
    // The definitions hold only the bare file name, which now finds the copy beside them.
    EXPECT_EQ(form.imageName, "scan.bmp");
    EXPECT_EQ(form.fields.size(), 1u);
}

TEST_F(MakerWindow, OpeningOverUnsavedChangesAsksFirst) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    std::string asked;
    bool opened = true;
    {
        DialogDriver driver([&asked] { asked = AnswerQuestion(IDCANCEL); });
        // Open does not return until the question is answered, so no pumping is needed here.
        // `opened` starts as true so that the false expected below has to come from this call.
        opened = Maker().Open(picture);
    }
    EXPECT_FALSE(opened);
    EXPECT_NE(asked.find("not saved"), std::string::npos) << asked;
    EXPECT_EQ(Fields().size(), 1u);
    {
        DialogDriver driver([] { AnswerQuestion(IDNO); });
        opened = Maker().Open(picture);
    }
    EXPECT_TRUE(opened);
    // Opening the same picture again makes a new form, so the drawn field is gone and the title
    // has no star.
    EXPECT_EQ(Fields().size(), 0u);
    EXPECT_EQ(Title(), "Pallimor Form Maker - blank.bmp (new form)");
}

} // namespace

namespace {

// Types a wide name into a file dialog's name box and confirms it.
void TypeWideNameAndConfirm(HWND dialog, const std::wstring& name) {
    // Uses the wide call, as the ANSI one would convert the name to the code page before the
    // dialog saw it, and the maker's own refusal would never be tested.
    SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PressButton(dialog, IDOK);
}

TEST_F(MakerWindow, CtrlOOpensThroughOneDialogAndRefusesANameOutsideTheCodePage) {
    std::string filter;
    {
        DialogDriver driver([&filter] {
            HWND dialog = WaitForOwnWindow(MAKER_OPEN_TITLE);
            if (dialog != nullptr) {
                filter = ControlText(GetDlgItem(dialog, 1136));
                // A bare name is enough because the dialog starts in the Templates folder.
                TypeFileNameAndConfirm(dialog, "blank.bmp");
            }
        });
        Press('O', true);
        driver.Join();
        Pump();
    }
    EXPECT_NE(filter.find("Forms and pictures"), std::string::npos) << filter;
    EXPECT_EQ(Title(), "Pallimor Form Maker - blank.bmp (new form)");

    // Cyrillic, which Windows-1252 cannot hold: the name would come back as question marks.
    const std::wstring foreign = L"\x0444\x043E\x0440\x043C\x0430.bmp";
    const std::wstring path = WideFromAnsi(workspace.File("Templates\\")) + foreign;
    std::string bytes = BmpBytes(40, 30);
    // The file is really there under its wide name, so the dialog can accept it and the refusal
    // has to come from the maker.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    std::string told;
    {
        DialogDriver driver([&told, foreign] {
            HWND dialog = WaitForOwnWindow(MAKER_OPEN_TITLE);
            if (dialog != nullptr) {
                TypeWideNameAndConfirm(dialog, foreign);
                told = AnswerMessageBox(MAKER_TITLE);
            }
        });
        Press('O', true);
        driver.Join();
        Pump();
    }
    EXPECT_NE(told.find("code page"), std::string::npos) << told;
    EXPECT_EQ(Title(), "Pallimor Form Maker - blank.bmp (new form)"); // the form stays
}

} // namespace

namespace {

TEST_F(MakerWindow, ADefinitionsFileWhosePictureIsMissingOpensWithItsFieldsAndSaysSo) {
    const std::string file = workspace.File("Templates\\Lost.defs");
    ASSERT_TRUE(WriteFileBytes(file, DefinitionsOf("gone.png", {{10, 10, 50, 20}})));
    std::string told;
    bool opened = false;
    {
        DialogDriver driver([&told] { told = AnswerMessageBox(MAKER_TITLE); });
        opened = Maker().Open(file);
    }
    // The missing picture is a notice and not a failure: the fields are loaded and can be edited
    // without it.
    EXPECT_TRUE(opened);
    EXPECT_NE(told.find("gone.png"), std::string::npos) << told;
    ExpectFields({{10, 10, 50, 20}});
    // Saved again, it keeps the name the file had: the picture may be on the stations' disks.
    Click(20, 20);
    // Moves the field from x 10 to 11, which gives the save something to write and lets the
    // reading below tell the new file from the old.
    Press(VK_RIGHT);
    // No helper is waiting here: the form already has a file, and moving a field brings up no
    // dialog.
    Press('S', true);
    Pump();
    FormDefinitions form = ParseDefinitions(ReadCappedText(file).text);
    EXPECT_EQ(form.imageName, "gone.png");
    ASSERT_EQ(form.fields.size(), 1u);
    EXPECT_EQ(form.fields[0].x, 11);
}

} // namespace

namespace {

struct Shown {
    std::string text;
    bool question = false; // a Yes/No box
};

// Runs `work` while every box with the Form Maker's caption is answered: questions with
// `button`, notices with OK. What they said, in order.
std::vector<Shown> AnsweringEveryBox(const std::function<void()>& work, int button) {
    // Set by the test's thread and read by the helper's. `shown` needs no such care, as only the
    // helper writes it and it is read after Join.
    std::atomic<bool> done{false};
    std::vector<Shown> shown;
    DialogDriver driver([&] {
        while (!done) {
            HWND box = FindOwnWindow(MAKER_TITLE);
            if (box == nullptr) {
                Sleep(20);
                continue;
            }
            // Gives the box time to be complete before its texts and buttons are read.
            Sleep(50);
            Shown seen;
            for (const std::string& part : ChildTexts(box)) {
                seen.text += part;
            }
            // A box with a Yes button is a question; the others have only OK to press.
            seen.question = GetDlgItem(box, IDYES) != nullptr;
            PressButton(box, seen.question ? button : IDOK);
            // Without this wait the next round could find the same box still closing and count it
            // twice.
            WaitUntilGone(box, 5000);
            shown.push_back(seen);
        }
    });
    work();
    // Set before Join, because the helper's loop ends only on this flag. When `work` has returned,
    // the modal boxes it opened are closed, so none is missed.
    done = true;
    driver.Join();
    return shown;
}

TEST_F(MakerWindow, AFileOpenedCutIsSavedShorterOnlyWhenTheOperatorAgrees) {
    std::vector<FieldBox> grid;
    for (int i = 0; i < 1000; ++i) {
        // Rows of 40, so field 41 (i = 41) is at x 10, y 12. Steps of 10 and 12 keep the 8 by 10
        // boxes apart, and the last ends at 398 by 298, inside the 400 by 300 picture. No check on
        // overlaps or edges should add a box of its own.
        grid.push_back({10 * (i % 40), 12 * (i / 40), 8, 10});
    }
    // What is left when the reader stops at its limit of fields; the grid has to be longer than
    // MAX_FIELDS for anything to be cut.
    const std::vector<FieldBox> first999(grid.begin(), grid.begin() + MAX_FIELDS);
    // Commas only separate: the group after them lies past the read limit.
    const std::string longText = "blank.bmp,\r\n10,0,8,10,\r\n20,0,8,10," +
                                 std::string(TEXT_READ_LIMIT, ',') +
                                 "\r\n30,0,8,10,\r\n0,0,0,0\r\n";
    // The two ways a file can be cut: too many groups, or a text longer than is read. In the
    // second case `groupsInFile` is 2 although a third group follows, since what lies past the
    // limit is not counted.
    struct Case {
        const char* name;
        std::string content;
        bool textCut;
        std::size_t groupsInFile;
        std::vector<FieldBox> kept;
    } cases[] = {
        {"Many.defs", DefinitionsOf("blank.bmp", grid), false, 1000, first999},
        {"Long.defs", longText, true, 2, {{10, 0, 8, 10}, {20, 0, 8, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = workspace.File(std::string("Templates\\") + c.name);
        ASSERT_TRUE(WriteFileBytes(file, c.content));

        std::vector<Shown> told = AnsweringEveryBox([&] { EXPECT_TRUE(Maker().Open(file)); }, IDOK);
        // Exactly one box, the notice about the cut. That also needs the form before it to be
        // saved, or Open would ask about unsaved changes first; the second case relies on the
        // first ending with a save.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, DefinitionsCutText(file, c.textCut));
        ExpectFields(c.kept);

        const std::string question =
            CutFileSaveQuestion(c.name, c.textCut, c.groupsInFile, c.kept.size());
        std::vector<Shown> asked = AnsweringEveryBox([] { Press('S', true); }, IDNO);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].question);
        EXPECT_EQ(asked[0].text, question);
        EXPECT_EQ(ReadFileBytes(file), c.content);

        asked = AnsweringEveryBox([] { Press('S', true); }, IDYES);
        // Other boxes may follow the first and are answered as well, so only the first is
        // compared.
        ASSERT_GE(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, question);
        EXPECT_EQ(ReadFileBytes(file), DefinitionsOf("blank.bmp", c.kept));
        EXPECT_EQ(Title(), std::string("Pallimor Form Maker - ") + c.name);

        // The operator agreed to the shorter file: it is no longer asked about.
        for (const Shown& again : AnsweringEveryBox([] { Press('S', true); }, IDYES)) {
            EXPECT_NE(again.text, question);
        }
    }
}

} // namespace

namespace {

// In field order like Fields, with an empty text for a field that has no name, so the positions of
// the two lists match.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const MakerField& field : Maker().Edit().state.fields) {
        names.push_back(field.name.name);
    }
    return names;
}

void SetText(HWND control, const std::string& text) {
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Runs `open` (a key or a click that opens the field's dialog) while a helper thread types
// `name`, chooses the kind at `kind` (-1 leaves it) and presses OK.
void NameField(const std::function<void()>& open, const std::string& name, int kind = -1) {
    DialogDriver driver([&] {
        HWND dialog = WaitForOwnWindow(FIELD_DIALOG_TITLE);
        if (dialog == nullptr) {
            return;
        }
        SetText(GetDlgItem(dialog, FIELD_NAME_BOX), name);
        if (kind >= 0) {
            // Setting the selection by message sends the dialog no change notice, so the dialog
            // has to read the kind when OK is pressed.
            SendMessageA(GetDlgItem(dialog, FIELD_KIND_BOX), CB_SETCURSEL, kind, 0);
        }
        PressButton(dialog, IDOK);
        WaitUntilGone(dialog, 5000);
    });
    open();
    driver.Join();
    Pump();
}

TEST_F(MakerWindow, EnterNamesTheFieldAndTheNameGoesWithItThroughOrderUndoAndItsFile) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Drag(20, 80, 220, 110);
    Click(50, 40);
    std::string prompt;
    LRESULT kinds = 0;
    DialogDriver driver([&] {
        HWND dialog = WaitForOwnWindow(FIELD_DIALOG_TITLE);
        if (dialog == nullptr) {
            return;
        }
        for (const std::string& part : ChildTexts(dialog)) {
            prompt += part;
        }
        HWND kindBox = GetDlgItem(dialog, FIELD_KIND_BOX);
        kinds = SendMessageA(kindBox, CB_GETCOUNT, 0, 0);
        SetText(GetDlgItem(dialog, FIELD_NAME_BOX), "Subject");
        SendMessageA(kindBox, CB_SETCURSEL, 1, 0); // date
        PressButton(dialog, IDOK);
    });
    Press(VK_RETURN);
    // `prompt` and `kinds` are written by the helper and may be read only after it has finished.
    driver.Join();
    Pump();
    EXPECT_NE(prompt.find("Name of field 1"), std::string::npos) << prompt;
    EXPECT_EQ(kinds, 6); // none and the five
    EXPECT_NE(Status().find("Field 1 \"Subject\" (date): x 20, y 30"), std::string::npos)
        << Status();

    using Order = std::vector<std::string>;
    Press(VK_DOWN, true); // later in the order, its name with it
    EXPECT_EQ(Names(), Order({"", "Subject"}));
    EXPECT_NE(Status().find("Field 2 \"Subject\""), std::string::npos) << Status();
    Press('Z', true);
    EXPECT_EQ(Names(), Order({"Subject", ""}));
    Press('Z', true); // the name
    EXPECT_EQ(Names(), Order({"", ""}));
    EXPECT_NE(Status().find("Field 1: x 20"), std::string::npos) << Status();
    // The redos come back in the order the steps were made: the name first, then the move that
    // carries it to second place.
    Press('Y', true);
    Press('Y', true);
    EXPECT_EQ(Names(), Order({"", "Subject"}));

    DialogDriver save([] { AnswerFileDialog(MAKER_SAVE_TITLE, "Named"); });
    Press('S', true);
    save.Join();
    Pump();
    // One line for each field in order, so the unnamed first field leaves an empty line that keeps
    // "Subject" with the second. A tab parts the name from the kind.
    EXPECT_EQ(ReadFileBytes(workspace.File("Templates\\Named.fields")), "\r\nSubject\tdate\r\n");
    EXPECT_EQ(Title(), "Pallimor Form Maker - Named.defs");

    // Opening the picture as a new form empties the names, so those seen after the next Open must
    // come from the file.
    ASSERT_TRUE(Maker().Open(picture));
    EXPECT_EQ(Names(), Order());
    ASSERT_TRUE(Maker().Open(workspace.File("Templates\\Named.defs")));
    EXPECT_EQ(Names(), Order({"", "Subject"}));
    EXPECT_EQ(Maker().Edit().state.fields[1].name.kind, "date");
}

TEST_F(MakerWindow, TheFieldDialogRefusesATabAndTheKeyboardAloneAnswersIt) {
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Click(50, 40);
    // The number of undo steps before the dialog, to show that a cancelled dialog adds none and an
    // accepted one adds exactly one.
    const std::size_t steps = Maker().Edit().undo.size();
    std::string told;
    bool stayed = false;
    DialogDriver driver([&] {
        HWND dialog = WaitForOwnWindow(FIELD_DIALOG_TITLE);
        if (dialog == nullptr) {
            return;
        }
        HWND box = GetDlgItem(dialog, FIELD_NAME_BOX);
        // Put in as text, because a Tab key pressed in a dialog would move the focus instead.
        SetText(box, "Sub\tject");
        PressButton(dialog, IDOK);
        told = AnswerMessageBox(MAKER_TITLE);
        stayed = IsWindowVisible(dialog) != FALSE;
        // Posted to the name box, where the keyboard would send it, so closing depends on the
        // dialog's own handling of keys and not on a button.
        PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 1);
        WaitUntilGone(dialog, 5000);
    });
    // A double-click on the selected field opens it as Enter does.
    SendMessageA(Maker().Canvas(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(50, 40));
    // Ends the press that the double-click began, so that later moves are not taken for a drag.
    SendMessageA(Maker().Canvas(), WM_LBUTTONUP, 0, At(50, 40));
    Pump();
    driver.Join();
    Pump();
    EXPECT_NE(told.find("cannot hold a tab"), std::string::npos) << told;
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Names(), std::vector<std::string>({""}));
    EXPECT_EQ(Maker().Edit().undo.size(), steps) << "Escape keeps nothing";

    DialogDriver enter([] {
        HWND dialog = WaitForOwnWindow(FIELD_DIALOG_TITLE);
        if (dialog != nullptr) {
            HWND box = GetDlgItem(dialog, FIELD_NAME_BOX);
            // The blanks around the name are dropped when it is accepted; the result below is
            // "Subject".
            SetText(box, "  Subject ");
            PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
            WaitUntilGone(dialog, 5000);
        }
    });
    Press(VK_RETURN);
    enter.Join();
    Pump();
    EXPECT_EQ(Names(), std::vector<std::string>({"Subject"}));
    EXPECT_EQ(Maker().Edit().undo.size(), steps + 1);
    EXPECT_EQ(Fields().size(), 1u) << "the double-click drew nothing";
}

TEST_F(MakerWindow, ANamesFileIsEmptiedOnlyWhenItsOwnNamesWentAway) {
    const std::string file = workspace.File("Templates\\Report.defs");
    const std::string names = workspace.File("Templates\\Report.fields");
    ASSERT_TRUE(
        WriteFileBytes(file, DefinitionsOf("blank.bmp", {{10, 10, 50, 20}, {10, 50, 50, 20}})));
    // One line for two fields: the field without a line gets an empty name.
    ASSERT_TRUE(WriteFileBytes(names, "Subject\tdate\r\n"));
    ASSERT_TRUE(Maker().Open(file));
    Command(MAKER_ZOOM_100);
    EXPECT_EQ(Names(), std::vector<std::string>({"Subject", ""}));
    Click(20, 20);
    // An empty name with kind 0, which is none, takes away everything the names file held.
    NameField([] { Press(VK_RETURN); }, "", 0);
    EXPECT_EQ(Names(), std::vector<std::string>({"", ""}));
    Press('S', true);
    Pump();
    bool there = false;
    // Both a missing and an empty file read as an empty text, so `there` is needed to tell them
    // apart.
    EXPECT_EQ(ReadFileBytes(names, &there), "");
    EXPECT_TRUE(there) << "emptied, not removed";
    EXPECT_EQ(Title(), "Pallimor Form Maker - Report.defs");

    // Another form's names file, beside a new form saved without names, stays as it was.
    const std::string stray = workspace.File("Templates\\Stray.fields");
    ASSERT_TRUE(WriteFileBytes(stray, "Old\r\n"));
    // The form before was just saved, so opening the picture brings no question and no helper is
    // needed.
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    DialogDriver save([] { AnswerFileDialog(MAKER_SAVE_TITLE, "Stray"); });
    Press('S', true);
    save.Join();
    Pump();
    EXPECT_TRUE(FileExists(workspace.File("Templates\\Stray.defs")));
    EXPECT_EQ(ReadFileBytes(stray), "Old\r\n");
}

TEST_F(MakerWindow, ANamesFileThatCannotBeWrittenIsToldAndTheFormStaysUnsaved) {
    const std::string names = workspace.File("Templates\\Locked.fields");
    ASSERT_TRUE(WriteFileBytes(names, "Old\r\n"));
    // A file that exists but is read-only makes writing the names fail while the definitions
    // beside it can still be written.
    ASSERT_TRUE(SetFileAttributesA(names.c_str(), FILE_ATTRIBUTE_READONLY));
    OpenPictureAt100();
    Drag(20, 30, 120, 50);
    Click(50, 40);
    NameField([] { Press(VK_RETURN); }, "Subject");
    std::string told;
    DialogDriver driver([&told] {
        AnswerFileDialog(MAKER_SAVE_TITLE, "Locked");
        told = AnswerMessageBox(MAKER_TITLE);
    });
    Press('S', true);
    driver.Join();
    Pump();
    EXPECT_NE(told.find("was saved, but its field names could not be written"), std::string::npos)
        << told;
    EXPECT_NE(told.find(names), std::string::npos) << told;
    EXPECT_NE(told.find("read-only"), std::string::npos) << told;
    FormDefinitions form =
        ParseDefinitions(ReadCappedText(workspace.File("Templates\\Locked.defs")).text);
    // The definitions were written although the names were not. The star in the title below keeps
    // the form marked as unsaved, so a second save can finish the work.
    EXPECT_EQ(form.fields.size(), 1u);
    EXPECT_EQ(ReadFileBytes(names), "Old\r\n");
    EXPECT_EQ(Title(), "Pallimor Form Maker - Locked.defs*");
    EXPECT_NE(Status().find("without its field names"), std::string::npos) << Status();

    ASSERT_TRUE(SetFileAttributesA(names.c_str(), FILE_ATTRIBUTE_NORMAL));
    // The form has its file by now, so this save asks for no name and tries the names again. The
    // name has no kind, so its line has no tab.
    Press('S', true);
    Pump();
    EXPECT_EQ(ReadFileBytes(names), "Subject\r\n");
    EXPECT_EQ(Title(), "Pallimor Form Maker - Locked.defs");
}

} // namespace
