// The one fixture of the tests of the real main window.
#pragma once

#include <gtest/gtest.h>

#include "test_support_win32.h"

// The fixture of every test of the real window: a fresh copy of the sample
// workspace, made current; the program started (unless the test starts it
// itself) and stopped afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(bool startNow = true) : startNow_(startNow) {}
    void SetUp() override {
        if (startNow_) {
            StartProgram();
        }
    }
    void TearDown() override {
        SetCurrentDirectoryA(workspace.path.c_str()); // out of any folder a dialog moved to
        StopProgram();
    }
    TestWorkspace workspace;

  private:
    bool startNow_;
};
