#include "message/message_as_text.h"

#include "message/message_text.h"
#include "platform/file_names.h"

namespace {

constexpr const char* LINE_END = "\r\n";

// The lines of a text: CR LF, a lone LF or CR, and the CR CR LF of an edit box's soft break
// each end one.
std::vector<std::string> LinesOf(const std::string& text, const CodePage& page) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = FindFirstCharacterOf(page, text, "\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end;
        if (text.compare(start, 3, "\r\r\n") == 0) {
            start += 3;
        } else if (text.compare(start, 2, "\r\n") == 0) {
            start += 2;
        } else {
            start += 1;
        }
    }
}

} // namespace

std::string MessageAsText(const std::string& formName, const std::vector<std::string>& texts,
                          const std::vector<FieldName>& names, const CodePage& page,
                          int firstField) {
    std::string out = formName + LINE_END;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A lone space is how a message file carries an empty field.
        const std::string& text = texts[i] == " " ? std::string() : texts[i];
        const std::vector<std::string> lines = LinesOf(text, page);
        out += FieldLabel(names, firstField + static_cast<int>(i)) + ":";
        out += lines[0].empty() ? std::string() : " " + lines[0];
        out += LINE_END;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            out += (lines[k].empty() ? std::string() : FURTHER_LINE_INDENT + lines[k]) + LINE_END;
        }
    }
    return out;
}

std::string TextFileNameFor(const std::string& formName, const std::string& messageFile,
                            const CodePage& page) {
    const std::string message = FormNameOf(BareFileName(messageFile, page), page); // no extension
    const std::string both = formName + "-" + message + ".txt";
    if (message.empty() || CountCharacters(page, both) > FILE_NAME_LIMIT) {
        return formName + ".txt";
    }
    return both;
}
