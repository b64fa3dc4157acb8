/*
 * Keeps a registry of keys and typed values in two text files, one per hive, and answers the
 * platform's Reg calls from a copy in memory. Each call takes the state's mutex, turns its handle
 * into a tree node through regResolve, which reads a hive again when its file has changed, and
 * then works on that node. A call that changes something also takes the lock file first, and ends
 * in regSave, which writes the whole hive out. The RegKey methods at the end wrap these calls with
 * owned handles and C++ types.
 */
#include "platform/win/Registry.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// An open key: the hive and the path of names from the hive's root, with the rights it was
// opened with. The path is looked up again at every call, so a key deleted behind an open handle
// answers ERROR_KEY_DELETED.
struct RegKeyObject {
    // Index into RegistryState::hives, kHiveFiles and kHiveTitles.
    int hive = 0;
    std::vector<std::string> path;
    // Rights asked for when the handle was made, without the two WOW64 view flags, which
    // regNewHandle removes.
    REGSAM access = 0;
};

namespace win {

namespace {

// One named value with its bytes exactly as the caller set them. For a text type the final zero is
// part of data, so "ab" stored by writeString takes 3 bytes. The value with the empty name is the
// one a null name stands for.
struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// One key of a hive tree. A node owns its sub keys, so erasing a map entry frees everything below
// it. Sub keys are kept in NameLess order, values in the order they were added, and both orders
// show in the enumeration calls and in the file.
struct RegNode {
    std::map<std::string, std::unique_ptr<RegNode>, NameLess> subs;
    std::vector<RegValue> values;

    RegNode* sub(std::string_view name)
    {
        auto it = subs.find(name);
        return it == subs.end() ? nullptr : it->second.get();
    }
    // Answers the first value whose name matches, or null. The pointer goes into the vector, so it
    // holds only until a value is added or erased or the hive is loaded again.
    RegValue* value(std::string_view name)
    {
        for (auto& v : values)
            if (sameName(v.name, name))
                return &v;
        return nullptr;
    }
};

// The two hive numbers are also array positions: they pick the entry of hives and of the two name
// tables below, so all of these must keep the same order.
constexpr int kMachineHive = 0;
constexpr int kUserHive = 1;
const char* const kHiveFiles[2] = {"machine.hive", "user.hive"};
const char* const kHiveTitles[2] = {"machine", "user"};

// What identifies one version of a hive file: a save renames a new file into place, so another
// process's save changes the inode, and in any case the time and size.
struct RegStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    // Compares every field. Two stamps of a file that does not exist are equal, which is how a
    // hive without a file counts as up to date and is not loaded at each call.
    bool operator==(const RegStamp&) const = default;
};

// A file that stat cannot reach gives the default stamp with exists false. The modification time
// is joined into nanoseconds, so 2 s and 5 ns become 2000000005, and two saves within one second
// can still be told apart.
RegStamp regStampOf(const std::string& file)
{
    RegStamp stamp;
    struct stat sb{};
    if (::stat(file.c_str(), &sb) == 0) {
        stamp.exists = true;
        stamp.device = sb.st_dev;
        stamp.inode = sb.st_ino;
        stamp.size = sb.st_size;
        stamp.modifiedNs = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
    }
    return stamp;
}

// A hive in memory together with what is known of its file. regLoad sets all fields anew except
// the file name, which stays once it has been chosen.
struct RegHive {
    bool loaded = false;
    RegStamp stamp; // of the file the hive was last read from or written to
    bool saveBlocked = false; // the file on disk could not be read nor moved aside: never overwrite it
    bool unsaved = false;     // the last save failed: memory holds changes the file lacks
    // Empty until the first load, which takes the folder from the environment. Only assigning a
    // fresh RegHive, as reset and erase do, makes the folder be asked for again.
    std::string file;
    RegNode root;
};

// Everything the calls share. The mutex guards all other members, and node pointers taken from a
// hive are good only while it is held, since the next call may load the hive again and free the
// tree.
struct RegistryState {
    std::mutex mutex;
    RegHive hives[2];
    // The handles given out and not yet closed. A handle is looked up here before it is
    // dereferenced, so a closed or unknown one gives ERROR_INVALID_HANDLE instead of a read
    // through a dead pointer.
    std::unordered_set<RegKeyObject*> open;
    std::string lastError;
};

RegistryState& regState()
{
    // Never destroyed: keys closed by static destructors elsewhere must still find it.
    static RegistryState* state = new RegistryState;
    return *state;
}

// Keeps the message for RegistryStore::lastError and prints it. The caller must hold the mutex,
// because lastError is read under it.
void regReport(RegistryState& st, const std::string& message)
{
    st.lastError = message;
    std::fprintf(stderr, "registry: %s\n", message.c_str());
}

// ---- The hive file format --------------------------------------------------------------------
//
//   # comment
//   format 1
//   key "SOFTWARE" "Corvane" "Share"           the key (every key has a line, empty ones too)
//   value "SharedFilesLocation" sz "C:\\Share"  values of the key above, in their order
//   value "Count" dword 10
//   value "Blob" binary 00ff10                  ("-" for no bytes)
//   value "List" multi_sz "a" "b"
//   value "Other" raw 11 0100000000000000       any other type or shape: type number and bytes
//   end                                         a file without it is truncated
//
// Quoted texts escape \ and " with a backslash, control characters and bytes that are not
// UTF-8 as \xHH (\n, \r, \t also allowed).

// Whether a well-formed UTF-8 character starts at s[i]; its length in len.
bool regValidUtf8At(const std::string& s, size_t i, size_t& len)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes the character should have: 0xC3 gives 2, 0xE2 gives 3,
    // 0xF0 gives 4. isValidUtf8 then judges exactly those bytes, after the check that they all lie
    // inside the text.
    const size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    if (i + n > s.size() || !isValidUtf8(std::string_view(s).substr(i, n)))
        return false;
    len = n;
    return true;
}

