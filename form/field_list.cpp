#include "form/field_list.h"

namespace {

bool AnyNamed(const std::vector<int>& fields, const std::vector<FieldName>& names) {
    for (int k : fields) {
        if (IsNamed(names, k)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FieldNumbers(const std::vector<int>& fields, const std::vector<FieldName>& names) {
    const bool withNames = AnyNamed(fields, names);
    std::string text = withNames ? "" : fields.size() == 1 ? "Field " : "Fields ";
    std::size_t named = fields.size() < MOST_FIELDS_NAMED ? fields.size() : MOST_FIELDS_NAMED;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            text += i + 1 == fields.size() ? " and " : ", ";
        }
        if (!withNames) {
            text += std::to_string(fields[i]);
            continue;
        }
        // "To (field 1) and field 5"
        text += IsNamed(names, fields[i])
                    ? FieldMention(names, fields[i])
                    : std::string(i == 0 ? "Field " : "field ") + std::to_string(fields[i]);
    }
    if (named < fields.size()) {
        text += " and " + std::to_string(fields.size() - named) + " more";
    }
    return text;
}

std::string FieldsWithVerb(const std::vector<int>& fields, const char* one, const char* many,
                           const std::vector<FieldName>& names) {
    return FieldNumbers(fields, names) + (fields.size() == 1 ? one : many);
}

std::string ShowingLessSentence(const std::vector<int>& fields,
                                const std::vector<FieldName>& names) {
    if (fields.empty()) {
        return std::string();
    }
    if (fields.size() == 1) {
        return FieldNumbers(fields, names) + " holds more text than its box shows.";
    }
    return FieldNumbers(fields, names) + " hold more text than their boxes show.";
}
