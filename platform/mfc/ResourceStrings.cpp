// String tables of the resource libraries and the module chain that LoadStr searches.
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// The libraries map owns the tables that LoadLibrary reads; resource and chain only point at
// tables. resourceSet tells a resource module deliberately set to null from one that was never
// set.
struct ResourceModuleState {
    std::string folder;
    std::map<std::string, std::unique_ptr<tStringTable>> libraries;
    const tStringTable* resource = nullptr;
    bool resourceSet = false;
    std::vector<const tStringTable*> chain;
};

ResourceModuleState& ResourceState()
{
    static ResourceModuleState state;
    return state;
}

void ResourceSetError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

// Follows the process's link to its own executable; an unreadable link gives an empty string, and
// Folder then skips the places beside the program.
std::string ResourceProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

bool ResourceNextLine(const std::string& text, size_t& pos, std::string& line)
{
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line = text.substr(pos, end - pos);
    // This may step one past the end, which the check at the top allows for. "a\r\nb" gives "a"
    // with pos 3, then "b" with pos 5, then false; a final line end adds no empty line.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool tStringTable::Parse(const std::string& text, const std::string& origin, std::string* error)
{
    // The old texts go first and the new ones are gathered aside, so a failure at any line leaves
    // the table empty, not half filled.
    texts_.clear();
    std::map<unsigned, std::string> parsed;
    size_t pos = 0;
    int lineNo = 0;
    std::string line;
    while (ResourceNextLine(text, pos, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        const auto fail = [&](const char* why) {
            ResourceSetError(error, origin + ":" + std::to_string(lineNo) + ": " + why);
            return false;
        };
        const size_t tab = line.find('\t');
        // At most five digits are let through, so the number cannot exceed 99999 and the sum below
        // cannot overflow before the 65535 check. "12", a tab and "Save" has its tab at 2 and
        // gives 1, then 12.
        if (tab == std::string::npos || tab == 0 || tab > 5) return fail("expected a number, a tab and the text");
        unsigned id = 0;
        for (size_t k = 0; k < tab; ++k) {
            if (line[k] < '0' || line[k] > '9') return fail("the text number is not a decimal number");
            id = id * 10 + static_cast<unsigned>(line[k] - '0');
        }
        if (id > 65535) return fail("the text number is larger than 65535");
        std::string value;
        for (size_t k = tab + 1; k < line.size(); ++k) {
            if (line[k] != '\\') {
                value += line[k];
                continue;
            }
            // Steps onto the character after the backslash, so the loop's own increment then moves
            // past the whole escape.
            if (++k == line.size()) return fail("the text ends in a lone backslash");
            switch (line[k]) {
            case 't': value += '\t'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case '\\': value += '\\'; break;
            default: return fail("unknown escape in the text");
            }
        }
        // Duplicates are judged by value, not spelling: "012" after "12" is refused.
        if (!parsed.emplace(id, std::move(value)).second) return fail("the text number appears twice");
    }
    texts_ = std::move(parsed);
    return true;
}

bool tStringTable::Load(const std::string& path, std::string* error)
{
    texts_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ResourceSetError(error, path + ": cannot open the string table");
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // A name given earlier through SetName is kept; otherwise the file name without its extension
    // serves.
    if (name_.empty()) name_ = std::filesystem::path(path).stem().string();
    return Parse(all.str(), path, error);
}

// The pointer leads into the table and is good only until the table is read again or destroyed.
const std::string* tStringTable::Find(unsigned id) const
{
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
}

std::string tResourceModules::Folder()
{
    ResourceModuleState& s = ResourceState();
    // A folder from SetFolder or the environment is used without checking that it exists, while
    // the places beside the program must be directories. Setting an empty folder brings the search
    // back.
    if (!s.folder.empty()) return s.folder;
    if (const char* env = std::getenv("CORVANE_RESOURCES"); env && *env) return env;
    namespace fs = std::filesystem;
    const std::string program = ResourceProgramFolder();
    std::error_code ec;
    if (!program.empty()) {
        // The error code keeps is_directory from throwing. Normalizing turns a path such as
        // /opt/x/bin/../share into /opt/x/share.
        for (const fs::path& candidate : {fs::path(program) / "resources", fs::path(program) / ".." / "share" / "corvane" / "resources"})
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
#ifdef SUITE_RESOURCE_DIR
    return SUITE_RESOURCE_DIR;
#else
    return std::string();
#endif
}

void tResourceModules::SetFolder(const std::string& folder) { ResourceState().folder = folder; }

const tStringTable* tResourceModules::LoadLibrary(const std::string& name, std::string* error)
{
    ResourceModuleState& s = ResourceState();
    auto it = s.libraries.find(name);
    if (it != s.libraries.end()) return it->second.get();
    auto table = std::make_unique<tStringTable>();
    table->SetName(std::filesystem::path(name).filename().string());
    // A failed load is not remembered, so a later call tries the file again. The folder matters
    // only here: changing it does not affect libraries already loaded.
    if (!table->Load(Folder() + "/" + name + ".strings", error)) return nullptr;
    const tStringTable* module = table.get();
    s.libraries.emplace(name, std::move(table));
    return module;
}

void tResourceModules::SetResourceHandle(const tStringTable* module)
{
    ResourceState().resource = module;
    ResourceState().resourceSet = true;
}

const tStringTable* tResourceModules::ResourceHandle() { return ResourceState().resource; }

// The chain does not own the module, which must stay alive until it is removed or Reset runs. Null
// and repeated modules are ignored.
void tResourceModules::AddExtension(const tStringTable* module)
{
    auto& chain = ResourceState().chain;
    if (module && std::find(chain.begin(), chain.end(), module) == chain.end()) chain.push_back(module);
}

void tResourceModules::RemoveExtension(const tStringTable* module)
{
    auto& chain = ResourceState().chain;
    chain.erase(std::remove(chain.begin(), chain.end(), module), chain.end());
}

bool tResourceModules::LoadStartupLibraries(std::string* error)
{
    const tStringTable* app = LoadLibrary("brannock/BrannockRes", error);
    // This also runs after a failed load: the null module counts as set, so LoadString does not
    // try the file again at every lookup.
    SetResourceHandle(app);
    return app != nullptr;
}

bool tResourceModules::LoadString(unsigned id, CString& text)
{
    ResourceModuleState& s = ResourceState();
    if (!s.resourceSet) LoadStartupLibraries();
    if (s.resource) {
        // The first module holding the number wins, even with an empty text, so the resource
        // module hides the same number in an extension.
        if (const std::string* t = s.resource->Find(id)) {
            text = CString(*t);
            return true;
        }
    }
    for (const tStringTable* m : s.chain) {
        if (const std::string* t = m->Find(id)) {
            text = CString(*t);
            return true;
        }
    }
    text.Empty();
    return false;
}

void tResourceModules::Reset()
{
    ResourceModuleState& s = ResourceState();
    // The plain pointers are dropped before the tables they may lead to. Pointers that callers got
    // from LoadLibrary are dead after this.
    s.chain.clear();
    s.resource = nullptr;
    s.resourceSet = false;
    s.libraries.clear();
    s.folder.clear();
}
