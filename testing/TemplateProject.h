#pragma once
// New projects for tests, made from the template project database.
//
// The build writes a template project for the tests (suite_make_template_project): the template
// database with the schema cache a project of it leaves when it closes. A project copied from it
// opens from that cache, as every project but a brand-new one does, instead of loading its schema
// from the database: most of the time of a test that opens a project, and of each test process
// that does. Where the build has not written it (a test program run outside its build folder), the
// database is made here and the first open loads the schema from it.
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/win/Profile.h"
#include "testing/TestCSIB.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace suite_testing {

// The build's test template project folder, looked for above the running test program; empty when
// there is none.
inline const std::string& TemplateProjectFolder()
{
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
        for (int up = 0; !ec && up < 8 && !dir.empty(); ++up, dir = dir.parent_path()) {
            const fs::path candidate = dir / "testing" / "template-project";
            if (fs::exists(candidate / "qvx_v160.MDB", ec) && fs::exists(candidate / "qvx_v160.DBS", ec))
                return candidate.string();
            if (dir == dir.root_path()) break;
        }
        return std::string();
    }();
    return folder;
}

// Writes the template project database "qvx_v160.MDB" into the existing folder, with the schema
// cache beside it when the build wrote the test template project. Throws when the database is
// there already or cannot be written.
inline void CreateTemplateProject(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path database = fs::path(folder) / "qvx_v160.MDB";
    const std::string& from = TemplateProjectFolder();
    if (from.empty()) {
        CreateTemplateDatabase(database.string());
        return;
    }
    fs::copy_file(fs::path(from) / "qvx_v160.MDB", database);
    fs::copy_file(fs::path(from) / "qvx_v160.DBS", fs::path(folder) / "qvx_v160.DBS",
                  fs::copy_options::overwrite_existing);
}

// The project most tests open: the template with the test coordinate system block (kTestCSIBHex)
// as its one coordinate system, and base projection 1 in "qvx_v160.ini".
inline void MakeTestProject(const std::string& folder)
{
    CreateTemplateProject(folder);
    const std::string database = folder + "/qvx_v160.MDB";
    auto c = ado::Connection::Create();
    c->Open(database);
    c->Execute(std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + kTestCSIBHex + "')");
    c->Close();
    WritePrivateProfileString("Projection", "Base Projection ID", "1", (folder + "/qvx_v160.ini").c_str());
}

} // namespace suite_testing
