/*
 * Joins the portable loader to Windows: the system code page, picture loading and message boxes.
 * BuildFormFromDefinitions reads the file, builds the form with a callback that loads the picture,
 * hands over the names and then collects the notices. Problems travel as text, where an empty
 * string means success. Nothing is displayed until a caller passes the notices to TellNotices.
 */
#include "form/definitions_loader_win32.h"

#include "form/form_words.h"
#include "platform/code_page_win32.h"
#include "platform/text_win32.h"

namespace {

constexpr int PICTURE_NAME_CAPACITY = MAX_PATH; // wide characters with the terminator

FormImage LoadPictureAt(const std::string& path, std::string& problem) {
    wchar_t wideName[PICTURE_NAME_CAPACITY] = {};
    // The count includes the terminator, so the wide name comes out terminated. A path that does
    // not fit makes the conversion return 0 and is reported as a problem instead of being
    // shortened.
    int source = static_cast<int>(path.size()) + 1;
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), source, wideName, PICTURE_NAME_CAPACITY) <=
        0) {
        problem = "Its name cannot be converted for the picture library.";
        return FormImage{};
    }
    PictureLoad load;
    FormImage picture = LoadFormImage(wideName, &load);
    // The system's error text is fetched only for NotFound; other failures are worded from `load`
    // alone.
    problem = PictureProblemText(
        load, load.failure == PictureFailure::NotFound ? SystemErrorText(load.error) : "");
    return picture;
}

} // namespace

FormImage LoadDefinitionsPicture(const DefinitionsFile& file, std::string& notice) {
    const std::string& name = file.form.imageName;
    // The name is checked first, and a picture is opened only if that check finds no problem.
    std::string problem = PictureNameProblemText(name, file.picturePath, SystemCodePage());
    FormImage picture;
    if (problem.empty()) {
        picture = LoadPictureAt(file.picturePath, problem);
    }
    notice = problem.empty()
                 ? std::string()
                 : PictureNotShownText(name, file.path, FolderLookedIn(file.picturePath), problem);
    return picture;
}

FormImage LoadPictureFile(const std::string& path, std::string& problem) {
    problem = PathNamesDevice(path, SystemCodePage())
                  ? std::string("It is the name of a device, not of a picture file.")
                  : std::string();
    return problem.empty() ? LoadPictureAt(path, problem) : FormImage{};
}

PictureExtent ExtentOf(const FormImage& picture, bool shown) {
    PictureExtent extent;
    // Without a shown picture of positive width the extent is unknown, and the check for fields
    // outside it is skipped.
    extent.known = shown && picture.width > 0;
    extent.width = picture.width;
    extent.height = picture.height;
    return extent;
}

DefinitionsFile ReadDefinitionsFileHere(const std::string& path) {
    return ReadDefinitionsFile(path, SystemCodePage(), AnsiFromUtf16Exactly);
}

std::string UnreadableReason(const DefinitionsFile& file) {
    if (file.device) {
        return DEVICE_NOT_FILE;
    }
    return file.unfit ? Utf16UnfitReason(GetACP()) : ReasonFileCannotBeRead(file.path);
}

FormBuild BuildFormFromDefinitions(Form& form, HWND host, const std::string& path) {
    FormBuild build;
    build.file = ReadDefinitionsFileHere(path);
    std::string pictureNotice;
    // The callback fills `pictureNotice` while the picture is loaded, so the notices that depend
    // on it are put together after Build.
    form.Build(host, build.file.form.fields,
               [&] { return LoadDefinitionsPicture(build.file, pictureNotice); });
    form.SetFieldNames(build.file.names.fields);
    form.SetFormName(build.file.formName);
    build.read = build.file.text.opened;
    // The form has already been rebuilt here, so a failed read leaves it empty rather than showing
    // the previous one.
    if (!build.read) {
        if (!path.empty()) {
            std::string reason = UnreadableReason(build.file);
            build.notices.push_back(
                DefinitionsUnreadableText(path, FolderLookedIn(path), reason, FORM_SHOWN_EMPTY));
        }
        return build;
    }
    // A missing picture is told already; then nothing can be said to lie outside it.
    build.notices = DefinitionsNotices(build.file, pictureNotice,
                                       ExtentOf(form.Picture(), pictureNotice.empty()));
    return build;
}

void TellNotices(HWND owner, const char* caption, const std::vector<std::string>& notices) {
    for (const std::string& notice : notices) {
        // MessageBoxA returns only when the box is closed, so the notices appear one after
        // another.
        MessageBoxA(owner, notice.c_str(), caption, MB_OK | MB_ICONWARNING);
    }
}
