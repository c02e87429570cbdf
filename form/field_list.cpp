#include "form/field_list.h"

std::string FieldNumbers(const std::vector<int>& fields) {
    std::string text = fields.size() == 1 ? "Field " : "Fields ";
    std::size_t named = fields.size() < MOST_FIELDS_NAMED ? fields.size() : MOST_FIELDS_NAMED;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            text += i + 1 == fields.size() ? " and " : ", ";
        }
        text += std::to_string(fields[i]);
    }
    if (named < fields.size()) {
        text += " and " + std::to_string(fields.size() - named) + " more";
    }
    return text;
}

std::string FieldsWithVerb(const std::vector<int>& fields, const char* one, const char* many) {
    return FieldNumbers(fields) + (fields.size() == 1 ? one : many);
}

std::string ShowingLessSentence(const std::vector<int>& fields) {
    if (fields.empty()) {
        return std::string();
    }
    if (fields.size() == 1) {
        return FieldNumbers(fields) + " holds more text than its box shows.";
    }
    return FieldNumbers(fields) + " hold more text than their boxes show.";
}
