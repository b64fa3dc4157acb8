#include "road/exchange/ImportSurface.h"

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/UnitsConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

const char* const SurfaceFileStems[7] = {"SPARM", "COORD", "BKPTS", "TRIAN", "DSTRI", "SFTRI", "BLINE"};

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The folder's files whose name is the stem followed by three characters and no extension, in
// the order the folder lists them.
std::vector<std::string> FilesOfStem(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == stem.size() + 3 && Upper(name.substr(0, stem.size())) == stem &&
            name.find('.') == std::string::npos && it->is_regular_file(ec))
            out.push_back(name);
    }
    return out;
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return ProjectFileNoCase(folder.empty() || folder.back() == '/' ? folder : folder + "/", name);
}

bool CopyOne(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << in.rdbuf();
    if (in.bad() || (in.fail() && !in.eof())) return false;
    out.close();
    return static_cast<bool>(out) && !in.bad();
}

}  // namespace

int SurfaceCoordVersion(const std::string& folder, const std::string& code)
{
    std::ifstream in(InFolder(folder, "coord" + code), std::ios::binary);
    unsigned char record[33];
    if (!in.read(reinterpret_cast<char*>(record), sizeof record)) return 0;
    if (record[0] != 0) return 0;
    return static_cast<std::int16_t>(record[1] | (record[2] << 8));
}

std::vector<TSurfaceListEntry> ListSurfaces(const std::string& folder)
{
    std::vector<TSurfaceListEntry> out;
    for (const std::string& file : FilesOfStem(folder, "SPARM")) {
        const std::string path = (fs::path(folder.empty() ? "." : folder) / file).string();
        TSurfaceListEntry e;
        e.Name = TIniFile(path).ReadString("Header", "SurfaceName", "").substr(0, 34);
        e.Code = file.substr(file.size() - 3);
        if (e.Name.empty() || SurfaceCoordVersion(folder, e.Code) == 4) continue;
        out.push_back(e);
    }
    return out;
}

std::string NextFreeSurfaceCode(const std::string& folder)
{
    int highest = 0;
    for (const char* stem : {"COORD", "SPARM"})
        for (const std::string& file : FilesOfStem(folder, stem)) {
            const std::string end = file.substr(file.size() - 3);
            if (std::all_of(end.begin(), end.end(), [](unsigned char c) { return std::isdigit(c); }))
                highest = std::max(highest, std::stoi(end));
        }
    char code[8];
    std::snprintf(code, sizeof code, "%03d", std::min(highest + 1, 999));
    return code;
}

std::string FindSurfaceCode(const std::string& folder, const std::string& name)
{
    const std::string wanted = Upper(name);
    for (const TSurfaceListEntry& e : ListSurfaces(folder))
        if (Upper(e.Name) == wanted) return e.Code;
    return std::string();
}

bool CopySurfaceFiles(const std::string& fromFolder, const std::string& fromCode, const std::string& toFolder,
                      const std::string& toCode, std::string& failedFile)
{
    failedFile.clear();
    struct Planned {
        std::string target, temp;
        bool present;
    };
    std::vector<Planned> plan;
    auto removeTemps = [&] {
        std::error_code ec;
        for (const Planned& p : plan)
            if (p.present) fs::remove(p.temp, ec);
    };
    for (const char* stem : SurfaceFileStems) {
        const std::string source = InFolder(fromFolder, std::string(stem) + fromCode);
        const std::string target = InFolder(toFolder, std::string(stem) + toCode);
        Planned p{target, target + ".tmp~", false};
        std::error_code ec;
        if (fs::exists(source, ec)) {
            p.present = true;
            plan.push_back(p);
            if (!CopyOne(source, p.temp)) {
                failedFile = source;
                removeTemps();
                return false;
            }
        } else {
            plan.push_back(p);
        }
    }
    for (const Planned& p : plan) {
        std::error_code ec;
        if (p.present) {
            fs::rename(p.temp, p.target, ec);
            if (ec) {
                failedFile = p.target;
                removeTemps();
                return false;
            }
        } else {
            fs::remove(p.target, ec);
        }
    }
    return true;
}
