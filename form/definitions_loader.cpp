/*
 * Gathers what a form needs from disk, apart from the picture itself, into one DefinitionsFile.
 * ReadDefinitionsFile reads and parses the text, derives the paths of the picture and the names
 * file from the definitions path, and reads the names last because they are matched to the number
 * of fields. DefinitionsNotices then turns that result into messages, without reading either file
 * again.
 */
#include "form/definitions_loader.h"

#include "form/form_words.h"
#include "platform/file_names.h"

std::string FormNameOf(const std::string& definitionsPath, const CodePage& page) {
    const std::size_t separator = LastPathSeparator(definitionsPath, page, true);
    std::string name =
        separator == std::string::npos ? definitionsPath : definitionsPath.substr(separator + 1);
    // These name folders, not files, so there is no form name to give.
    if (name == "." || name == "..") {
        return std::string();
    }
    // A dot is never the second byte of a double-byte character; a leading one starts no
    // extension.
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "note.v2.defs" becomes "note.v2", and ".defs" stays whole.
    return dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
}

DefinitionsFile ReadDefinitionsFile(const std::string& path, const CodePage& page,
                                    const Utf16ToEightBit& toEightBit) {
    DefinitionsFile file;
    file.path = path;
    file.device = PathNamesDevice(path, page);
    if (!file.device) {
        EncodedText read = ReadTextFile(path, toEightBit);
        file.text = read.text;
        SkipUtf8Mark(file.text.text);
        file.unfit = read.unfit;
        file.text.opened = !read.unfit && read.text.opened; // unfit: read as not readable here
    }
    // Also runs for a device or an unread file, so the paths and the form name are filled in
    // either way.
    file.form = ParseDefinitions(file.text.text);
    // Beside the definitions file, whichever folder a dialog left current.
    file.picturePath = PathBesideFile(path, file.form.imageName, page);
    file.namesPath = FieldNamesPath(path, page);
    file.formName = FormNameOf(path, page);
    CappedText names;
    if (file.text.opened && !PathNamesDevice(file.namesPath, page)) {
        names = ReadTextFile(file.namesPath, toEightBit).text;
        SkipUtf8Mark(names.text);
    }
    // Without a names file every field is known by its number, as on older stations.
    file.names =
        names.opened ? ParseFieldNames(names.text, file.form.fields.size(), page) : FieldNames{};
    // Gives every field an entry even without a names file, so the names can be indexed like the
    // fields.
    file.names.fields.resize(file.form.fields.size());
    return file;
}

std::vector<std::string> DefinitionsNotices(const DefinitionsFile& file,
                                            const std::string& pictureNotice,
                                            const PictureExtent& picture) {
    std::vector<std::string> notices;
    if (!pictureNotice.empty()) {
        notices.push_back(pictureNotice);
    }
    if (file.Cut()) {
        notices.push_back(DefinitionsCutText(file.path, file.text.cut));
    }
    std::string mistakes = DefinitionsMistakesText(
        file.path, FindDefinitionsMistakes(file.text.text, file.form, picture), picture);
    if (!mistakes.empty()) {
        notices.push_back(mistakes);
    }
    std::string names = FieldNamesMistakesText(file.namesPath, file.names, file.form.fields.size());
    if (!names.empty()) {
        notices.push_back(names);
    }
    return notices;
}
