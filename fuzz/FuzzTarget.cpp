#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace suite_fuzz {

std::vector<Target>& Targets()
{
    static std::vector<Target> targets;
    return targets;
}

namespace {
struct Scratch {
    std::string path;
    Scratch()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/suite-fuzz-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch folder");
        path = buf.data();
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& ScratchFolder()
{
    static Scratch scratch;
    return scratch.path;
}

}  // namespace suite_fuzz
