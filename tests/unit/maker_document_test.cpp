/*
 * Exercises a form document from opening to saving: how it is named, what is asked before it is
 * left or saved, and what a save is to write where. The files are DefinitionsFile values filled in
 * by hand, and PlanSave gets its check for existing files as a function. A document is made from a
 * file or a picture, edited through document.edit and then handed to the planning calls.
 * RecordSave comes after them and makes the current state the saved one; RecordNames follows it
 * and reports separately whether the names were written.
 */
#include "maker/maker_document.h"

#include "maker/maker_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const CodePage WESTERN = WesternCodePage();

// Report.defs as read, two fields, its picture beside it.
DefinitionsFile ReportFile(const std::vector<FieldRect>& fields = {{10, 10, 50, 20},
                                                                   {10, 50, 50, 20}}) {
    // The two default fields lie apart (y 10 to 30 and 50 to 70) and inside the 400 by 300 picture
    // that Report() gives, so the checks have nothing to ask about unless a test passes other
    // fields.
    DefinitionsFile file;
    file.path = "C:\\Forms\\Report.defs";
    file.text.opened = true;
    file.form.imageName = "blank.bmp";
    file.form.fields = fields;
    // Equal to the number of fields kept, as for a file read whole; the test of cut files raises
    // it to 1200.
    file.form.groupsInFile = fields.size();
    file.picturePath = "C:\\Forms\\blank.bmp";
    return file;
}

MakerDocument Report() {
    // The size and the true stand for a picture that was found; a missing one is given as 0, 0,
    // false.
    return DocumentOfFile(ReportFile(), 400, 300, true);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MakerDocument, NamesTheFormByItsFileOrItsPicture) {
    MakerDocument dbcs =
        DocumentOfPicture("C:\\Forms\\\x83\x5C.bmp", 40, 30, DoubleByteCodePage(932));
    struct Case {
        const char* what;
        MakerDocument document;
        CodePage page;
        const char* name;
    } cases[] = {
        {"nothing open", MakerDocument{}, WESTERN, "no form"},
        {"a picture", DocumentOfPicture("C:\\Forms\\blank.bmp", 40, 30, WESTERN), WESTERN,
         "blank.bmp (new form)"},
        {"a file", Report(), WESTERN, "Report.defs"},
        {"a file without its picture", DocumentOfFile(ReportFile(), 0, 0, false), WESTERN,
         "Report.defs"},
        // The 5C is the second byte of one character, no separator.
        {"a double-byte name", dbcs, DoubleByteCodePage(932), "\x83\x5C.bmp (new form)"},
    };
    // No case has been edited, so leaving asks nothing, even for a new form that has no
    // definitions file yet.
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentName(c.document, c.page), c.name) << c.what;
        EXPECT_EQ(DocumentTitle(c.document, c.page), MakerTitle(c.name, false)) << c.what;
        EXPECT_EQ(LeaveQuestion(c.document, "before the Form Maker closes", c.page), "") << c.what;
    }
    EXPECT_EQ(dbcs.edit.state.pictureName, "\x83\x5C.bmp");
}

TEST(MakerDocument, AChangeIsAskedAboutBeforeTheFormGoesUntilItIsSaved) {
    MakerDocument document = Report();
    // The nudge acts on the selection, so a field is selected first; a move by 1 is enough to
    // count as a change and put the star in the title.
    SelectOnly(document.edit, 0);
    ASSERT_TRUE(NudgeSelection(document.edit, 1, 0));
    EXPECT_EQ(DocumentTitle(document, WESTERN), "Pallimor Form Maker - Report.defs*");
    const std::string question = LeaveQuestion(document, "before the Form Maker closes", WESTERN);
    EXPECT_TRUE(Contains(question, "\"Report.defs\" has changes that are not saved")) << question;
    EXPECT_TRUE(Contains(question, "Save them before the Form Maker closes?")) << question;

    // Recording the save makes the nudged state the saved one, which takes away both the question
    // and the star.
    EXPECT_EQ(RecordSave(document, "C:\\Forms\\Report.defs", "blank.bmp", WESTERN),
              "Saved Report.defs");
    EXPECT_EQ(LeaveQuestion(document, "before the Form Maker closes", WESTERN), "");
    EXPECT_EQ(DocumentTitle(document, WESTERN), "Pallimor Form Maker - Report.defs");
}

