// The workspace the starter starts a program in: found in the user's Documents
// folder, made again from the install's sample copies when it is missing.
#pragma once

#include <string>

// The workspace's name in the Documents folder; the setup program fills the same one.
constexpr const wchar_t* WORKSPACE_NAME = L"Pallimor";
// The install's copies of the sample workspace, in the starter's own folder.
constexpr const wchar_t* SAMPLES_FOLDER = L"Samples";
// The form a program shows at start-up; a workspace holding it holds its samples.
constexpr const wchar_t* START_FORM = L"Default.defs";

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
