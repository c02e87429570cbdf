/*
 * Builds the form from a definitions file and explains in message boxes what went wrong.
 * BuildDefaultForm, OpenTemplateCommand and BuildFormFromPath record the path in appState and then
 * go through BuildForm, which reads and parses the file, lets appState.form create the windows and
 * is called back for the background picture through LoadPicture. Picture problems are collected as
 * text on the way and shown only once the form stands. The code also runs the dialog that chooses
 * a definitions file and asks before typed text is discarded.
 */
#include "form/form_view_win32.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "app/app_state_win32.h"
#include "platform/code_page_win32.h"
#include "platform/file_dialog_win32.h"
#include "platform/text_win32.h"
#include "form/definitions.h"
#include "form/definitions_check.h"
#include "platform/file_names.h"
#include "form/form_image_win32.h"
#include "form/picture_header.h"
#include "form/text_reading.h"
#include "version.h"

namespace {

constexpr int PICTURE_NAME_CAPACITY = MAX_PATH; // wide characters with the terminator
constexpr const char* OPEN_TEMPLATE_CAPTION = "Open message form template";
constexpr const char* ACCEPTED_PICTURES = "PNG, GIF, JPEG, BMP, TIFF, WMF or EMF";
constexpr const char* PUT_PICTURE_THERE =
    ".\n\nPut the picture in that folder, or correct its name in the definitions file.";

// Label and pattern alternate, each ended by a null; the literal's own terminator adds the second
// null that closes the list.
const char DEFINITIONS_FILTER[] = "Definitions Files (*.DEFS)\0*.defs\0"
                                  "Text Files (*.txt)\0*.txt\0"
                                  "All Files (*.*)\0*.*\0";

void WarnCutDefinitions(HWND mainWindow, const char* path, bool textCut) {
    std::string text =
        textCut ? std::string("The definitions file is longer than Pallimor reads (") +
                      std::to_string(TEXT_READ_LIMIT) + " characters), so the form may lack fields:"
                : std::string("The definitions file describes more fields than a form can hold (") +
                      std::to_string(MAX_FIELDS) + "); the form shows only the first " +
                      std::to_string(MAX_FIELDS) + ":";
    text += std::string("\n\n") + path;
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

// Gives an empty string only for None, which LoadPicture and BuildForm take to mean that the
// picture is there.
std::string PictureProblem(const PictureLoad& load) {
    std::string size = std::to_string(load.width) + " x " + std::to_string(load.height);
    switch (load.failure) {
    case PictureFailure::NotFound:
        return SystemErrorText(load.error) + PUT_PICTURE_THERE;
    case PictureFailure::Folder:
        return FOLDER_NOT_FILE + std::string(PUT_PICTURE_THERE);
    case PictureFailure::UnknownFormat:
        return std::string("It is not a kind of picture Pallimor reads.\n\nSave it as ") +
               ACCEPTED_PICTURES + ".";
    case PictureFailure::Broken:
        if (load.format == PictureFormat::Unknown) {
            return "It cannot be read: the system failed to read its bytes.";
        }
        return std::string("It cannot be read as a ") + PictureFormatName(load.format) +
               " file: it is cut short or broken.\n\nSave the picture again, as " +
               ACCEPTED_PICTURES + ".";
    case PictureFailure::TooLarge:
        return "It is " + size + " pixels, larger than a form can hold (at most " +
               std::to_string(MAX_PICTURE_PIXELS / (1024 * 1024)) + " megapixels and " +
               std::to_string(MAX_PICTURE_SIDE) + " pixels a side).\n\nScale the picture down.";
    case PictureFailure::NoMemory:
        return "There is not enough memory for a picture of " + size +
               " pixels.\n\nClose other programs, or scale the picture down.";
    case PictureFailure::Undecodable:
        return "It is not a picture this system can read (GDI+ status " +
               std::to_string(load.status) + ").\n\nSave it as " + ACCEPTED_PICTURES + ".";
    case PictureFailure::NoSize:
        return "It has no size.\n\nSave it again with a width and a height.";
    case PictureFailure::NoGdiplus:
        return "The system's picture library (gdiplus.dll) could not be loaded or started.";
    case PictureFailure::None:
        break;
    }
    return std::string();
}

// Judges the name before LoadPicture tries to open anything. An empty result means that the
// picture may be tried, not that it exists.
std::string PictureNameProblem(const std::string& imageName, const std::string& picturePath) {
    if (imageName.empty()) {
        return "The definitions file names no picture.";
    }
    std::size_t length = CountCharacters(SystemCodePage(), picturePath);
    // The terminator needs a place too: with MAX_PATH at 260, a path of 259 characters passes and
    // one of 260 is refused.
    if (length >= PICTURE_NAME_CAPACITY) {
        return "Its path is " + std::to_string(length) +
               " characters long, longer than a path may be.";
    }
    if (PathNamesDevice(picturePath, SystemCodePage())) {
        return "It is the name of a device, not of a picture file.";
    }
    return std::string();
}

// The picture a definitions file names, looked for beside that file; `problem` says why
// there is none.
FormImage LoadPicture(const std::string& imageName, const std::string& picturePath,
                      std::string& problem) {
    problem = PictureNameProblem(imageName, picturePath);
    if (!problem.empty()) {
        return FormImage{};
    }
    wchar_t wideName[PICTURE_NAME_CAPACITY] = {};
    // Counts the terminating null as well, so that it is converted too; given an explicit length,
    // MultiByteToWideChar adds none itself.
    int source = static_cast<int>(picturePath.size()) + 1;
    if (MultiByteToWideChar(CP_ACP, 0, picturePath.c_str(), source, wideName,
                            PICTURE_NAME_CAPACITY) <= 0) {
        problem = "Its name cannot be converted for the picture library.";
        return FormImage{};
    }
    PictureLoad load;
    FormImage picture = LoadFormImage(wideName, &load);
    problem = PictureProblem(load);
    return picture;
}

void TellPictureProblem(HWND mainWindow, const char* path, const std::string& imageName,
                        const std::string& picturePath, const std::string& problem) {
    std::string text = "The picture \"" + imageName + "\" that the definitions file \"" + path +
                       "\" names cannot be shown. It was looked for in the folder\n\n" +
                       FolderLookedIn(picturePath) + "\n\n" + problem +
                       "\n\nThe fields are shown over an empty panel.";
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

void TellDefinitionsUnreadable(HWND mainWindow, const char* path, bool device) {
    std::string reason = device ? std::string("It is the name of a device, not of a file")
                                : ReasonFileCannotBeRead(path);
    std::string text = "The form definitions file \"" + std::string(path) +
                       "\" could not be opened in the folder\n\n" + FolderLookedIn(path) + "\n\n" +
                       reason +
                       ".\n\nThe form is shown without a picture and without fields. Put the "
                       "definitions file in that folder, or open another form with \"Open "
                       "message form template\".";
    MessageBoxA(mainWindow, text.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
}

// Each problem the build meets is told once, after the form stands.
bool BuildForm(HWND mainWindow, const char* path) {
    // A device such as COM1 can block the reader for good, so it is never opened.
    bool device = PathNamesDevice(path, SystemCodePage());
    CappedText text = device ? CappedText{} : ReadCappedText(path);
    // Runs even when the file could not be opened, so that the previous form is replaced by an
    // empty one, as the message then says.
    FormTemplate form = ParseDefinitions(text.text);
    std::string pictureProblem;
    // Beside the definitions file, whichever folder a dialog left current.
    const std::string picturePath = PathBesideFile(path, form.imageName, SystemCodePage());
    // Build calls the lambda once and before it returns, so capturing locals by reference holds
    // and pictureProblem is settled afterwards.
    appState.form.Build(mainWindow, form.fields,
                        [&] { return LoadPicture(form.imageName, picturePath, pictureProblem); });
    // Returning here also drops the picture problem, which would only follow from the unread
    // definitions. An empty path is not reported, though the result is still false.
    if (!text.opened) {
        if (path[0] != '\0') {
            TellDefinitionsUnreadable(mainWindow, path, device);
        }
        return false;
    }
    if (!pictureProblem.empty()) {
        TellPictureProblem(mainWindow, path, form.imageName, picturePath, pictureProblem);
    }
    if (text.cut || form.fieldsCut) {
        WarnCutDefinitions(mainWindow, path, text.cut);
    }
    // A missing picture is told already; then nothing can be said to lie outside it.
    PictureExtent extent;
    extent.known = pictureProblem.empty() && appState.form.Picture().width > 0;
    extent.width = appState.form.Picture().width;
    extent.height = appState.form.Picture().height;
    std::string mistakes =
        DefinitionsMistakesText(path, FindDefinitionsMistakes(text.text, form, extent), extent);
    if (!mistakes.empty()) {
        MessageBoxA(mainWindow, mistakes.c_str(), PALLIMOR_TITLE, MB_OK | MB_ICONWARNING);
    }
    // True means only that the definitions file was opened; a missing picture, cut text or
    // mistakes do not change it.
    return true;
}

void SetCurrentTemplatePath(const char* path) {
    CopyToBuffer(appState.currentTemplatePath, sizeof appState.currentTemplatePath, path);
}

} // namespace

void BuildDefaultForm(HWND mainWindow) {
    SetCurrentTemplatePath(DEFAULT_DEFINITIONS_FILE);
    BuildForm(mainWindow, DEFAULT_DEFINITIONS_FILE);
}

// Until the user has chosen a file and agreed to lose typed text, the form and the recorded path
// stay untouched. True means that a build was made, even if the file then proved unreadable.
bool OpenTemplateCommand(HWND mainWindow) {
    if (!FileDialogCanOpenIn(mainWindow, OPEN_TEMPLATE_CAPTION,
                             appState.workspace.TemplatesFolder)) {
        return false;
    }
    if (ChooseDefinitionsFile(mainWindow, appState.dialogFileName) != 1) {
        ReportFileDialogFailure(mainWindow, OPEN_TEMPLATE_CAPTION);
        return false;
    }
    // Asked after the choice, so cancelling the dialog costs no extra question, and before the
    // build, which destroys the field boxes with their text.
    if (!MayDiscardTyping(mainWindow, OPEN_TEMPLATE_CAPTION)) {
        return false;
    }
    SetCurrentTemplatePath(appState.dialogFileName);
    BuildForm(mainWindow, appState.dialogFileName);
    return true;
}

// Does not ask about typed text, unlike OpenTemplateCommand, so a caller that must keep it has to
// call MayDiscardTyping first. Returns whether the definitions file could be opened.
bool BuildFormFromPath(HWND mainWindow, const char* path) {
    // Copy first: the path may be the very buffer a later step reuses.
    std::string definitions(path);
    SetCurrentTemplatePath(definitions.c_str());
    return BuildForm(mainWindow, definitions.c_str());
}

// Empties the buffer first, because the dialog proposes whatever name it finds there; callers
// wanting a proposal use ShowDefinitionsDialog. The buffer must hold TEMPLATE_PATH_CAPACITY bytes.
int ChooseDefinitionsFile(HWND owner, char* buffer) {
    buffer[0] = '\0';
    return ShowDefinitionsDialog(owner, buffer);
}

int ShowDefinitionsDialog(HWND owner, char* buffer) {
    const FileDialogSettings settings = {"SELECT MESSAGE FORMS DEFINITION FILE", DEFINITIONS_FILTER,
                                         appState.workspace.TemplatesFolder,
                                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                                         nullptr};
    OPENFILENAMEA dialog =
        FileDialogRecord(owner, appState.instanceHandle, settings, buffer, TEMPLATE_PATH_CAPACITY);
    // Zero means cancelled or failed alike; CommDlgExtendedError tells the two apart, so it has to
    // be asked before another common dialog runs.
    return GetOpenFileNameA(&dialog) == 1 ? 1 : 0;
}

// The command doubles as the box's caption, and effect continues the sentence after it without a
// full stop: "replaces the form" gives "replaces the form, and that text is lost."
bool MayDiscardTyping(HWND owner, const char* command, const char* effect) {
    // The edit boxes' modified flags answer this; text set by the program does not raise them, so
    // an opened message that nobody edited is given up without a question.
    if (!appState.form.HoldsTyping()) {
        return true;
    }
    std::string text = "The form holds text typed since it was last saved or opened. \"" +
                       std::string(command) + "\" " + effect +
                       ", and that text is lost.\n\nDiscard the typed text and go on?";
    // No is the default button, so a hasty Enter keeps the text, and a box that could not be shown
    // counts as No too.
    return MessageBoxA(owner, text.c_str(), command, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}
