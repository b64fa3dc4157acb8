#include "desktop/exchange/tASCIIFormatFile.h"

#include "engine/base/tOSFile.h"
#include "engine/db/tTableQuery.h"
#include "platform/win/CodePage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

const char* const kAsciiExportCategory = "=ASCII Export Formats";
const char* const kAsciiReportCategory = "=ASCII Report Formats";
const char* const kAsciiImportCategory = "=ASCII Import Formats";
const char* const kAsciiExportFile = "asciiexp.dat";
const char* const kAsciiReportFile = "asciirpt.dat";
const char* const kAsciiImportFile = "Asciiimp.dat";

namespace asciiformatfile {

constexpr const char* kVersionC = "=Version C";
constexpr const char* kVersionD = "=Version D";

// The lines of a file as ReadASCIIFormatLine gives them: whole lines, converted from the ANSI code
// page, trailing CR, then LF, then CR runs removed, every TAB dropped. A last line without a line
// end counts; nothing after the last line end does.
bool ReadLines(const tString& path, std::vector<tString>& lines)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string clean;
        clean.reserve(line.size());
        for (char c : line)
            if (c != '\t')
                clean += c;
        lines.emplace_back(win::AnsiFileToUtf8(clean));
        start = next;
    }
    return true;
}

char TabPrefix(int tab) { return tab == 0 ? '=' : tab == 1 ? '+' : tab == 2 ? '*' : 0; }

// The tab a name line belongs to: 0 to 3, or -1 for a further section.
int TabOf(const tString& name)
{
    if (name.IsEmpty())
        return 3;
    switch (name[0]) {
    case '=': return 0;
    case '+': return 1;
    case '*': return 2;
    case '>': return -1;
    default: return 3;
    }
}

void WriteLine(std::string& out, const tString& text)
{
    out += win::Utf8ToAnsiFile(text.GetString());
    out += "\r\n";
}

// The items of one tab with their prefix, each followed by the lines of its further sections.
void WriteASCIIFormatGroup(std::string& out, const tASCIIFormatList& items, int tab)
{
    const char prefix = TabPrefix(tab);
    for (int i = 0; i < items.Count(); ++i) {
        for (const tASCIIFormatItem* section = items.GetAt(i); section; section = section->Next.get()) {
            tString name = section->Name;
            if (section == items.GetAt(i) && prefix)
                name = tString(std::string(1, prefix) + name.GetString());
            WriteLine(out, name);
            WriteLine(out, section->Description);
            WriteLine(out, section->TableName);
            WriteLine(out, section->NullText);
            WriteLine(out, section->Extension);
            WriteLine(out, section->HeaderTemplate);
            WriteLine(out, section->RecordTemplate);
            WriteLine(out, section->FooterTemplate);
        }
    }
}

void WriteASCIIFormatHeader(std::string& out, const tString& category)
{
    WriteLine(out, kVersionD);
    WriteLine(out, category);
}

} // namespace asciiformatfile

namespace asciiformatfile {

void CopyFields(tASCIIFormatItem& to, const tASCIIFormatItem& from)
{
    to.Name = from.Name;
    to.Description = from.Description;
    to.TableName = from.TableName;
    to.TableID = from.TableID;
    to.NullText = from.NullText;
    to.Extension = from.Extension;
    to.HeaderTemplate = from.HeaderTemplate;
    to.FooterTemplate = from.FooterTemplate;
    to.RecordTemplate = from.RecordTemplate;
}

// Deep copies of the sections from `from` on, made one by one: a long chain does not recurse.
std::unique_ptr<tASCIIFormatItem> CopyChain(const tASCIIFormatItem* from)
{
    std::unique_ptr<tASCIIFormatItem> head;
    std::unique_ptr<tASCIIFormatItem>* tail = &head;
    for (const tASCIIFormatItem* section = from; section; section = section->Next.get()) {
        *tail = std::make_unique<tASCIIFormatItem>();
        CopyFields(**tail, *section);
        tail = &(*tail)->Next;
    }
    return head;
}

} // namespace asciiformatfile

tASCIIFormatItem::tASCIIFormatItem(const tASCIIFormatItem& other) : Next(asciiformatfile::CopyChain(other.Next.get()))
{
    asciiformatfile::CopyFields(*this, other);
}

tASCIIFormatItem& tASCIIFormatItem::operator=(const tASCIIFormatItem& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old chain goes: the other item may be a section of it.
    std::unique_ptr<tASCIIFormatItem> chain = asciiformatfile::CopyChain(other.Next.get());
    asciiformatfile::CopyFields(*this, other);
    Next = std::move(chain);
    return *this;
}

tASCIIFormatItem::~tASCIIFormatItem()
{
    // Unlinked one by one, so that a long chain does not recurse.
    std::unique_ptr<tASCIIFormatItem> next = std::move(Next);
    while (next)
        next = std::move(next->Next);
}