TEST(MakerDocument, ACutFileAndTheChecksAreAskedAboutBeforeEverySave) {
    DefinitionsFile manyGroups = ReportFile();
    // The count from the file goes into the question, so the operator reads how many fields there
    // were, not how many were kept.
    manyGroups.form.fieldsCut = true;
    manyGroups.form.groupsInFile = 1200;
    DefinitionsFile longText = ReportFile();
    longText.text.cut = true;
    // The two boxes share x 20 to 60 and y 15 to 30.
    DefinitionsFile overlapping = ReportFile({{10, 10, 50, 20}, {20, 15, 50, 20}});
    DefinitionsFile both = overlapping;
    both.text.cut = true;
    struct Case {
        const char* what;
        DefinitionsFile file;
        std::vector<std::string> asked; // a part of each question, in order
        std::size_t askedOnceSaved;
    } cases[] = {
        {"a clean file", ReportFile(), {}, 0},
        {"more fields than a form holds", manyGroups, {"held 1200 fields"}, 0},
        {"more text than is read", longText, {"longer than Pallimor reads"}, 0},
        {"overlapping fields", overlapping, {"overlap"}, 1},
        {"both", both, {"longer than Pallimor reads", "overlap"}, 1},
    };
    for (const Case& c : cases) {
        MakerDocument document = DocumentOfFile(c.file, 400, 300, true);
        std::vector<std::string> questions = QuestionsBeforeSave(document, WESTERN);
        // Stops the test on a wrong count, since the loop below uses one index for both lists.
        ASSERT_EQ(questions.size(), c.asked.size()) << c.what;
        for (std::size_t i = 0; i < questions.size(); ++i) {
            EXPECT_TRUE(Contains(questions[i], c.asked[i])) << c.what << ": " << questions[i];
            EXPECT_TRUE(Contains(questions[i], "all the same?")) << c.what << ": " << questions[i];
        }
        // Once saved, the file holds what the operator agreed to: only the checks remain.
        RecordSave(document, document.definitionsPath, "blank.bmp", WESTERN);
        // The cut questions come from a mark that RecordSave clears, while overlaps are found in
        // the fields still in the document, so "both" falls from two questions to one.
        EXPECT_EQ(QuestionsBeforeSave(document, WESTERN).size(), c.askedOnceSaved) << c.what;
    }
}