// Appends s as one quoted text that regTokens reads back to the same bytes. Since control
// characters are escaped, a line feed becomes \x0a and a value can never break its line in two,
// which the line-based parser relies on.
void regQuote(const std::string& s, std::string& out)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x80 && regValidUtf8At(s, i, len)) {
            out.append(s, i, len);
            i += len;
        } else {
            // Reached by control characters, 0x7F and bytes that do not start a valid UTF-8
            // character. Only one byte is consumed, so the byte after it gets its own chance to
            // start a character.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            ++i;
        }
    }
    out += '"';
}

std::string regHex(const std::vector<BYTE>& data)
{
    static const char hex[] = "0123456789abcdef";
    // An empty result would leave no word on the line and the parser would count one token too
    // few, so no bytes are written as "-", which regParseHex turns back into an empty vector.
    if (data.empty())
        return "-";
    std::string out;
    for (BYTE b : data) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::vector<BYTE> regBytes(std::string_view s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

// A value in one of the readable forms when its bytes come back exactly from that form.
void regWriteValue(const RegValue& v, std::string& out)
{
    out += "value ";
    regQuote(v.name, out);
    const auto& d = v.data;
    // The final zero is left out of the quoted text and regParseValue adds it again. Text data
    // without that zero, or with no bytes at all, would come back changed, so it falls through to
    // the raw form. Zeros inside the text are kept as \x00.
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !d.empty() && d.back() == 0) {
        out += v.type == REG_SZ ? " sz " : " expand_sz ";
        regQuote(std::string(d.begin(), d.end() - 1), out);
    } else if (v.type == REG_DWORD && d.size() == 4) {
        // The bytes are stored lowest first, so 0a 00 00 00 is written as 10. A REG_DWORD of any
        // other length than 4 goes to the raw form.
        const DWORD x = d[0] | (DWORD(d[1]) << 8) | (DWORD(d[2]) << 16) | (DWORD(d[3]) << 24);
        out += " dword " + std::to_string(x);
    } else if (v.type == REG_BINARY) {
        out += " binary " + regHex(d);
    } else {
        bool multi = false;
        std::vector<std::string> parts;
        if (v.type == REG_MULTI_SZ && !d.empty() && d.back() == 0) {
            // Drops the zero that ends the list and then cuts at the zero behind each text. The
            // bytes "a", 0, "b", 0, 0 leave "a", 0, "b", 0 and give the parts a and b. A single
            // zero leaves an empty body and is written as multi_sz without texts.
            std::string body(d.begin(), d.end() - 1);
            size_t start = 0;
            multi = true;
            while (start < body.size()) {
                const size_t z = body.find('\0', start);
                // A last text without its own zero, or an empty text within the list, could not be
                // rebuilt by the parser, so the whole value is written raw.
                if (z == std::string::npos || z == start) {
                    multi = false;
                    break;
                }
                parts.push_back(body.substr(start, z - start));
                start = z + 1;
            }
        }
        if (multi) {
            out += " multi_sz";
            for (const auto& p : parts) {
                out += ' ';
                regQuote(p, out);
            }
        } else {
            out += " raw " + std::to_string(v.type) + " " + regHex(d);
        }
    }
    out += '\n';
}

// Writes a key, its values and then its sub keys, depth first. The path vector is shared by the
// whole recursion: each level adds its name before going down and removes it afterwards, so it
// always spells the key being written.
void regWriteNode(const RegNode& node, std::vector<std::string>& path, bool isRoot, std::string& out)
{
    // The root gets a line only when it holds values. That line is the word key with no names,
    // which regParse takes as the root itself.
    if (!isRoot || !node.values.empty()) {
        out += "key";
        for (const auto& p : path) {
            out += ' ';
            regQuote(p, out);
        }
        out += '\n';
        for (const auto& v : node.values)
            regWriteValue(v, out);
    }
    for (const auto& [name, sub] : node.subs) {
        path.push_back(name);
        regWriteNode(*sub, path, false, out);
        path.pop_back();
    }
}

std::string regSerialise(const RegNode& root, int hive)
{
    std::string out = std::string("# Corvane registry, ") + kHiveTitles[hive] + " hive\nformat 1\n";
    std::vector<std::string> path;
    regWriteNode(root, path, true, out);
    out += "end\n";
    return out;
}

// Splits one line into words and quoted texts (quoted ones marked by the flag).
bool regTokens(const std::string& line, std::vector<std::pair<bool, std::string>>& tokens, std::string& why)
{
    tokens.clear();
    size_t i = 0;
    auto hexval = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so a hive file with CRLF line endings reads the
        // same as one with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    text += d;
                    continue;
                }
                // A backslash as the last character leaves the text open, so it is answered as
                // unterminated and not as a bad escape.
                if (i >= line.size())
                    break;
                const char e = line[i++];
                if (e == '\\' || e == '"')
                    text += e;
                else if (e == 'n')
                    text += '\n';
                else if (e == 'r')
                    text += '\r';
                else if (e == 't')
                    text += '\t';
                else if (e == 'x' && i + 1 < line.size() && hexval(line[i]) >= 0 && hexval(line[i + 1]) >= 0) {
                    // Two digits of either case make one byte: \x0a gives 0 * 16 + 10, a line
                    // feed. The condition above has already made sure that both digits are within
                    // the line.
                    text += static_cast<char>(hexval(line[i]) * 16 + hexval(line[i + 1]));
                    i += 2;
                } else {
                    why = "bad escape in a quoted text";
                    return false;
                }
            }
            if (!closed) {
                why = "unterminated quoted text";
                return false;
            }
            tokens.emplace_back(true, std::move(text));
            continue;
        }
        const size_t start = i;
        // A quote also ends a word, without a blank between them. The outer loop then starts a
        // quoted text there, so each pass consumes at least one character.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
            ++i;
        tokens.emplace_back(false, line.substr(start, i - start));
    }
    return true;
}

