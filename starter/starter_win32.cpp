// The setup's Start-menu entries start a program through this starter, named
// with the program's file name:
//     PallimorStarter.exe Pallimor.exe
//     PallimorStarter.exe FormMaker.exe
// It makes the workspace Documents\Pallimor again when it is missing, starts the
// program of its own folder in it and ends. A shortcut's working folder cannot be
// made by the shell: without the starter a removed workspace had the program
// start, and make its folders, wherever the caller was.

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/owned_win32.h"
#include "platform/text_win32.h"
#include "starter/program_name.h"
#include "starter/workspace_fill_win32.h"

namespace {

constexpr const wchar_t* CAPTION = L"Pallimor";

void Tell(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), CAPTION, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::wstring OwnPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::wstring();
        }
        if (length < buffer.size()) { // a cut name fills the buffer exactly
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::wstring> Arguments() {
    int count = 0;
    wchar_t** parts = CommandLineToArgvW(GetCommandLineW(), &count);
    auto owned = OwnedLocal<wchar_t**>(parts);
    std::vector<std::wstring> arguments;
    for (int i = 1; parts != nullptr && i < count; ++i) {
        arguments.push_back(parts[i]);
    }
    return arguments;
}

std::wstring Usage(const std::wstring& starter) {
    return L"The starter takes the file name of a program in its own folder, such as\n\n    " +
           starter + L" " + WideFromUtf8(DEFAULT_PROGRAM);
}

// Passes the entry's "Run" setting (normal, minimized, maximized) on to the program.
std::wstring StartIn(const std::wstring& program, const std::wstring& workspace) {
    STARTUPINFOW own = {};
    own.cb = sizeof own;
    GetStartupInfoW(&own);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (own.dwFlags & STARTF_USESHOWWINDOW) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = own.wShowWindow;
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION started = {};
    // The starter was started by the user; its program's window belongs in front.
    AllowSetForegroundWindow(ASFW_ANY);
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        workspace.c_str(), &startup, &started)) {
        return ErrorText(GetLastError());
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return std::wstring();
}

int RunStarter() {
    const std::wstring self = OwnPath();
    const size_t slash = self.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        Tell(L"The starter cannot find its own folder: " + ErrorText(GetLastError()) + L".");
        return 1;
    }
    const std::wstring folder = self.substr(0, slash);
    const std::wstring starter = self.substr(slash + 1);

    const std::vector<std::wstring> arguments = Arguments();
    if (arguments.size() > 1) {
        Tell(L"The starter starts one program at a time. " + Usage(starter));
        return 1;
    }
    const std::wstring name = arguments.empty() ? WideFromUtf8(DEFAULT_PROGRAM) : arguments[0];
    const std::string utf8 = Utf8FromWide(name);
    // A lone surrogate would be judged as its stand-in, not as itself.
    ProgramNameProblem problem = WideFromUtf8(utf8) == name
                                     ? CheckProgramName(utf8, Utf8FromWide(starter))
                                     : ProgramNameProblem::NotPlainName;
    if (problem != ProgramNameProblem::None) {
        Tell(L"\"" + name + L"\" cannot be started: " + WideFromUtf8(ProgramNameReason(problem)) +
             L".\n\n" + Usage(starter));
        return 1;
    }
    const std::wstring program = folder + L"\\" + name;
    DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_ACCESS_DENIED;
        Tell(L"There is no program " + name + L" in the folder\n\n" + folder + L"\n\n" +
             ErrorText(error) + L".");
        return 1;
    }

    std::wstring told;
    const std::wstring workspace = WorkspaceFolder(told);
    if (told.empty()) {
        told = PrepareWorkspace(workspace, folder + L"\\" + SAMPLES_FOLDER);
    }
    if (!told.empty()) {
        Tell(told + L"\n\n" + name + L" was not started.");
        return 1;
    }
    std::wstring failed = StartIn(program, workspace);
    if (!failed.empty()) {
        Tell(name + L" could not be started in its workspace\n\n" + workspace + L"\n\n" + failed +
             L".");
        return 1;
    }
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return RunStarter();
}
