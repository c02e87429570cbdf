// The one reading of a definitions file, for Pallimor and the Form Maker alike: what the
// file says, where its picture is, and what its reader must be told about it.
#pragma once

#include <string>
#include <vector>

#include "form/definitions.h"
#include "form/definitions_check.h"
#include "form/field_names.h"
#include "form/text_reading.h"
#include "platform/code_page.h"

struct DefinitionsFile {
    std::string path;        // as given
    bool device = false;     // the path names a device, so it was never opened
    bool unfit = false;      // saved as UTF-16 with a character the code page cannot hold
    CappedText text;         // text.opened is false when it could not be read
    FormDefinitions form;    // empty when it could not be read
    std::string picturePath; // the picture's name taken beside the file
    std::string namesPath;   // the field names file beside it
    std::string formName;    // its bare name without the extension: what the form is called
    FieldNames names;        // one per field; names.read is false without such a file
    bool Cut() const { return text.cut || form.fieldsCut; }
};

// What a form is called: C:\Forms\Short_note.defs -> Short_note; empty for a path naming no file.
std::string FormNameOf(const std::string& definitionsPath, const CodePage& page);

// A device such as COM1 can block the reader for good, so it is never opened. A file saved
// as UTF-16 ("Unicode") is converted by `toEightBit`; a UTF-8 byte-order mark is skipped.
DefinitionsFile ReadDefinitionsFile(const std::string& path, const CodePage& page,
                                    const Utf16ToEightBit& toEightBit = {});

// What a read file's reader is told once its form stands, one message each in this order:
// the picture that cannot be shown (`pictureNotice`, already in words), a file cut at the
// read limit or at the most fields a form holds, the author's mistakes, those of the field
// names file.
std::vector<std::string> DefinitionsNotices(const DefinitionsFile& file,
                                            const std::string& pictureNotice,
                                            const PictureExtent& picture);
