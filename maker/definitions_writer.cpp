/*
 * Decides whether a picture name and a list of fields can be written as a definitions file, words
 * the refusals, and builds the file's text. WriteDefinitions runs CheckWritable, which runs
 * CheckPictureName first, so a bad name is reported ahead of any fault in the fields. Each check
 * stops at the first problem and hands back a small record, which the sentence functions turn into
 * text later without seeing the name or the fields again. Nothing is kept between calls and
 * nothing here touches the disk.
 */
#include "maker/definitions_writer.h"

#include "platform/file_names.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Builds the result for every outcome, the accepted one too: CheckPictureName ends with problem
// None, and length is filled in all the same. The character stays 0 unless the caller passes the
// one at fault.
PictureNameCheck Refuse(PictureNameProblem problem, const std::string& name, char c = 0) {
    PictureNameCheck check;
    check.problem = problem;
    check.character = c;
    check.length = name.size();
    return check;
}

// Printable ASCII is shown in quotes, other bytes by their two hex digits, high half first: a tab,
// 0x09, gives "0" from 9 >> 4 and "9" from 9 & 15. The unsigned copy keeps both indexes within 0
// to 15 where char is signed.
std::string Shown(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
        return std::string("\"") + c + "\"";
    }
    const char* digits = "0123456789ABCDEF";
    return std::string("a control character (hex ") + digits[u >> 4] + digits[u & 15] + ")";
}

} // namespace

// The order of the tests matters. The empty test comes first because front() and back() need at
// least one character, and the first rule broken is the one reported, so a name with both a comma
// and a question mark is refused for the comma.
PictureNameCheck CheckPictureName(const std::string& name, const CodePage& page) {
    if (name.empty()) {
        return Refuse(PictureNameProblem::Empty, name);
    }
    if (name.size() > PICTURE_NAME_LIMIT) {
        return Refuse(PictureNameProblem::TooLong, name);
    }
    // The reader splits on the byte ',' and reads bytes below 0x20 as line breaks or
    // ends; no trail byte is that low, so these hold whatever the code page.
    for (char c : name) {
        if (c == ',') {
            return Refuse(PictureNameProblem::Comma, name, c);
        }
        // Without the cast, a byte from 0x80 up would be negative where char is signed, and every
        // accented letter would pass for a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
            return Refuse(PictureNameProblem::ControlCharacter, name, c);
        }
    }
    if (name.front() == ' ') {
        return Refuse(PictureNameProblem::LeadingBlank, name);
    }
    if (name.back() == ' ' || name.back() == '.') {
        return Refuse(PictureNameProblem::TrailingBlankOrDot, name);
    }
    // Holds whether the last whole character walked was a folder separator. Looking at the last
    // byte alone would go wrong in a double-byte page: in code page 932 the bytes 0x95 0x5C are
    // one character, though the second equals a backslash.
    bool endsInSeparator = false;
    for (std::size_t i = 0; i < name.size(); i = NextCharacter(page, name, i)) {
        char c = name[i];
        if (NextCharacter(page, name, i) > i + 1) {
            endsInSeparator = false; // its trail byte is part of one character
            continue;
        }
        // A colon is accepted only as the second byte after an ASCII letter: "C:\form.bmp" passes,
        // while "1:form.bmp" and "form:1.bmp" are refused as BadCharacter.
        bool driveColon = c == ':' && i == 1 && IsAsciiLetter(name[0]);
        if (std::string("<>\"|?*").find(c) != std::string::npos || (c == ':' && !driveColon)) {
            return Refuse(PictureNameProblem::BadCharacter, name, c);
        }
        endsInSeparator = IsSeparator(c);
    }
    // A bare drive such as "C:" does not end in a separator, so it needs its own test. Its first
    // byte is a letter by now, since the loop has refused any other colon.
    if (endsInSeparator || (name.size() == 2 && name[1] == ':')) {
        return Refuse(PictureNameProblem::Folder, name);
    }
    if (PathNamesDevice(name, page)) {
        return Refuse(PictureNameProblem::Device, name);
    }
    return Refuse(PictureNameProblem::None, name);
}

