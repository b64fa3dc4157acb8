#include "base/taldrun/CatalogueText.h"

#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace catalogue_text {

std::string tProblem::Text() const
{
    return file + ":" + std::to_string(line) + ": " + message;
}

bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t j = i;
            while (j < n && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#' && line[j] != '"')
                ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

bool ReadDouble(const std::string& word, double& value)
{
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(word.c_str(), &end);
    if (errno == ERANGE || end != word.c_str() + word.size() || v != v) return false;
    value = v;
    return true;
}

bool ReadLong(const std::string& word, long& value)
{
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno == ERANGE || end != word.c_str() + word.size()) return false;
    value = v;
    return true;
}

std::vector<tEntry> ReadEntries(const std::string& text, const std::string& fileName,
                                std::vector<tProblem>& problems)
{
    std::vector<tEntry> entries;
    std::istringstream in(text);
    std::string raw;
    std::vector<std::string> words;
    int number = 0;
    bool open = false;
    bool spoiled = false;          // the open entry had a fault and is skipped to its "end"
    tEntry entry;
    auto problem = [&](int line, const std::string& message) {
        problems.push_back({fileName, line, message});
    };
    while (std::getline(in, raw)) {
        ++number;
        if (!SplitWords(raw, words)) {
            problem(number, "a quoted value is not closed");
            if (open) spoiled = true;
            continue;
        }
        if (words.empty()) continue;
        if (!open) {
            long id = 0;
            if (words[0] == "end") {
                problem(number, "\"end\" without an entry");
                continue;
            }
            if (words.size() != 2 || !ReadLong(words[1], id)) {
                problem(number, "expected \"<kind> <number>\" to open an entry");
                continue;
            }
            entry = tEntry{number, words[0], id, {}};
            open = true;
            spoiled = false;
            continue;
        }
        if (words[0] == "end") {
            if (words.size() != 1) problem(number, "\"end\" takes no values");
            else if (!spoiled) entries.push_back(std::move(entry));
            open = false;
            continue;
        }
        long ignored = 0;
        if (words.size() == 2 && ReadLong(words[1], ignored) &&
            (words[0] == "antenna" || words[0] == "receiver")) {
            problem(entry.line, "entry not closed by \"end\"");
            entry = tEntry{number, words[0], ignored, {}};
            spoiled = false;
            continue;
        }
        tLine line;
        line.number = number;
        line.key = words[0];
        line.values.assign(words.begin() + 1, words.end());
        entry.lines.push_back(std::move(line));
    }
    if (open) problem(entry.line, "entry not closed by \"end\"");
    return entries;
}

bool ReadFileText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return false;
    text = all.str();
    return true;
}

std::string ConfigCopy(const std::string& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path shipped = fs::path(tResourceModules::Folder()) / "catalogues" / name;
    // Without a configuration folder of its own (no shared folder is set, so the folder names no
    // place but the process's current one) the shipped file is read and nothing is copied.
    if (folder.empty() || fs::path(folder).is_relative())
        return fs::exists(shipped, ec) ? shipped.string() : std::string();
    const fs::path target = fs::path(folder) / name;
    if (fs::exists(target, ec)) return target.string();
    std::string text;
    if (!ReadFileText(shipped.string(), text)) return std::string();
    // The configuration copy is made once; when it cannot be written the shipped file is read.
    fs::create_directories(folder, ec);
    const fs::path temp = fs::path(folder) / (name + ".tmp" + std::to_string(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return shipped.string();
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return shipped.string();
    }
    return target.string();
}

namespace {

// One file's entries of the kind; false when the file cannot be read.
bool ReadCatalogueFile(const std::string& path, const std::string& kind,
                       const std::function<void(const tEntry&, const std::string&)>& read,
                       std::vector<tProblem>& problems)
{
    std::string text;
    if (!ReadFileText(path, text)) return false;
    const std::string file = std::filesystem::path(path).filename().string();
    const size_t first = problems.size();
    for (const tEntry& e : ReadEntries(text, file, problems)) {
        if (e.kind == kind)
            read(e, file);
        else
            problems.push_back({file, e.line, "unknown entry kind \"" + e.kind + "\""});
    }
    std::stable_sort(problems.begin() + static_cast<long>(first), problems.end(),
                     [](const tProblem& a, const tProblem& b) { return a.line < b.line; });
    return true;
}

}  // namespace

bool ReadCatalogue(const std::string& folder, const std::string& name, const std::string& kind,
                   const std::function<void(const tEntry&, const std::string&)>& read,
                   std::vector<tProblem>& problems)
{
    const std::string main = ConfigCopy(folder, name + ".cat");
    if (main.empty() || !ReadCatalogueFile(main, kind, read, problems)) {
        problems.push_back({name + ".cat", 0, "the catalogue cannot be read"});
        return false;
    }
    const std::string user = (std::filesystem::path(folder) / (name + "-user.cat")).string();
    std::error_code ec;
    if (std::filesystem::exists(user, ec) && !ReadCatalogueFile(user, kind, read, problems))
        problems.push_back({name + "-user.cat", 0, "the file cannot be read"});
    return true;
}

}  // namespace catalogue_text
