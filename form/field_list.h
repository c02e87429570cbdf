// Portable sentences that name fields by their numbers, the order of a message's texts.
#pragma once

#include <string>
#include <vector>

// "Field 3 holds more text than its box shows." / "Fields 3, 5 and 8 hold more text than
// their boxes show."; empty for no field.
std::string ShowingLessSentence(const std::vector<int>& fields);
