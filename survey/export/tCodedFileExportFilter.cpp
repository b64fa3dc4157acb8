/*
 * Drives an export of records as text and guards the target file while doing so. ExportFile opens
 * a temporary file, resets the state of the last run, and lets SelectionExport or TableExport call
 * the header, the registered processes and the trailer in that order. The processes send their
 * text back through WriteText, which remembers a failed write in writeFailed_. ExportFile then
 * closes the stream and either renames the file or removes it and reports the reason kept in
 * failure_.
 */
#include "survey/export/tCodedFileExportFilter.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstdio>
#include <map>
#include <unistd.h>

namespace coded_export {

// Texts of the progress bar and of the failure message.
constexpr unsigned kProgressTitle = 311;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kNotWritten = 61413;
constexpr unsigned kNotCreated = 61414;
constexpr unsigned kNothingToExport = 61415;
constexpr unsigned kRecordFailed = 61416;
constexpr unsigned kWriteFailed = 61417;

KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

} // namespace coded_export

tCodedFileExportFilter::tCodedFileExportFilter(tString name, tString description, tString key)
    : name_(std::move(name)), description_(std::move(description)), key_(std::move(key))
{
    int checksum = 0;
    if (tProjCfg::Get("Data Dictionary", "DDFCheckSum", checksum) && checksum != 0) dataDictionary_ = 1;
}

tCodedFileExportFilter::~tCodedFileExportFilter()
{
    // ExportFile clears stream_ after closing it, so this closes only a stream left open by an
    // export that did not run to its end.
    if (stream_) std::fclose(stream_);
}

std::function<void(tProgressBar&)>& tCodedFileExportFilter::ProgressWatch()
{
    // One function shared by all filters. While it is empty it tests false, and the export loops
    // skip it.
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

// Registration order is the order in which TableExport writes the tables. Two processes for one
// table both run there, whereas SelectionExport uses only the later one.
void tCodedFileExportFilter::AddProcess(long tableID, Process process) { processes_.push_back({tableID, process}); }

int tCodedFileExportFilter::WriteText(const tString& text)
{
    if (!stream_) return 0;
    // Text mode on the original system: each line feed reaches the disk as CR LF.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.GetLength()) + 8);
    // "A,1\n" goes out as the five bytes "A,1\r\n". Texts must carry a bare "\n", because a "\r\n"
    // would become "\r\r\n".
    for (char c : text.str()) {
        if (c == '\n') out += '\r';
        out += c;
    }
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stream_) != out.size()) writeFailed_ = true;
    // The flag stays set until the next ExportFile, so after one failed write each later call
    // answers 0 as well, even if its own bytes went through.
    return writeFailed_ ? 0 : 1;
}

void tCodedFileExportFilter::Report(const tString& file, const tString& reason) const
{
    std::string text = LoadStr(coded_export::kNotWritten);
    const std::size_t at = text.find("%s");
    // The name is put in by plain replacement, not by a format call, so percent signs in a file
    // name do no harm.
    if (at != std::string::npos) text.replace(at, 2, file.str());
    text += "\n";
    text += reason.str();
    AfxMessageBox(text.c_str(), MB_OK);
}

int tCodedFileExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    using namespace coded_export;
    const std::string target = fileName.str();
    std::string temporary = target + ".XXXXXX";
    const int fd = target.empty() ? -1 : ::mkstemp(temporary.data());
    if (fd < 0 || !(stream_ = ::fdopen(fd, "wb"))) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        Report(fileName, LoadStr(kNotCreated));
        return 0;
    }
    outputFile_ = fileName;
    writeFailed_ = false;
    failure_ = tString();
    ResetExportState();

    // Null options mean an export of whole tables.
    int result = options && options->m_nSelectedOnly ? SelectionExport() : TableExport();
    // The stream must be closed before the rename, since buffered text may reach the disk, or fail
    // to, only now. Clearing stream_ keeps the destructor from closing it a second time.
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (result && (writeFailed_ || !closed)) {
        result = 0;
        failure_ = LoadStr(kWriteFailed);
    }
    if (result && std::rename(temporary.c_str(), target.c_str()) != 0) {
        result = 0;
        failure_ = LoadStr(kNotCreated);
    }
    if (!result) {
        ::unlink(temporary.c_str());
        // A process may answer 0 without calling SetFailure; the user then gets the general text
        // for a failed record.
        Report(fileName, failure_.IsEmpty() ? tString(LoadStr(kRecordFailed)) : failure_);
    }
    return result;
}

