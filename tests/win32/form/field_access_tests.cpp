// What a screen reader hears of the form: asked in this process as a reader asks (across
// processes Wine offers nothing), for the boxes of the real main window.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "form/definitions_loader_win32.h"
#include "form/form_win32.h"
#include "platform/com_apartment_win32.h"
#include "platform/owned_win32.h"
#include "platform/text_win32.h"
#include "program_test.h"
#include "test_support_win32.h"

namespace {

// Default.fields of the sample workspace, in field order.
const std::vector<std::string> SAMPLE_NAMES = {"Message no.",
                                               "Precedence",
                                               "Date",
                                               "Time",
                                               "To",
                                               "From",
                                               "Subject",
                                               "Message",
                                               "Reply / action requested",
                                               "Operator",
                                               "Station (call sign)",
                                               "Received by"};

// The result of the call is not looked at: on failure the pointer stays null, and the caller sees
// that through empty() or as the "<no object>" of Ask.
OwnedCom<IAccessible> ClientObject(HWND window) {
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                               reinterpret_cast<void**>(&object));
    return OwnedCom<IAccessible>(object);
}

// These calls take a child number in a VARIANT of type VT_I4; CHILDID_SELF asks about the object
// itself and not about one of its children.
VARIANT Self() {
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

using TextQuestion = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

// The object's own answer in the system's code page, or what went wrong instead.
std::string Ask(IAccessible* object, TextQuestion question) {
    if (object == nullptr) {
        return "<no object>";
    }
    BSTR text = nullptr;
    // The question is a pointer to a member function, so one body serves the name, the description
    // and the value, which share a signature.
    const HRESULT result = (object->*question)(Self(), &text);
    std::string said;
    // S_FALSE is a success code as well but comes without a text, so only S_OK with a string
    // counts. S_FALSE reads as "<00000001>", which matches no expected name.
    if (result == S_OK && text != nullptr) {
        said = AnsiFromWide(std::wstring(text, SysStringLen(text)));
    } else {
        // Eight hexadecimal digits, two brackets and the closing zero take 11 of these bytes.
        char code[32];
        std::snprintf(code, sizeof code, "<%08lx>", static_cast<unsigned long>(result));
        said = code;
    }
    // The string belongs to the caller once the call returns; SysFreeString accepts null, so the
    // failed case needs no branch.
    SysFreeString(text);
    return said;
}

std::string NameOf(IAccessible* object) {
    return Ask(object, &IAccessible::get_accName);
}

std::string DescriptionOf(IAccessible* object) {
    return Ask(object, &IAccessible::get_accDescription);
}

// Three one-line fields on a small picture, in the workspace.
void WriteThreeFieldForm(const TestWorkspace& workspace, const std::string& name) {
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\three.bmp"), BmpBytes(300, 120)));
    ASSERT_TRUE(WriteFileBytes(
        workspace.File("Templates\\" + name + ".defs"),
        DefinitionsOf("three.bmp", {{10, 10, 200, 20}, {10, 40, 200, 20}, {10, 70, 200, 20}})));
}

// With the base class built by its default arguments the program is already running when a test
// body starts, so the tests below use TheDocument() at once.
class FieldAccessTest : public ProgramTest {};

TEST_F(FieldAccessTest, SampleFormBoxesAreCalledByTheirFieldsAndTheForm) {
    Form& form = TheDocument().form;
    // Has to stop the test on a mismatch, because the loop indexes SAMPLE_NAMES by field number.
    ASSERT_EQ(form.fieldCount(), static_cast<int>(SAMPLE_NAMES.size()));
    for (int k = 1; k <= form.fieldCount(); ++k) {
        SCOPED_TRACE("field " + std::to_string(k));
        OwnedCom<IAccessible> box = ClientObject(form.Field(k));
        ASSERT_FALSE(box.empty());
        EXPECT_EQ(NameOf(box.get()), SAMPLE_NAMES[static_cast<size_t>(k - 1)]);
        // The description is the name of the definitions file without folder or extension; the
        // forms opened further down show the same rule.
        EXPECT_EQ(DescriptionOf(box.get()), "Default");
    }

    // Everything else is still the system's edit box: its role, and the text it holds.
    SetWindowTextA(form.Field(7), "Net check at 1900");
    // Field 7 is "Subject", SAMPLE_NAMES[6]. Its object is fetched after the text was set, and the
    // value must be that text.
    OwnedCom<IAccessible> subject = ClientObject(form.Field(7));
    EXPECT_EQ(Ask(subject.get(), &IAccessible::get_accValue), "Net check at 1900");
    VARIANT role = {};
    ASSERT_EQ(subject.get()->get_accRole(Self(), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);

    OwnedCom<IAccessible> status = ClientObject(form.StatusBox());
    EXPECT_EQ(NameOf(status.get()), "Received file");
}

// The object identifier is 32 bits; 64-bit Windows may pass it in lParam without its sign.
TEST_F(FieldAccessTest, BoxesAnswerTheClientQuestionWithOrWithoutItsSign) {
    // OBJID_CLIENT is -4. The first entry keeps the sign; the second goes through DWORD and on
    // 64-bit Windows arrives as 0xFFFFFFFC with the upper half zero. In a 32-bit build the two are
    // equal.
    const LPARAM askings[] = {static_cast<LPARAM>(OBJID_CLIENT),
                              static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))};
    for (HWND box : {TheDocument().form.Field(2), TheDocument().form.StatusBox()}) {
        for (LPARAM asking : askings) {
            const LRESULT answer = SendMessageA(box, WM_GETOBJECT, 0, asking);
            // Zero would mean that the box offers no object and a negative value is an error code;
            // only a positive answer can be turned into an object.
            ASSERT_GT(answer, 0) << "lParam " << asking;
            IAccessible* object = nullptr;
            // An answer is good for one conversion, which is why each pass of the loop sends the
            // message again.
            ASSERT_EQ(ObjectFromLresult(answer, __uuidof(IAccessible), 0,
                                        reinterpret_cast<void**>(&object)),
                      S_OK);
            OwnedCom<IAccessible> owned(object);
            EXPECT_EQ(NameOf(owned.get()),
                      box == TheDocument().form.StatusBox() ? "Received file" : "Precedence");
        }
    }
}

