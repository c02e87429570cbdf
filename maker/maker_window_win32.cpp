/*
 * Runs the editor's main window: it loads a form, edits it on a canvas, previews it and saves it.
 * Menu items and keys both arrive as WM_COMMAND, are matched to a command in OnCommand and run
 * through RunCommand; an edit then refreshes checks, title, status and canvas by way of Edited.
 * Opening ends in TakeForm once the file is read; saving ends in SaveTo, which writes the
 * definitions file and then the names file. Canvas and preview share the work area, and
 * previewing_ says which of them is shown and which key table applies.
 */
#include "maker/maker_window_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <new>
#include <vector>

#include "form/definitions_loader_win32.h"
#include "form/form_words.h"
#include "form/form_image_win32.h"
#include "form/text_reading.h"
#include "maker/box_finder.h"
#include "maker/definitions_writer.h"
#include "maker/field_dialog_win32.h"
#include "maker/maker_words.h"
#include "platform/code_page_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/menu_win32.h"
#include "platform/safe_file_win32.h"
#include "platform/text_win32.h"
#include "platform/window_class_win32.h"
#include "platform/window_object_win32.h"
#include "resources/form_maker_ids.h"

namespace {

constexpr const char* PREVIEW_CLASS = "PallimorMakerPreview";
constexpr int WINDOW_WIDTH = 900;
constexpr int WINDOW_HEIGHT = 700;
constexpr int STATUS_HEIGHT = 20;

// Pairs of label and pattern, each ended by a zero. The list must end in two zeros: the second is
// the one the compiler adds to the literal, which is why callers pass sizeof and not a string
// length.
const char OPEN_FILTER[] =
    "Forms and pictures\0*.defs;*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.wmf;*.emf\0"
    "Definitions files (*.defs)\0*.defs\0"
    "Pictures\0*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.wmf;*.emf\0"
    "All files (*.*)\0*.*\0";
const char SAVE_FILTER[] = "Definitions files (*.defs)\0*.defs\0All files (*.*)\0*.*\0";

const char HELP_TEXT[] =
    "Ctrl+O opens a picture of a blank form (a new form) or a definitions file.\n\n"
    "Drag on an empty place to draw a field. Click a field to select it, Shift+click to add "
    "it to the selection; drag it to move it, drag its edge or corner to resize it. Arrow keys "
    "move the selection by one pixel, Shift+arrows resize it. Tab selects the next field.\n\n"
    "The numbers are the order of a message's texts: Ctrl+Up and Ctrl+Down move the selected "
    "field earlier or later; \"Number in reading order\" numbers all of them top to bottom.\n\n"
    "Enter or a double-click on the selected field gives it a name and a kind (date, time, "
    "callsign, operator, number); Pallimor's warnings speak of a field by its name. "
    "The names are saved beside the definitions file in its names file (Name.fields "
    "for Name.defs), one line a field in order; a field without a name is known by its "
    "number.\n\n"
    "Ctrl+F finds the boxes of the picture, Delete removes the selected fields, Ctrl+Z and "
    "Ctrl+Y undo and redo. Ctrl+0 fits the picture in the window, Ctrl+1 and Ctrl+2 show it "
    "at 100 % and 200 %.\n\n"
    "F5 shows the form as Pallimor shows it, to type sample text; Escape goes back. Ctrl+S "
    "saves, Ctrl+Shift+S saves under another name.";

// GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so a
// length of sizeof buffer or more means nothing usable was written; the path then comes back as it
// was given.
std::string FullPath(const std::string& path) {
    char buffer[4 * MAX_PATH] = {};
    DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
}

// A folder of that name counts as existing too.
bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The menu and the editing keys: each command's own key.
std::vector<MenuEntry> EditingEntries() {
    std::vector<MenuEntry> entries;
    for (const MakerCommand& command : MakerCommands()) {
        entries.push_back(MenuEntry{command.popup, command.words, command.id, command.key,
                                    command.separatorAfter});
    }
    return entries;
}

// The preview's keys, one entry a key: a command may have two.
std::vector<MenuEntry> PreviewEntries() {
    std::vector<MenuEntry> entries;
    for (const MakerCommand& command : MakerCommands()) {
        for (const MenuKey& key : command.previewKeys) {
            entries.push_back(MenuEntry{nullptr, command.words, command.id, key, false});
        }
    }
    return entries;
}

// A menu item comes with a high word of 0, a key with 1 and no control, and only for a
// command with a key; null for anything else.
const MakerCommand* CommandOf(WPARAM wParam, LPARAM lParam) {
    // The low word holds the identifier for menu items and keys alike. A nonzero lParam is a
    // control's own notification, whose identifier could match a command by chance.
    const MakerCommand* command = FindMakerCommand(LOWORD(wParam));
    if (lParam != 0 || command == nullptr) {
        return nullptr;
    }
    const bool menu = HIWORD(wParam) == 0;
    return menu || (HIWORD(wParam) == 1 && HasKey(*command)) ? command : nullptr;
}

// The one place the box finder is called: the picture's pixels as 8-bit grey in, fields out.
std::vector<FieldRect> ProposeFields(const GreyPicture& grey) {
    return FindBoxes(grey);
}

} // namespace

