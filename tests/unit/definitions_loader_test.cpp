/*
 * Writes small definitions files into a temporary folder, reads them with ReadDefinitionsFile and
 * checks the result and the notices that DefinitionsNotices makes from it. One read yields the
 * text, the parsed form, the picture's path and the field names from the .fields file beside it,
 * so the tests look at these together. Notices have a fixed order: the picture, then what was cut,
 * then the author's mistakes. The remaining tests pin down form names and the sentences shown for
 * unreadable files, failing pictures and saves after a cut.
 */
#include "form/definitions_loader.h"

#include "form/form_words.h"
#include "maker/maker_words.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds a text with the given number of fields and the closing group, none of them a mistake in a
// picture of 400 x 300.
std::string ManyFields(int count) {
    std::string text = "form.png,\n";
    for (int k = 0; k < count; ++k) {
        // Forty fields go in a row. For 1000 fields the last one, k = 999, has x = 390 and y =
        // 288, so it ends at 398 x 298 and no "outside" notice disturbs the count of notices.
        text += std::to_string(10 * (k % 40)) + "," + std::to_string(12 * (k / 40)) + ",8,10,\n";
    }
    return text + "0,0,0,0\n";
}

// The names file is read with its form; its mistakes are told after the form's own.
TEST(ReadDefinitionsFile, ReadsTheFieldNamesBesideIt) {
    TempFolder folder;
    const std::string definitions = "form.png,\n10,10,50,20,\n10,40,50,20,\n0,0,0,0\n";
    const std::string path = folder.Write("named.defs", definitions);
    folder.Write("named.fields", "To\tcallsign\r\nFrom\r\nExtra\r\n");
    folder.Write("plain.defs", definitions);
    PictureExtent picture;

    DefinitionsFile named = ReadDefinitionsFile(path, WesternCodePage());
    EXPECT_EQ(named.namesPath, folder.PathOf("named.fields"));
    EXPECT_EQ(named.formName, "named");
    ASSERT_TRUE(named.names.read);
    // The names file has three lines but the form has two fields: the names are held to the form's
    // count, and the surplus line "Extra" is told in a notice instead.
    ASSERT_EQ(named.names.fields.size(), 2u);
    EXPECT_EQ(named.names.fields[0].name, "To");
    EXPECT_EQ(named.names.fields[0].kind, "callsign");
    EXPECT_EQ(named.names.fields[1].name, "From");
    std::vector<std::string> notices = DefinitionsNotices(named, "", picture);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Has(notices[0], folder.PathOf("named.fields"))) << notices[0];
    EXPECT_TRUE(Has(notices[0], "1 field more than the form has (2 fields)")) << notices[0];

    DefinitionsFile plain = ReadDefinitionsFile(folder.PathOf("plain.defs"), WesternCodePage());
    EXPECT_FALSE(plain.names.read);
    // Without a names file there is still one entry for each field, so names.fields has the form's
    // size either way.
    EXPECT_EQ(plain.names.fields.size(), 2u);
    EXPECT_TRUE(DefinitionsNotices(plain, "", picture).empty());
}

// Gives the text as UTF-16 bytes behind a byte order mark. The input must be ASCII, because each
// char is widened to a unit as it stands and a negative char would become a wrong one. With an
// extra unit the text needs at least nine characters.
std::string Utf16(const std::string& ascii, bool bigEndian, char16_t extra = 0) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    std::u16string units(ascii.begin(), ascii.end());
    if (extra != 0) {
        // "form.png," takes up indexes 0 to 8, so the unit lands right behind the comma and leaves
        // the picture's name alone. It joins the first number's token, which then reads as 0; the
        // other three numbers keep that group from ending the list.
        units.insert(units.begin() + 9, extra); // inside the first field's numbers' line
    }
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// What the system's conversion does for a Western code page: ASCII and Latin-1 only.
bool Latin1(const std::u16string& units, std::string& text) {
    text.clear();
    for (char16_t u : units) {
        if (u > 0xFF) {
            return false;
        }
        text += static_cast<char>(u);
    }
    return true;
}

