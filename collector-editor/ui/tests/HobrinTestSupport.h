#pragma once
// The start shared by the editor's document and window tests: the program's resources, a program
// folder of the test's own (a temporary folder) and a scripted prompter; all undone at the end.
#include "collector-editor/dcfile/HobrinPaths.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

class HobrinProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes");
        ASSERT_NE(table, nullptr);
        tResourceModules::SetResourceHandle(table);
        hobrin::SetProgramFolder(dir.path());
        scope = std::make_unique<CPrompterScope>(prompter);
    }
    void TearDown() override
    {
        scope.reset();
        hobrin::SetProgramFolder("");
        tResourceModules::Reset();
        CUiResources::Reset();
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    std::unique_ptr<CPrompterScope> scope;
};