// Reverses regHex: "00ff10" gives the bytes 00, ff and 10, and "-" gives none. An odd number of
// digits, an empty text and capital letters are refused.
bool regParseHex(const std::string& s, std::vector<BYTE>& out)
{
    out.clear();
    if (s == "-")
        return true;
    if (s.empty() || s.size() % 2)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = s[i + k];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else
                return false;
        }
        out.push_back(static_cast<BYTE>(v));
    }
    return true;
}

// Reads an unsigned decimal number no larger than limit. The limit is tested after each digit, so
// with the 32-bit limits used here the 64-bit sum cannot overflow. For "4294967296" and limit
// 0xFFFFFFFF the first nine digits pass and the last one is refused.
bool regParseNumber(const std::string& s, std::uint64_t limit, std::uint64_t& out)
{
    if (s.empty() || s.size() > 20)
        return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + unsigned(c - '0');
        if (out > limit)
            return false;
    }
    return true;
}

// Builds a value from the tokens of a value line: t[0] is the word value, t[1] the quoted name,
// t[2] the bare kind, and the rest its arguments. It accepts the forms regWriteValue produces, and
// the two must be changed together or saved hives stop loading.
bool regParseValue(const std::vector<std::pair<bool, std::string>>& t, RegValue& v, std::string& why)
{
    // Set before any check, so each plain "return false" below already carries a reason. On
    // success the caller ignores it.
    why = "malformed value line";
    if (t.size() < 3 || !t[1].first || t[2].first)
        return false;
    v.name = t[1].second;
    const std::string& kind = t[2].second;
    auto quotedArgs = [&](size_t from) {
        for (size_t i = from; i < t.size(); ++i)
            if (!t[i].first)
                return false;
        return true;
    };
    if (kind == "sz" || kind == "expand_sz") {
        if (t.size() != 4 || !t[3].first)
            return false;
        v.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
        v.data = regBytes(t[3].second);
        // Puts back the final zero that regWriteValue left out.
        v.data.push_back(0);
    } else if (kind == "dword") {
        std::uint64_t x = 0;
        if (t.size() != 4 || t[3].first || !regParseNumber(t[3].second, 0xFFFFFFFFu, x))
            return false;
        v.type = REG_DWORD;
        v.data = {BYTE(x), BYTE(x >> 8), BYTE(x >> 16), BYTE(x >> 24)};
    } else if (kind == "binary") {
        if (t.size() != 4 || t[3].first || !regParseHex(t[3].second, v.data))
            return false;
        v.type = REG_BINARY;
    } else if (kind == "multi_sz") {
        if (!quotedArgs(3))
            return false;
        v.type = REG_MULTI_SZ;
        v.data.clear();
        for (size_t i = 3; i < t.size(); ++i) {
            // An empty text or one with a zero inside would turn into a different list once the
            // parts are joined, so the line is refused. The writer stores such data as raw.
            if (t[i].second.empty() || t[i].second.find('\0') != std::string::npos)
                return false;
            v.data.insert(v.data.end(), t[i].second.begin(), t[i].second.end());
            v.data.push_back(0);
        }
        // The zero that ends the list, after the one behind each text. With no texts it is the
        // only byte.
        v.data.push_back(0);
    } else if (kind == "raw") {
        std::uint64_t type = 0;
        if (t.size() != 5 || t[3].first || t[4].first || !regParseNumber(t[3].second, 0xFFFFFFFFu, type) ||
            !regParseHex(t[4].second, v.data))
            return false;
        v.type = static_cast<DWORD>(type);
    } else {
        why = "unknown value kind '" + kind + "'";
        return false;
    }
    return true;
}

