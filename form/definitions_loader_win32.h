// The pictures of the one definitions loader, and the one build of a form from a file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "form/definitions_loader.h"
#include "form/form_image_win32.h"
#include "form/form_win32.h"

// The picture that `file` names, from beside it; `notice` is what to tell when it cannot be
// shown, and is empty when it is.
FormImage LoadDefinitionsPicture(const DefinitionsFile& file, std::string& notice);

// A picture opened by its own path; `problem` says why it cannot be, or is empty.
FormImage LoadPictureFile(const std::string& path, std::string& problem);

// The size to check a file's fields against: none when its picture is not shown.
PictureExtent ExtentOf(const FormImage& picture, bool shown);

struct FormBuild {
    DefinitionsFile file;
    bool read = false;                // false: the form stands empty
    std::vector<std::string> notices; // what to tell, in order; the first says why when unread
};

// Replaces `form` on `host` with the one `path` describes. An empty path builds an empty
// form and tells nothing: the caller has said why.
// The one loader on this system: its code page, its UTF-16 conversion.
DefinitionsFile ReadDefinitionsFileHere(const std::string& path);
// Why a file that was not opened could not be, in the words of form_words.h.
std::string UnreadableReason(const DefinitionsFile& file);

FormBuild BuildFormFromDefinitions(Form& form, HWND host, const std::string& path);

// Each notice in a message box of its own.
void TellNotices(HWND owner, const char* caption, const std::vector<std::string>& notices);
