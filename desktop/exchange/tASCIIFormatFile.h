#pragma once
// The user-editable ASCII format definitions of the text export, the database reports and the text
// import, and the three files that hold them ("asciiexp.dat", "asciirpt.dat", "Asciiimp.dat").
//
// A file is text in the ANSI code page (1252): a version line ("=Version D" written, "=Version C"
// also read), a category line, then the items, one field per line: prefixed name, description,
// table name, null text, extension, header, record and (version D only) footer template. The first
// character of the name line gives the tab: "=" 0, "+" 1, "*" 2, ">" a further section of the item
// before it, anything else (or an empty line) 3, the user's own definitions. Templates are held on
// one line with backslash-n for each line break.
#include "engine/base/tDynamicArray.h"
#include "engine/base/tString.h"

#include <memory>

extern const char* const kAsciiExportCategory;  // "=ASCII Export Formats"
extern const char* const kAsciiReportCategory;  // "=ASCII Report Formats"
extern const char* const kAsciiImportCategory;  // "=ASCII Import Formats"
extern const char* const kAsciiExportFile;      // "asciiexp.dat"
extern const char* const kAsciiReportFile;      // "asciirpt.dat"
extern const char* const kAsciiImportFile;      // "Asciiimp.dat"

// Message shown when a filter's user formats could not be written back (%1 the file).
constexpr unsigned kAsciiFormatsNotSaved = 1618;

// One definition; it owns the chain of its further sections (copies are deep).
struct tASCIIFormatItem {
    tString Name;
    tString Description;
    tString TableName;
    long TableID = 0;
    tString NullText;
    tString Extension;
    tString HeaderTemplate;
    tString FooterTemplate;
    tString RecordTemplate;
    std::unique_ptr<tASCIIFormatItem> Next;

    tASCIIFormatItem() = default;
    tASCIIFormatItem(const tASCIIFormatItem& other);
    tASCIIFormatItem& operator=(const tASCIIFormatItem& other);
    ~tASCIIFormatItem();

    // Puts a deep copy of the item at the end of the chain.
    void AppendSection(const tASCIIFormatItem& section);
    // The number of sections, this one included.
    int SectionCount() const;
};

using tASCIIFormatList = tDynamicArray<tASCIIFormatItem>;

// Reads every item of the file in file order, prefixes and ">" sections as they stand. 0 when the
// version line is not an accepted one or the category differs (case counts); otherwise 1, also
// when the file is missing or shorter than two lines (the list then stays empty). Lines of any
// length are read whole; CR and LF ends are removed and every TAB is dropped. An item cut short by
// the end of the file is dropped. TableID is resolved through the open project's captions and
// table names.
int ReadASCIIFormatFile(const tString& path, const tString& category, tASCIIFormatList& items);

// Appends the definitions of one tab (0 to 3) out of what ReadASCIIFormatFile gave, in file order,
// with their ">" sections chained and, for tabs 0 to 2, the prefix removed.
void SelectASCIIFormats(const tASCIIFormatList& read, int tab, tASCIIFormatList& selected);

// Rewrites the file with its supplied definitions (tabs 0 to 2) as they were and the given list as
// the user's definitions, through a temporary file renamed into place. 1 when written. 0 when the
// file could not be written, or when the file exists but is not a format file of this category
// (it is then left as it is, so that nothing the user cannot read back is overwritten).
int SaveASCIIFormatFile(const tString& path, const tString& category, const tASCIIFormatList& user);

// The file of that name in the open project's folder when there is one, else in the system folder;
// the name is matched without regard to letter case.
tString ASCIIFormatFilePath(const tString& fileName);