// Parses a whole hive file; on failure answers false with the reason and the line.
bool regParse(const std::string& text, RegNode& root, std::string& why)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool sawFormat = false, sawEnd = false;
    RegNode* current = nullptr;
    std::vector<std::pair<bool, std::string>> tokens;
    auto fail = [&](const std::string& reason) {
        why = "line " + std::to_string(lineNo) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string reason;
        if (!regTokens(line, tokens, reason))
            return fail(reason);
        // Blank and comment lines are skipped before the other checks, so they may stand before
        // the format line and after the end line.
        if (tokens.empty() || (!tokens[0].first && !tokens[0].second.empty() && tokens[0].second[0] == '#'))
            continue;
        if (sawEnd)
            return fail("text after the end line");
        if (tokens[0].first)
            return fail("a line must start with a word");
        const std::string& word = tokens[0].second;
        if (!sawFormat) {
            if (word != "format" || tokens.size() != 2 || tokens[1].second != "1" || tokens[1].first)
                return fail("not a registry hive of format 1");
            sawFormat = true;
        } else if (word == "key") {
            // Each key line gives the full path from the root. Nodes on the way that do not exist
            // yet are made, so a parent needs no earlier line, and a repeated key line just
            // selects the same node again.
            current = &root;
            for (size_t i = 1; i < tokens.size(); ++i) {
                // The same limits regSplit puts on names in calls. A backslash within a name could
                // never be reached by a path, because it separates names there.
                if (!tokens[i].first || tokens[i].second.empty() || tokens[i].second.size() > REG_MAX_KEY_NAME ||
                    tokens[i].second.find('\\') != std::string::npos)
                    return fail("bad key name");
                RegNode* next = current->sub(tokens[i].second);
                if (!next) {
                    auto node = std::make_unique<RegNode>();
                    next = node.get();
                    current->subs.emplace(tokens[i].second, std::move(node));
                }
                current = next;
            }
        } else if (word == "value") {
            if (!current)
                return fail("value outside a key");
            RegValue v;
            if (!regParseValue(tokens, v, reason))
                return fail(reason);
            // Names must stay unique within a key, since lookups stop at the first match and a
            // second value would be out of reach.
            if (current->value(v.name))
                return fail("value '" + v.name + "' given twice");
            current->values.push_back(std::move(v));
        } else if (word == "end") {
            if (tokens.size() != 1)
                return fail("malformed end line");
            sawEnd = true;
        } else {
            return fail("unknown line '" + word + "'");
        }
    }
    if (!sawFormat) {
        lineNo = 1;
        return fail("empty file");
    }
    // Everything read so far may be well formed and still be only the first part of a file, so
    // without the end line nothing is accepted.
    if (!sawEnd) {
        why = "the file is truncated (no end line)";
        return false;
    }
    return true;
}

// The first variable that is set and not empty decides. With only HOME set to /home/u the folder
// is /home/u/.config/corvane; with none of the three it is relative to the working directory.
std::string regFolderFromEnv()
{
    if (const char* home = std::getenv("CORVANE_HOME"); home && *home)
        return home;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/corvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/corvane";
    return ".corvane";
}

// Replaces the hive in memory by what its file holds. All nodes of the old tree are freed here, so
// no pointer into it may be kept across a load. It always leaves a usable hive: an absent or
// unreadable file gives an empty one.
void regLoad(RegistryState& st, int h)
{
    RegHive& hive = st.hives[h];
    hive.loaded = true;
    hive.saveBlocked = false;
    hive.unsaved = false;
    hive.root = RegNode();
    if (hive.file.empty())
        hive.file = regFolderFromEnv() + "/" + kHiveFiles[h];
    // Taken before the file is read. If another process replaces the file in between, the stamp is
    // the older one, differs at the next call, and the hive is read again; a stamp taken
    // afterwards would hide that change.
    hive.stamp = regStampOf(hive.file);
    if (!hive.stamp.exists)
        return;
    std::ifstream in(hive.file, std::ios::binary);
    std::string text;
    std::string why;
    if (in) {
        std::ostringstream buf;
        buf << in.rdbuf();
        if (in.bad())
            why = "cannot be read";
        else
            text = buf.str();
    } else {
        why = std::string("cannot be opened: ") + std::strerror(errno);
    }
    RegNode parsed;
    if (why.empty() && regParse(text, parsed, why)) {
        hive.root = std::move(parsed);
        return;
    }
    const std::string bad = hive.file + ".bad";
    std::string message = hive.file + ": " + why + "; the " + kHiveTitles[h] + " hive starts empty";
    if (std::rename(hive.file.c_str(), bad.c_str()) == 0) {
        // The file is gone from its place now, and the default stamp is what regStampOf answers
        // for that. The next call therefore sees no change, and the next save may create a new
        // file.
        hive.stamp = RegStamp();
        message += ", the file was kept as " + bad;
    } else {
        hive.saveBlocked = true; // the stamp stays: the file is read again only when it changes
        message += " and will not be overwritten (cannot move it aside: " + std::string(std::strerror(errno)) + ")";
    }
    regReport(st, message);
}

// The hive, read again when another process has saved it since.
RegHive& regHive(RegistryState& st, int h)
{
    RegHive& hive = st.hives[h];
    if (!hive.loaded || !(regStampOf(hive.file) == hive.stamp))
        regLoad(st, h);
    return hive;
}

