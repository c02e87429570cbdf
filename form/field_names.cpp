#include "form/field_names.h"

#include <cctype>

#include "platform/file_names.h"

std::string FieldNamesPath(const std::string& definitionsPath, const CodePage& page) {
    const std::size_t separator = LastPathSeparator(definitionsPath, page, true);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // A dot is never the second byte of a double-byte character.
    const std::size_t dot = definitionsPath.rfind('.');
    const std::size_t end =
        dot != std::string::npos && dot > nameStart ? dot : definitionsPath.size();
    return definitionsPath.substr(0, end) + ".fields";
}

namespace {

std::string CutToCharacters(const std::string& text, std::size_t characters, const CodePage& page,
                            bool& cut) {
    std::size_t at = 0;
    for (std::size_t count = 0; count < characters && at < text.size(); ++count) {
        at = NextCharacter(page, text, at);
    }
    cut = at < text.size();
    return text.substr(0, at);
}

std::string TrimmedBlanks(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace

FieldNames ParseFieldNames(const std::string& text, std::size_t fieldCount, const CodePage& page) {
    FieldNames names;
    names.read = true;
    names.fields.resize(fieldCount);
    std::size_t line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string content = text.substr(at, end - at);
        if (!content.empty() && content.back() == '\r') {
            content.pop_back();
        }
        at = end + 1;
        // Tabs, CR and LF are never the second byte of a double-byte character.
        const std::size_t tab = content.find('\t');
        std::string name = TrimmedBlanks(content.substr(0, tab));
        std::string kind = tab == std::string::npos ? std::string() : content.substr(tab + 1);
        if (line >= fieldCount) {
            if (!name.empty() || !kind.empty()) {
                ++names.extraLines;
            }
            ++line;
            continue;
        }
        bool cut = false;
        name = CutToCharacters(name, FIELD_NAME_LIMIT, page, cut);
        if (cut) {
            names.longNames.push_back(static_cast<int>(line + 1));
        }
        names.fields[line] = FieldName{name, kind};
        ++line;
    }
    return names;
}

std::string EncodeFieldNames(const std::vector<FieldName>& names) {
    std::size_t count = names.size();
    while (count > 0 && names[count - 1].name.empty() && names[count - 1].kind.empty()) {
        --count;
    }
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        text += names[k].name;
        if (!names[k].kind.empty()) {
            text += "\t" + names[k].kind;
        }
        text += "\r\n";
    }
    return text;
}

FieldKind KindOf(const std::string& kind) {
    std::string lower;
    for (char c : kind) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const struct {
        const char* word;
        FieldKind kind;
    } kinds[] = {{"date", FieldKind::Date},
                 {"time", FieldKind::Time},
                 {"callsign", FieldKind::Callsign},
                 {"operator", FieldKind::Operator},
                 {"number", FieldKind::Number}};
    if (lower.empty()) {
        return FieldKind::None;
    }
    for (const auto& known : kinds) {
        if (lower == known.word) {
            return known.kind;
        }
    }
    return FieldKind::Unknown;
}

namespace {

const std::string* NameOf(const std::vector<FieldName>& names, int k) {
    if (k < 1 || static_cast<std::size_t>(k) > names.size() ||
        names[static_cast<std::size_t>(k) - 1].name.empty()) {
        return nullptr;
    }
    return &names[static_cast<std::size_t>(k) - 1].name;
}

} // namespace

bool IsNamed(const std::vector<FieldName>& names, int k) {
    return NameOf(names, k) != nullptr;
}

std::string FieldLabel(const std::vector<FieldName>& names, int k) {
    const std::string* name = NameOf(names, k);
    return name != nullptr ? *name : "Field " + std::to_string(k);
}

std::string FieldMention(const std::vector<FieldName>& names, int k) {
    const std::string* name = NameOf(names, k);
    return name != nullptr ? *name + " (field " + std::to_string(k) + ")"
                           : "Field " + std::to_string(k);
}

std::string FieldNameProblem(const std::string& name, const CodePage& page) {
    if (FindFirstCharacterOf(page, name, "\t") != std::string::npos) {
        return "A field's name cannot hold a tab: in the names file a tab ends the name.";
    }
    if (FindFirstCharacterOf(page, name, "\r\n") != std::string::npos) {
        return "A field's name must be one line.";
    }
    if (CountCharacters(page, name) > FIELD_NAME_LIMIT) {
        return "A field's name can have at most " + std::to_string(FIELD_NAME_LIMIT) +
               " characters.";
    }
    return std::string();
}
