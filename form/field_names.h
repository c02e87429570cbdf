// The field names file beside a definitions file: for Name.defs, Name.fields, one line per
// field in definitions order, the field's name and optionally a tab and its kind. Older
// stations never read it, so the definitions and message files stay as they are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/code_page.h"

// Characters of a name that a message box, a screen reader and the text view show whole.
constexpr std::size_t FIELD_NAME_LIMIT = 60;

enum class FieldKind { None, Date, Time, Callsign, Operator, Number, Unknown };

struct FieldName {
    std::string name; // empty: the field is known by its number
    std::string kind; // as the file has it, kept even when unknown
};

struct FieldNames {
    bool read = false;             // a names file was there and could be read
    std::vector<FieldName> fields; // one per field of the form; missing lines are unnamed
    std::size_t extraLines = 0;    // named lines beyond the form's last field, ignored
    std::vector<int> longNames;    // fields whose name was cut at FIELD_NAME_LIMIT
};

// Name.defs -> Name.fields in the same folder; a name without an extension gets one added.
std::string FieldNamesPath(const std::string& definitionsPath, const CodePage& page);

// The text of a names file (line ends already LF or CR LF) for a form of `fieldCount` fields.
FieldNames ParseFieldNames(const std::string& text, std::size_t fieldCount, const CodePage& page);
// The file's text for these names: CR LF line ends, unnamed fields at the end left out.
std::string EncodeFieldNames(const std::vector<FieldName>& names);

FieldKind KindOf(const std::string& kind);

// True when field k (from 1) has a name.
bool IsNamed(const std::vector<FieldName>& names, int k);
// Field k (from 1) as the operator reads it: its name, or "Field k" without one.
std::string FieldLabel(const std::vector<FieldName>& names, int k);
// Field k in a sentence: "Subject (field 7)", or "Field 7" without a name.
std::string FieldMention(const std::vector<FieldName>& names, int k);
// Why a name cannot be kept as it is, or empty: a tab or line break would split the line.
std::string FieldNameProblem(const std::string& name, const CodePage& page);
