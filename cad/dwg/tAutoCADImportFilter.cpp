/*
 * Recognizes DXF files by their first bytes and imports drawings into the project. An import first
 * reads the file itself; if that does not succeed, it asks an optional outside library for a
 * converted copy and reads that in the same way. Both reads go through one helper, which makes a
 * new importer each time and either finishes or abandons it, so a failed first read leaves nothing
 * for the second to trip over. The reason text travels back through a reference and ends up in the
 * message shown to the user.
 */
#include "cad/dwg/tAutoCADImportFilter.h"

#include "cad/dwg/tAD2Importer.h"
#include "cad/shell/tCADSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Library.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ad2_import_filter {

constexpr unsigned kNotImported = 617;     // %1 the file, %2 the drawing library's reason
constexpr unsigned kImportFilterName = 619;
constexpr unsigned kImportDescription = 620;
constexpr unsigned kImportFileFilter = 621;
constexpr unsigned kBinarySentinel = 50068;
constexpr unsigned kImportFileType = 50069;

enum class ReadResult { Imported, Cancelled, Failed };

// One read of a drawing by a new importer in a transaction of its own: committed when the whole
// drawing was read, rolled back otherwise.
ReadResult ReadOnce(const tString& path, tFileImportProgress* progress, tSelectionSet* set, tString& reason)
{
    tAD2Importer importer(progress, set);
    bool ok = false;
    try {
        // Read is not called unless the toolkit started; both failures share the path below the
        // handlers.
        ok = importer.ToolkitStarted() && importer.Read(path);
        if (ok) {
            // Finish stays inside the try block because the commit can fail too, and its database
            // error must reach the handler that abandons the importer.
            importer.Finish();
            return ReadResult::Imported;
        }
    } catch (const tAD2Exception& e) {
        reason = e.Message();
        importer.Abandon();
        return ReadResult::Failed;
    } catch (const _com_error& e) {
        // The database refused a row or the commit: nothing of the drawing stays.
        const _bstr_t description = e.Description();
        // An error without a description falls back to the general text for its code, so the user
        // still gets a reason.
        reason = tString(!description ? e.ErrorMessage() : static_cast<const char*>(description));
        importer.Abandon();
        return ReadResult::Failed;
    }
    // The cancel state and the error text are taken before Abandon, so nothing done while rolling
    // back can change them.
    const bool cancelled = importer.Cancelled() || dwg::LastError() == dwg::kErrStopped;
    reason = tAD2Exchange::ToolkitErrorText();
    importer.Abandon();
    return cancelled ? ReadResult::Cancelled : ReadResult::Failed;
}

std::string DowngradeFolder()
{
    // A TMPDIR that is unset or empty gives "/tmp".
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

using DowngradeFunction = void (*)(const char*, const char*, int, int);

// The downgrade library's copy read instead of the drawing; Failed when there is no library.
ReadResult ReadDowngraded(const tString& path, tFileImportProgress* progress, tSelectionSet* set, tString& reason)
{
    HMODULE library = LoadLibrary(tOSFile::Join(tOSDirectory::Home(), "AcadDowngrade.dll").GetString());
    if (!library) library = LoadLibrary("AcadDowngrade.dll");
    // This and the other returns ahead of the read leave the reason empty. ImportFile takes Failed
    // with an empty reason to mean that there was no second read to report, and keeps the first
    // reason.
    if (!library) return ReadResult::Failed;
    auto downgrade = reinterpret_cast<DowngradeFunction>(GetProcAddress(library, "AcadDowngrade"));
    if (!downgrade) {
        FreeLibrary(library);
        return ReadResult::Failed;
    }
    std::string temporary = DowngradeFolder() + "/DWG_XXXXXX";
    // mkstemp replaces the six X characters in the string itself and creates the file, which
    // reserves the name. The library is given a path, so the descriptor is not needed further.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        FreeLibrary(library);
        return ReadResult::Failed;
    }
    ::close(fd);
    // The function returns nothing, so a conversion that went wrong shows only when the copy is
    // read below.
    downgrade(path.GetString(), temporary.c_str(), 2000, 1);
    ReadResult result = ReadResult::Failed;
    // ReadOnce handles two kinds of exception and lets others through. The catch block deletes the
    // copy and frees the library for those as well, then passes the exception on.
    try {
        result = ReadOnce(tString(temporary.c_str()), progress, set, reason);
    } catch (...) {
        ::unlink(temporary.c_str());
        FreeLibrary(library);
        throw;
    }
    ::unlink(temporary.c_str());
    FreeLibrary(library);
    return result;
}

