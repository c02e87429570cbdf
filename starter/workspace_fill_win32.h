// The workspace the starter starts a program in: found in the user's Documents
// folder, made again from the install's sample copies when it is missing.
#pragma once

#include <string>

#include "workspace/workspace.h"

// The system's text for an error code, without a trailing full stop.
std::wstring ErrorText(unsigned long error);

// Documents\Pallimor as the system names the user's Documents folder (made when
// missing). Empty when the system names none; then `problem` says why.
std::wstring WorkspaceFolder(std::wstring& problem);

// Makes `workspace` (its parent must exist) where it is missing and, when it lacks
// the start form, copies into it every file and folder of `samples` that it lacks,
// the start form last, so an interrupted fill is finished at the next start.
// Nothing is ever replaced. Returns what to tell the user, empty when done.
std::wstring PrepareWorkspace(const std::wstring& workspace, const std::wstring& samples);
