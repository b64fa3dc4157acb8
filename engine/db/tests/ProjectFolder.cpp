#include "ProjectFolder.h"

#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/win/Profile.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace server_test {

std::string SqliteQuery(const std::string& databasePath, const std::string& sql)
{
    std::string command = "sqlite3 '" + databasePath + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        std::size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

long AddProjectCoordinateSystem(const std::string& folder)
{
    const std::string database = folder + "/qvx_v160.MDB";
    // The block is a blob of the test's own; the database is written directly, as a tool would.
    SqliteQuery(database, std::string("INSERT INTO CSIB (CSIB) VALUES (X'") + kTestCSIBHex + "');");
    long id = std::atol(SqliteQuery(database, "SELECT MAX(CSIBID) FROM CSIB;").c_str());
    WritePrivateProfileString("Projection", "Base Projection ID", std::to_string(id).c_str(),
                              (folder + "/qvx_v160.ini").c_str());
    return id;
}

long MakeProjectFolder(const std::string& folder)
{
    CreateTemplateDatabase(folder + "/qvx_v160.MDB");
    return AddProjectCoordinateSystem(folder);
}

}  // namespace server_test