// The order of the fields decides: a moved box keeps its place and the file is simply replaced,
// while a swapped or deleted field makes PlanSave ask and propose the next free numbered name. A
// new form has no file to replace, so a name is chosen; only the last extension of scan.1.png is
// changed for it.
TEST(MakerDocument, SaveReplacesTheFileUnlessItsOrderChanged) {
    const std::function<void(MakerDocument&)> nothing = [](MakerDocument&) {};
    const std::function<void(MakerDocument&)> nudged = [](MakerDocument& d) {
        SelectOnly(d.edit, 0);
        NudgeSelection(d.edit, 1, 0);
    };
    // Moves the first field one place later, so place 1 already differs from the file.
    const std::function<void(MakerDocument&)> swapped = [](MakerDocument& d) {
        SelectOnly(d.edit, 0);
        MoveSelectionInOrder(d.edit, 1);
    };
    const std::function<void(MakerDocument&)> deleted = [](MakerDocument& d) {
        SelectOnly(d.edit, 0);
        DeleteSelected(d.edit);
    };
    // The files that are said to exist. With Report 2.defs taken as well, the proposal goes on to
    // Report 3.defs.
    const std::set<std::string> report = {"C:\\Forms\\Report.defs"};
    const std::set<std::string> report2 = {"C:\\Forms\\Report.defs", "C:\\Forms\\Report 2.defs"};
    struct Case {
        const char* what;
        MakerDocument document;
        std::function<void(MakerDocument&)> edit;
        std::set<std::string> existing;
        SaveWay way;
        const char* proposed;
        std::vector<const char*> asked;
    } cases[] = {
        {"a new form",
         DocumentOfPicture("C:\\Scans\\scan.1.png", 400, 300, WESTERN),
         nothing,
         {},
         SaveWay::ChooseName,
         "scan.1.defs",
         {}},
        {"unchanged", Report(), nothing, report, SaveWay::Replace, "", {}},
        {"moved, the order kept", Report(), nudged, report, SaveWay::Replace, "", {}},
        {"reordered",
         Report(),
         swapped,
         report,
         SaveWay::AskOrder,
         "Report 2.defs",
         {"Place 1 of the order", "proposed as\n\nC:\\Forms\\Report 2.defs",
          "replace Report.defs"}},
        {"reordered, next name taken",
         Report(),
         swapped,
         report2,
         SaveWay::AskOrder,
         "Report 3.defs",
         {"C:\\Forms\\Report 3.defs"}},
        {"a field deleted",
         Report(),
         deleted,
         report,
         SaveWay::AskOrder,
         "Report 2.defs",
         {"The form has 1 fields; the file has 2"}},
        // Gone since it was opened: no messages are left to be made with it.
        {"reordered, the file gone", Report(), swapped, {}, SaveWay::Replace, "", {}},
    };
    // Not const, because the edit changes the case's own document before the plan is made from it.
    for (Case& c : cases) {
        c.edit(c.document);
        SavePlan plan = PlanSave(
            c.document, [&c](const std::string& path) { return c.existing.count(path) > 0; },
            WESTERN);
        EXPECT_EQ(plan.way, c.way) << c.what;
        EXPECT_EQ(plan.proposed, c.proposed) << c.what;
        // A question is expected exactly when the case lists parts of one, so an unwanted question
        // fails as well as a missing one.
        EXPECT_EQ(plan.question.empty(), c.asked.empty()) << c.what << ": " << plan.question;
        for (const char* part : c.asked) {
            EXPECT_TRUE(Contains(plan.question, part)) << c.what << ": " << plan.question;
        }
    }
    // Unlike the proposal after a reorder, this is the document's own name without a number.
    EXPECT_EQ(ProposedSaveName(Report(), WESTERN), "Report.defs"); // what Save As proposes
}

// NamePicture gives either a name to store, relative to the target's folder, or a question with a
// path to copy the picture to. From C:\Forms\New.defs the picture C:\Forms\Scans\a.png is
// Scans\a.png; a target on D: cannot reach C:\Forms\blank.bmp that way, so a copy beside the
// target is proposed.
TEST(MakerDocument, APictureWhereNoStationFindsItIsAskedAbout) {
    struct Case {
        const char* what;
        MakerDocument document;
        const char* target;
        const char* name;     // empty: asked first
        const char* copyPath; // when asked
    } cases[] = {
        {"beside the file", Report(), "C:\\Forms\\New.defs", "blank.bmp", ""},
        {"below the file", DocumentOfPicture("C:\\Forms\\Scans\\a.png", 40, 30, WESTERN),
         "C:\\Forms\\New.defs", "Scans\\a.png", ""},
        {"elsewhere", Report(), "D:\\Elsewhere\\New.defs", "", "D:\\Elsewhere\\blank.bmp"},
        // Not on this machine: the file's own name stays, for the stations that have it.
        {"not found when opened", DocumentOfFile(ReportFile(), 0, 0, false),
         "D:\\Elsewhere\\New.defs", "blank.bmp", ""},
    };
    for (const Case& c : cases) {
        PictureNaming naming = NamePicture(c.document, c.target, WESTERN);
        EXPECT_EQ(naming.name, c.name) << c.what;
        EXPECT_EQ(naming.copyPath, c.copyPath) << c.what;
        // The question and the copy path come together or not at all.
        EXPECT_EQ(naming.question.empty(), naming.copyPath.empty()) << c.what;
        if (!naming.question.empty()) {
            // Only the "elsewhere" case asks, which is why the expected name can be fixed here.
            EXPECT_EQ(naming.copyName, "blank.bmp") << c.what;
            EXPECT_TRUE(Contains(naming.question, c.document.picturePath)) << naming.question;
            EXPECT_TRUE(Contains(naming.question, c.copyPath)) << naming.question;
        }
    }
}

