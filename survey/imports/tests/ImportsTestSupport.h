#pragma once
// What the tests of the other imports share: a project made from the template database with the
// survey library's texts, and the sqlite3 program (and other oracles) run on its file.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "framework/app/tDesktop.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace imports_test {

// A program's output (stdout and stderr).
inline std::string RunProgram(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// The lines of a text, each cut at `separator`.
inline std::vector<std::vector<std::string>> Rows(const std::string& text, char separator = '|')
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> row;
        std::istringstream fields(line);
        for (std::string w; std::getline(fields, w, separator);) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tDesktop::Client(&project.Master());
    }
    void TearDown() override { tDesktop::Client(nullptr); }
    std::string Sql(const std::string& sql) const
    {
        return RunProgram("sqlite3 -separator '|' '" + project.Folder() + "/qvx_v160.MDB' \"" + sql + "\"");
    }

    PointsTestProject project;
};

} // namespace imports_test
