// The starter's workspace: made again from the install's sample copies, never replacing a file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text_win32.h"
#include "starter/workspace_fill_win32.h"
#include "test_support_win32.h"

namespace {

// Every file of a tree, as paths relative to it.
void ListFiles(const std::string& root, const std::string& relative,
               std::vector<std::string>& files) {
    // An empty relative stands for the root itself, which keeps the paths free of a leading
    // backslash: a file in the folder Templates is listed as Templates\Default.defs. Folders are
    // not reported themselves, so an empty one goes unnoticed.
    const std::string folder = relative.empty() ? root : root + "\\" + relative;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A root that is missing, or is a file, gives an empty list and no error.
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string name = found.cFileName;
        // These two entries name the folder itself and its parent; following them would recurse
        // without end.
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = relative.empty() ? name : relative + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListFiles(root, path, files);
        } else {
            files.push_back(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::vector<std::string> FilesOf(const std::string& root) {
    std::vector<std::string> files;
    ListFiles(root, "", files);
    return files;
}

// GoogleTest builds a new fixture for each test, so each gets a scratch folder of its own, and
// TearDown removes it. SetUp only names the workspace inside it and does not create it. Prepare
// and Differing read the member paths when called, which lets a test point them elsewhere first.
class WorkspaceFill : public ::testing::Test {
  protected:
    void SetUp() override {
        samples = SourcePath("resources/sample");
        workspace = scratch + "\\Pallimor";
        sampleFiles = FilesOf(samples);
        // With no sample files found, Differing would come back empty whatever the workspace held.
        ASSERT_GT(sampleFiles.size(), 5u);
    }
    void TearDown() override { RemoveTree(scratch); }

    std::wstring Prepare() const {
        return PrepareWorkspace(WideFromAnsi(workspace), WideFromAnsi(samples));
    }
    // The sample files the workspace lacks or holds with other bytes.
    std::vector<std::string> Differing() const {
        std::vector<std::string> wrong;
        for (const std::string& name : sampleFiles) {
            bool exists = false;
            // The flag tells a missing file from an empty one.
            std::string bytes = ReadFileBytes(workspace + "\\" + name, &exists);
            if (!exists || bytes != ReadFileBytes(samples + "\\" + name)) {
                wrong.push_back(name);
            }
        }
        return wrong;
    }

    std::string scratch = MakeTempFolder("pallimor-starter");
    std::string samples;
    std::string workspace;
    std::vector<std::string> sampleFiles;
};

TEST_F(WorkspaceFill, AMissingWorkspaceIsMadeWithEverySampleFile) {
    EXPECT_EQ(Prepare(), L"");
    EXPECT_EQ(Differing(), std::vector<std::string>());
    // Differing does not see extra files; together with an equal count it shows that the workspace
    // holds the samples and nothing else.
    EXPECT_EQ(FilesOf(workspace).size(), sampleFiles.size());
    // Started again at once: nothing more to do, nothing changed.
    EXPECT_EQ(Prepare(), L"");
    EXPECT_EQ(Differing(), std::vector<std::string>());
}

TEST_F(WorkspaceFill, AnInterruptedFillIsFinishedWithoutReplacingAFile) {
    // No start form: the last fill stopped early, or the operator emptied the folder.
    CreateDirectoryA(workspace.c_str(), nullptr);
    // A Default.defs under Templates does not count as the start form, which belongs at the top of
    // the workspace, so the fill still runs here.
    CreateDirectoryA((workspace + "\\Templates").c_str(), nullptr);
    const std::string own = "own form,1,2,3,4";
    ASSERT_TRUE(WriteFileBytes(workspace + "\\Templates\\Default.defs", own));
    ASSERT_TRUE(WriteFileBytes(workspace + "\\Mine.txt", "kept"));

    EXPECT_EQ(Prepare(), L"");
    EXPECT_EQ(ReadFileBytes(workspace + "\\Templates\\Default.defs"), own);
    EXPECT_EQ(ReadFileBytes(workspace + "\\Mine.txt"), "kept");
    // Exactly this one name: the operator's form still differs from the sample, and the other
    // sample files were all brought in.
    EXPECT_EQ(Differing(), std::vector<std::string>{"Templates\\Default.defs"});
}

TEST_F(WorkspaceFill, AWorkspaceHoldingItsStartFormIsLeftAsItIs) {
    CreateDirectoryA(workspace.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(workspace + "\\Default.defs", "own,1,2,3,4"));

    EXPECT_EQ(Prepare(), L"");
    // The start form alone marks the workspace as complete: the other samples are missing, and
    // still none is added.
    EXPECT_EQ(FilesOf(workspace), std::vector<std::string>{"Default.defs"});
    EXPECT_EQ(ReadFileBytes(workspace + "\\Default.defs"), "own,1,2,3,4");
}

TEST_F(WorkspaceFill, WhatCannotBeMadeIsToldAndNothingIsReplaced) {
    struct Case {
        const char* what;
        // The references are to the fixture's own members, so a case can move the workspace or the
        // samples.
        void (*arrange)(const std::string& scratch, std::string& workspace, std::string& samples);
        const wchar_t* told; // a part of the message
    };
    const Case cases[] = {
        {"a file where the workspace belongs",
         [](const std::string&, std::string& workspace, std::string&) {
             WriteFileBytes(workspace, "not a folder");
         },
         L"A file of this name"},
        {"a file where a sample folder belongs",
         [](const std::string&, std::string& workspace, std::string&) {
             CreateDirectoryA(workspace.c_str(), nullptr);
             WriteFileBytes(workspace + "\\Templates", "not a folder");
         },
         L"Templates"},
        {"no sample copies in the install",
         [](const std::string& scratch, std::string&, std::string& samples) {
             samples = scratch + "\\Samples";
         },
         L"Installing Pallimor again"},
        {"no folder to make the workspace in",
         [](const std::string& scratch, std::string& workspace, std::string&) {
             workspace = scratch + "\\gone\\Pallimor";
         },
         L"could not be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scratch folder and the usual paths. Without this, the
        // samples path set by the third case would still hold in the fourth.
        RemoveTree(scratch);
        CreateDirectoryA(scratch.c_str(), nullptr);
        workspace = scratch + "\\Pallimor";
        samples = SourcePath("resources/sample");
        c.arrange(scratch, workspace, samples);
        // Taken after arrange, so the obstacles themselves are covered: the second case records
        // Pallimor\Templates with the bytes "not a folder". New files may appear; only these must
        // stay as they were.
        std::vector<std::pair<std::string, std::string>> before;
        for (const std::string& name : FilesOf(scratch)) {
            before.emplace_back(name, ReadFileBytes(scratch + "\\" + name));
        }

        const std::wstring told = Prepare();
        EXPECT_NE(told.find(c.told), std::wstring::npos) << Utf8FromWide(told);
        // The start form comes last: a workspace left unfinished is finished next time.
        EXPECT_FALSE(FileExists(workspace + "\\Default.defs"));
        for (const auto& file : before) {
            EXPECT_EQ(ReadFileBytes(scratch + "\\" + file.first), file.second) << file.first;
        }
    }
}

} // namespace