TEST_F(FieldAccessTest, NamesFollowTheFormOpenedAndAnOldBoxKeepsNone) {
    // Held across both openings below, so this object outlives the window it speaks for.
    OwnedCom<IAccessible> old = ClientObject(TheDocument().form.Field(1));
    ASSERT_EQ(NameOf(old.get()), "Message no.");

    // "Plain" gets no .fields file, so all its boxes fall back to "Field 1" to "Field 3". For
    // "Partly named" the empty first line and the absent third one fall back in the same way.
    WriteThreeFieldForm(workspace, "Plain");
    WriteThreeFieldForm(workspace, "Partly named");
    // Only the second line names a field.
    ASSERT_TRUE(WriteFileBytes(workspace.File("Templates\\Partly named.fields"), "\r\nSecond\r\n"));
    struct Case {
        // Serves twice: as the file name to open and as the description each box must give.
        const char* definitions;
        std::vector<std::string> names;
    } cases[] = {
        {"Plain", {"Field 1", "Field 2", "Field 3"}},
        {"Partly named", {"Field 1", "Second", "Field 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definitions);
        OpenTemplate(workspace.File(std::string("Templates\\") + c.definitions + ".defs"));
        PumpMessages(50);
        Form& form = TheDocument().form;
        ASSERT_EQ(form.fieldCount(), 3);
        for (int k = 1; k <= 3; ++k) {
            OwnedCom<IAccessible> box = ClientObject(form.Field(k));
            EXPECT_EQ(NameOf(box.get()), c.names[static_cast<size_t>(k - 1)]) << "field " << k;
            EXPECT_EQ(DescriptionOf(box.get()), c.definitions) << "field " << k;
        }
        EXPECT_EQ(NameOf(ClientObject(form.StatusBox()).get()), "Received file");
    }

    // Its box went with the first form: it claims neither its old name nor its old form.
    EXPECT_NE(NameOf(old.get()), "Message no.");
    // Any other answer will do, an error code in brackets included, since Ask turns a failure into
    // text.
    EXPECT_NE(DescriptionOf(old.get()), "Default");
}

// The boxes read the names through their form; a form moved into another reads the new one's.
TEST(FieldAccess, AMovedFormTellsItsNamesFromItsNewPlace) {
    // No program runs in this test, so it sets up COM itself. Declared first, the apartment is
    // destroyed last, after every object asked for below.
    ComApartment com;
    TestWorkspace workspace;
    WriteThreeFieldForm(workspace, "Moved");
    ASSERT_TRUE(
        WriteFileBytes(workspace.File("Templates\\Moved.fields"), "One\r\nTwo\r\nThree\r\n"));
    HWND host = CreateWindowA("static", "access test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                              300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    {
        // On the heap so that it can be destroyed while `moved` lives on: after the reset, nothing
        // may still read the names through the form's old address.
        auto first = std::make_unique<Form>();
        BuildFormFromDefinitions(*first, host, workspace.File("Templates\\Moved.defs"));
        Form moved(std::move(*first));
        first.reset();
        ASSERT_EQ(moved.fieldCount(), 3);
        OwnedCom<IAccessible> box = ClientObject(moved.Field(3));
        EXPECT_EQ(NameOf(box.get()), "Three");
        EXPECT_EQ(DescriptionOf(box.get()), "Moved");
    }
    // The block above has already let go of the box object and then of the form, so the host goes
    // last.
    DestroyWindow(host);
}

} // namespace
