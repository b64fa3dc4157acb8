#pragma once
// Runs a Python script with Debian's totalopenstation over a field file: its output lines, sorted.
#include "testing/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace reader_test {

inline std::string SortedLines(std::vector<std::string> rows)
{
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// The script gets the file's path as its first argument; stderr joins the output.
inline std::string RunOracle(suite_testing::TempDir& dir, const std::string& script, const std::string& path)
{
    const std::string scriptPath = dir.write("oracle.py", script);
    const std::string command = "/usr/bin/python3 '" + scriptPath + "' '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "popen failed";
    std::vector<std::string> rows;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        rows.push_back(l);
    }
    return SortedLines(rows);
}

} // namespace reader_test