void tASCIIFormatItem::AppendSection(const tASCIIFormatItem& section)
{
    tASCIIFormatItem* last = this;
    while (last->Next)
        last = last->Next.get();
    last->Next = std::make_unique<tASCIIFormatItem>(section);
}

namespace asciiformatfile {

// Appends a copy of the section after `last`, the last section of its chain; answers the new last
// section (a file of many sections is read in one pass, not walked again for each).
tASCIIFormatItem* AppendAfter(tASCIIFormatItem* last, const tASCIIFormatItem& section)
{
    last->Next = std::make_unique<tASCIIFormatItem>(section);
    while (last->Next)
        last = last->Next.get();
    return last;
}

} // namespace asciiformatfile

int tASCIIFormatItem::SectionCount() const
{
    int n = 0;
    for (const tASCIIFormatItem* s = this; s; s = s->Next.get())
        ++n;
    return n;
}

int ReadASCIIFormatFile(const tString& path, const tString& category, tASCIIFormatList& items)
{
    items.RemoveAll();
    std::vector<tString> lines;
    if (!asciiformatfile::ReadLines(path, lines) || lines.size() < 2)
        return 1;
    int perItem = 0;
    if (lines[0] == asciiformatfile::kVersionC)
        perItem = 7;
    else if (lines[0] == asciiformatfile::kVersionD)
        perItem = 8;
    else
        return 0;
    if (lines[1] != category)
        return 0;
    // Room for every item at once: the array grows by a few slots at a time.
    items.Reserve(static_cast<int>((lines.size() - 2) / perItem));
    for (std::size_t at = 2; at + perItem <= lines.size(); at += perItem) {
        tASCIIFormatItem item;
        item.Name = lines[at];
        item.Description = lines[at + 1];
        item.TableName = lines[at + 2];
        item.NullText = lines[at + 3];
        item.Extension = lines[at + 4];
        item.HeaderTemplate = lines[at + 5];
        item.RecordTemplate = lines[at + 6];
        if (perItem == 8)
            item.FooterTemplate = lines[at + 7];
        item.TableID = tTableQuery::TableIDFromCaption(item.TableName);
        items.Add(item);
    }
    return 1;
}

void SelectASCIIFormats(const tASCIIFormatList& read, int tab, tASCIIFormatList& selected)
{
    selected.Reserve(selected.Count() + read.Count());
    int current = -1;
    tASCIIFormatItem* last = nullptr;  // the last section of the current item
    for (int i = 0; i < read.Count(); ++i) {
        const tASCIIFormatItem& item = read[i];
        const int itemTab = asciiformatfile::TabOf(item.Name);
        if (itemTab < 0) {
            if (current >= 0)
                last = asciiformatfile::AppendAfter(last, item);
        } else if (itemTab == tab) {
            selected.Add(item);
            current = selected.Count() - 1;
            if (tab < 3)
                selected[current].Name = selected[current].Name.Mid(1);
            for (last = &selected[current]; last->Next; last = last->Next.get()) {
            }
        } else {
            current = -1;
        }
    }
}

int SaveASCIIFormatFile(const tString& path, const tString& category, const tASCIIFormatList& user)
{
    namespace fs = std::filesystem;
    tASCIIFormatList read;
    std::error_code error;
    const bool exists = fs::exists(path.GetString(), error);
    if (!ReadASCIIFormatFile(path, category, read) && exists)
        return 0;
    tASCIIFormatList supplied[3];
    for (int tab = 0; tab < 3; ++tab)
        SelectASCIIFormats(read, tab, supplied[tab]);

    std::string out;
    asciiformatfile::WriteASCIIFormatHeader(out, category);
    for (int tab = 0; tab < 3; ++tab)
        asciiformatfile::WriteASCIIFormatGroup(out, supplied[tab], tab);
    asciiformatfile::WriteASCIIFormatGroup(out, user, 3);

    const std::string target = path.GetString();
    const std::string part = target + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!file)
            return 0;
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.close();
        if (!file) {
            fs::remove(part, error);
            return 0;
        }
    }
    fs::rename(part, target, error);
    if (error) {
        fs::remove(part, error);
        return 0;
    }
    return 1;
}

tString ASCIIFormatFilePath(const tString& fileName)
{
    const tString project = tOSFile::ProjectFile(fileName);
    if (project != fileName) {
        const std::filesystem::path p(project.GetString());
        const tString found = tOSFile::FindNoCase(p.parent_path().string(), fileName);
        if (!found.IsEmpty())
            return found;
    }
    const tString system = tOSFile::SystemFile(fileName);
    const std::filesystem::path s(system.GetString());
    const tString found = tOSFile::FindNoCase(s.parent_path().string(), fileName);
    return found.IsEmpty() ? system : found;
}
