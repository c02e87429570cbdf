/*
 * Decides how the form being made is opened, named and saved, and leaves dialogs and writing to
 * its caller. Empty paths steer the later choices: no definitions path means a save must ask for a
 * name, no picture path means the picture's name is kept. A save takes its questions, plan,
 * picture name and names plan from here; then RecordSave and after it RecordNames bring the
 * document up to date.
 */
#include "maker/maker_document.h"

#include "maker/maker_words.h"
#include "platform/file_names.h"

namespace {

std::string BareName(const std::string& path, const CodePage& page) {
    std::size_t end = LastPathSeparator(path, page, true);
    return end == std::string::npos ? path : path.substr(end + 1);
}

std::string FolderOf(const std::string& path, const CodePage& page) {
    std::size_t end = LastPathSeparator(path, page, true);
    return end == std::string::npos ? std::string() : path.substr(0, end);
}

// Cuts at the last dot, so "card.v2.png" gives "card.v2"; a name whose last dot is its first
// character, as ".png", stays whole.
std::string StemOf(const std::string& name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

// definitionsPath stays empty, which later makes PlanSave ask for a name.
MakerDocument DocumentOfPicture(const std::string& path, int32_t width, int32_t height,
                                const CodePage& page) {
    MakerDocument document;
    document.open = true;
    document.edit = OpenForm(BareName(path, page), width, height, {});
    document.picturePath = path;
    return document;
}

MakerDocument DocumentOfFile(const DefinitionsFile& file, int32_t width, int32_t height,
                             bool pictureShown) {
    MakerDocument document;
    document.open = true;
    document.edit =
        OpenForm(file.form.imageName, width, height, file.form.fields, file.names.fields);
    // Empty when the picture is not shown, so that NamePicture writes back the name the file
    // already had.
    document.picturePath = pictureShown ? file.picturePath : std::string();
    document.definitionsPath = file.path;
    // Names that encode to nothing leave namesFile empty, so PlanNames has no file to empty later.
    if (file.names.read && !EncodeFieldNames(file.names.fields).empty()) {
        document.namesFile = file.namesPath;
    }
    if (file.Cut()) {
        document.cutFile = CutFile{true, file.text.cut, file.form.groupsInFile};
    }
    return document;
}

std::string DocumentName(const MakerDocument& document, const CodePage& page) {
    if (!document.definitionsPath.empty()) {
        return BareName(document.definitionsPath, page);
    }
    return document.open ? NewFormName(BareName(document.picturePath, page))
                         : std::string(NO_FORM_NAME);
}

// A names file that failed counts even right after MarkSaved, so the form still asks before it
// goes.
bool HasUnsavedChanges(const MakerDocument& document) {
    return document.open && (IsChanged(document.edit) || document.namesUnsaved);
}

std::string DocumentTitle(const MakerDocument& document, const CodePage& page) {
    return MakerTitle(DocumentName(document, page), HasUnsavedChanges(document));
}

std::string LeaveQuestion(const MakerDocument& document, const std::string& going,
                          const CodePage& page) {
    if (!HasUnsavedChanges(document)) {
        return std::string();
    }
    return UnsavedChangesQuestion(DocumentName(document, page), going);
}

std::vector<std::string> QuestionsBeforeSave(const MakerDocument& document, const CodePage& page) {
    std::vector<std::string> questions;
    const CutFile& cut = document.cutFile;
    if (cut.cut) {
        questions.push_back(CutFileSaveQuestion(BareName(document.definitionsPath, page),
                                                cut.textCut, cut.groupsInFile,
                                                document.edit.state.fields.size()));
    }
    std::string checks = ChecksSaveQuestion(RunEditingChecks(document.edit.state));
    if (!checks.empty()) {
        questions.push_back(checks);
    }
    return questions;
}

std::string ProposedSaveName(const MakerDocument& document, const CodePage& page) {
    return document.definitionsPath.empty() ? StemOf(BareName(document.picturePath, page)) + ".defs"
                                            : BareName(document.definitionsPath, page);
}

SavePlan PlanSave(const MakerDocument& document,
                  const std::function<bool(const std::string&)>& exists, const CodePage& page) {
    SavePlan plan;
    if (document.definitionsPath.empty()) {
        plan.way = SaveWay::ChooseName;
        plan.proposed = ProposedSaveName(document, page);
        return plan;
    }
    OrderChange order = OrderSinceFile(document.edit);
    // A file gone since it was opened holds no messages' order to keep.
    if (!order.changed || !exists(document.definitionsPath)) {
        plan.way = SaveWay::Replace;
        return plan;
    }
    // The question shows the full proposed path; the dialog gets its bare name.
    const std::string proposed = ProposeNewName(document.definitionsPath, exists, page);
    plan.way = SaveWay::AskOrder;
    plan.proposed = BareName(proposed, page);
    plan.question = OrderChangedQuestion(order, proposed, BareName(document.definitionsPath, page));
    return plan;
}

PictureNaming NamePicture(const MakerDocument& document, const std::string& target,
                          const CodePage& page) {
    PictureNaming naming;
    if (document.picturePath.empty()) {
        naming.name =
            document.edit.state.pictureName; // not on this machine: kept as the file had it
        return naming;
    }
    naming.name = PictureNameForFile(target, document.picturePath, page);
    // With no name usable from there, naming.name stays empty and the caller takes the name from
    // the answer to the question.
    if (naming.name.empty()) {
        naming.copyPath = FolderOf(target, page) + "\\" + BareName(document.picturePath, page);
        naming.copyName = BareName(naming.copyPath, page);
        naming.question = PictureElsewhereQuestion(document.picturePath, naming.copyPath);
    }
    return naming;
}

NamesPlan PlanNames(const MakerDocument& document, const std::string& target,
                    const CodePage& page) {
    NamesPlan plan;
    plan.path = FieldNamesPath(target, page);
    plan.bytes = EncodeFieldNames(FieldNamesOf(document.edit));
    // A form with names from A.fields, since stripped of them, writes an empty A.fields when saved
    // as A.defs; saved as B.defs it has no bytes and another path, so nothing is written.
    plan.write = !plan.bytes.empty() || plan.path == document.namesFile;
    return plan;
}

std::string RecordSave(MakerDocument& document, const std::string& target,
                       const std::string& pictureName, const CodePage& page) {
    FormEdit& edit = document.edit;
    // Comes before MarkSaved, so that a new picture name belongs to the state marked as saved.
    if (pictureName != edit.state.pictureName) {
        ChangePicture(edit, pictureName, edit.state.pictureWidth, edit.state.pictureHeight);
    }
    MarkSaved(edit);
    document.cutFile = CutFile{}; // the operator agreed to what the saved file now holds
    document.definitionsPath = target;
    return SavedNote(BareName(target, page));
}

void RecordNames(MakerDocument& document, const NamesPlan& names, bool written) {
    // A names file that needed no writing counts as saved, and namesFile then stays as it was.
    document.namesUnsaved = names.write && !written;
    if (names.write && written) {
        // An emptied file is forgotten: a later save without names need not write it again.
        document.namesFile = names.bytes.empty() ? std::string() : names.path;
    }
}