int tCodedFileExportFilter::SelectionExport()
{
    using namespace coded_export;
    KodrinClient* client = Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (processes_.empty() || !query) {
        failure_ = LoadStr(kNothingToExport);
        return 0;
    }
    // The process of each table; a later registration for a table wins.
    std::map<long, Process> table;
    for (const tProcessInfo& p : processes_) table[p.tableID] = p.process;

    if (!WriteHeader()) return 0;
    tSelectionSet* selection = client->TheSelectionSet();
    const int count = selection ? selection->GetSize() : 0;
    tProgressBar progress(LoadStr(kProgressTitle), count, tDuration(-1.0), 1, LoadStr(kProgressText));
    progress.ShowProgress();
    int result = 1;
    for (int i = 0; i < count && result; ++i) {
        const tRecordHandle handle = selection->GetAt(i);
        // The handle's viewID is matched against the registered tableID. Records without a process
        // are passed over but still move the progress on.
        const auto found = table.find(handle.viewID);
        if (found != table.end()) {
            // A record that cannot be fetched leaves result at 1, so the export goes on with the
            // next one.
            if (tSurveyPacket* packet = query->RecordData(handle)) result = found->second(this, packet);
        }
        progress.CountComplete(i + 1);
        if (auto& watch = ProgressWatch()) watch(progress);
    }
    if (result) result = WriteTrailer();
    progress.KillProgress();
    return result;
}

int tCodedFileExportFilter::TableExport()
{
    using namespace coded_export;
    KodrinClient* client = Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    long total = 0;
    // Without a query the total stays 0 and the export ends as having nothing to export, before
    // the header is written. Tables of 120 and 0 records give 120 and go ahead.
    for (const tProcessInfo& p : processes_) total += query ? query->RecordCount(p.tableID) : 0;
    if (total <= 0) {
        failure_ = LoadStr(kNothingToExport);
        return 0;
    }
    if (!WriteHeader()) return 0;
    tProgressBar progress(LoadStr(kProgressTitle), total, tDuration(-1.0), 1, LoadStr(kProgressText));
    progress.ShowProgress();
    int result = 1;
    long done = 0;
    for (std::size_t i = 0; i < processes_.size() && result && !progress.CancelPressed(); ++i) {
        tPacketRS rs(static_cast<int>(processes_[i].tableID));
        rs.OpenTable(3);
        rs.MoveFirst();
        while (result && !rs.IsEOF() && !progress.CancelPressed()) {
            result = processes_[i].process(this, rs.RowPacket());
            rs.MoveNext();
            progress.CountComplete(++done);
            if (auto& watch = ProgressWatch()) watch(progress);
        }
        rs.Close();
    }
    // A cancelled export ends with the trailer and keeps the records written so far.
    if (result) result = WriteTrailer();
    progress.KillProgress();
    return result;
}

double tCodedFileExportFilter::Orientated(int fieldType, double value)
{
    // The value 1e308 marks a missing coordinate here and must pass unchanged, not be turned like
    // a real one.
    if ((fieldType != 69 && fieldType != 70) || value == 1e308) return value;
    const tTolvarWorldCoord coord(-3L);
    const tTolvarWorldTransformer* transformer = coord.Transformer();
    if (!transformer) return value;
    // OrientateNEE works on a whole coordinate, so the value is put on its own axis with 0 on the
    // other and the same axis is read back.
    tNEE nee = fieldType == 70 ? tNEE(value, 0, 1e308) : tNEE(0, value, 1e308);
    tTolvarWorldTransformer::OrientateNEE(transformer->GeoParameters(), nee);
    return fieldType == 70 ? nee.North() : nee.East();
}
