// The Form Maker's window: the canvas with the form to edit, the commands of its menu, the
// status line, and a preview of the form as Pallimor shows it.
#pragma once

#include <windows.h>

#include <string>

#include "form/form_win32.h"
#include "maker/form_edit.h"
#include "maker/maker_canvas_win32.h"
#include "maker/maker_commands.h"
#include "maker/maker_document.h"
#include "platform/com_apartment_win32.h"
#include "platform/owned_win32.h"
#include "workspace/workspace.h"

constexpr const char* MAKER_WINDOW_CLASS = "PallimorFormMaker";
constexpr const char* MAKER_OPEN_TITLE = "Open a picture or a form definitions file";
constexpr const char* MAKER_SAVE_TITLE = "Save form definitions as";

// The whole program: window, menu, keys and message loop; the exit code.
int RunFormMaker(HINSTANCE instance);

class FormMakerWindow : private CanvasListener {
  public:
    static bool RegisterClasses(HINSTANCE instance);
    // The object behind a Form Maker window; null for any other window.
    static FormMakerWindow* Of(HWND window);

    explicit FormMakerWindow(HINSTANCE instance);
    ~FormMakerWindow(); // destroys the window if it is still there
    FormMakerWindow(const FormMakerWindow&) = delete;
    FormMakerWindow& operator=(const FormMakerWindow&) = delete;

    // The window, shown with its menu; null when it could not be made.
    HWND Create();
    // The editing keys, or the preview's while it is up; true when the message was a key of them.
    bool TranslateKeys(MSG& message);
    // What Ctrl+O does after its dialog: asks over unsaved changes, then opens a picture as a
    // new form or a definitions file with its picture. False when nothing was opened.
    bool Open(const std::string& path);

    const FormEdit& Edit() const { return document_.edit; }
    HWND Canvas() const; // where the picture and the fields are drawn; null in a preview
    HWND StatusLine() const { return statusLine_.get(); }
    const Form* Preview() const { return previewing_ ? &preview_ : nullptr; }
    int ZoomPercent() const { return canvas_.ZoomPercent(); }
    const std::string& DefinitionsPath() const { return document_.definitionsPath; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PreviewProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePreview(HWND host, UINT message, WPARAM wParam, LPARAM lParam);

    // CanvasListener
    void Edited() override;
    void DragStarted() override;
    void PointerMoved(bool dragging) override;

    int Ask(const std::string& text, UINT buttons) const;
    void Tell(const std::string& text, UINT icon = MB_ICONWARNING) const;
    void UpdateTitle();
    void UpdateStatus();
    void RunChecks();
    RECT WorkArea() const;

    void StartPreview();
    void EndPreview();

    void TakeForm(MakerDocument document, FormImage picture);
    bool OpenPicture(const std::string& path);
    bool OpenDefinitions(const std::string& path);
    bool MayLeaveChanges(const char* going);
    bool ChooseFile(const char* title, const char* filter, std::size_t filterSize, bool save,
                    std::string& path);

    std::string PictureNameIn(const std::string& target);
    bool ChecksAllowSave();
    bool SaveTo(const std::string& target);
    bool SaveAs(std::string proposed, bool checked);
    bool Save();

    // After an editing command: a change clears the last note and shows the form again.
    void AfterEdit(bool edited);

    // The commands of maker/maker_command_list.h, one function a row.
    void RunOpen();
    void RunSave();
    void RunSaveAs();
    void RunExit();
    void RunUndo();
    void RunRedo();
    void RunFieldName();
    void RunDelete();
    void RunSelectAll();
    void RunEarlier();
    void RunLater();
    void RunReadingOrder();
    void RunFindBoxes();
    void RunZoomFit();
    void RunZoom100();
    void RunZoom200();
    void RunPreview();
    void RunEndPreview();
    void RunHelp();
    void RunCommand(const MakerCommand& command);

    LRESULT OnCreate(HWND window);
    LRESULT OnSize(HWND window);
    LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenu(HMENU menu);
    LRESULT OnSetFocus();
    LRESULT OnClose(HWND window);
    LRESULT OnQueryEndSession();
    LRESULT OnDestroy();
    LRESULT OnPreviewWheel(UINT message, WPARAM wParam);

    ComApartment com_; // before the preview's boxes, which answer screen readers through it
    HINSTANCE instance_;
    HWND window_ = nullptr; // destroyed by closing it, or by the destructor
    OwnedKeyTable editKeys_;
    OwnedKeyTable previewKeys_;

    MakerDocument document_;
    FormImage picture_;
    MakerCanvas canvas_{document_, picture_, *this};
    OwnedWindow statusLine_;
    OwnedWindow previewHost_;
    Form preview_;
    bool previewing_ = false;

    WorkspacePaths workspace_;
    std::string checksText_;
    std::string note_; // what the last command said; goes with the next edit
};
