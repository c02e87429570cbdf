/*
 * Proves that whatever WriteDefinitions produces is read back by ParseDefinitions as the same name
 * and fields. It does so with the sample files, with a thousand generated forms and with random
 * names, and then checks what must be refused. The writer returns an empty text for a refusal and
 * fills a WriteCheck with the reason, which WriteProblemSentence turns into words.
 * CheckPictureName and CheckWritable hold the rules and are also tested directly.
 */
#include "maker/definitions_writer.h"

#include "form/definitions.h"
#include "form/text_reading.h"
#include "field_rect_compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// What a station reads from the file's bytes.
FormDefinitions ReadBack(const std::string& bytes) {
    return ParseDefinitions(TranslateTextModeBytes(bytes).text);
}

TEST(WriteDefinitions, EverySampleReadsWritesAndReadsBackByteForByte) {
    // Counted so that a wrong or empty sample folder fails below instead of passing with nothing
    // checked.
    int samples = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PALLIMOR_SAMPLE_DIR)) {
        if (entry.path().extension() != ".defs") {
            continue;
        }
        ++samples;
        std::string raw;
        ASSERT_TRUE(ReadFileBytes(entry.path().string(), 1 << 20, raw));
        FormDefinitions read = ReadBack(raw);
        WriteCheck why;
        std::string written = WriteDefinitions(read.imageName, read.fields, &why);
        ASSERT_EQ(why.problem, WriteProblem::None) << entry.path();
        // Equal bytes, not just equal fields: a sample with other line breaks or spacing would
        // fail here.
        EXPECT_EQ(written, raw) << entry.path() << " is written in the canonical layout";
        FormDefinitions again = ReadBack(written);
        EXPECT_EQ(again.imageName, read.imageName) << entry.path();
        EXPECT_EQ(again.fields, read.fields) << entry.path();
    }
    EXPECT_GE(samples, 5);
}

TEST(WriteDefinitions, CanonicalLayout) {
    // Only a group of four zeros closes the list, so 0,0,0,7 is an ordinary field and is written
    // like any other.
    EXPECT_EQ(WriteDefinitions("f.png", {{1, -2, 3, 4}, {0, 0, 0, 7}}),
              "f.png,\r\n1,-2,3,4,\r\n0,0,0,7,\r\n0,0,0,0\r\n");
    EXPECT_EQ(WriteDefinitions("f.png", {}), "f.png,\r\n0,0,0,0\r\n");
}

// Names a station reads back unchanged: no comma, control character or character a path
// cannot hold; no blank at either end nor dot at the end; any byte of a code page above 0x7F.
std::string RandomName(std::mt19937& random) {
    // The pool holds bytes, not characters, and leaves out the colon because that is accepted only
    // after a drive letter. Both slashes stay in, since a name may contain folders.
    std::string pool;
    for (int c = 0x20; c < 0x100; ++c) {
        if (c != 0x7F && std::string(",<>\"|?*:").find(static_cast<char>(c)) == std::string::npos) {
            pool.push_back(static_cast<char>(c));
        }
    }
    const std::string ends = "abcXYZ019_-()é";
    std::size_t length = std::uniform_int_distribution<std::size_t>(1, PICTURE_NAME_LIMIT)(random);
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        // First and last byte come from the stricter set: a blank in front, or a blank, dot or
        // slash at the end, would make the name one that the writer refuses. A name of length 1
        // has a single byte that is both ends.
        bool end = i == 0 || i + 1 == length;
        const std::string& from = end ? ends : pool;
        name.push_back(
            from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
    }
    return name;
}

int32_t RandomNumber(std::mt19937& random) {
    static const int32_t EDGES[] = {0, 1, -1, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()};
    // About one number in four is an edge value; drawn from the whole range, 0 or the limits would
    // hardly ever come up.
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        return EDGES[std::uniform_int_distribution<int>(0, 4)(random)];
    }
    return std::uniform_int_distribution<int32_t>(std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max())(random);
}

