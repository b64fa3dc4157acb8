#pragma once
// What a shell command writes to its standard output, for tests that read an outside tool's answer.
#include <cstdio>
#include <string>

namespace suite_testing {

inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace suite_testing
