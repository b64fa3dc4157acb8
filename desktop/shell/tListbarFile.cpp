// The list bar file "ProjBar.csv": one header line, then one item a line in the ANSI code page.
#include "desktop/shell/tListbarView.h"

#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Registry.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kProjBarHeader = "Group,Caption,Icon,CommandID,CommandStr,Parameters";
constexpr size_t kProjBarLine = 10239;  // characters of one line as read
constexpr int kProjBarField = 1023;     // characters of a text field

std::string projbarQuoted(const CString& value)
{
    std::string out = "\"";
    for (const char* p = value.GetString(); *p; ++p) {
        if (*p == '"') out += '"';
        out += *p;
    }
    out += '"';
    return out;
}

} // namespace

namespace listbarfile {

const char* SkipSpaces(const char* p)
{
    if (!p) return nullptr;
    while (*p == ' ') ++p;
    return p;
}

const char* SkipComma(const char* p)
{
    p = SkipSpaces(p);
    if (!p || *p != ',') return nullptr;
    return SkipSpaces(p + 1);
}

const char* ReadTextField(const char* p, tString& value)
{
    p = SkipSpaces(p);
    if (!p) return nullptr;
    std::string text;
    if (*p == '"') {
        ++p;
        for (;;) {
            if (*p == '\0') return nullptr;  // the line ends before the closing quote
            if (*p == '"') {
                if (p[1] != '"') {
                    ++p;
                    break;
                }
                ++p;
            }
            text += *p++;
        }
    } else {
        // Runs to a space or tab, or to the end of the line (the line feed included).
        while (*p && *p != ' ' && *p != '\t') text += *p++;
    }
    // A longer field keeps its first characters.
    if (text.size() > static_cast<size_t>(kProjBarField)) text.resize(kProjBarField);
    value = tString(text.c_str());
    return p;
}

const char* ReadNumberField(const char* p, int& value)
{
    p = SkipSpaces(p);
    if (!p) return nullptr;
    long long number = 0;
    int digits = 0;
    while (digits < 10 && *p >= '0' && *p <= '9') {
        number = number * 10 + (*p++ - '0');
        ++digits;
    }
    // Ten digits can exceed an int: such a line is malformed rather than read as another number.
    if (number > INT_MAX) return nullptr;
    value = static_cast<int>(number);
    return p;
}

bool ParseLine(const char* line, tListItemDescr& d)
{
    const char* p = ReadTextField(line, d.Group);
    p = ReadTextField(SkipComma(p), d.Caption);
    p = ReadNumberField(SkipComma(p), d.Icon);
    p = ReadNumberField(SkipComma(p), d.CommandID);
    p = ReadTextField(SkipComma(p), d.CommandStr);
    p = ReadTextField(SkipComma(p), d.Parameters);
    return p != nullptr;
}

std::string FormatLine(const tListItemDescr& d)
{
    return projbarQuoted(d.Group) + "," + projbarQuoted(d.Caption) + "," + std::to_string(d.Icon) + "," +
           std::to_string(d.CommandID) + "," + projbarQuoted(d.CommandStr) + "," + projbarQuoted(d.Parameters) +
           "\n";
}

} // namespace listbarfile

// The user's own list bar lives in the user's settings folder; the program's folder holds only
// the one shipped with it, read until the user has a list of their own. Nothing is written
// beside the program.
tString tListbarView::ItemFilePath()
{
    return tOSFile::Join(tString(win::RegistryStore::folder().c_str()), "ProjBar.csv");
}

tString tListbarView::ShippedItemFilePath() { return tOSFile::Join(tOSDirectory::Home(), "ProjBar.csv"); }

void tListbarView::ReadItemFile()
{
    FILE* in = tOSFile::Open(ItemFilePath(), "rb");
    if (!in) in = tOSFile::Open(ShippedItemFilePath(), "rb");
    if (!in) return;
    std::string bytes;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return;  // an unreadable file counts as missing
    // Text mode: CR LF becomes one line feed.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    text = win::AnsiFileToUtf8(text);
    size_t pos = 0;
    auto nextLine = [&text, &pos]() {
        if (pos >= text.size()) return std::string();
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - pos > kProjBarLine) end = pos + kProjBarLine;
        std::string line = text.substr(pos, end - pos);
        pos = end;
        return line;
    };
    nextLine();  // the header
    for (;;) {
        const std::string line = nextLine();
        if (line.empty()) break;
        tListItemDescr d;
        if (!listbarfile::ParseLine(line.c_str(), d)) break;
        AddItem(d);
    }
}

bool tListbarView::WriteItemFile() const
{
    std::string text = std::string(kProjBarHeader) + "\n";
    for (const tListItemDescr& d : items_)
        if (d.Icon != 0) text += listbarfile::FormatLine(d);
    // Text mode on disk: every line feed is written as CR LF.
    std::string bytes;
    for (char c : win::Utf8ToAnsiFile(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    std::error_code made;
    std::filesystem::create_directories(win::RegistryStore::folder(), made);
    return win::replaceFileContents(ItemFilePath().GetString(), bytes, 0644, false).ok;
}
