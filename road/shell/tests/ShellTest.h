#pragma once
// The fixture of the shell's tests: the form tests' fixture (empty registry, the program's texts,
// a scripted prompter and front end, empty seams) with no project open, no main form, the start
// values of the program state, and a job folder of the test's own.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/ViewForms.h"
#include "road/roaddata/RoadDataSeams.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>

class ShellTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        ResetPellamState();
        ResetProjectManager();
        ClearRegisteredToolbars();
        RoadDataSeams() = TRoadDataSeams{};
        job = jobDir.path() + "/";
        SetCurrentJobDir(job);
        // The program's six initialisers, their display and editor entries empty.
        RegisterProgramInitialisers();
    }
    void TearDown() override
    {
        if (CurrentProject()) {
            CurrentProject()->CloseByCommand = true;
            PellamState().RoadOpen = false;
            CloseCurrentProject();
        }
        ResetProjectManager();
        ResetPellamState();
        ClearRegisteredToolbars();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    // A project folder in the job folder with its data folder and STATDAT.INI.
    std::string MakeProject(const std::string& name)
    {
        const std::string data = job + name + "/" + ProjectDataFolderName + "/";
        std::filesystem::create_directories(data);
        std::ofstream(data + "STATDAT.INI").put('\n');
        return job + name + "/";
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path) { return suite_testing::readFile(path); }

    suite_testing::TempDir jobDir;
    std::string job;
};
