// What the field's dialog offers and takes: the kinds to choose from and the name as typed.
// Portable; maker/field_dialog_win32 shows it.
#pragma once

#include <string>
#include <vector>

#include "form/field_names.h"
#include "platform/code_page.h"

struct KindChoice {
    std::string shown; // the combo box's words
    std::string kind;  // what the names file gets when it is chosen
};

struct KindChoices {
    std::vector<KindChoice> choices;
    int selected = 0; // the field's kind now
};

// None and the five kinds; the field's kind keeps its own spelling, and a kind this program
// does not know is offered as it is, so that OK alone changes nothing.
KindChoices KindChoicesFor(const std::string& kind);

struct NameEntry {
    FieldName name;
    std::string problem; // why it cannot be kept; empty when it can
};

// The name as typed (blanks at either end dropped, as the names file's reader drops them) with
// the kind chosen.
NameEntry EnterFieldName(const std::string& typed, const std::string& kind, const CodePage& page);

// The prompt above the name: "&Name of field 3:".
std::string FieldNamePrompt(int k);