TEST(WriteDefinitions, GeneratedFormsRoundTripExactly) {
    std::mt19937 random(20240611);
    for (int set = 0; set < 1000; ++set) {
        std::string name = RandomName(random);
        // The first two rounds are fixed to a full form and an empty one, so both limits are
        // tested whatever the random numbers give.
        std::size_t count = set == 0 ? MAX_FIELDS
                            : set == 1
                                ? 0
                                : std::uniform_int_distribution<std::size_t>(0, MAX_FIELDS)(random);
        std::vector<FieldRect> fields;
        // The loop runs until enough fields are kept, not a fixed number of times, because a group
        // of four zeros is drawn again: the writer refuses it.
        while (fields.size() < count) {
            FieldRect f{RandomNumber(random), RandomNumber(random), RandomNumber(random),
                        RandomNumber(random)};
            if (f.x != 0 || f.y != 0 || f.width != 0 || f.height != 0) {
                fields.push_back(f);
            }
        }
        WriteCheck why;
        std::string text = WriteDefinitions(name, fields, &why);
        ASSERT_EQ(why.problem, WriteProblem::None)
            << "set " << set << ": " << WriteProblemSentence(why) << " name: " << name;
        // The text is read both as written, with its carriage returns, and after the text mode
        // translation; the two must agree.
        for (const FormDefinitions& read : {ParseDefinitions(text), ReadBack(text)}) {
            ASSERT_EQ(read.imageName, name) << "set " << set;
            ASSERT_EQ(read.fields, fields) << "set " << set;
            ASSERT_FALSE(read.fieldsCut) << "set " << set;
        }
    }
}

TEST(WriteDefinitions, AnyNameItAcceptsReadsBackUnchanged) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(1, 6);
    int accepted = 0;
    for (int i = 0; i < 100000; ++i) {
        std::string name;
        for (std::size_t n = length(random); n > 0; --n) {
            name.push_back(static_cast<char>(byte(random)));
        }
        std::string text = WriteDefinitions(name, {{1, 2, 3, 4}});
        // An empty text can only be a refusal, since even a form without fields is written with
        // its name and closing group.
        if (text.empty()) {
            continue;
        }
        ++accepted;
        ASSERT_EQ(ReadBack(text).imageName, name);
    }
    // Without this floor, a writer that refused every name would pass the test.
    EXPECT_GT(accepted, 50000) << "most names of a code page are fine";
}

