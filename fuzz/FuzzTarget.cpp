#include "fuzz/FuzzTarget.h"

#include <cstdio>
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

RunFolder::RunFolder(const std::string& stem)
{
    static unsigned long run = 0;
    path_ = ScratchFolder() + "/" + stem + std::to_string(++run);
    std::filesystem::create_directories(path_);
}

RunFolder::~RunFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string RunFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string file = path_ + "/" + name;
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return file;
}

}  // namespace suite_fuzz
