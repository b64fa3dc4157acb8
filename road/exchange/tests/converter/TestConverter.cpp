// A converter library for the bridge's tests. A source whose name holds "fail" is refused with
// two error lines; one holding "throw" raises inside the call; any other is copied to the target
// with one output line naming the target kind and the distance unit. Built without the release
// entry point when TEST_CONVERTER_NO_RELEASE is defined.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

char** Lines(const std::vector<std::string>& texts)
{
    char** lines = static_cast<char**>(std::calloc(texts.size() + 1, sizeof(char*)));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lines[i] = static_cast<char*>(std::malloc(texts[i].size() + 1));
        std::memcpy(lines[i], texts[i].c_str(), texts[i].size() + 1);
    }
    return lines;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool cStdCFileConvert(int from, const char* fromFile, int to,
                                                                       const char* toFile, char*** output,
                                                                       char*** errors, int unit, const char*)
{
    const std::string source = fromFile;
    if (source.find("throw") != std::string::npos)
        throw std::runtime_error("inside the converter");
    if (source.find("fail") != std::string::npos) {
        *errors = Lines({"line 3: bad record", "line 9: bad record"});
        return false;
    }
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(toFile, std::ios::binary);
    out << in.rdbuf();
    *output = Lines({"converted " + std::to_string(from) + " to " + std::to_string(to) + " unit " + std::to_string(unit)});
    return true;
}

#ifndef TEST_CONVERTER_NO_RELEASE
extern "C" __attribute__((visibility("default"))) void cFreeAfterFileConvert(char** output, char** errors)
{
    for (char** lines : {output, errors}) {
        if (!lines)
            continue;
        for (char** p = lines; *p; ++p)
            std::free(*p);
        std::free(lines);
    }
}
#endif