TEST(CheckPictureName, RefusesWhatTheFormatOrAStationCannotHold) {
    struct Case {
        std::string name;
        PictureNameProblem problem;
        // A case that names no page is read as Western, where each byte is a character of its own.
        // Thus 83 followed by a bar is a bad character here but one whole character in 932.
        unsigned codePage = 1252; // 932: 83 5C is one character, 83 7C another
    };
    using P = PictureNameProblem;
    const Case cases[] = {
        {"general_message.png", P::None},
        {"pics/sub dir\\a.b.png", P::None},
        {"C:\\forms\\form.png", P::None},
        {"g\xE9n\xE9ral.png", P::None},
        {std::string(PICTURE_NAME_LIMIT, 'a'), P::None},
        {std::string(PICTURE_NAME_LIMIT + 1, 'a'), P::TooLong},
        {"", P::Empty},
        {"a,b.png", P::Comma},
        {",a.png", P::Comma},
        {"a\r\nb.png", P::ControlCharacter},
        {"a.png\n", P::ControlCharacter},
        {"a\tb.png", P::ControlCharacter},
        {"a\0b.png"s, P::ControlCharacter},
        {"a\x1A.png", P::ControlCharacter},
        {" a.png", P::LeadingBlank},
        {"a.png ", P::TrailingBlankOrDot},
        {"a.png.", P::TrailingBlankOrDot},
        {"a<b.png", P::BadCharacter},
        {"a>b.png", P::BadCharacter},
        {"a\"b.png", P::BadCharacter},
        {"a|b.png", P::BadCharacter},
        {"a?.png", P::BadCharacter},
        {"a*.png", P::BadCharacter},
        {"ab:c.png", P::BadCharacter},
        {"a:b.png", P::None}, // drive A, relative to its current folder
        {"pics\\", P::Folder},
        {"pics/", P::Folder},
        {"C:", P::Folder},
        {"COM1.png", P::Device},
        {"pics\\nul.png", P::Device},
        {"\\\\.\\pipe\\x", P::Device},
        // A trail byte that reads as '|' or '\' is part of a double-byte character.
        {"\x83|.png", P::BadCharacter},
        {"\x83|.png", P::None, 932},
        {"a\x83\\", P::Folder},
        {"a\x83\\", P::None, 932},
        {"\x83\\\\", P::Folder, 932},
    };
    for (const Case& c : cases) {
        const CodePage page =
            c.codePage == 1252 ? WesternCodePage() : DoubleByteCodePage(c.codePage);
        PictureNameCheck check = CheckPictureName(c.name, page);
        EXPECT_EQ(check.problem, c.problem) << "name: \"" << c.name << "\"";
        // The check, its sentence and the writer must agree: a name without a problem has no
        // sentence and gives a text, and any other name has a sentence and gives none.
        EXPECT_EQ(PictureNameSentence(check).empty(), c.problem == P::None) << c.name;
        EXPECT_EQ(WriteDefinitions(c.name, {{1, 2, 3, 4}}, nullptr, page).empty(),
                  c.problem != P::None)
            << c.name;
    }
    // A control character cannot be shown in a message, so it is told by its hex value; a
    // printable one is quoted.
    EXPECT_NE(PictureNameSentence(CheckPictureName("a\tb")).find("hex 09"), std::string::npos);
    EXPECT_NE(PictureNameSentence(CheckPictureName("a|b")).find("\"|\""), std::string::npos);
    // The window's own check has its words here too.
    PictureNameCheck outside;
    outside.problem = PictureNameProblem::OutsideCodePage;
    EXPECT_NE(PictureNameSentence(outside).find("code page"), std::string::npos);
}

TEST(CheckWritable, RefusesFieldsTheFormatCannotHold) {
    // The second field has a height and is allowed. The third is the first with four zeros;
    // written out, it would end the list for the reader, and the fourth would be lost.
    std::vector<FieldRect> fields = {{1, 1, 1, 1}, {0, 0, 0, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    WriteCheck why;
    EXPECT_TRUE(WriteDefinitions("f.png", fields, &why).empty());
    EXPECT_EQ(why.problem, WriteProblem::ZeroField);
    // Only the first such field is reported, counted from 1.
    EXPECT_EQ(why.field, 3);
    EXPECT_NE(WriteProblemSentence(why).find("Field 3 "), std::string::npos);

    std::vector<FieldRect> many(MAX_FIELDS, FieldRect{1, 2, 3, 4});
    EXPECT_EQ(CheckWritable("f.png", many).problem, WriteProblem::None);
    // A form of exactly MAX_FIELDS is writable; one more makes 1000, and the sentence says how
    // many to delete: 1000 - 999 = 1.
    many.push_back(FieldRect{1, 2, 3, 4});
    why = CheckWritable("f.png", many);
    EXPECT_EQ(why.problem, WriteProblem::TooManyFields);
    EXPECT_NE(WriteProblemSentence(why).find("1000 fields"), std::string::npos);
    EXPECT_NE(WriteProblemSentence(why).find("Delete 1 "), std::string::npos);

    // The name and the field are both wrong here, which fixes the order of the checks.
    why = CheckWritable("a,b", {{0, 0, 0, 0}});
    EXPECT_EQ(why.problem, WriteProblem::PictureName) << "the name is told first";
    EXPECT_EQ(why.name.problem, PictureNameProblem::Comma);
}

} // namespace
