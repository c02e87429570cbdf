// The workspace: a base folder holding the four folders both programs and the starter use.
#pragma once

#include <string>

#include "platform/code_page.h"

constexpr std::size_t FOLDER_PATH_CAPACITY = 260; // bytes with the terminator

constexpr const char* TEMPLATES_FOLDER = "Templates";
constexpr const char* INCOMING_FOLDER = "Incoming";
constexpr const char* OUTGOING_FOLDER = "Outgoing";
constexpr const char* COMPLETED_FOLDER = "Completed messages";

// The form a program shows at start-up; a workspace holding it holds its samples.
constexpr const char* DEFAULT_DEFINITIONS_FILE = "Default.defs";
constexpr const wchar_t* DEFAULT_DEFINITIONS_FILE_WIDE = L"Default.defs";

// The workspace's name in the Documents folder; the setup program fills the same one.
constexpr const wchar_t* WORKSPACE_NAME = L"Pallimor";
// The install's copies of the sample workspace, in the starter's own folder.
constexpr const wchar_t* SAMPLES_FOLDER = L"Samples";

struct WorkspacePaths {
    bool fits = false; // false: folder too long, every path empty
    std::string base;  // ends in a backslash
    std::string templates;
    std::string incoming;
    std::string outgoing;
    std::string completed;
};

// The probe name resolved against the current folder; its full path minus
// the name is the base folder.
constexpr const char* WORKSPACE_PROBE_NAME = "PLRv003.exe";

// fullProbePath: what GetFullPathNameA gave for WORKSPACE_PROBE_NAME.
WorkspacePaths DeriveWorkspaceFolders(const std::string& fullProbePath, const CodePage& page);
