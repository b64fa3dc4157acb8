#include "gridtool/app/DrummelStrings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace drummel {

namespace {

struct StringTableState {
    bool loaded = false;
    std::map<unsigned, std::string> texts;
};

StringTableState& stringState()
{
    static StringTableState state;
    return state;
}

bool unescapeText(const std::string& in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size())
            return false;
        switch (in[i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

bool parseTable(const std::string& text, const std::string& origin, std::map<unsigned, std::string>& texts, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        bool ok = tab != std::string::npos && tab > 0 && tab <= 5;
        unsigned long id = 0;
        if (ok) {
            for (std::size_t i = 0; i < tab; ++i)
                ok = ok && line[i] >= '0' && line[i] <= '9';
            if (ok)
                id = std::strtoul(line.substr(0, tab).c_str(), nullptr, 10);
            ok = ok && id <= 65535;
        }
        std::string value;
        if (ok)
            ok = unescapeText(line.substr(tab + 1), value);
        if (!ok) {
            if (error)
                *error = origin + ":" + std::to_string(lineNumber) + ": not a string table line";
            return false;
        }
        texts[static_cast<unsigned>(id)] = value;
    }
    return true;
}

} // namespace

std::string ResourceFolder()
{
    if (const char* env = std::getenv("CORVANE_RESOURCES"); env && *env)
        return env;
#ifdef SUITE_RESOURCE_DIR
    return SUITE_RESOURCE_DIR;
#else
    return "resources";
#endif
}

bool LoadStringTable(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path + ": cannot open the string table";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    std::map<unsigned, std::string> texts;
    if (!parseTable(all.str(), path, texts, error))
        return false;
    StringTableState& s = stringState();
    s.texts = std::move(texts);
    s.loaded = true;
    return true;
}

void ResetStringTable()
{
    StringTableState& s = stringState();
    s.texts.clear();
    s.loaded = false;
}

std::string LoadResourceText(unsigned id)
{
    StringTableState& s = stringState();
    if (!s.loaded) {
        s.loaded = true;  // one attempt; a missing table leaves every text empty
        LoadStringTable(ResourceFolder() + "/drummel/DrummelRes.strings");
    }
    auto it = s.texts.find(id);
    return it == s.texts.end() ? std::string() : it->second;
}

} // namespace drummel