// Keeps other processes from saving a hive between this process's reading and saving it.
class RegFileLock {
public:
    RegFileLock()
    {
        const std::string folder = regFolderFromEnv();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd_ = ::open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~RegFileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    RegFileLock(const RegFileLock&) = delete;
    RegFileLock& operator=(const RegFileLock&) = delete;

private:
    int fd_ = -1;
};

// Writes the hive to a temporary file and renames it into place.
LSTATUS regSave(RegistryState& st, int h)
{
    RegHive& hive = st.hives[h]; // as it stands in memory: never read again here
    if (hive.saveBlocked) {
        hive.unsaved = true;
        regReport(st, hive.file + ": not saved, the unreadable file on disk is kept");
        return ERROR_WRITE_FAULT;
    }
    const std::string text = regSerialise(hive.root, h);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(hive.file).parent_path(), ec);
    const FileReplaceResult saved = replaceFileContents(hive.file, text, 0644, false);
    if (!saved.ok) {
        hive.unsaved = true;
        regReport(st, hive.file + ": cannot be written: " + std::strerror(saved.error));
        return ERROR_WRITE_FAULT;
    }
    // Remembers the file just written as the known version; otherwise the next call would take
    // this process's own save for a foreign one and read the hive again.
    hive.stamp = regStampOf(hive.file);
    hive.unsaved = false;
    return ERROR_SUCCESS;
}

// Follows the names down from node and answers null as soon as one is not found. An empty path
// answers node itself.
RegNode* regWalk(RegNode* node, const std::vector<std::string>& path)
{
    for (const auto& name : path) {
        if (!node)
            return nullptr;
        node = node->sub(name);
    }
    return node;
}

// Splits a sub-key path at its backslashes; empty parts (a trailing backslash) are skipped.
LSTATUS regSplit(LPCSTR sub, std::vector<std::string>& parts)
{
    parts.clear();
    if (!sub)
        return ERROR_SUCCESS;
    std::string_view s(sub);
    if (!s.empty() && s.front() == '\\')
        return ERROR_BAD_PATHNAME;
    size_t start = 0;
    // The bound includes s.size() so that the step after the last backslash is still taken; it
    // finds an empty part there and skips it.
    while (start <= s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string_view::npos)
            end = s.size();
        if (end > start) {
            if (end - start > REG_MAX_KEY_NAME)
                return ERROR_INVALID_PARAMETER;
            parts.emplace_back(s.substr(start, end - start));
        }
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// What regResolve finds for a handle: the hive, the path from its root, the rights and the node.
// The node pointer is valid only for the current call, under the mutex.
struct RegTarget {
    int hive = 0;
    std::vector<std::string> path;
    REGSAM access = 0;
    RegNode* node = nullptr;
    bool predefined = false;
};

// Finds what a handle stands for. The caller holds the lock.
LSTATUS regResolve(RegistryState& st, HKEY key, RegTarget& t)
{
    t = RegTarget();
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) {
        t.hive = key == HKEY_CURRENT_USER ? kUserHive : kMachineHive;
        // The predefined keys are not opened with rights, so they carry all of them. The classes
        // key is a fixed place in the machine hive, SOFTWARE\Classes, and handles opened below it
        // get that full path.
        t.access = KEY_ALL_ACCESS;
        t.predefined = true;
        RegNode* node = &regHive(st, t.hive).root;
        if (key == HKEY_CLASSES_ROOT) {
            // The classes key always exists; it is made (in memory) on first use.
            for (const char* name : {"SOFTWARE", "Classes"}) {
                RegNode* next = node->sub(name);
                if (!next) {
                    auto made = std::make_unique<RegNode>();
                    next = made.get();
                    node->subs.emplace(name, std::move(made));
                }
                node = next;
            }
            t.path = {"SOFTWARE", "Classes"};
        }
        t.node = node;
        return ERROR_SUCCESS;
    }
    // The set is asked before key is dereferenced, because a closed handle points to freed memory.
    if (!key || !st.open.count(key))
        return ERROR_INVALID_HANDLE;
    t.hive = key->hive;
    t.path = key->path;
    t.access = key->access;
    t.node = regWalk(&regHive(st, t.hive).root, t.path);
    return t.node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Finds what a handle stands for and checks that it was opened with the access right `need`.
LSTATUS regResolveFor(RegistryState& st, HKEY key, REGSAM need, RegTarget& t)
{
    if (LSTATUS r = regResolve(st, key, t); r != ERROR_SUCCESS)
        return r;
    return (t.access & need) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The new object belongs to the open set until RegCloseKey removes and deletes it. The WOW64 flags
// choose a registry view on the platform; there is one view here, so they are dropped.
HKEY regNewHandle(RegistryState& st, int hive, std::vector<std::string> path, REGSAM access)
{
    auto* k = new RegKeyObject;
    k->hive = hive;
    k->path = std::move(path);
    k->access = access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    st.open.insert(k);
    return k;
}

// Answers bytes into a caller's buffer with the size protocol of the query calls.
LSTATUS regAnswerData(const std::vector<BYTE>& data, LPBYTE out, LPDWORD size)
{
    if (!size)
        return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const auto need = static_cast<DWORD>(data.size());
    if (!out) {
        *size = need;
        return ERROR_SUCCESS;
    }
    if (*size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    // An empty vector may answer a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (need)
        std::memcpy(out, data.data(), need);
    *size = need;
    return ERROR_SUCCESS;
}

// Copies a name and its zero into a buffer of *size bytes; *size becomes the name's length.
LSTATUS regAnswerName(const std::string& name, LPSTR out, LPDWORD size)
{
    if (!out || !size)
        return ERROR_INVALID_PARAMETER;
    // The zero needs room as well: a name of 5 letters wants *size of at least 6 and leaves 5 in
    // it. When it does not fit, *size stays as it was, unlike in regAnswerData.
    if (*size < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

bool regCanWrite(REGSAM access)
{
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

} // namespace

std::string RegistryStore::folder()
{
    return regFolderFromEnv();
}

// Forgets both hives, so the next call takes the folder from the environment and reads the files
// again. Open handles stay valid, because they hold only a path that is looked up in the new tree.
// Changes whose save failed are lost.
void RegistryStore::reset()
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    for (auto& h : st.hives)
        h = RegHive();
    st.lastError.clear();
}

// Removes the hive files and the copies kept as .bad, then forgets what is in memory. Handles
// opened to keys below a root stay open but answer ERROR_KEY_DELETED until a key of that path
// exists again.
void RegistryStore::erase()
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    for (int h = 0; h < 2; ++h) {
        const std::string file = regFolderFromEnv() + "/" + kHiveFiles[h];
        std::remove(file.c_str());
        std::remove((file + ".bad").c_str());
        st.hives[h] = RegHive();
    }
    st.lastError.clear();
}

std::string RegistryStore::lastError()
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    return st.lastError;
}

} // namespace win

using win::regState;

// Walks from the handle's node to the sub key and answers a new handle for it, which the caller
// must close. A null or empty sub key gives another handle to the same key. The rights in
// samDesired are recorded here and checked by the later calls that use the handle.
LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolve(st, hKey, t); r != ERROR_SUCCESS)
        return r;
    std::vector<std::string> parts;
    if (LSTATUS r = win::regSplit(lpSubKey, parts); r != ERROR_SUCCESS)
        return r;
    win::RegNode* node = t.node;
    for (const auto& p : parts) {
        auto it = node->subs.find(p);
        if (it == node->subs.end())
            return ERROR_FILE_NOT_FOUND;
        // The stored spelling of the name is taken over, not the caller's, so the path matches the
        // tree's own names.
        t.path.push_back(it->first);
        node = it->second.get();
    }
    *phkResult = win::regNewHandle(st, t.hive, std::move(t.path), samDesired);
    return ERROR_SUCCESS;
}