// ---- The object and its windows

FormMakerWindow::FormMakerWindow(HINSTANCE instance) : instance_(instance) {}

// DestroyWindow sends WM_DESTROY before it returns, so OnDestroy runs while the members still
// exist. After an ordinary close window_ is already null and nothing is left to do here.
FormMakerWindow::~FormMakerWindow() {
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
}

bool FormMakerWindow::RegisterClasses(HINSTANCE instance) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HICON icon = LoadIconA(instance, "PROGRAM_ICON");
    auto settings = [&](const char* name, WNDPROC procedure, int colour) {
        // A class background given as a system colour is the colour's index plus one, so that
        // index 0 is not taken for no brush: COLOR_WINDOW, 5, is passed as 6.
        HBRUSH background = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
        return WindowClassSettings{instance, name, procedure, 0, background, arrow, icon};
    };
    return RegisterWindowClass(settings(MAKER_WINDOW_CLASS, Procedure, COLOR_BTNFACE)) != 0 &&
           MakerCanvas::RegisterWindowClass(instance) &&
           RegisterWindowClass(settings(PREVIEW_CLASS, PreviewProcedure, COLOR_WINDOW)) != 0;
}

// The class is checked before the user data is read, because another class may keep anything there
// and the cast would make a wild pointer of it. Null for a null window or one of another class.
FormMakerWindow* FormMakerWindow::Of(HWND window) {
    char name[64] = {};
    if (window == nullptr || GetClassNameA(window, name, sizeof name) == 0 ||
        std::string(name) != MAKER_WINDOW_CLASS) {
        return nullptr;
    }
    return reinterpret_cast<FormMakerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// WM_CREATE is handled inside CreateWindowExA, so by the time it returns OnCreate has set window_
// and made the canvas that gets the focus at the end. Null when the window could not be made.
HWND FormMakerWindow::Create() {
    const std::vector<MenuEntry> entries = EditingEntries();
    HMENU menu = BuildMenuBar(entries);
    HWND window =
        CreateWindowExA(0, MAKER_WINDOW_CLASS, MAKER_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, WINDOW_WIDTH, WINDOW_HEIGHT, nullptr, menu, instance_, this);
    if (window == nullptr) {
        if (menu != nullptr) {
            DestroyMenu(menu);
        }
        return nullptr;
    }
    // The key tables are made once the window stands; until then TranslateKeys finds none and lets
    // messages through.
    editKeys_ = BuildKeyTable(entries);
    previewKeys_ = BuildKeyTable(PreviewEntries());
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(canvas_.Window());
    return window;
}

// The two tables are never active together, so one key can mean different commands while editing
// and in the preview. The keys are sent to the main window, whichever child has the focus. True
// means the message is used up and must not be dispatched again.
bool FormMakerWindow::TranslateKeys(MSG& message) {
    HACCEL keys = previewing_ ? previewKeys_.get() : editKeys_.get();
    return keys != nullptr && window_ != nullptr &&
           TranslateAcceleratorA(window_, keys, &message) != 0;
}

// Asks about unsaved changes before anything is read, and gives up when the operator stays or the
// save fails. The file name's ending decides between a new form from a picture and a definitions
// file.
bool FormMakerWindow::Open(const std::string& path) {
    if (!MayLeaveChanges("before another form is opened")) {
        return false;
    }
    // The document keeps full paths, so that they hold whatever the current folder is later.
    const std::string full = FullPath(path);
    return IsPictureFileName(full) ? OpenPicture(full) : OpenDefinitions(full);
}

// Null during the preview, when the canvas is hidden.
HWND FormMakerWindow::Canvas() const {
    return previewing_ ? nullptr : canvas_.Window();
}

// ---- The window procedures

LRESULT CALLBACK FormMakerWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    FormMakerWindow* maker = WindowObject<FormMakerWindow>(window, message, lParam);
    return maker != nullptr ? maker->Handle(window, message, wParam, lParam)
                            : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT FormMakerWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_SIZE:
        return OnSize(window);
    case WM_COMMAND:
        return OnCommand(window, message, wParam, lParam);
    case WM_INITMENU:
        return OnInitMenu(reinterpret_cast<HMENU>(wParam));
    case WM_SETFOCUS:
        return OnSetFocus();
    case WM_CLOSE:
        return OnClose(window);
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_DESTROY:
        return OnDestroy();
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The preview: the form object on its own child window.
LRESULT CALLBACK FormMakerWindow::PreviewProcedure(HWND host, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    FormMakerWindow* maker = WindowObject<FormMakerWindow>(host, message, lParam);
    return maker != nullptr ? maker->HandlePreview(host, message, wParam, lParam)
                            : DefWindowProcA(host, message, wParam, lParam);
}

LRESULT FormMakerWindow::HandlePreview(HWND host, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        preview_.Layout();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The low word is the scroll request; which of the two messages came decides the bar.
        preview_.Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return OnPreviewWheel(message, wParam);
    case WM_SETFOCUS:
        // The host keeps no focus for itself: it goes on to a field, so that typing works at once.
        preview_.FocusField();
        return 0;
    default:
        return DefWindowProcA(host, message, wParam, lParam);
    }
}

