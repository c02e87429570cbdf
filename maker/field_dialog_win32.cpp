/*
 * Shows a small modal dialog that asks for a field's name and kind. AskFieldName lays the dialog
 * out in memory and runs it on a copy of the field's name; Procedure passes each message to
 * Handle, which fills the controls at the start and reads them back on OK. The state shared by
 * these steps lives in AskFieldName's frame, and the dialog window carries a pointer to it.
 */
#include "maker/field_dialog_win32.h"

#include <string>
#include <vector>

#include "maker/field_naming.h"
#include "maker/maker_words.h"
#include "platform/code_page_win32.h"
#include "platform/text_win32.h"

namespace {

// The predefined class ordinals a dialog template accepts in place of a class name.
constexpr WORD BUTTON_CLASS = 0x0080;
constexpr WORD EDIT_CLASS = 0x0081;
constexpr WORD STATIC_CLASS = 0x0082;
constexpr WORD COMBO_CLASS = 0x0085;
constexpr int PROMPT = 100;
// For labels that are never looked up again. The prompt has an id of its own because OnInit sets
// its text.
constexpr int NO_ID = -1;

// A dialog's template in memory, so the dialog needs no resource of the program that shows it.
// Its texts are ASCII; what is the operator's is set once the dialog is made.
class DialogTemplate {
  public:
    // Writes the template's header in the fixed order the system reads. DS_SETFONT is forced on
    // because it announces the point size and face name that follow the title; without it they
    // would be read as part of the first item.
    DialogTemplate(DWORD style, short width, short height, const char* title) {
        Dword(style | DS_SETFONT);
        Dword(0);
        // The place of the item count is kept as an index, not a pointer, since words_ may move as
        // it grows. Add raises the count there.
        count_ = words_.size();
        Word(0);
        for (short value : {short{0}, short{0}, width, height}) {
            Word(static_cast<WORD>(value));
        }
        Word(0); // no menu
        Word(0); // the dialog class
        Text(title);
        Word(8);
        Text("MS Shell Dlg");
    }

    // Appends one control. The order of the calls is also the tab order.
    void Add(WORD windowClass, DWORD style, short x, short y, short width, short height, int id,
             const char* text) {
        if (words_.size() % 2 != 0) {
            Word(0); // each item starts on a DWORD
        }
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (short value : {x, y, width, height}) {
            Word(static_cast<WORD>(value));
        }
        Word(static_cast<WORD>(id));
        // 0xFFFF says that a class ordinal follows, not a class name.
        Word(0xFFFF);
        Word(windowClass);
        Text(text);
        Word(0); // no creation data
        ++words_[count_];
    }

    // The pointer holds only until the next Add, which may move the words, and no longer than this
    // object.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void Word(WORD value) { words_.push_back(value); }
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const char* text) {
        for (; *text != '\0'; ++text) {
            Word(static_cast<unsigned char>(*text));
        }
        Word(0);
    }

    std::vector<WORD> words_; // the allocation is aligned for a DWORD
    std::size_t count_ = 0;
};

// The name points to AskFieldName's working copy, not to the caller's field.
struct DialogState {
    int k;
    FieldName* name;
    KindChoices kinds;
};

void OnInit(HWND dialog, DialogState& state) {
    // Kept in the window so that later messages, which do not bring the pointer, can reach the
    // state.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
    SetWindowTextA(GetDlgItem(dialog, PROMPT), FieldNamePrompt(state.k).c_str());
    SetWindowTextA(GetDlgItem(dialog, FIELD_NAME_BOX), state.name->name.c_str());
    HWND kinds = GetDlgItem(dialog, FIELD_KIND_BOX);
    // Added in the order of choices to a list without CBS_SORT, so a position in the box is also
    // an index into choices. OnOk relies on this.
    for (const KindChoice& choice : state.kinds.choices) {
        SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.shown.c_str()));
    }
    SendMessageA(kinds, CB_SETCURSEL, static_cast<WPARAM>(state.kinds.selected), 0);
}

// OK: the name is kept, or refused with its reason and the dialog stays.
void OnOk(HWND dialog, DialogState& state) {
    HWND box = GetDlgItem(dialog, FIELD_NAME_BOX);
    LRESULT chosen = SendMessageA(GetDlgItem(dialog, FIELD_KIND_BOX), CB_GETCURSEL, 0, 0);
    const std::vector<KindChoice>& choices = state.kinds.choices;
    // CB_GETCURSEL gives -1 when nothing is selected; the field then keeps the kind it had.
    const std::string kind = chosen >= 0 && static_cast<std::size_t>(chosen) < choices.size()
                                 ? choices[static_cast<std::size_t>(chosen)].kind
                                 : state.name->kind;
    NameEntry entry = EnterFieldName(WindowTextOf(box), kind, SystemCodePage());
    if (!entry.problem.empty()) {
        MessageBoxA(dialog, entry.problem.c_str(), MAKER_TITLE, MB_OK | MB_ICONWARNING);
        SetFocus(box);
        // Selects the whole refused text, so typing replaces it.
        SendMessageA(box, EM_SETSEL, 0, -1);
        return;
    }
    *state.name = entry.name;
    EndDialog(dialog, IDOK);
}

INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, *reinterpret_cast<DialogState*>(lParam));
        return TRUE; // the focus goes to the name
    }
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while no state is stored yet; FALSE
    // leaves them to the system.
    if (message != WM_COMMAND || state == nullptr) {
        return FALSE;
    }
    // Enter arrives here as IDOK, and Esc or the close box as IDCANCEL.
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOk(dialog, *state);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may unwind through the system's frames.
    try {
        return Handle(dialog, message, wParam, lParam);
    } catch (...) {
        // Ends as Cancel does, so the caller's field stays unchanged.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}

} // namespace

bool AskFieldName(HWND owner, HINSTANCE instance, int k, FieldName& name) {
    DialogTemplate shape(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 96,
                         FIELD_DIALOG_TITLE);
    shape.Add(STATIC_CLASS, SS_LEFT, 7, 7, 186, 9, PROMPT, "");
    shape.Add(EDIT_CLASS, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 186, 14, FIELD_NAME_BOX,
              "");
    // A label's access key moves the focus to the next control that can take it, so this item must
    // come directly before the kind box.
    shape.Add(STATIC_CLASS, SS_LEFT, 7, 38, 186, 9, NO_ID, "&Kind:");
    // The height of 110 covers the dropped list too, which is why it may reach past the dialog's
    // 96.
    shape.Add(COMBO_CLASS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, 49, 100, 110,
              FIELD_KIND_BOX, "");
    shape.Add(STATIC_CLASS, SS_LEFT, 7, 66, 186, 9, NO_ID,
              "Without a name the field is known by its number.");
    shape.Add(BUTTON_CLASS, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 77, 50, 14, IDOK, "OK");
    shape.Add(BUTTON_CLASS, BS_PUSHBUTTON | WS_TABSTOP, 143, 77, 50, 14, IDCANCEL, "Cancel");
    FieldName kept = name; // the field's own only after OK
    DialogState state{k, &kept, KindChoicesFor(name.kind)};
    const INT_PTR answer = DialogBoxIndirectParamA(instance, shape.Get(), owner, Procedure,
                                                   reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be created returns something other than IDOK as well, and so counts
    // as cancelled.
    if (answer != IDOK) {
        return false;
    }
    name = kept;
    return true;
}
