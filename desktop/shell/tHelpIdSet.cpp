#include "desktop/shell/tHelpIdSet.h"

#include "engine/base/tOSFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::uint32_t tHelpIdSet::ParseMapLine(const char* line)
{
    if (!line)
        return 0;
    const char* p = line;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (!*p || *p == '/')
        return 0;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // strtoul takes leading white space and "0x"; an overflow gives all ones.
    errno = 0;
    const unsigned long long value = std::strtoull(p, nullptr, 16);
    if (value >= 0xFFFFFFFFull)
        return 0;
    return static_cast<std::uint32_t>(value);
}

bool tHelpIdSet::ReadMapFile(const char* path)
{
    FILE* file = tOSFile::Open(path, "rt");
    if (!file)
        return false;
    // Lines are read in pieces of at most 511 characters, each parsed as a line of its own.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file))
        if (const std::uint32_t id = ParseMapLine(buffer))
            ids_.insert(id);
    std::fclose(file);
    return true;
}