// ---- What the window shows around the canvas

int FormMakerWindow::Ask(const std::string& text, UINT buttons) const {
    return MessageBoxA(window_, text.c_str(), MAKER_TITLE, buttons | MB_ICONQUESTION);
}

void FormMakerWindow::Tell(const std::string& text, UINT icon) const {
    MessageBoxA(window_, text.c_str(), MAKER_TITLE, MB_OK | icon);
}

void FormMakerWindow::UpdateTitle() {
    std::string title = DocumentTitle(document_, SystemCodePage());
    SetWindowTextA(window_, title.c_str());
}

// The preview's line wins over the form's, and the form's over the hint shown with nothing open.
// For a form the parts are joined in a fixed order, the pointer only while it is inside the canvas
// and the last note at the end: "(selection)  |  Pointer 12, 34  |  100 %  |  (checks)  |
// (note)".
void FormMakerWindow::UpdateStatus() {
    std::string text;
    if (previewing_) {
        text = "Preview: type sample text into the fields. Escape goes back to editing.";
    } else if (document_.open) {
        text = SelectionText(document_.edit);
        if (canvas_.PointerInside()) {
            text += "  |  Pointer " + std::to_string(canvas_.Pointer().x) + ", " +
                    std::to_string(canvas_.Pointer().y);
        }
        text += "  |  " + std::to_string(canvas_.ZoomPercent()) + " %  |  " + checksText_;
        if (!note_.empty()) {
            text += "  |  " + note_;
        }
    } else {
        text = "Ctrl+O opens a picture of a blank form or a definitions file.";
    }
    SetWindowTextA(statusLine_.get(), text.c_str());
}

// The result is kept as text, so that UpdateStatus can run on each pointer move without running
// the checks again.
void FormMakerWindow::RunChecks() {
    checksText_ = document_.open ? ChecksStatusText(RunEditingChecks(document_.edit.state)) : "";
}

// After anything that may have changed the form: the checks, the title, the picture.
void FormMakerWindow::Edited() {
    RunChecks();
    UpdateTitle();
    UpdateStatus();
    canvas_.Redraw();
}

void FormMakerWindow::DragStarted() {
    // The note told of an earlier command and would be stale beside the fields being dragged.
    note_.clear();
    UpdateStatus();
}

void FormMakerWindow::PointerMoved(bool dragging) {
    // A drag changes the fields as it goes, so the checks must follow it; a plain move changes
    // nothing but the pointer's position.
    if (dragging) {
        RunChecks();
    }
    UpdateStatus();
}

RECT FormMakerWindow::WorkArea() const {
    RECT client = {};
    GetClientRect(window_, &client);
    // A window lower than the status line gives a height of 0 rather than a negative one: a client
    // height of 12 gives 12 - 20 = -8, so 0, and OnSize then leaves the status line all 12.
    client.bottom = std::max<LONG>(client.bottom - STATUS_HEIGHT, 0);
    return client;
}

// ---- The preview

void FormMakerWindow::StartPreview() {
    // Does nothing when the preview is up or no form is open. The form is built from the
    // document's current fields and names, so unsaved edits show in it.
    if (previewing_ || !document_.open) {
        return;
    }
    // A drag still under way could not be finished on a hidden canvas, so it is dropped before the
    // fields are read.
    CancelDrag(document_.edit);
    RECT area = WorkArea();
    previewHost_ = OwnedWindow(
        CreateWindowExA(0, PREVIEW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                        area.right, area.bottom, window_, nullptr, instance_, this));
    // Checked before the canvas is hidden, so that a failure leaves the operator in the editor as
    // before.
    if (previewHost_.empty()) {
        Tell("The preview could not be shown: " + SystemErrorText(GetLastError()) + ".");
        return;
    }
    ShowWindow(canvas_.Window(), SW_HIDE);
    previewing_ = true;
    const std::wstring picture = WideFromAnsi(document_.picturePath);
    // The loader holds `picture` by reference, so it may be called only until this method returns.
    // It loads the picture anew from its path; with no path the form gets an empty image.
    preview_.Build(previewHost_.get(), FieldRects(document_.edit), [&picture] {
        return picture.empty() ? FormImage{} : LoadFormImage(picture.c_str());
    });
    preview_.SetFieldNames(FieldNamesOf(document_.edit));
    preview_.SetFieldFont(CreateDefaultSmallFont());
    // The host got its size before the form was built, so the form is laid out here and does not
    // wait for a WM_SIZE.
    preview_.Layout();
    preview_.FocusField();
    UpdateStatus();
}

