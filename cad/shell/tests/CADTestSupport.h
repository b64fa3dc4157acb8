#pragma once
// What the CAD shell's tests share: the desktop application started with the CAD subsystem object
// in place of the shell's placeholder, the CAD seams emptied before and after, and a project
// opened through the application's open path.
#include "../../../desktop/shell/tests/ShellTestSupport.h"

#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "desktop/shell/tShellSeams.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace cad_test {

class CADShell {
public:
    CADShell()
    {
        tCADSeams::Reset();
        tShellSubSystems::CAD() = [this]() -> tSubSystem* { return cad = new tCADSubSystem; };
    }
    ~CADShell() { tCADSeams::Reset(); }
    bool Start() { return shell.Start(); }
    // Makes the project, runs the SQL on its database, and opens it through the application;
    // false when it does not open.
    bool Open(const std::string& name, const std::string& sql = "")
    {
        project = shell.dir.file(name);
        shell_test::MakeProject(project);
        if (!sql.empty()) {
            auto c = ado::Connection::Create();
            c->Open(Database());
            // One statement at a time.
            size_t start = 0;
            while (start < sql.size()) {
                const size_t end = std::min(sql.find(';', start), sql.size());
                if (end > start)
                    c->Execute(sql.substr(start, end - start));
                start = end + 1;
            }
            c->Close();
        }
        const bool opened = shell.app->OpenDocumentFile(project.c_str()) != nullptr;
        shell.Pump();
        return opened;
    }
    std::string Database() const { return project + "/qvx_v160.MDB"; }

    shell_test::Shell shell;
    tCADSubSystem* cad = nullptr;
    std::string project;
};

// The rows of a query run by the sqlite3 program on the project's database, columns joined by "|".
inline std::vector<std::string> Sql(const std::string& database, const std::string& sql)
{
    std::vector<std::string> out;
    const std::string command = "sqlite3 -separator '|' '" + database + "' \"" + sql + "\"";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            out.push_back(s);
        }
        pclose(pipe);
    }
    return out;
}

} // namespace cad_test
