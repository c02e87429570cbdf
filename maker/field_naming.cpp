/*
 * Fills the dialog's list of kinds with the field's own kind preselected, and turns what was typed
 * back into a name with its problem, if it has one. Nothing is kept between calls.
 */
#include "maker/field_naming.h"

KindChoices KindChoicesFor(const std::string& kind) {
    static const char* const known[] = {"date", "time", "callsign", "operator", "number"};
    KindChoices result;
    result.choices.push_back(KindChoice{"(none)", ""});
    const FieldKind current = KindOf(kind);
    for (const char* word : known) {
        const bool same = current != FieldKind::None && KindOf(word) == current;
        if (same) {
            // The size before the push is the index this entry is about to get; the first word
            // gets 1, after "(none)".
            result.selected = static_cast<int>(result.choices.size());
        }
        result.choices.push_back(KindChoice{word, same ? kind : word});
    }
    if (current == FieldKind::Unknown) {
        result.selected = static_cast<int>(result.choices.size());
        result.choices.push_back(KindChoice{kind, kind});
    }
    return result;
}

NameEntry EnterFieldName(const std::string& typed, const std::string& kind, const CodePage& page) {
    const std::size_t begin = typed.find_first_not_of(' ');
    const std::size_t end = typed.find_last_not_of(' ');
    NameEntry entry;
    // A text of blanks alone gives an empty name.
    entry.name.name =
        begin == std::string::npos ? std::string() : typed.substr(begin, end - begin + 1);
    entry.name.kind = kind;
    entry.problem = FieldNameProblem(entry.name.name, page);
    return entry;
}

std::string FieldNamePrompt(int k) {
    return "&Name of field " + std::to_string(k) + ":";
}
