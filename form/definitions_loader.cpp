#include "form/definitions_loader.h"

#include "form/form_words.h"
#include "platform/file_names.h"

DefinitionsFile ReadDefinitionsFile(const std::string& path, const CodePage& page) {
    DefinitionsFile file;
    file.path = path;
    file.device = PathNamesDevice(path, page);
    if (!file.device) {
        file.text = ReadCappedText(path);
    }
    file.form = ParseDefinitions(file.text.text);
    // Beside the definitions file, whichever folder a dialog left current.
    file.picturePath = PathBesideFile(path, file.form.imageName, page);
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
    return notices;
}