TEST(MakerDocument, ASaveTakesThePicturesNewNameAndTheFile) {
    MakerDocument document = DocumentOfPicture("C:\\Scans\\blank.bmp", 400, 300, WESTERN);
    ASSERT_EQ(AddFields(document.edit, {{10, 10, 50, 20}}), 1);
    // Set by hand so that the save has a cut mark to clear.
    document.cutFile = CutFile{true, true, 0};
    EXPECT_EQ(RecordSave(document, "D:\\Forms\\Situation.defs", "Copy\\blank.bmp", WESTERN),
              "Saved Situation.defs");
    EXPECT_EQ(document.definitionsPath, "D:\\Forms\\Situation.defs");
    EXPECT_EQ(document.edit.state.pictureName, "Copy\\blank.bmp");
    // The new path and picture name must not cost the form its picture size or its fields.
    EXPECT_EQ(document.edit.state.pictureWidth, 400);
    EXPECT_EQ(FieldRects(document.edit).size(), 1u);
    EXPECT_FALSE(document.cutFile.cut);
    EXPECT_FALSE(IsChanged(document.edit));
    EXPECT_EQ(DocumentName(document, WESTERN), "Situation.defs");
}

// Report.defs opened with Report.fields beside it, naming its first field.
DefinitionsFile NamedReportFile() {
    DefinitionsFile file = ReportFile();
    file.namesPath = "C:\\Forms\\Report.fields";
    file.names.read = true;
    // One entry for each field, in the order of the form, name before kind; the second field has
    // neither.
    file.names.fields = {{"Subject", "date"}, {"", ""}};
    return file;
}

// The path is the target's with .fields in place of .defs. The bytes hold a line for each field,
// with a tab before the kind, and stop after the last field that has either: naming only the
// second gives an empty line and then To, while a nameless second field adds nothing after
// Subject.
TEST(MakerDocument, TheNamesFileIsWrittenWhenAFieldHasANameOrEmptiedWhenAllWentFromIt) {
    // Read like the file of NamedReportFile(), but with nothing in it to take away, so a form
    // without names leaves it alone.
    DefinitionsFile emptyNames = ReportFile();
    emptyNames.namesPath = "C:\\Forms\\Report.fields";
    emptyNames.names.read = true;
    emptyNames.names.fields = {{"", ""}, {"", ""}};
    const std::function<void(MakerDocument&)> nothing = [](MakerDocument&) {};
    // An empty FieldName removes name and kind together.
    const std::function<void(MakerDocument&)> unnamed = [](MakerDocument& d) {
        RenameField(d.edit, 0, FieldName{});
    };
    const std::function<void(MakerDocument&)> named = [](MakerDocument& d) {
        RenameField(d.edit, 1, FieldName{"To", ""});
    };
    const std::function<void(MakerDocument&)> kindOnly = [](MakerDocument& d) {
        RenameField(d.edit, 1, FieldName{"", "number"});
    };
    struct Case {
        const char* what;
        MakerDocument document;
        std::function<void(MakerDocument&)> edit;
        const char* target;
        // True with empty bytes means that the file is to be emptied; false means that it is left
        // as it is.
        bool write;
        const char* path;
        const char* bytes;
    } cases[] = {
        {"no names anywhere", Report(), nothing, "C:\\Forms\\Report.defs", false,
         "C:\\Forms\\Report.fields", ""},
        {"a new form named", DocumentOfPicture("C:\\Scans\\scan.1.png", 400, 300, WESTERN),
         [](MakerDocument& d) {
             // A form made from a picture starts without fields, so one is added before index 0
             // can be named.
             AddFields(d.edit, {{10, 10, 50, 20}});
             RenameField(d.edit, 0, FieldName{"Subject", ""});
         },
         "C:\\Forms\\scan.1.defs", true, "C:\\Forms\\scan.1.fields", "Subject\r\n"},
        {"a second field named", Report(), named, "C:\\Forms\\Report.defs", true,
         "C:\\Forms\\Report.fields", "\r\nTo\r\n"},
        {"a kind without a name", Report(), kindOnly, "C:\\Forms\\Report.defs", true,
         "C:\\Forms\\Report.fields", "\r\n\tnumber\r\n"},
        {"opened named, kept", DocumentOfFile(NamedReportFile(), 400, 300, true), nothing,
         "C:\\Forms\\Report.defs", true, "C:\\Forms\\Report.fields", "Subject\tdate\r\n"},
        // The operator took the names away: they must not come back from the old file.
        {"opened named, all taken away", DocumentOfFile(NamedReportFile(), 400, 300, true), unnamed,
         "C:\\Forms\\Report.defs", true, "C:\\Forms\\Report.fields", ""},
        // Another form's names file, or one that named nothing: not this form's to empty.
        {"all taken away, saved elsewhere", DocumentOfFile(NamedReportFile(), 400, 300, true),
         unnamed, "C:\\Forms\\Other.defs", false, "C:\\Forms\\Other.fields", ""},
        {"opened with a names file naming nothing", DocumentOfFile(emptyNames, 400, 300, true),
         nothing, "C:\\Forms\\Report.defs", false, "C:\\Forms\\Report.fields", ""},
    };
    for (Case& c : cases) {
        c.edit(c.document);
        NamesPlan plan = PlanNames(c.document, c.target, WESTERN);
        EXPECT_EQ(plan.write, c.write) << c.what;
        EXPECT_EQ(plan.path, c.path) << c.what;
        EXPECT_EQ(plan.bytes, c.bytes) << c.what;
    }
}