bool WholeNumber(const std::string& line, long& value)
{
    // Blanks and tabs around the number are skipped, as group codes are often padded: "  0" gives
    // 0. "1 0" is refused for the blank inside. The value is written only on success.
    std::size_t at = 0, end = line.size();
    while (at < end && (line[at] == ' ' || line[at] == '\t')) ++at;
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    if (at == end) return false;
    std::size_t digits = at;
    if (line[digits] == '-' || line[digits] == '+') ++digits;
    // A sign alone is refused. At most nine digits are taken, so the largest number, 999999999,
    // fits a 32-bit long and strtol cannot overflow.
    if (digits == end || end - digits > 9) return false;
    for (std::size_t i = digits; i < end; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    value = std::strtol(line.substr(at, end - at).c_str(), nullptr, 10);
    return true;
}

}  // namespace ad2_import_filter

using namespace ad2_import_filter;

std::unique_ptr<tAutoCADImportFilter> tAutoCADImportFilter::Create() { return std::make_unique<tAutoCADImportFilter>(); }

// This text and the next three come from the string resources and are the same for any index.
tString tAutoCADImportFilter::FilterName(unsigned) { return tString(LoadStr(kImportFilterName)); }
tString tAutoCADImportFilter::FilterDescription(unsigned) { return tString(LoadStr(kImportDescription)); }
tString tAutoCADImportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(kImportFileFilter)); }
tString tAutoCADImportFilter::GetFileType() { return tString(LoadStr(kImportFileType)); }

int tAutoCADImportFilter::RecognizeFile(tString file)
{
    // The file only read: other programs may go on writing it.
    std::FILE* f = std::fopen(file.GetString(), "rb");
    if (!f) return 0;
    char head[512];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // After this test the first 18 bytes of the buffer are known to be filled, which the sentinel
    // comparison relies on.
    if (got < 18) return 0;
    const std::string sentinel = LoadStr(kBinarySentinel);
    const std::size_t compared = strnlen(head, 18);
    // The counted length stops at a zero byte or at 18. The sizes are compared before memcmp, so
    // it never reads beyond either text.
    if (!sentinel.empty() && sentinel.size() == compared && std::memcmp(head, sentinel.data(), compared) == 0) return 1;
    std::size_t end = 0;
    while (end < got && head[end] != '\r' && head[end] != '\n') ++end;
    // No line end among the bytes read means the first line is unfinished or too long to be a
    // group code.
    if (end == got) return 0;
    long code = -1;
    if (!WholeNumber(std::string(head, end), code)) return 0;
    // A first line of "  0" or "999" is accepted; "-5" and "1101" parse as numbers but are refused
    // here.
    return code >= 0 && code <= 1100 ? 1 : 0;
}

tImportResult tAutoCADImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                               tFileImportProgress* progress, tImportReporter*, tSelectionSet* importSet)
{
    tString reason;
    ReadResult result = ReadOnce(file, progress, importSet, reason);
    // A read the user cancelled is a read that failed: the copy is tried and the user told.
    if (result != ReadResult::Imported) {
        tString downgradedReason;
        const ReadResult downgraded = ReadDowngraded(file, progress, importSet, downgradedReason);
        // The second outcome replaces the first only if it is something other than Failed or
        // brought a reason. With no library present, the message therefore gives the reason of the
        // first read.
        if (downgraded != ReadResult::Failed || !downgradedReason.IsEmpty()) {
            result = downgraded;
            if (!downgradedReason.IsEmpty()) reason = downgradedReason;
        }
    }
    if (result == ReadResult::Imported) return kImportDone;
    AfxMessageBox(::Format(LoadStr(kNotImported), file.GetString(), reason.GetString()), MB_OK, 0);
    return kImportFailed;
}

void InstallDrawingImport()
{
    // A row a test has scripted before the subsystem was made stays as scripted.
    auto& row = tCADSeams::Current().importRow[1];
    // The factory makes a new filter at each call; a row already filled is kept.
    if (!row) row = []() -> std::unique_ptr<tFileImportFilter> { return tAutoCADImportFilter::Create(); };
}