// May be called at any time; without a preview it does nothing.
void FormMakerWindow::EndPreview() {
    if (!previewing_) {
        return;
    }
    // The form goes before the host window it stands on. The canvas must be visible again before
    // it can take the focus.
    preview_.Release();
    previewHost_.Reset(nullptr);
    previewing_ = false;
    ShowWindow(canvas_.Window(), SW_SHOW);
    SetFocus(canvas_.Window());
    UpdateStatus();
}

// The wheel turned over the preview or over the form on it, whose panel hands it on.
LRESULT FormMakerWindow::OnPreviewWheel(UINT message, WPARAM wParam) {
    WheelTurn turn = WheelTurnOf(message, wParam);
    preview_.Wheel(turn.delta, turn.sideways);
    return 0;
}

// ---- Opening

void FormMakerWindow::TakeForm(MakerDocument document, FormImage picture) {
    // The old form's preview is ended before its document and picture are replaced. Callers come
    // here only with a form that is fully read, so a failed opening leaves the old one untouched.
    EndPreview();
    document_ = std::move(document);
    picture_ = std::move(picture);
    note_.clear();
    canvas_.ShowNewForm();
    Edited();
    SetFocus(canvas_.Window());
}

bool FormMakerWindow::OpenPicture(const std::string& path) {
    std::string problem;
    FormImage picture = LoadPictureFile(path, problem);
    if (picture.bitmap.empty()) {
        Tell(PictureNotOpenedText(path, problem));
        return false;
    }
    // Takes the size from the picture, so it must come before the picture is moved away.
    MakerDocument document =
        DocumentOfPicture(path, picture.width, picture.height, SystemCodePage());
    TakeForm(std::move(document), std::move(picture));
    return true;
}

bool FormMakerWindow::OpenDefinitions(const std::string& path) {
    DefinitionsFile file = ReadDefinitionsFileHere(path);
    if (!file.text.opened) {
        std::string reason = UnreadableReason(file);
        Tell(DefinitionsUnreadableText(path, FolderLookedIn(path), reason, NOTHING_OPENED));
        return false;
    }
    // Made full before the picture is loaded and before the path goes into the document.
    file.picturePath = FullPath(file.picturePath);
    std::string pictureNotice;
    FormImage picture = LoadDefinitionsPicture(file, pictureNotice);
    // A definitions file opens even without its picture. This and the notices are worked out while
    // `picture` still holds the image; TakeForm moves it away.
    const bool shown = !picture.bitmap.empty();
    std::vector<std::string> notices =
        DefinitionsNotices(file, pictureNotice, ExtentOf(picture, shown));
    MakerDocument document = DocumentOfFile(file, picture.width, picture.height, shown);
    TakeForm(std::move(document), std::move(picture));
    // Told last, so that the messages stand over the new form already on screen.
    TellNotices(window_, MAKER_TITLE, notices);
    return true;
}

// Before the form on screen goes: true to go on.
bool FormMakerWindow::MayLeaveChanges(const char* going) {
    // No question means no unsaved change. Yes goes on only if the save succeeds, No goes on and
    // loses the changes, and Cancel or closing the box stays.
    std::string question = LeaveQuestion(document_, going, SystemCodePage());
    if (question.empty()) {
        return true;
    }
    int answer = Ask(question, MB_YESNOCANCEL);
    if (answer == IDYES) {
        return Save();
    }
    return answer == IDNO;
}

