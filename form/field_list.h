// Portable sentences that name fields by their numbers, the order of a message's texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "form/field_names.h"

// A message box taller than the screen hides its buttons, so long lists are cut.
constexpr std::size_t MOST_FIELDS_NAMED = 20;

// "Field 3", "Fields 2 and 5", "Fields 1, 4 and 9", "Fields 1, 2, ... 20 and 7 more". Where
// any of them has a name in `names`: "Subject (field 7)", "To (field 1) and field 5".
std::string FieldNumbers(const std::vector<int>& fields, const std::vector<FieldName>& names = {});

// The fields with the verb that agrees with them: ("Field 3", " has") or ("Fields 2 and 5",
// " have").
std::string FieldsWithVerb(const std::vector<int>& fields, const char* one, const char* many,
                           const std::vector<FieldName>& names = {});

// "Field 3 holds more text than its box shows." / "Fields 3, 5 and 8 hold more text than
// their boxes show."; empty for no field.
std::string ShowingLessSentence(const std::vector<int>& fields,
                                const std::vector<FieldName>& names = {});