// Notepad's "Unicode" and "UTF-8" are read as the 8-bit file they stand for.
TEST(ReadDefinitionsFile, ReadsUnicodeAndUtf8SavedFiles) {
    TempFolder folder;
    const std::string plain = "form.png,\r\n10,10,50,20,\r\n30,40,50,20,\r\n0,0,0,0\r\n";
    const struct {
        const char* name;
        std::string bytes;
        // True when the file's characters do not fit the code page; the file then counts as not
        // opened and gives no fields.
        bool unfit;
        std::size_t fields;
    } cases[] = {
        {"le.defs", Utf16(plain, false), false, 2},
        {"be.defs", Utf16(plain, true), false, 2},
        {"utf8.defs", "\xEF\xBB\xBF" + plain, false, 2},
        {"latin1.defs", Utf16(plain, false, 0xE9), false, 2},
        {"cyrillic.defs", Utf16(plain, false, 0x0416), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The conversion is passed in, so the result does not hang on the code page of the system
        // that runs the test.
        DefinitionsFile file =
            ReadDefinitionsFile(folder.Write(c.name, c.bytes), WesternCodePage(), Latin1);
        EXPECT_EQ(file.unfit, c.unfit);
        EXPECT_EQ(file.text.opened, !c.unfit);
        EXPECT_EQ(file.form.fields.size(), c.fields);
        if (!c.unfit) {
            EXPECT_EQ(file.form.imageName, "form.png");
            EXPECT_EQ(file.picturePath, folder.PathOf("form.png"));
        }
    }
    folder.Write("named.defs", Utf16(plain, false));
    // The names file goes through the same conversion as its form, so both may be saved as UTF-16.
    folder.Write("named.fields", Utf16("To\r\nFrom\r\n", false));
    DefinitionsFile named =
        ReadDefinitionsFile(folder.PathOf("named.defs"), WesternCodePage(), Latin1);
    ASSERT_EQ(named.names.fields.size(), 2u);
    EXPECT_EQ(named.names.fields[1].name, "From");
    EXPECT_TRUE(Has(Utf16UnfitReason(1252), "code page (1252) cannot hold"))
        << Utf16UnfitReason(1252);
}

TEST(FormNameOf, IsTheFileNameWithoutFoldersAndItsLastExtension) {
    struct Case {
        std::string path;
        std::string name;
    };
    const Case western[] = {
        {"Default.defs", "Default"},
        {"C:\\Pallimor\\Templates\\Short_note.defs", "Short_note"},
        {"forms/sub\\my form.v2.defs", "my form.v2"},
        {"C:x.defs", "x"},
        {"old.forms\\plain", "plain"}, // the dot of a folder starts no extension
        {".defs", ".defs"},
        {"forms\\", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : western) {
        EXPECT_EQ(FormNameOf(c.path, WesternCodePage()), c.name) << c.path;
    }
    // The trail byte of these two is a backslash, which separates no folder.
    const CodePage japanese = DoubleByteCodePage(932);
    // Read byte by byte, the last backslash in the second path would be the second half of 83 5C,
    // and the name would come out as ".defs".
    EXPECT_EQ(FormNameOf("\x95\x5C.defs", japanese), "\x95\x5C");
    EXPECT_EQ(FormNameOf("C:\\\x95\x5C\\\x83\x5C.defs", japanese), "\x83\x5C");
}

// Both programs read a file through here, so each kind of file is told the same in both.
TEST(ReadDefinitionsFile, TellsEveryKindOfFileOnce) {
    TempFolder folder;
    // The line breaks alone use up the read limit, so the one field is read whole while the
    // closing group falls beyond the cut. Hence two notices: the text was cut, and the closing
    // group is missing.
    const std::string longText =
        "form.png,\n10,10,50,20,\n" + std::string(TEXT_READ_LIMIT, '\n') + "0,0,0,0\n";
    struct Case {
        const char* name;
        std::string bytes; // empty: no file is written
        bool opened;
        std::size_t fields;
        // Groups found before the closing one, counted past what a form can hold: 1000 groups give
        // 999 fields. An unfinished group counts as well, so "5,5" at the end makes a second one.
        std::size_t groupsInFile;
        std::vector<std::string> notices; // a part of each notice, in order
    };
    const Case cases[] = {
        {"plain.defs", "form.png,\n10,10,50,20,\n0,0,0,0\n", true, 1, 1, {}},
        {"thousand.defs",
         ManyFields(1000),
         true,
         999,
         1000,
         {"more fields than a form can hold (999); the form shows only the first 999"}},
        // The cut falls before the closing group, so its mistake is told after the cut.
        {"long.defs",
         longText,
         true,
         1,
         1,
         {"longer than Pallimor reads (1048576 characters)", "closing 0,0,0,0"}},
        {"open.defs", "form.png,\n10,10,50,20,\n5,5", true, 2, 2, {"closing 0,0,0,0"}},
        {"missing.defs", "", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty bytes stand for a missing file: the path is formed but nothing is written there.
        const std::string path =
            c.bytes.empty() ? folder.PathOf(c.name) : folder.Write(c.name, c.bytes);
        DefinitionsFile file = ReadDefinitionsFile(path, WesternCodePage());
        EXPECT_EQ(file.text.opened, c.opened);
        EXPECT_EQ(file.form.fields.size(), c.fields);
        EXPECT_EQ(file.form.groupsInFile, c.groupsInFile);
        if (c.opened) {
            EXPECT_EQ(file.picturePath, folder.PathOf("form.png"));
        }
        PictureExtent picture;
        // The picture must count as known, or no field could be found outside it.
        picture.known = true;
        picture.width = 400;
        picture.height = 300;
        std::vector<std::string> notices = DefinitionsNotices(file, "", picture);
        // The loop below indexes both lists by the same number, so the test must stop here when
        // their sizes differ.
        ASSERT_EQ(notices.size(), c.notices.size()) << (notices.empty() ? "" : notices.back());
        for (std::size_t i = 0; i < notices.size(); ++i) {
            EXPECT_TRUE(Has(notices[i], c.notices[i])) << notices[i];
            EXPECT_TRUE(Has(notices[i], path)) << notices[i];
        }
    }
}

TEST(ReadDefinitionsFile, NeverOpensADevice) {
    // A bare port, a device name with an extension, one behind a folder and a forward slash, and a
    // device path: each must be recognised before anything is opened, and the form stays empty.
    for (const char* name : {"COM1", "aux.defs", "Templates/NUL.defs", "\\\\.\\COM3"}) {
        DefinitionsFile file = ReadDefinitionsFile(name, WesternCodePage());
        EXPECT_TRUE(file.device) << name;
        EXPECT_FALSE(file.text.opened) << name;
        EXPECT_TRUE(file.form.fields.empty()) << name;
    }
}

TEST(DefinitionsNotices, APictureNoticeComesFirstAndMistakesLast) {
    TempFolder folder;
    // substr(10) drops the ten characters "form.png,\n" from the generated text, leaving its 999
    // fields and the closing group. With the field put in front there are 1000, one too many, and
    // that field, at 900,900, lies outside the picture set below. One file thus raises both
    // notices.
    const std::string path =
        folder.Write("both.defs", "form.png,\n900,900,50,20,\n" + ManyFields(999).substr(10));
    DefinitionsFile file = ReadDefinitionsFile(path, WesternCodePage());
    PictureExtent picture;
    picture.known = true;
    picture.width = 400;
    picture.height = 300;
    std::vector<std::string> notices = DefinitionsNotices(file, "the picture notice", picture);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0], "the picture notice");
    EXPECT_TRUE(Has(notices[1], "more fields than a form can hold"));
    EXPECT_TRUE(Has(notices[2], "Field 1 lies wholly outside the picture")) << notices[2];
}

// Each way a picture fails has its own sentence, in both programs.
TEST(PictureProblemText, EachFailureGivesItsSentence) {
    struct Case {
        PictureFailure failure;
        PictureFormat format;
        // The start of the expected sentence; more may follow. Empty means that no text at all may
        // come back.
        const char* expected;
    };
    const Case cases[] = {
        {PictureFailure::NotFound, PictureFormat::Unknown,
         "The system cannot find the file specified.\n\nPut the picture in that folder"},
        {PictureFailure::Folder, PictureFormat::Unknown, "It is a folder, not a file."},
        {PictureFailure::UnknownFormat, PictureFormat::Unknown,
         "It is not a kind of picture Pallimor reads.\n\nSave it as PNG, GIF, JPEG, BMP, TIFF, "
         "WMF or EMF."},
        {PictureFailure::Broken, PictureFormat::Png,
         "It cannot be read as a PNG file: it is cut short or broken."},
        {PictureFailure::Broken, PictureFormat::Unknown,
         "It cannot be read: the system failed to read its bytes."},
        {PictureFailure::TooLarge, PictureFormat::Png,
         "It is 40000 x 20 pixels, larger than a form can hold (at most 64 megapixels and "
         "32767 "
         "pixels a side)."},
        {PictureFailure::NoMemory, PictureFormat::Png,
         "There is not enough memory for a picture of 40000 x 20 pixels."},
        {PictureFailure::Undecodable, PictureFormat::Emf,
         "It is not a picture this system can read (GDI+ status 7)."},
        {PictureFailure::NoSize, PictureFormat::Emf, "It has no size."},
        {PictureFailure::NoGdiplus, PictureFormat::Unknown,
         "The system's picture library (gdiplus.dll) could not be loaded or started."},
        {PictureFailure::None, PictureFormat::Png, ""},
    };
    for (const Case& c : cases) {
        // Every case gets the same size and status, so each sentence must take only the values
        // that belong to its failure. The width of 40000 is over the limit of 32767 pixels a side.
        PictureLoad load;
        load.failure = c.failure;
        load.format = c.format;
        load.width = 40000;
        load.height = 20;
        load.status = 7;
        // The system's words are handed over without a full stop, and the sentence adds it.
        std::string text = PictureProblemText(load, "The system cannot find the file specified");
        SCOPED_TRACE(text);
        // Every text starts with an empty string, so the prefix test below would prove nothing for
        // this case.
        if (c.expected[0] == '\0') {
            EXPECT_EQ(text, "");
        } else {
            // rfind with position 0 can match only at the start, so 0 means that the text begins
            // with the expected words.
            EXPECT_EQ(text.rfind(c.expected, 0), 0u);
        }
    }
}

TEST(PictureNameProblemText, ANameThatCanBeNoPictureFileIsRefusedInWords) {
    const CodePage page = WesternCodePage();
    EXPECT_EQ(PictureNameProblemText("", "", page), "The definitions file names no picture.");
    EXPECT_EQ(PictureNameProblemText("COM1", "C:\\forms\\COM1", page),
              "It is the name of a device, not of a picture file.");
    // The length is that of the full path, not of the name in the file: here the name has one
    // character and the path 300.
    EXPECT_TRUE(Has(PictureNameProblemText("x", std::string(300, 'a'), page),
                    "300 characters long, longer than a path may be"));
    EXPECT_EQ(PictureNameProblemText("form.png", "C:\\forms\\form.png", page), "");
}

TEST(DefinitionsWords, NameTheFileTheFolderAndWhatWasDone) {
    std::string unread =
        DefinitionsUnreadableText("Lost.defs", "C:\\Pallimor", DEVICE_NOT_FILE, FORM_SHOWN_EMPTY);
    EXPECT_EQ(unread.rfind("The form definitions file \"Lost.defs\" could not be opened in the "
                           "folder\n\nC:\\Pallimor\n\nIt is the name of a device, not of a file."
                           "\n\nThe form is shown without a picture and without fields.",
                           0),
              0u)
        << unread;
    // The reason is passed in as a finished sentence and stands in its own paragraph, between the
    // folder and what was done instead.
    std::string shown = PictureNotShownText("gone.png", "Lost.defs", "C:\\Pallimor", "Why.");
    EXPECT_EQ(shown, "The picture \"gone.png\" that the definitions file \"Lost.defs\" names "
                     "cannot be shown. It was looked for in the folder\n\nC:\\Pallimor\n\nWhy."
                     "\n\nThe fields are shown over an empty panel.");
}

// A save after a file opened cut never writes fewer fields without the author's word.
TEST(CutFileSaveQuestion, SaysWhatTheFileHeldAndWhatASaveWrites) {
    // The numbers are the fields the file held and the fields the form has now: 1003 - 999 = 4
    // fields that a save would lose.
    std::string fields = CutFileSaveQuestion("Log.defs", false, 1003, 999);
    EXPECT_TRUE(Has(fields, "\"Log.defs\" held 1003 fields when it was opened")) << fields;
    EXPECT_TRUE(Has(fields, "writes the form's 999 fields; the file's other 4 are not in it"))
        << fields;
    EXPECT_TRUE(Has(fields, "Save all the same?"));
    // The flag says that the text itself was cut at the read limit. The two counts are equal then,
    // so the question has to name the limit to show that something is missing. A count of 1 also
    // needs the singular "field".
    std::string text = CutFileSaveQuestion("Log.defs", true, 1, 1);
    EXPECT_TRUE(Has(text, "longer than Pallimor reads (1048576 characters)")) << text;
    EXPECT_TRUE(Has(text, "writes the form's 1 field;")) << text;
}

} // namespace
