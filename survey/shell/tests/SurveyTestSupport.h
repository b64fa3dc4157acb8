#pragma once
// What the survey shell's tests share: the desktop application started with the survey
// subsystem object in place of the shell's placeholder, the survey seams scripted, and a project
// opened through the application's open path.
#include "../../../desktop/shell/tests/ShellTestSupport.h"

#include "desktop/shell/tShellSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"
#include "survey/shell/tTimelineBinding.h"

#include <cstdio>
#include <string>

namespace survey_test {

class SurveyShell {
public:
    SurveyShell()
    {
        tSurveySeams::Reset();
        tTimelineBinding::Reset();
        // No timeline library is installed beside the tests.
        tTimelineBinding::SetResolver([](const char*) -> void* { return nullptr; });
        tShellSubSystems::Survey() = [this]() -> tSubSystem* { return survey = new tSurveySubSystem; };
    }
    ~SurveyShell()
    {
        tSurveySeams::Reset();
        tTimelineBinding::Reset();
    }
    bool Start() { return shell.Start(); }
    // Makes the project and opens it through the application; false when it does not open.
    bool Open(const std::string& name)
    {
        project = shell.dir.file(name);
        shell_test::MakeProject(project);
        const bool opened = shell.app->OpenDocumentFile(project.c_str()) != nullptr;
        shell.Pump();
        return opened;
    }
    std::string Database() const { return project + "/qvx_v160.MDB"; }

    shell_test::Shell shell;
    tSurveySubSystem* survey = nullptr;
    std::string project;
};

// Runs the sqlite3 command-line tool on the database and answers what it printed.
inline std::string Sqlite(const std::string& database, const std::string& sql)
{
    const std::string command = "sqlite3 '" + database + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

} // namespace survey_test
