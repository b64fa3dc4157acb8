// The text import: comma-separated and column files read through an import format into a
// project. The first byte chooses the format: below 0x80 one of the supplied definitions
// (Asciiimp.dat) and the rest is the file; from 0x80 on a format of the input's own, three lines
// (the table's caption or name, the record template, the header template) before the file.
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"
#include "fuzz/FuzzProject.h"

#include <cstdio>
#include <string>

namespace fuzz_text_import {

// The next line of the text from `at` on, without its line end; `at` moves past it.
std::string Line(const std::string& text, std::size_t& at)
{
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace fuzz_text_import

SUITE_FUZZ_TARGET(text_import)
{
    using namespace fuzz_text_import;
    if (size == 0) return 0;
    const suite_fuzz::ImportProject::Run project;
    static const bool planeKept = [] {
        // An import into a project without a plane origin asks the user; the fuzzer keeps the plane.
        tTextFileImportFilter::PlaneInitialisation() = [](tLLH&, const tNEE&, const tString&) { return 1; };
        return true;
    }();
    (void)planeKept;
    static const tASCIIFormatList supplied = [] {
        tASCIIFormatList read, all;
        ReadASCIIFormatFile(tString(SUITE_FUZZ_RESOURCES "/brannock/System/Asciiimp.dat"), tString(kAsciiImportCategory), read);
        for (int tab = 0; tab < 3; ++tab) SelectASCIIFormats(read, tab, all);
        if (all.Count() == 0) __builtin_trap();
        return all;
    }();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t at = 0;
    tASCIIFormatList formats;
    unsigned format = 0;
    if (data[0] < 0x80) {
        formats = supplied;
        format = data[0] % static_cast<unsigned>(formats.Count());
    } else {
        tASCIIFormatItem item;
        item.Name = "Fuzzed";
        item.TableName = Line(text, at).c_str();
        item.TableID = tTableQuery::TableIDFromCaption(item.TableName);
        item.RecordTemplate = Line(text, at).c_str();
        item.HeaderTemplate = Line(text, at).c_str();
        item.Extension = "txt";
        formats.Add(item);
    }

    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/import" + std::to_string(++run) + ".txt";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (at < text.size()) std::fwrite(text.data() + at, 1, text.size() - at, f);
        std::fclose(f);
    }
    tTextFileImportFilter importer(3, &formats);
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tString file(path.c_str());
    const tImportResult result = importer.ImportFile(format, file, 0, options, nullptr, &reporter, &made);
    if (result != kTextImportDone && result != kTextImportCancelled && result != kTextImportFailed) __builtin_trap();
    (void)reporter.Text();
    // The database errors of the run are logged for the user; the next run starts with none.
    DatabaseErrorLog::Instance().Clear();
    return 0;
}
