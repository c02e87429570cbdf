/*
 * Turns the maker's check results and the outcomes of opening and saving into the text that a
 * person reads. RunEditingChecks measures a FormState into one EditingChecks; ChecksStatusText
 * makes a line of it, ChecksSaveText paragraphs, and ChecksSaveQuestion adds a question to those
 * paragraphs. PairsText and LengthText supply wording for the checks, while FolderOf and
 * SameIgnoringCase serve the path tests. No changing state is kept between calls, so each result
 * depends on the arguments and on the limits set elsewhere.
 */
#include "maker/maker_words.h"

#include <cctype>

#include "form/field_list.h"
#include "form/text_reading.h"
#include "maker/definitions_writer.h"
#include "platform/file_names.h"

namespace {

// Names at most five pairs, so a badly crowded form still gives a short text. No pairs give an
// empty string, which is why both callers test for overlaps first.
std::string PairsText(const std::vector<OverlapPair>& pairs) {
    std::string text;
    const std::size_t named = std::min<std::size_t>(pairs.size(), 5);
    for (std::size_t i = 0; i < named; ++i) {
        // The word "and" goes before the last named pair only when no pair is left over, because
        // the tail below brings its own. Three pairs read "1 with 2, 1 with 3 and 4 with 5"; seven
        // read as five pairs parted by commas, then "and 2 more pairs".
        text += (i == 0 ? "" : i + 1 == named && named == pairs.size() ? " and " : ", ");
        text += std::to_string(pairs[i].first) + " with " + std::to_string(pairs[i].second);
    }
    if (named < pairs.size()) {
        text += " and " + std::to_string(pairs.size() - named) + " more pairs";
    }
    return text;
}

// A length over the limit is told by its excess, any other by the room left. The text has no
// capital or full stop because ChecksStatusText joins it to other parts.
std::string LengthText(const LengthCheck& length) {
    if (length.over > 0) {
        return "the file is " + std::to_string(length.length) + " characters, " +
               std::to_string(length.over) + " more than older stations read (" +
               std::to_string(OLDER_STATION_READ_LIMIT) + ")";
    }
    return std::to_string(length.length) + " of " + std::to_string(OLDER_STATION_READ_LIMIT) +
           " characters, " + std::to_string(length.room) + " left";
}

// The separator stays at the end of the folder. PictureNameForFile relies on it: "C:\Forms\" is no
// prefix of "C:\Forms2\map.png", while "C:\Forms" would be. A path without a separator gives an
// empty string.
std::string FolderOf(const std::string& path, const CodePage& page) {
    std::size_t end = LastPathSeparator(path, page, true);
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Windows folder names compare without regard to ASCII case.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and a plain char from 0x80 up
        // may be negative, hence the casts. Bytes from 0x80 up must match exactly, so the locale's
        // case rules never fold part of a non-ASCII character.
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && (x >= 0x80 || y >= 0x80 || std::tolower(x) != std::tolower(y))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string MakerTitle(const std::string& fileName, bool changed) {
    return std::string(MAKER_TITLE) + " - " + fileName + (changed ? "*" : "");
}

std::string NewFormName(const std::string& pictureFileName) {
    return pictureFileName + " (new form)";
}

// The words in going land between "Save them" and the question mark, so they need no capital and
// no closing punctuation.
std::string UnsavedChangesQuestion(const std::string& formName, const std::string& going) {
    return "The form \"" + formName + "\" has changes that are not saved.\n\nSave them " + going +
           "?";
}

std::string OrderChangedQuestion(const OrderChange& order, const std::string& proposedPath,
                                 const std::string& fileName) {
    // Different counts are reported first, and firstDifferent is read only when the counts are
    // equal. It is printed as it stands, with no one added, unlike the index in SelectionText.
    std::string what = order.count != order.fileCount
                           ? "The form has " + std::to_string(order.count) +
                                 " fields; the file has " + std::to_string(order.fileCount)
                           : "Place " + std::to_string(order.firstDifferent) +
                                 " of the order now holds another field than in the file";
    return what +
           ". Messages made with the file as it is would put their texts "
           "into the wrong fields.\n\nSave as a new file (Yes), proposed as\n\n" +
           proposedPath + "\n\nor replace " + fileName + " all the same (No)?";
}

std::string PictureElsewhereQuestion(const std::string& picturePath, const std::string& copyPath) {
    return "The picture\n\n" + picturePath +
           "\n\nis not in the definitions file's folder or below it, so stations "
           "that receive the form would not find it.\n\nCopy it beside the "
           "definitions file, as\n\n" +
           copyPath + "\n\n(Yes), or name it by its full path (No)?";
}

std::string CopyExistsQuestion(const std::string& copyPath) {
    return copyPath + "\n\nalready exists. Use that file as the form's picture?";
}

// A full stop is put after reason, so reason should come without one; FileNotWrittenText does the
// same.
std::string PictureNotCopiedText(const std::string& copyPath, const std::string& reason) {
    return "The picture could not be copied to\n\n" + copyPath + "\n\n" + reason +
           ". Nothing was saved.";
}

// WriteProblemSentence has to supply a whole sentence with its own full stop, since a blank line
// follows it directly.
std::string FormNotWrittenText(const WriteCheck& why) {
    return WriteProblemSentence(why) + "\n\nNothing was saved.";
}

std::string FileNotWrittenText(const std::string& target, const std::string& reason) {
    return "The definitions file\n\n" + target + "\n\ncould not be written: " + reason +
           ". Nothing was saved.";
}

std::string SavedNote(const std::string& fileName) {
    return "Saved " + fileName;
}

// Here reason opens a paragraph of its own, where FileNotWrittenText puts it after a colon, so it
// has to read well as the start of a sentence.
std::string NamesNotWrittenText(const std::string& target, const std::string& namesPath,
                                const std::string& reason) {
    return "The definitions file\n\n" + target +
           "\n\nwas saved, but its field names could not be written to\n\n" + namesPath + "\n\n" +
           reason +
           ". Until it is, stations name the fields as that file did before, or by their "
           "numbers.\n\nThe names are kept here: save again once the file can be written, or "
           "save under another name.";
}

std::string NamesNotWrittenNote(const std::string& fileName) {
    return "Saved " + fileName + " without its field names";
}

// Works from the state in memory, so unsaved edits are checked too. The rectangles keep the order
// of state.fields, and both checks get that same list.
EditingChecks RunEditingChecks(const FormState& state) {
    EditingChecks checks;
    std::vector<FieldRect> rects;
    rects.reserve(state.fields.size());
    for (const MakerField& field : state.fields) {
        rects.push_back(field.rect);
    }
    // The text as the writer lays it out, so only the fields' own mistakes show.
    FormDefinitions form;
    form.imageName = state.pictureName;
    form.fields = rects;
    // A fixed word takes the picture name's place in the text, while form.imageName and CheckForm
    // get the real name.
    std::string text = "picture,\n";
    for (const FieldRect& rect : rects) {
        text += FieldLine(rect) + "\n";
    }
    text += "0,0,0,0\n";
    // One missing dimension is enough to mark the picture's size as unknown. This must be filled
    // in before FindDefinitionsMistakes, which takes it as an argument.
    checks.picture.known = state.pictureWidth > 0 && state.pictureHeight > 0;
    checks.picture.width = state.pictureWidth;
    checks.picture.height = state.pictureHeight;
    checks.mistakes = FindDefinitionsMistakes(text, form, checks.picture);
    checks.form = CheckForm(state.pictureName, rects);
    return checks;
}

std::string ChecksStatusText(const EditingChecks& checks) {
    std::string text;
    // Puts "; " before every part but the first, so the checks below can each add theirs without
    // knowing which came before.
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (checks.form.fieldsOverLimit > 0) {
        add(std::to_string(checks.form.fieldCount) + " fields, " +
            std::to_string(checks.form.fieldsOverLimit) + " more than " +
            std::to_string(MAX_FIELDS));
    }
    if (!checks.mistakes.outside.empty()) {
        add(FieldNumbers(checks.mistakes.outside) + " outside the picture");
    }
    if (!checks.mistakes.noSize.empty()) {
        add(FieldNumbers(checks.mistakes.noSize) + " without size");
    }
    if (!checks.form.overlaps.empty()) {
        add("overlapping: " + PairsText(checks.form.overlaps));
    }
    // The plain field count appears only if no check above added anything. The length does not
    // count as a problem here: three fields in a file that is too long read "3 fields; the file is
    // ...".
    if (text.empty()) {
        add(std::to_string(checks.form.fieldCount) +
            (checks.form.fieldCount == 1 ? " field" : " fields"));
    }
    add(LengthText(checks.form.length));
    return text;
}

std::string CutFileSaveQuestion(const std::string& fileName, bool textCut, std::size_t groupsInFile,
                                std::size_t fieldCount) {
    const std::string now = std::to_string(fieldCount) + (fieldCount == 1 ? " field" : " fields");
    std::string text = "The definitions file \"" + fileName + "\" ";
    // Cut text takes precedence: groupsInFile is then left out of the message.
    if (textCut) {
        text += "was longer than Pallimor reads (" + std::to_string(TEXT_READ_LIMIT) +
                " characters) when it was opened, so whatever it held after that was not "
                "opened.\n\nSaving writes the form's " +
                now + "; the rest of the file is not in it.";
    } else {
        // Both counts are unsigned, so without the comparison a form with more fields than
        // groupsInFile would wrap round to a huge number. With 60 groups in the file and 48 fields
        // now, 12 are reported.
        std::size_t lost = groupsInFile > fieldCount ? groupsInFile - fieldCount : 0;
        text += "held " + std::to_string(groupsInFile) +
                " fields when it was opened, more than a " + "form can hold, so only the first " +
                std::to_string(MAX_FIELDS) + " were opened.\n\nSaving writes the form's " + now +
                "; the file's other " + std::to_string(lost) + (lost == 1 ? " is" : " are") +
                " not in it.";
    }
    return text + "\n\nSave all the same?";
}

// Unlike ChecksStatusText, this stays silent about a plain count or the room left, because an
// empty result means there is nothing to ask. Each paragraph ends with a blank line, so
// ChecksSaveQuestion can append its question directly.
std::string ChecksSaveText(const EditingChecks& checks) {
    std::string text;
    if (checks.form.fieldsOverLimit > 0) {
        text += "The form has " + std::to_string(checks.form.fieldCount) +
                " fields; a form holds at most " + std::to_string(MAX_FIELDS) + ".\n\n";
    }
    if (!checks.mistakes.outside.empty()) {
        text += FieldsWithVerb(checks.mistakes.outside, " lies", " lie") +
                " wholly outside the picture, where nobody can see or type into them.\n\n";
    }
    if (!checks.mistakes.noSize.empty()) {
        text +=
            FieldsWithVerb(checks.mistakes.noSize, " has", " have") + " no width or height.\n\n";
    }
    if (!checks.form.overlaps.empty()) {
        text += "These fields overlap, so one hides part of the other: " +
                PairsText(checks.form.overlaps) + ".\n\n";
    }
    // firstFieldLost is used only when the length is over the limit.
    if (checks.form.length.over > 0) {
        text += "The file will be " + std::to_string(checks.form.length.length) +
                " characters long, " + std::to_string(checks.form.length.over) +
                " more than stations with older programs read (" +
                std::to_string(OLDER_STATION_READ_LIMIT) + "): they lose field " +
                std::to_string(checks.form.length.firstFieldLost) + " and those after it.\n\n";
    }
    return text;
}

std::string ChecksSaveQuestion(const EditingChecks& checks) {
    std::string problems = ChecksSaveText(checks);
    return problems.empty() ? problems : problems + "Save the form all the same?";
}

// Compares the paths as text, without looking at the disk. For "C:\Forms\a.defs", the picture
// "c:\forms\pics\map.png" gives "pics\map.png", in the picture path's own spelling.
std::string PictureNameForFile(const std::string& definitionsPath, const std::string& picturePath,
                               const CodePage& page) {
    std::string folder = FolderOf(definitionsPath, page);
    // An empty folder would be a prefix of every path, so it is refused first. The size test makes
    // sure that something is left after the folder to serve as a name.
    if (folder.empty() || picturePath.size() <= folder.size() ||
        !SameIgnoringCase(folder, picturePath.substr(0, folder.size()))) {
        return std::string();
    }
    // The prefix must end at a separator of the picture's own path, never inside a
    // double-byte character.
    std::string rest = picturePath.substr(folder.size());
    std::size_t at = 0;
    // Steps through the picture's path by whole characters until it reaches or passes the folder's
    // length. With a folder of 9 bytes, a double-byte character starting at offset 8 takes the
    // position from 8 to 10; it misses 9, and the answer is empty.
    while (at < folder.size()) {
        at = NextCharacter(page, picturePath, at);
    }
    if (at != folder.size() || rest.empty()) {
        return std::string();
    }
    return rest;
}

std::string SelectionText(const FormEdit& edit) {
    std::vector<int> selected = SelectedFields(edit);
    if (selected.empty()) {
        return "No field selected";
    }
    if (selected.size() > 1) {
        return std::to_string(selected.size()) + " fields selected";
    }
    // Exactly one field is selected from here on. Its index counts from 0 and must be valid in
    // state.fields; the number shown counts from 1, so index 2 reads "Field 3".
    const MakerField& field = edit.state.fields[static_cast<std::size_t>(selected[0])];
    const FieldRect& r = field.rect;
    std::string which = "Field " + std::to_string(selected[0] + 1);
    if (!field.name.name.empty()) {
        which += " \"" + field.name.name + "\"";
    }
    if (!field.name.kind.empty()) {
        which += " (" + field.name.kind + ")";
    }
    return which + ": x " + std::to_string(r.x) + ", y " + std::to_string(r.y) + ", width " +
           std::to_string(r.width) + ", height " + std::to_string(r.height);
}

// Judges by the name alone and never opens the file. Each ending includes its dot, so "MAP.PNG"
// matches but "mappng" does not.
bool IsPictureFileName(const std::string& path) {
    static const char* const extensions[] = {".png", ".gif", ".jpg",  ".jpeg", ".bmp",
                                             ".dib", ".tif", ".tiff", ".wmf",  ".emf"};
    for (const char* extension : extensions) {
        std::string ending(extension);
        // The path must be longer than the ending: this keeps the subtraction from wrapping below
        // zero, and a bare ".png" does not count as a picture.
        if (path.size() > ending.size() &&
            SameIgnoringCase(path.substr(path.size() - ending.size()), ending)) {
            return true;
        }
    }
    return false;
}
