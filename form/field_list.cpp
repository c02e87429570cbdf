#include "form/field_list.h"

std::string ShowingLessSentence(const std::vector<int>& fields) {
    if (fields.empty()) {
        return std::string();
    }
    if (fields.size() == 1) {
        return "Field " + std::to_string(fields[0]) + " holds more text than its box shows.";
    }
    std::string text = "Fields ";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += i + 1 == fields.size() ? " and " : ", ";
        }
        text += std::to_string(fields[i]);
    }
    return text + " hold more text than their boxes show.";
}