// The wide dialogs: a name outside the system's code page comes back whole and is refused in
// words, where the 8-bit dialogs would hand back question marks.
bool FormMakerWindow::ChooseFile(const char* title, const char* filter, std::size_t filterSize,
                                 bool save, std::string& path) {
    // `path` holds the proposed name on the way in and the chosen path on the way out. The dialog
    // is given the templates folder to start in when the workspace paths fit, and no folder
    // otherwise.
    const std::wstring folder =
        workspace_.fits ? WideFromAnsi(workspace_.templates) : std::wstring();
    const std::wstring wideTitle = WideFromAnsi(title);
    // Built with its size, because the filter holds zeros and a plain C string would end at the
    // first one.
    const std::wstring wideFilter = WideFromAnsi(std::string(filter, filterSize));
    std::vector<wchar_t> buffer(4 * MAX_PATH, L'\0');
    std::wstring proposed = WideFromAnsi(path);
    // Copies at most one character less than the buffer holds, so a proposal that is too long is
    // cut and still ends in a zero.
    std::copy_n(proposed.begin(), std::min(proposed.size(), buffer.size() - 1), buffer.begin());
    // OFN_NOCHANGEDIR keeps the current folder, against which relative paths are resolved. Only
    // opening demands that the file exists.
    const DWORD flags =
        OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? 0 : OFN_FILEMUSTEXIST);
    const WideFileDialogSettings settings = {wideTitle.c_str(), wideFilter.c_str(),
                                             folder.empty() ? nullptr : folder.c_str(), flags,
                                             save ? L"defs" : nullptr};
    OPENFILENAMEW record = FileDialogRecord(window_, instance_, settings, buffer.data(),
                                            static_cast<DWORD>(buffer.size()));
    BOOL chosen = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    // A cancelled dialog and a failed one both come here, and both mean that no file was chosen.
    if (!chosen) {
        ReportFileDialogFailure(window_, title);
        return false;
    }
    std::wstring chosenPath(buffer.data());
    // The conversion must be exact: a path with even one character that the code page lacks is
    // refused, not altered into the name of some other file.
    if (!AnsiFromUtf16Exactly(std::u16string(chosenPath.begin(), chosenPath.end()), path)) {
        std::wstring text =
            chosenPath + L"\n\nholds characters that this system's code page (Windows-" +
            std::to_wstring(GetACP()) +
            L") cannot hold. Definitions files and Pallimor name files in that code page, so "
            L"stations could not find it.\n\nRename the file or its folder with letters of "
            L"the code page.";
        MessageBoxW(window_, text.c_str(), WideFromAnsi(MAKER_TITLE).c_str(),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void FormMakerWindow::RunOpen() {
    std::string path;
    // The file is chosen first and Open asks about unsaved changes afterwards, so a cancelled
    // dialog raises no question.
    if (ChooseFile(MAKER_OPEN_TITLE, OPEN_FILTER, sizeof OPEN_FILTER, false, path)) {
        Open(path);
    }
}

// ---- Saving

// The picture's name in a file at `target`; empty when the save is not to go on.
std::string FormMakerWindow::PictureNameIn(const std::string& target) {
    PictureNaming naming = NamePicture(document_, target, SystemCodePage());
    if (naming.question.empty()) {
        return naming.name;
    }
    int answer = Ask(naming.question, MB_YESNOCANCEL);
    // No names the picture by its full path and copies nothing; Cancel stops the save, which the
    // empty name tells SaveTo.
    if (answer == IDNO) {
        return document_.picturePath;
    }
    if (answer != IDYES) {
        return std::string();
    }
    const std::string& copy = naming.copyPath;
    // Yes here uses the file already there as the picture and does not overwrite it; the copy
    // below is made only when there is none.
    if (Exists(copy) && Ask(CopyExistsQuestion(copy), MB_YESNO) != IDYES) {
        return std::string();
    }
    // TRUE makes the copy fail if a file of that name has appeared since the check, so it is not
    // overwritten.
    if (!Exists(copy) && !CopyFileA(document_.picturePath.c_str(), copy.c_str(), TRUE)) {
        Tell(PictureNotCopiedText(copy, SystemErrorText(GetLastError())));
        return std::string();
    }
    // From here on the form belongs to the copy, even if writing the definitions file fails
    // afterwards; the next save then starts from the copy's path.
    document_.picturePath = copy;
    return naming.copyName;
}

// What the checks found, told once before the save; true to go on.
bool FormMakerWindow::ChecksAllowSave() {
    // Each question needs its own Yes. The first other answer ends the save, and No is the default
    // button, so a hasty Enter does not save.
    for (const std::string& question : QuestionsBeforeSave(document_, SystemCodePage())) {
        if (Ask(question, MB_YESNO | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
    }
    return true;
}

// The steps run from what can still be refused to what cannot be taken back: the picture's name,
// the bytes, the definitions file, the names file, and then the document's record of them. Until
// RecordSave the document still counts as unsaved, so a return before it loses nothing.
bool FormMakerWindow::SaveTo(const std::string& target) {
    std::string name = PictureNameIn(target);
    if (name.empty()) {
        return false;
    }
    WriteCheck why;
    std::string bytes = WriteDefinitions(name, FieldRects(document_.edit), &why, SystemCodePage());
    // No bytes means the form was refused, and `why` holds the reason for the message.
    if (bytes.empty()) {
        Tell(FormNotWrittenText(why));
        return false;
    }
    FileWriteResult written = WriteFileReplacing(WideFromAnsi(target), bytes);
    if (!written.ok) {
        Tell(FileNotWrittenText(target, written.reason));
        return false;
    }
    // After the definitions file: a refused definitions file leaves the old names file with
    // the old fields it names.
    NamesPlan names = PlanNames(document_, target, SystemCodePage());
    FileWriteResult namesWritten;
    // Set beforehand, so that a form needing no names file counts as having its names saved.
    namesWritten.ok = true;
    if (names.write) {
        namesWritten = WriteFileReplacing(WideFromAnsi(names.path), names.bytes);
    }
    // RecordSave first, as RecordNames expects: it marks the form saved, and a failed names file
    // then makes it unsaved again. Edited comes after both, so that the title shows the final
    // state.
    note_ = RecordSave(document_, target, name, SystemCodePage());
    RecordNames(document_, names, namesWritten.ok);
    Edited();
    if (!namesWritten.ok) {
        // Replaces the note that the save went well; Edited has already drawn the status line, so
        // it is drawn again.
        note_ = NamesNotWrittenNote(DocumentName(document_, SystemCodePage()));
        UpdateStatus();
        Tell(NamesNotWrittenText(target, names.path, namesWritten.reason));
        return false; // nothing that asked for this save goes on without the names
    }
    return true;
}

// `checked` is true when Save has already asked the questions, so that they are not asked twice.
// An empty `proposed` stands for the document's own proposal.
bool FormMakerWindow::SaveAs(std::string proposed, bool checked) {
    if (!checked && !ChecksAllowSave()) {
        return false;
    }
    if (proposed.empty()) {
        proposed = ProposedSaveName(document_, SystemCodePage());
    }
    // The name proposed goes in and the full chosen path comes back in the same string.
    if (!ChooseFile(MAKER_SAVE_TITLE, SAVE_FILTER, sizeof SAVE_FILTER, true, proposed)) {
        return false;
    }
    // The dialog is not given the flag that asks about overwriting, so the question is asked here.
    if (!MayReplace(window_, WideFromAnsi(proposed), MAKER_SAVE_TITLE)) {
        return false;
    }
    return SaveTo(proposed);
}

// The questions come before the plan, so Yes to a new name goes to SaveAs as already checked.
// False for any refusal, cancel or failure, which also stops the closing or opening that asked for
// the save.
bool FormMakerWindow::Save() {
    if (!ChecksAllowSave()) {
        return false;
    }
    SavePlan plan = PlanSave(
        document_, [](const std::string& path) { return Exists(path); }, SystemCodePage());
    if (plan.way == SaveWay::AskOrder) {
        int answer = Ask(plan.question, MB_YESNOCANCEL);
        if (answer == IDYES) {
            return SaveAs(plan.proposed, true);
        }
        // No falls through to the end and replaces the file despite its changed order; Cancel
        // saves nothing.
        if (answer != IDNO) {
            return false;
        }
    } else if (plan.way == SaveWay::ChooseName) {
        return SaveAs(plan.proposed, true);
    }
    return SaveTo(document_.definitionsPath);
}

// ---- Finding boxes

void FormMakerWindow::RunFindBoxes() {
    // A form can be open without its picture, when the file it names could not be shown, so both
    // are tested.
    if (!document_.open || picture_.bitmap.empty()) {
        note_ = "No picture to find boxes in";
        UpdateStatus();
        return;
    }
    const int width = picture_.width;
    const int height = picture_.height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel, with rows that need no padding at 32 bits. The cast comes first so that
    // the product is not worked out as an int: 30000 by 30000 pixels take 3,600,000,000 bytes,
    // more than an int holds.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    auto screen = OwnWindowDc(nullptr);
    // The call returns the number of rows it copied; anything but the full height is taken as a
    // failure.
    if (GetDIBits(screen.get(), picture_.bitmap.get(), 0, static_cast<UINT>(height), pixels.data(),
                  &info, DIB_RGB_COLORS) != height) {
        note_ = "The picture's pixels could not be read";
        UpdateStatus();
        return;
    }
    // The last argument is the length of a row in bytes: 400 for a picture 100 pixels wide.
    GreyPicture grey = GreyFromBgra(pixels.data(), width, height, std::ptrdiff_t{width} * 4);
    // Gives the memory back before the search starts; clear() would keep it.
    pixels = std::vector<uint8_t>();
    std::vector<FieldRect> boxes = ProposeFields(grey);
    // May add fewer fields than there are boxes, so the note gives both numbers.
    int added = AddFields(document_.edit, boxes);
    note_ =
        "Boxes found: " + std::to_string(boxes.size()) + ", new fields: " + std::to_string(added);
    // Edited is called directly because AfterEdit would clear the note just written.
    Edited();
}

// ---- Commands

void FormMakerWindow::AfterEdit(bool edited) {
    // An edit that changed nothing leaves the note, the checks and the picture as they are.
    if (edited) {
        note_.clear();
        Edited();
    }
}

void FormMakerWindow::RunSave() {
    if (document_.open) {
        Save();
    }
}

void FormMakerWindow::RunSaveAs() {
    if (document_.open) {
        SaveAs(std::string(), false);
    }
}

void FormMakerWindow::RunExit() {
    // Posted, not sent, so that this command has returned before the window is destroyed. WM_CLOSE
    // also brings the question about unsaved changes.
    PostMessageA(window_, WM_CLOSE, 0, 0);
}

void FormMakerWindow::RunUndo() {
    AfterEdit(Undo(document_.edit));
}

void FormMakerWindow::RunRedo() {
    AfterEdit(Redo(document_.edit));
}

void FormMakerWindow::RunFieldName() {
    const std::vector<int> selected = SelectedFields(document_.edit);
    // The name dialog works on one field, so no selection or several do nothing.
    if (!document_.open || selected.size() != 1) {
        return;
    }
    const int field = selected.front();
    // A copy, so that a cancelled dialog leaves the form as it was; RenameField makes the change
    // as an edit.
    FieldName name = document_.edit.state.fields[static_cast<std::size_t>(field)].name;
    // Fields are counted from 0 here and from 1 for the operator: index 0 is shown as field 1.
    if (AskFieldName(window_, instance_, field + 1, name)) {
        AfterEdit(RenameField(document_.edit, field, name));
    }
}

void FormMakerWindow::RunDelete() {
    AfterEdit(DeleteSelected(document_.edit) > 0);
}

void FormMakerWindow::RunSelectAll() {
    SelectAll(document_.edit);
    // Passed as an edit without a test, so that the selection is redrawn; the note is cleared with
    // it.
    AfterEdit(true);
}

void FormMakerWindow::RunEarlier() {
    // The step is a direction in the order of texts: -1 towards the first field, 1 towards the
    // last.
    AfterEdit(MoveSelectionInOrder(document_.edit, -1));
}

void FormMakerWindow::RunLater() {
    AfterEdit(MoveSelectionInOrder(document_.edit, 1));
}

void FormMakerWindow::RunReadingOrder() {
    AfterEdit(NumberInReadingOrder(document_.edit));
}

void FormMakerWindow::RunZoomFit() {
    canvas_.SetZoom(true, 100);
    UpdateStatus();
}

void FormMakerWindow::RunZoom100() {
    canvas_.SetZoom(false, 100);
    UpdateStatus();
}

void FormMakerWindow::RunZoom200() {
    canvas_.SetZoom(false, 200);
    UpdateStatus();
}

void FormMakerWindow::RunPreview() {
    // To end a preview from here the command must have keepsPreview set; otherwise RunCommand
    // would end the preview first and this would start it again.
    previewing_ ? EndPreview() : StartPreview();
}

void FormMakerWindow::RunEndPreview() {
    EndPreview();
}

void FormMakerWindow::RunHelp() {
    MessageBoxA(window_, HELP_TEXT, "Form Maker help", MB_OK | MB_ICONINFORMATION);
}

// Finds the method for the command in a table expanded from the same list as the commands
// themselves, so a new entry in that list needs a method of the named run in this class. An
// identifier not in the table does nothing.
void FormMakerWindow::RunCommand(const MakerCommand& command) {
    struct CommandRun {
        int id;
        void (FormMakerWindow::*run)();
    };
#define COMMAND(id, run, ...) CommandRun{id, &FormMakerWindow::run},
    static const CommandRun runs[] = {
#include "maker/maker_command_list.h"
    };
#undef COMMAND
    // Ended before the command runs, so that edits and saves work with the canvas back on screen.
    if (previewing_ && !command.keepsPreview) {
        EndPreview();
    }
    for (const CommandRun& entry : runs) {
        if (entry.id == command.id) {
            (this->*entry.run)();
            return;
        }
    }
}

// ---- The main window's messages

LRESULT FormMakerWindow::OnCreate(HWND window) {
    // Set first, because the title, the messages and the work area all use window_, and
    // CreateWindowExA has not returned yet.
    window_ = window;
    char probe[4 * MAX_PATH] = {};
    // Resolves a bare name against the current folder; no such file has to exist. If the path does
    // not fit, workspace_ stays as it was and no folder is derived.
    DWORD length = GetFullPathNameA(WORKSPACE_PROBE_NAME, sizeof probe, probe, nullptr);
    if (length > 0 && length < sizeof probe) {
        workspace_ = DeriveWorkspaceFolders(probe, SystemCodePage());
    }
    if (workspace_.fits) {
        // The result is not looked at: the call also fails when the folder is already there.
        CreateDirectoryA(workspace_.templates.c_str(), nullptr);
    }
    const bool canvasMade = canvas_.Create(window, instance_);
    // Made one pixel in size, since OnSize gives it its place. SS_NOPREFIX shows an ampersand in a
    // file name as it is instead of underlining the next letter.
    statusLine_ = OwnedWindow(CreateWindowExA(0, "static", "",
                                              WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP |
                                                  SS_NOPREFIX | SS_SUNKEN | SS_CENTERIMAGE,
                                              0, 0, 1, 1, window, nullptr, instance_, nullptr));
    SendMessageA(statusLine_.get(), WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    UpdateTitle();
    UpdateStatus();
    // -1 makes CreateWindowExA destroy the window and return null, which Create passes on as its
    // failure.
    return !canvasMade || statusLine_.empty() ? -1 : 0;
}

LRESULT FormMakerWindow::OnSize(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    RECT area = WorkArea();
    MoveWindow(statusLine_.get(), 0, area.bottom, client.right, client.bottom - area.bottom, TRUE);
    // The canvas is moved even while the preview hides it, so that it already fits when editing
    // resumes.
    MoveWindow(canvas_.Window(), 0, 0, area.right, area.bottom, TRUE);
    if (!previewHost_.empty()) {
        MoveWindow(previewHost_.get(), 0, 0, area.right, area.bottom, TRUE);
    }
    return 0;
}

LRESULT FormMakerWindow::OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const MakerCommand* command = CommandOf(wParam, lParam);
    if (command == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // No exception may unwind through the system's frames.
    try {
        RunCommand(*command);
    } catch (const std::bad_alloc&) {
        Tell("The command could not be completed: there is not enough memory.", MB_ICONERROR);
    } catch (...) {
        Tell("The command could not be completed: an internal error stopped it.", MB_ICONERROR);
    }
    return 0;
}

// Also sent before a shortcut runs, so a greyed command's key does nothing either.
LRESULT FormMakerWindow::OnInitMenu(HMENU menu) {
    const FormEdit& edit = document_.edit;
    const bool open = document_.open;
    // Counted as 0 with no form open, which greys every item that needs a selection.
    const std::size_t selectedCount = open ? SelectedFields(edit).size() : 0;
    const bool selected = selectedCount > 0;
    const struct {
        UINT command;
        bool enabled;
    } items[] = {
        {MAKER_SAVE, open},
        {MAKER_SAVE_AS, open},
        {MAKER_UNDO, open && CanUndo(edit)},
        {MAKER_REDO, open && CanRedo(edit)},
        {MAKER_FIELD_NAME, selectedCount == 1},
        {MAKER_DELETE, selected},
        {MAKER_SELECT_ALL, open},
        {MAKER_EARLIER, selected},
        {MAKER_LATER, selected},
        {MAKER_READING_ORDER, open},
        {MAKER_FIND_BOXES, open},
        {MAKER_ZOOM_FIT, open},
        {MAKER_ZOOM_100, open},
        {MAKER_ZOOM_200, open},
        {MAKER_PREVIEW, open},
    };
    // Commands not listed here are left as they are. MF_BYCOMMAND finds an item in any submenu, so
    // the menu bar's handle is enough.
    for (const auto& item : items) {
        EnableMenuItem(menu, item.command, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
    }
    return 0;
}

LRESULT FormMakerWindow::OnSetFocus() {
    // The main window passes the focus on, for instance when the operator comes back from another
    // program; the preview's host hands it further to a field.
    SetFocus(previewing_ ? previewHost_.get() : canvas_.Window());
    return 0;
}

LRESULT FormMakerWindow::OnClose(HWND window) {
    // Without a go-ahead the message still counts as handled, so the default handling does not
    // close the window.
    if (MayLeaveChanges("before the Form Maker closes")) {
        DestroyWindow(window);
    }
    return 0;
}

LRESULT FormMakerWindow::OnQueryEndSession() {
    // FALSE asks Windows not to end the session, so Cancel or a failed save keeps the form.
    return MayLeaveChanges("before Windows ends") ? TRUE : FALSE;
}

LRESULT FormMakerWindow::OnDestroy() {
    // The children go in their own order, before the system would take them.
    preview_.Release();
    // The preview's form has been released just above, before its host; it must not outlive the
    // window it stands on.
    previewHost_.Reset(nullptr);
    canvas_.Destroy();
    statusLine_.Reset(nullptr);
    // The rest as before the window was made.
    window_ = nullptr;
    editKeys_.Reset(nullptr);
    previewKeys_.Reset(nullptr);
    previewing_ = false;
    // The object outlives its window, so form, picture and folders go back to their first state
    // here and not in the destructor.
    document_ = MakerDocument{};
    picture_ = FormImage{};
    workspace_ = WorkspacePaths{};
    checksText_.clear();
    note_.clear();
    // Ends the message loop in RunFormMaker.
    PostQuitMessage(0);
    return 0;
}

// ---- The program

int RunFormMaker(HINSTANCE instance) {
    // The classes must be registered before Create, which makes windows of them.
    if (!FormMakerWindow::RegisterClasses(instance)) {
        MessageBoxA(nullptr, "Window Registration Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    // Lives on this stack frame for the whole message loop, because the windows and the key
    // handler below refer to it.
    FormMakerWindow maker(instance);
    if (maker.Create() == nullptr) {
        MessageBoxA(nullptr, "Window Creation Failed!", "Error!", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    return RunMessageLoop([&maker](MSG& message) { return maker.TranslateKeys(message); });
}