// Opens the sub key and makes each part of the path that does not exist. The hive is saved only
// when at least one key was made, and a handle and disposition are answered only after that save
// has succeeded.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, LPSECURITY_ATTRIBUTES,
                       PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    auto& st = regState();
    win::RegFileLock fileLock;
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolve(st, hKey, t); r != ERROR_SUCCESS)
        return r;
    std::vector<std::string> parts;
    if (LSTATUS r = win::regSplit(lpSubKey, parts); r != ERROR_SUCCESS)
        return r;
    win::RegNode* node = t.node;
    bool created = false;
    for (const auto& p : parts) {
        auto it = node->subs.find(p);
        if (it == node->subs.end()) {
            // The right to create is needed only from the first absent part on, so an existing key
            // can be opened through a handle without it. The test comes before anything is added,
            // so a refusal leaves the tree unchanged.
            if (!(t.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            it = node->subs.emplace(p, std::make_unique<win::RegNode>()).first;
            created = true;
        }
        t.path.push_back(it->first);
        node = it->second.get();
    }
    LSTATUS saved = created ? win::regSave(st, t.hive) : ERROR_SUCCESS;
    if (saved != ERROR_SUCCESS)
        return saved;
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = win::regNewHandle(st, t.hive, std::move(t.path), samDesired);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey)
{
    // The predefined keys are never in the open set and own nothing, so closing them does nothing,
    // however often it is done.
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    // Erasing from the set also tells whether the handle was open, so a second close answers
    // ERROR_INVALID_HANDLE and never deletes twice.
    if (!hKey || !st.open.erase(hKey))
        return ERROR_INVALID_HANDLE;
    delete hKey;
    return ERROR_SUCCESS;
}

// Each changing call saves before it returns, so only the handle is checked here.
LSTATUS RegFlushKey(HKEY hKey)
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    return win::regResolve(st, hKey, t);
}

// A null name means the value with the empty name. The type is stored before the data is answered,
// so a call that only asks for the size, or whose buffer is too small, learns the type too.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_QUERY_VALUE, t); r != ERROR_SUCCESS)
        return r;
    const win::RegValue* v = t.node->value(lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (lpType)
        *lpType = v->type;
    return win::regAnswerData(v->data, lpData, lpcbData);
}

LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    auto& st = regState();
    win::RegFileLock fileLock;
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_SET_VALUE, t); r != ERROR_SUCCESS)
        return r;
    const std::string name = lpValueName ? lpValueName : "";
    win::RegValue* v = t.node->value(name);
    // Settings are written back unchanged all the time: when the hive as just read from its file
    // already holds the value with this type and these bytes, the file is left alone.
    const win::RegHive& hive = st.hives[t.hive];
    // The write is skipped only when the file surely holds the value too. After a failed save
    // memory is ahead of the file, and without a file there is nothing on disk, so in both cases
    // the same value is saved again.
    if (v && v->type == dwType && v->data.size() == cbData && (cbData == 0 || std::memcmp(v->data.data(), lpData, cbData) == 0) &&
        hive.stamp.exists && !hive.unsaved)
        return ERROR_SUCCESS;
    if (!v) {
        t.node->values.push_back(win::RegValue{name, dwType, {}});
        v = &t.node->values.back();
    }
    v->type = dwType;
    v->data.assign(lpData, lpData + cbData);
    return win::regSave(st, t.hive);
}