TEST(MakerDocument, NamesEmptiedOnceAreNotWrittenAgainAndUnwrittenOnesStayUnsaved) {
    MakerDocument document = DocumentOfFile(NamedReportFile(), 400, 300, true);
    EXPECT_EQ(FieldNamesOf(document.edit)[0].name, "Subject");
    RenameField(document.edit, 0, FieldName{});
    // Planned after the edit but before the save is recorded, and kept, because RecordNames takes
    // the same plan to note what became of it.
    NamesPlan plan = PlanNames(document, document.definitionsPath, WESTERN);
    ASSERT_TRUE(plan.write);
    RecordSave(document, document.definitionsPath, "blank.bmp", WESTERN);
    RecordNames(document, plan, true);
    // The names file is already empty by now, so another empty write would change nothing and is
    // not planned.
    EXPECT_FALSE(PlanNames(document, document.definitionsPath, WESTERN).write);

    RenameField(document.edit, 1, FieldName{"To", ""});
    plan = PlanNames(document, document.definitionsPath, WESTERN);
    RecordSave(document, document.definitionsPath, "blank.bmp", WESTERN);
    // False reports that the names were not written. The form itself was saved, so IsChanged() is
    // false, yet HasUnsavedChanges() stays true and keeps the star and the question.
    RecordNames(document, plan, false);
    EXPECT_FALSE(IsChanged(document.edit));
    EXPECT_TRUE(HasUnsavedChanges(document)) << "the names are only here";
    EXPECT_EQ(DocumentTitle(document, WESTERN), "Pallimor Form Maker - Report.defs*");
    EXPECT_NE(LeaveQuestion(document, "before the Form Maker closes", WESTERN), "");
    // Reporting the same plan as written later on clears the mark without another RecordSave.
    RecordNames(document, plan, true);
    EXPECT_FALSE(HasUnsavedChanges(document));
    // Written once, the file is this form's: taking the name away empties it.
    RenameField(document.edit, 1, FieldName{});
    EXPECT_TRUE(PlanNames(document, document.definitionsPath, WESTERN).write);
}

} // namespace