// The switch has no default, so a compiler can warn when a new problem is added without a
// sentence. None leaves the switch and gives the empty string.
std::string PictureNameSentence(const PictureNameCheck& check) {
    const std::string subject = "The picture's name ";
    switch (check.problem) {
    case PictureNameProblem::None:
        break;
    case PictureNameProblem::Empty:
        return "The form has no picture. Choose the picture of the blank form first.";
    case PictureNameProblem::TooLong:
        return subject + "is " + std::to_string(check.length) +
               " characters long; a station opens a picture name of at most " +
               std::to_string(PICTURE_NAME_LIMIT) +
               ". Move the picture into the definitions file's folder or give it a shorter name.";
    case PictureNameProblem::Comma:
        return subject + "holds a comma, which ends the name in a definitions file. Rename the "
                         "picture without commas.";
    case PictureNameProblem::ControlCharacter:
        return subject + "holds " + Shown(check.character) +
               ", which a definitions file cannot keep in a name. Rename the picture.";
    case PictureNameProblem::LeadingBlank:
        return subject + "begins with a blank. Rename the picture without it.";
    case PictureNameProblem::TrailingBlankOrDot:
        return subject +
               "ends with a blank or a dot, which Windows drops, so stations would look for "
               "another file. Rename the picture without it.";
    case PictureNameProblem::BadCharacter:
        return subject + "holds " + Shown(check.character) +
               ", which a file name cannot hold. Rename the picture.";
    case PictureNameProblem::Folder:
        return subject + "names a folder, not a picture file. Choose the picture itself.";
    case PictureNameProblem::Device:
        return subject + "is the name of a device, not of a file. Rename the picture.";
    case PictureNameProblem::OutsideCodePage:
        return subject +
               "holds characters this system's code page cannot hold, so stations could not "
               "find the picture. Rename it with letters of the code page.";
    }
    return std::string();
}

// Checks the name, then the number of fields, then each field. The count is stored before the
// first return, so it is filled whatever the outcome.
WriteCheck CheckWritable(const std::string& pictureName, const std::vector<FieldRect>& fields,
                         const CodePage& page) {
    WriteCheck check;
    check.fieldCount = fields.size();
    check.name = CheckPictureName(pictureName, page);
    if (check.name.problem != PictureNameProblem::None) {
        check.problem = WriteProblem::PictureName;
        return check;
    }
    if (fields.size() > static_cast<std::size_t>(MAX_FIELDS)) {
        check.problem = WriteProblem::TooManyFields;
        return check;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldRect& f = fields[i];
        // Only four zeros together are refused, because that is the line WriteDefinitions puts at
        // the end. A field 0,0,50,20 in the picture's corner passes.
        if (f.x == 0 && f.y == 0 && f.width == 0 && f.height == 0) {
            check.problem = WriteProblem::ZeroField;
            // Counted from 1 for the message: index 0 is reported as field 1.
            check.field = static_cast<int>(i) + 1;
            return check;
        }
    }
    return check;
}

std::string WriteProblemSentence(const WriteCheck& check) {
    switch (check.problem) {
    case WriteProblem::None:
        break;
    case WriteProblem::PictureName:
        return PictureNameSentence(check.name);
    case WriteProblem::ZeroField:
        return "Field " + std::to_string(check.field) +
               " is at 0,0 with no size; in a definitions file it would end the list of "
               "fields. Give it a size or delete it.";
    case WriteProblem::TooManyFields:
        // The subtraction cannot wrap below zero, because CheckWritable reports this problem only
        // when the count exceeds MAX_FIELDS. With three fields too many it says to delete 3.
        return "The form has " + std::to_string(check.fieldCount) +
               " fields; a definitions file holds at most " + std::to_string(MAX_FIELDS) +
               ". Delete " + std::to_string(check.fieldCount - MAX_FIELDS) + " of them.";
    }
    return std::string();
}

std::string FieldLine(const FieldRect& field) {
    return std::to_string(field.x) + "," + std::to_string(field.y) + "," +
           std::to_string(field.width) + "," + std::to_string(field.height) + ",";
}

std::string WriteDefinitions(const std::string& pictureName, const std::vector<FieldRect>& fields,
                             WriteCheck* why, const CodePage& page) {
    WriteCheck check = CheckWritable(pictureName, fields, page);
    // The result is stored before it is tested, so a caller that passes why gets it on success as
    // well, with problem None.
    if (why != nullptr) {
        *why = check;
    }
    if (check.problem != WriteProblem::None) {
        // An empty string can only mean refusal: an accepted form yields at least its name line
        // and the closing zeros, even with no fields.
        return std::string();
    }
    std::string text = pictureName + ",\r\n";
    for (const FieldRect& field : fields) {
        text += FieldLine(field) + "\r\n";
    }
    return text + "0,0,0,0\r\n";
}