// Enumerates in the sorted order of the map, so adding or deleting a sub key moves the indexes of
// those behind it. Keys have no class and no time here: the class is answered empty and the time
// as zero.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                     LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_ENUMERATE_SUB_KEYS, t); r != ERROR_SUCCESS)
        return r;
    if (dwIndex >= t.node->subs.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = t.node->subs.begin();
    std::advance(it, dwIndex);
    if (LSTATUS r = win::regAnswerName(it->first, lpName, lpcchName); r != ERROR_SUCCESS)
        return r;
    if (lpClass && lpcchClass && *lpcchClass > 0) {
        lpClass[0] = '\0';
        *lpcchClass = 0;
    }
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData)
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_QUERY_VALUE, t); r != ERROR_SUCCESS)
        return r;
    if (dwIndex >= t.node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const win::RegValue& v = t.node->values[dwIndex];
    // The name is answered first, so when it does not fit, neither type nor data is touched. The
    // data follows the size protocol of regAnswerData, which can give ERROR_MORE_DATA after the
    // name has been filled in.
    if (LSTATUS r = win::regAnswerName(v.name, lpValueName, lpcchValueName); r != ERROR_SUCCESS)
        return r;
    if (lpType)
        *lpType = v.type;
    return win::regAnswerData(v.data, lpData, lpcbData);
}

LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    auto& st = regState();
    win::RegFileLock fileLock;
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_SET_VALUE, t); r != ERROR_SUCCESS)
        return r;
    auto& values = t.node->values;
    const std::string_view name = lpValueName ? lpValueName : "";
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (win::sameName(it->name, name)) {
            // The iterator is no longer valid after this, so the function leaves at once. Values
            // behind the erased one move up by one index.
            values.erase(it);
            return win::regSave(st, t.hive);
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

namespace {

// Serves both delete calls. With tree set, the sub key goes with all that is below it, and without
// a sub key the key itself is emptied but stays. Handles open to removed keys are left alone and
// answer ERROR_KEY_DELETED when next used. Either of the two write rights is enough.
LSTATUS regDelete(HKEY hKey, LPCSTR lpSubKey, bool tree)
{
    auto& st = regState();
    win::RegFileLock fileLock;
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolve(st, hKey, t); r != ERROR_SUCCESS)
        return r;
    if (!win::regCanWrite(t.access))
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> parts;
    if (LSTATUS r = win::regSplit(lpSubKey, parts); r != ERROR_SUCCESS)
        return r;
    if (parts.empty()) {
        if (!tree)
            return ERROR_INVALID_PARAMETER;
        // Emptying the key itself.
        t.node->subs.clear();
        t.node->values.clear();
        return win::regSave(st, t.hive);
    }
    // The last name is split off because the entry is erased from its parent's map: for A\B\C the
    // walk ends at B and C is erased there.
    const std::string last = parts.back();
    parts.pop_back();
    win::RegNode* parent = win::regWalk(t.node, parts);
    if (!parent)
        return ERROR_FILE_NOT_FOUND;
    auto it = parent->subs.find(last);
    if (it == parent->subs.end())
        return ERROR_FILE_NOT_FOUND;
    // A plain delete refuses a key that still has sub keys; its values do not matter.
    if (!tree && !it->second->subs.empty())
        return ERROR_ACCESS_DENIED;
    parent->subs.erase(it);
    return win::regSave(st, t.hive);
}

} // namespace

LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    if (!lpSubKey || !*lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return regDelete(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return regDelete(hKey, lpSubKey, true);
}

LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime)
{
    auto& st = regState();
    std::lock_guard lock(st.mutex);
    win::RegTarget t;
    if (LSTATUS r = win::regResolveFor(st, hKey, KEY_QUERY_VALUE, t); r != ERROR_SUCCESS)
        return r;
    if (lpClass && lpcchClass) {
        if (*lpcchClass < 1)
            return ERROR_MORE_DATA;
        lpClass[0] = '\0';
    }
    if (lpcchClass)
        *lpcchClass = 0;
    // The largest lengths are counted without the final zero of a name, so a caller adds one for
    // its buffer, as RegKey::valueNames does. Data lengths are full byte counts, including the
    // zero stored with a text.
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (const auto& [name, sub] : t.node->subs)
        maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(name.size()));
    for (const auto& v : t.node->values) {
        maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(t.node->subs.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(t.node->values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

// ---- RegKey ----------------------------------------------------------------------------------

namespace win {

// A handle already held is closed first, so the object owns at most one and parent must be a
// different handle. When the call fails key_ ends up null.
LSTATUS RegKey::open(HKEY parent, std::string_view subKey, REGSAM access)
{
    close();
    return RegOpenKeyEx(parent, std::string(subKey).c_str(), 0, access, &key_);
}

// As with open, the old handle goes first and parent must not be it. The temporary string gives
// the sub key the final zero that a string_view need not have, and it lives until the call
// returns.
LSTATUS RegKey::create(HKEY parent, std::string_view subKey, REGSAM access, DWORD* disposition)
{
    close();
    return RegCreateKeyEx(parent, std::string(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                          &key_, disposition);
}

// May be called at any time and repeatedly: without a handle it succeeds, and key_ is null
// afterwards.
LSTATUS RegKey::close()
{
    if (!key_)
        return ERROR_SUCCESS;
    const LSTATUS r = RegCloseKey(key_);
    key_ = nullptr;
    return r;
}

// Asks for the size first and then reads into a buffer of that size. On failure data and type keep
// what they held.
LSTATUS RegKey::readBytes(std::string_view name, std::vector<BYTE>& data, DWORD* type) const
{
    const std::string n(name);
    DWORD t = 0, size = 0;
    LSTATUS r = RegQueryValueEx(key_, n.c_str(), nullptr, &t, nullptr, &size);
    // The value may grow between the two calls when another thread writes it: ask again.
    for (int attempt = 0; r == ERROR_SUCCESS && attempt < 8; ++attempt) {
        std::vector<BYTE> buf(size);
        // If the value grew from 4 to 10 bytes in between, this answers ERROR_MORE_DATA and sets
        // size to 10, and the next round offers 10 bytes. If it shrank, size is the smaller count
        // and the buffer is cut to it.
        r = RegQueryValueEx(key_, n.c_str(), nullptr, &t, buf.empty() ? nullptr : buf.data(), &size);
        if (r == ERROR_SUCCESS) {
            buf.resize(size);
            data = std::move(buf);
            if (type)
                *type = t;
            return ERROR_SUCCESS;
        }
        if (r == ERROR_MORE_DATA)
            r = ERROR_SUCCESS;
    }
    // Success here means that all 8 rounds found the value larger than the buffer, so
    // ERROR_MORE_DATA is answered in its place.
    return r == ERROR_SUCCESS ? ERROR_MORE_DATA : r;
}

// Accepts the two text types and answers ERROR_INVALID_DATA for others; variables in a
// REG_EXPAND_SZ text are not expanded. The result ends before the first zero, so data stored
// without a final zero works as well.
LSTATUS RegKey::readString(std::string_view name, std::string& value) const
{
    std::vector<BYTE> data;
    DWORD type = 0;
    if (LSTATUS r = readBytes(name, data, &type); r != ERROR_SUCCESS)
        return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    std::string s(data.begin(), data.end());
    if (const size_t z = s.find('\0'); z != std::string::npos)
        s.resize(z);
    value = std::move(s);
    return ERROR_SUCCESS;
}

LSTATUS RegKey::readDword(std::string_view name, DWORD& value) const
{
    std::vector<BYTE> data;
    DWORD type = 0;
    if (LSTATUS r = readBytes(name, data, &type); r != ERROR_SUCCESS)
        return r;
    // The length is checked along with the type, because any number of bytes can be stored as
    // REG_DWORD and four are read below.
    if (type != REG_DWORD || data.size() != 4)
        return ERROR_INVALID_DATA;
    value = data[0] | (DWORD(data[1]) << 8) | (DWORD(data[2]) << 16) | (DWORD(data[3]) << 24);
    return ERROR_SUCCESS;
}

LSTATUS RegKey::writeString(std::string_view name, std::string_view value, DWORD type)
{
    std::string data(value);
    // The final zero is counted in the stored size, as the platform expects of text data, and it
    // lets the value be saved in the readable sz form.
    data += '\0';
    return RegSetValueEx(key_, std::string(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size()));
}

LSTATUS RegKey::writeDword(std::string_view name, DWORD value)
{
    // Lowest byte first, the order readDword and the hive writer put together again: 258 is stored
    // as 02 01 00 00.
    const BYTE data[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return RegSetValueEx(key_, std::string(name).c_str(), 0, REG_DWORD, data, 4);
}

LSTATUS RegKey::writeBinary(std::string_view name, const void* data, size_t size)
{
    return RegSetValueEx(key_, std::string(name).c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data),
                         static_cast<DWORD>(size));
}

// With tree set, an empty name empties this key itself; without it, an empty name is refused with
// ERROR_INVALID_PARAMETER.
LSTATUS RegKey::deleteSubKey(std::string_view name, bool tree)
{
    const std::string n(name);
    return tree ? RegDeleteTree(key_, n.c_str()) : RegDeleteKey(key_, n.c_str());
}

std::vector<std::string> RegKey::subKeyNames() const
{
    std::vector<std::string> out;
    // Large enough for any sub key, since both regSplit and regParse refuse names longer than
    // REG_MAX_KEY_NAME.
    char name[REG_MAX_KEY_NAME + 1];
    for (DWORD i = 0;; ++i) {
        // Set anew in each round, because the call replaces it with the length of the name it
        // found.
        DWORD size = sizeof name;
        if (RegEnumKeyEx(key_, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.emplace_back(name, size);
    }
    return out;
}

// Value names have no fixed limit here, so the longest one is asked for first and the buffer sized
// to it plus the final zero. A key that cannot be queried gives an empty list.
std::vector<std::string> RegKey::valueNames() const
{
    std::vector<std::string> out;
    DWORD maxName = 0;
    if (RegQueryInfoKey(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, nullptr,
                        nullptr, nullptr) != ERROR_SUCCESS)
        return out;
    std::vector<char> name(maxName + 1);
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(name.size());
        if (RegEnumValue(key_, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.emplace_back(name.data(), size);
    }
    return out;
}

} // namespace win
