// "Save entire message form": the client area as a GIF, through the real save dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "output/snapshot_win32.h"
#include "output_test_support.h"
#include "resources/resource_ids.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

constexpr const char* SAVE_TITLE = "Save As";

int ChildCount(HWND parent) {
    int count = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++count;
    }
    return count;
}

class SnapshotTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        completed = workspace.File("Completed messages");
    }
    void TearDown() override {
        EXPECT_TRUE(guard.Closed().empty()) << "a dialog was left open: " << guard.Closed()[0];
        ProgramTest::TearDown();
    }

    void SaveAs(const std::string& typed) {
        DialogDriver driver([typed] { AnswerFileDialog(SAVE_TITLE, typed); });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }

    HangGuard guard;
    std::string completed;
};

TEST_F(SnapshotTest, GifHoldsTheClientAreaAsShownWithTypedTexts) {
    // Larger than the form, so white window background shows right of and below it.
    SetWindowPos(MainWindowHandle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowTextA(TheDocument().form.Field(1), "MSG 4711");
    SetWindowTextA(TheDocument().form.Field(8), "Water and blankets\r\nfor forty people");
    SetWindowTextA(TheDocument().form.StatusBox(), "status.txt");
    PumpMessages(100);
    int children = ChildCount(MainWindowHandle());

    SaveAs("form1");

    Picture gif = DecodePicture(completed + "\\form1.gif");
    Picture screen;
    {
        // The GIF holds no caret, whatever its blink, and no focus tint.
        Form::PlainView plain(TheDocument().form);
        HideCaret(nullptr);
        screen = CopyClientArea(MainWindowHandle());
        ShowCaret(nullptr);
    }
    RECT client = {};
    GetClientRect(MainWindowHandle(), &client);
    ASSERT_EQ(gif.width, client.right);
    ASSERT_EQ(gif.height, client.bottom);
    ASSERT_EQ(screen.width, gif.width);

    int largest = 0;
    long long total = 0;
    for (size_t i = 0; i < gif.pixels.size(); ++i) {
        int d = ChannelDistance(gif.pixels[i], screen.pixels[i]);
        largest = d > largest ? d : largest;
        total += d;
    }
    // A 256-colour palette: no pixel far off, nearly all exact.
    EXPECT_LE(largest, 24);
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(gif.pixels.size()), 0.5);

    // Window background beside and below the picture.
    int pictureWidth = TheDocument().form.Picture().width;
    int pictureHeight = TheDocument().form.Picture().height;
    for (int y = 0; y < gif.height; y += 7) {
        EXPECT_EQ(gif.At(pictureWidth + 5, y), 0xFFFFFFu) << "y " << y;
    }
    EXPECT_EQ(gif.At(10, pictureHeight + 5), 0xFFFFFFu);

    // The typed text is there: dark pixels inside the first field.
    RECT field = {};
    GetWindowRect(TheDocument().form.Field(1), &field);
    MapWindowPoints(nullptr, MainWindowHandle(), reinterpret_cast<POINT*>(&field), 2);
    int dark = 0;
    for (int y = field.top; y < field.bottom; ++y) {
        for (int x = field.left; x < field.right; ++x) {
            dark += IsDark(gif.At(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40);

    EXPECT_EQ(ChildCount(MainWindowHandle()), children) << "capture window left behind";
    EXPECT_EQ(FilesIn(completed), std::vector<std::string>{"form1.gif"});
}

TEST_F(SnapshotTest, NameGetsOneGifSuffix) {
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {
        {"msg1", "msg1.gif"},
        {"msg2.gif", "msg2.gif"},
        {"MSG3.GIF", "MSG3.GIF"},
        {"notes.v2", "notes.v2.gif"},
    };
    for (const Case& c : cases) {
        SaveAs(c.typed);
        std::vector<std::string> files = FilesIn(completed);
        EXPECT_EQ(files, std::vector<std::string>{c.written}) << c.typed;
        for (const std::string& file : files) {
            DeleteFileA((completed + "\\" + file).c_str());
        }
    }
}

TEST_F(SnapshotTest, ReplacingAskedAboutTheFileWritten) {
    const std::string old = completed + "\\old.gif";
    ASSERT_TRUE(WriteFileBytes(old, "not a picture"));
    std::string question;
    {
        DialogDriver driver([&question] {
            AnswerFileDialog(SAVE_TITLE, "old.gif");
            question = AnswerQuestion(IDYES);
        });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_NE(question.find("exists"), std::string::npos) << question;
    EXPECT_GT(DecodePicture(old).width, 0) << "old.gif was not replaced";

    // "notes.v2" becomes notes.v2.gif: the one question is about that file, never
    // about "notes.v2" itself (a second question would be left open and fail the test).
    const std::string notes = completed + "\\notes.v2.gif";
    ASSERT_TRUE(WriteFileBytes(notes, "keep me"));
    ASSERT_TRUE(WriteFileBytes(completed + "\\notes.v2", "not asked about"));
    {
        DialogDriver driver([&question] {
            AnswerFileDialog(SAVE_TITLE, "notes.v2");
            question = AnswerQuestion(IDNO);
        });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_NE(question.find("notes.v2.gif"), std::string::npos) << question;
    EXPECT_EQ(question.find("notes.v2\n"), std::string::npos) << question;
    EXPECT_EQ(ReadFileBytes(notes), "keep me");
    EXPECT_EQ(FilesIn(completed).size(), 3u);
}

TEST_F(SnapshotTest, ReadOnlyGifIsRefusedBeforeTheQuestionAndKept) {
    const std::string kept = completed + "\\sent.gif";
    ASSERT_TRUE(WriteFileBytes(kept, "keep me"));
    ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string message;
    {
        DialogDriver driver([&message] {
            AnswerFileDialog(SAVE_TITLE, "sent");
            message = AnswerMessageBox("Save entire message form");
        });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_NE(message.find("read-only attribute"), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(kept), "keep me");
}

TEST_F(SnapshotTest, UnwritableFolderIsReportedAndLeavesNoFile) {
    // Not even root may create files in /proc.
    const std::string target = "Z:\\proc\\pallimor-snapshot.gif";
    std::string message;
    {
        DialogDriver driver([&message, target] {
            AnswerFileDialog(SAVE_TITLE, target);
            message = AnswerMessageBox("Failed");
        });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_NE(message.find(target), std::string::npos) << message;
    EXPECT_NE(message.find("not saved"), std::string::npos) << message;
    EXPECT_FALSE(FileExists(target));
}

TEST_F(SnapshotTest, CancelWritesNothing) {
    int children = ChildCount(MainWindowHandle());
    {
        DialogDriver driver([] { CancelDialog(SAVE_TITLE); });
        RunCommand(CMD_SAVE_FORM_IMAGE);
    }
    EXPECT_TRUE(FilesIn(completed).empty());
    EXPECT_EQ(ChildCount(MainWindowHandle()), children);
    EXPECT_EQ(FindOwnWindow("Failed"), nullptr);
}

TEST(FindEncoderClsidTest, FindsGifAndNothingForAnUnknownType) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    CLSID gif = {};
    int index = FindEncoderClsid(L"image/gif", &gif);
    CLSID untouched = {};
    int none = FindEncoderClsid(L"image/GIF", &untouched);
    Gdiplus::GdiplusShutdown(token);

    EXPECT_GE(index, 0);
    EXPECT_NE(gif.Data1, 0u);
    EXPECT_EQ(none, -1) << "the type is matched exactly";
    EXPECT_EQ(untouched.Data1, 0u);
}

} // namespace
