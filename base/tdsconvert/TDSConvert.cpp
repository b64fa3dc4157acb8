#include "base/tdsconvert/TDSConvert.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Raw files of TDS data collectors are in formats this suite does not know: nothing is read or
// written, and the one message says which conversion is not available.
extern "C" bool cFileConvert(int from, const CString&, int to, CString&, CStringList&, CStringList& messages, int,
                             const CString&)
{
    const std::string text = "The conversion of file kind " + std::to_string(from) + " to file kind " +
                             std::to_string(to) + " is not available.";
    messages.AddTail(CString(text.c_str()));
    return false;
}

// The same answer for the road link program's entry point: one error line, no output.
extern "C" bool cStdCFileConvert(int from, const char*, int to, const char*, char*** output, char*** errors, int,
                                 const char*)
{
    const std::string text = "The conversion of file kind " + std::to_string(from) + " to file kind " +
                             std::to_string(to) + " is not available.";
    if (output)
        *output = nullptr;
    if (errors) {
        char** lines = static_cast<char**>(std::calloc(2, sizeof(char*)));
        if (lines) {
            lines[0] = static_cast<char*>(std::malloc(text.size() + 1));
            if (lines[0])
                std::memcpy(lines[0], text.c_str(), text.size() + 1);
        }
        *errors = lines;
    }
    return false;
}

extern "C" void cFreeAfterFileConvert(char** output, char** errors)
{
    for (char** lines : {output, errors}) {
        if (!lines)
            continue;
        for (char** p = lines; *p; ++p)
            std::free(*p);
        std::free(lines);
    }
}
