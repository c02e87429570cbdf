// The message as plain text, for reading, copying, saving and printing where the form's
// picture does not go: the form's name, then each field as "Name: text".
#pragma once

#include <string>
#include <vector>

#include "form/definitions_loader.h"
#include "form/field_names.h"
#include "platform/code_page.h"

// A field's further lines stand this far in, so that no line of a text looks like a field.
constexpr const char* FURTHER_LINE_INDENT = "    ";

// FormNameOf (the definitions file's bare name without its extension) is the loader's.

// `formName` on the first line, then one line per text, the first being field `firstField`,
// named by `names` (FieldLabel); every line ends in CR LF. A text's line breaks, of whatever
// kind, start its further lines.
std::string MessageAsText(const std::string& formName, const std::vector<std::string>& texts,
                          const std::vector<FieldName>& names, const CodePage& page,
                          int firstField = 1);

// The name a saved copy is offered under: "Default-Sample_message.txt" for the message file
// "Sample_message.txt", "Default.txt" when no message file is known or the two together would
// be too long a file name.
std::string TextFileNameFor(const std::string& formName, const std::string& messageFile,
                            const CodePage& page);
