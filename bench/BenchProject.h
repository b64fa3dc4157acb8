#pragma once
// A project made from the template project database in a folder of the benchmark's own, opened
// through the master client; settings of the run stay inside the folder.
#include "base/converter/Converters.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

struct BenchProject {
    std::filesystem::path folder;
    std::unique_ptr<KodrinMasterClient> master;
    std::string savedTmpdir;
    bool hadTmpdir = false;

    explicit BenchProject(const std::string& name)
    {
        // The unit converters, as the desktop registers them at start: without them values would
        // reach the database unconverted.
        CorvaneConverterRegisterClasses();
        // The project's folder is its temporary folder too, for as long as it is open.
        if (const char* t = std::getenv("TMPDIR")) {
            savedTmpdir = t;
            hadTmpdir = true;
        }
        folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "home");
        std::string home = (folder / "home").string();
        setenv("HOME", home.c_str(), 1);
        setenv("CORVANE_HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("TMPDIR", folder.string().c_str(), 1);
        std::string database = (folder / "qvx_v160.MDB").string();
        CreateTemplateDatabase(database);
        {
            // The one coordinate system a project needs to open.
            auto c = ado::Connection::Create();
            c->Open(database);
            c->Execute("INSERT INTO [CSIB] ([CSIB]) VALUES (X'2E01000056525A2043534942666666666666F63F00303035303100000000000000000000000000000000000000000000000000000000000100000000303032303100000000000040A654584151DA1B14C43F58410E00000000000000000000E0F09C762F1BC43F00000000000000000000000080841E41789CA223B9FCEF3F000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000101010101010354006500730074000000540065007300740020005A006F006E006500000000000000000057006F0072006C0064002000470065006F00640065007400690063002000530079007300740065006D0020003100390038003400000000000000000000000000000001000C000E08000005020000000000001000000056525A58')");
            c->Close();
        }
        WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder / "qvx_v160.ini").string().c_str());
        master = std::make_unique<KodrinMasterClient>();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        if (master->Open(folder.string().c_str()) != 1) throw std::runtime_error("the project does not open");
    }
    ~BenchProject()
    {
        master->Close();
        tDBSettings::Delete();
        master.reset();
        std::filesystem::remove_all(folder);
        if (hadTmpdir) setenv("TMPDIR", savedTmpdir.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    BenchProject(const BenchProject&) = delete;
    BenchProject& operator=(const BenchProject&) = delete;
};

// The values of the benchmarks' i-th point: name PT<i+1>, feature code TREE, a spread-out position.
inline void FillBenchPoint(tZorPointTbl& r, long i)
{
    std::snprintf(r.Name, sizeof r.Name, "PT%ld", i + 1);
    std::strcpy(r.FeatureCode, "TREE");
    r.Northing = 5000.0 + 0.5 * static_cast<double>(i);
    r.Easting = 2000.0 + 0.25 * static_cast<double>(i % 1000);
    r.Elevation = 100.0 + 0.001 * static_cast<double>(i);
    r.HorizontalQuality = 1;
}
