/*
 * Takes raw GPS files through reading, review, writing into the open project and filing.
 * PrepareFiles covers the first two and leaves its outcome in the prepared groups and the review
 * state; ImportFile then handles one file at a time, finding its group by path and writing it
 * through tDATDBWriter. Files the writer found nothing marked in are remembered, and the filing
 * methods skip them, so filing has to follow the import. The receiver filter reuses all of this
 * and differs in downloading its files and picking the .DAT ones out of them.
 */
#include "survey/rawgps/tDATFileImportFilter.h"

#include "framework/app/tDravel.h"
#include "framework/plan/tFileImport.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/AccessStatement.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"
#include "survey/rawgps/tDATDBWriter.h"
#include "survey/rawgps/tDATFileReader.h"
#include "survey/rawgps/tRawGPSSeams.h"

#include <new>

namespace dat_import_filter {

// Ids for LoadStr. Where a text carries %1 or %2, Formatted below fills them in.
constexpr unsigned kFilterName = 606, kFilterDescription = 607, kFileDialogFilter = 608, kFileType = 50308;
constexpr unsigned kImporting = 50309;      // %1 the file
constexpr unsigned kNothingMarked = 50310;  // %1 the file
constexpr unsigned kReading = 50311;
constexpr unsigned kNothingReadable = 50313;
constexpr unsigned kRolledBack = 50321;     // %1 the file, %2 the reason

tString Formatted(unsigned id, const tString& first, const tString& second = tString())
{
    return tString(LoadStr(id)).Replace("%1", first).Replace("%2", second);
}

// The companion of a file with another extension, whatever the letter case of its name; empty
// when there is none.
tString Companion(const tString& path, const tString& extension)
{
    // The exact name is tried first and the folder is searched without regard to case only when
    // that fails. For "S1.dat" and "eph" a file "S1.EPH" is therefore found even where file names
    // are case sensitive. A path without a folder is searched for in the current directory.
    tString companion = path;
    tOSFile::NewExtension(companion, extension);
    if (tOSFile::Exists(companion)) return companion;
    tString folder, name;
    tOSFile::Split(companion, folder, name);
    return tOSFile::FindNoCase(folder.IsEmpty() ? tString(".") : folder, name);
}

// One row of the antenna set-up query, with the fields in the order of its SELECT list. A null
// number is held as 1e308 and a null type or method as -1.
struct tStoredSetup {
    double start, stop;
    long type;
    double height;
    long method;
};

} // namespace dat_import_filter

tDATFileImportFilter::tDATFileImportFilter(int pointMatchMode, int reserved)
    : pointMatchMode(pointMatchMode), reserved(reserved)
{
}

tDATFileImportFilter::~tDATFileImportFilter() { FreeGroups(); }

// The vector holds plain pointers, so each group has to be deleted before the vector goes.
// Deleting a null group of an unreadable file does nothing. Pointers obtained earlier through
// Groups() are invalid afterwards.
void tDATFileImportFilter::FreeGroups()
{
    if (!groups) return;
    for (tGroupStruct& entry : *groups) delete entry.group;
    groups.reset();
}

tString tDATFileImportFilter::FilterName(unsigned) { return tString(LoadStr(dat_import_filter::kFilterName)); }
tString tDATFileImportFilter::FilterDescription(unsigned)
{
    return tString(LoadStr(dat_import_filter::kFilterDescription));
}
tString tDATFileImportFilter::CommonDialogFileFilter(unsigned)
{
    return tString(LoadStr(dat_import_filter::kFileDialogFilter));
}
tString tDATFileImportFilter::GetFileType() { return tString(LoadStr(dat_import_filter::kFileType)); }

// Reads every path into a fresh list and returns 1 when at least one file could be read. The
// reporters and names lists may be shorter than the paths: a missing reporter becomes null and a
// missing name is replaced by the path.
int tDATFileImportFilter::ReadFiles(tArrayOfStrings& paths, std::vector<tImportReporter*>& reporters,
                                    tArrayOfStrings& names)
{
    using namespace dat_import_filter;
    // A new import: what an earlier one left unfiled no longer counts.
    notImported.RemoveAll();
    Kodrin::StatusBarMessage(tString(LoadStr(kReading)));
    FreeGroups();
    groups = std::make_unique<std::vector<tGroupStruct>>();
    tDATFileReader reader;
    bool any = false;
    for (int i = 0; i < paths.GetSize(); ++i) {
        tImportReporter* reporter = static_cast<std::size_t>(i) < reporters.size() ? reporters[i] : nullptr;
        Cdgroupobj* group = reader.Read(paths[i], reporter);
        // An unreadable file gets an entry too, with a null group. This keeps entry i in step with
        // path i, which ApplyStoredAntennaSetups relies on, and lets ImportFile see that the file
        // has already been tried.
        groups->push_back({paths[i], i < names.GetSize() ? names[i] : paths[i], group, true});
        any = any || group;
    }
    Kodrin::ResetStatusBarMessage();
    return any ? 1 : 0;
}

void tDATFileImportFilter::LinkPointObservations(tDCFileStruct& entry) { ApplyStoredAntennaSetups(entry.rawFiles); }

// Copies type, height and method from the stored set-ups into the prepared occupations by matching
// times. It needs the groups from ReadFiles and an open project, and has to run before ImportFile
// for the values to reach the writer. Files and raw file records are paired by index, and the
// longer list's surplus is ignored.
void tDATFileImportFilter::ApplyStoredAntennaSetups(const CValueDynamicArray<tRawFileStruct>& rawFiles)
{
    using namespace dat_import_filter;
    if (!groups || !tAccessContext::Current()) return;
    for (std::size_t i = 0; i < groups->size() && i < rawFiles.size(); ++i) {
        Cdgroupobj* group = (*groups)[i].group;
        const long firstObservationId = rawFiles[i].pointObsId;
        // An id of 0 means there is no first observation to start the query from, so the group
        // keeps the antenna data read from its file.
        if (!group || firstObservationId == 0) continue;
        // The set-ups of the unpaired point observations from the first one on.
        ado::RecordsetPtr rs = RunAccessStatement(
            "SELECT [Antenna Setup].StartTime, [Antenna Setup].StopTime, [Antenna Setup].[Antenna Type], "
            "[Antenna Setup].[Antenna Height], [Antenna Setup].AntennaMethodID FROM ([Point Obs] LEFT JOIN "
            "[Point Obs Pair] ON [Point Obs].PointObservationID = [Point Obs Pair].PtObsID1) INNER JOIN "
            "[Antenna Setup] ON [Point Obs].[AntennaSetup ID] = [Antenna Setup].AntennaSetupID WHERE "
            "((([Point Obs].PointObservationID)>=?) AND (([Point Obs Pair].PtObsID1) Is Null)) ORDER BY "
            "[Antenna Setup].AntennaSetupID",
            {_variant_t(static_cast<long>(firstObservationId))});
        std::vector<tStoredSetup> rows;
        // A null stop time becomes 1e308, so a set-up without one counts as still running in the
        // comparison below.
        const auto real = [&](long column) {
            _variant_t v = rs->GetField(column).Value();
            return v.vt == VT_NULL || v.vt == VT_EMPTY ? 1e308 : static_cast<double>(v);
        };
        const auto integer = [&](long column) {
            _variant_t v = rs->GetField(column).Value();
            return v.vt == VT_NULL || v.vt == VT_EMPTY ? -1L : static_cast<long>(v);
        };
        for (; !rs->EndOfFile(); rs->MoveNext()) rows.push_back({real(0), real(1), integer(2), real(3), integer(4)});
        // The rows and the occupations are walked side by side. The row index carries on across
        // surveys and never goes back, so each stored set-up is used for at most one occupation,
        // and both sequences are expected in time order.
        std::size_t row = 0;
        bool ended = rows.empty();
        for (auto& survey : group->surveys) {
            if (!survey || ended) continue;
            for (auto& occupation : survey->occupations) {
                if (!occupation || ended) continue;
                a_antsetup_t* setup = occupation->GetAntInfo()->GetSetupData();
                // The set-up's own times are still in the raw data's seconds, unlike the segment
                // times the reader has converted. They are converted into locals only, so the
                // group keeps its raw values.
                const double start = RawGPSSeconds(setup->start), stop = RawGPSSeconds(setup->stop);
                while (!ended) {
                    const tStoredSetup& r = rows[row];
                    // The row begins at or after the end of this occupation, or the segment is of
                    // type 5. The occupation keeps its own antenna data and the row stays current
                    // for the next one.
                    if (r.start >= stop || occupation->GetSegData()->segmentType == 5) break;
                    // The two spans overlap. For an occupation from 100 to 200, a row from 50 to
                    // 90 is passed over because 100 is not before 90, and the next row from 110 to
                    // 190 is taken, since 110 is before 200 and 100 before 190.
                    if (start < r.stop) {
                        setup->antennaType = static_cast<int>(r.type);
                        setup->antennaHeight = r.height;
                        occupation->GetAntInfo()->GetMethodData()->method = static_cast<int>(r.method);
                        ended = ++row >= rows.size();
                        break;
                    }
                    // The row ended before this occupation began, so it is dropped and the next
                    // row is tried against the same occupation.
                    ended = ++row >= rows.size();
                }
            }
        }
    }
}

// Without a review hook the files count as accepted. The hook receives the groups themselves when
// there are any and an empty list otherwise. The state set here is what ImportFile checks to
// refuse files after a cancelled review.
int tDATFileImportFilter::ReviewFiles()
{
    const tRawGPSSeams& seams = tRawGPSSeams::Get();
    std::vector<tGroupStruct> none;
    const int accepted = seams.reviewFiles ? seams.reviewFiles(groups ? *groups : none, pointMatchMode) : 1;
    reviewState = accepted ? 0 : 1;
    return accepted ? 1 : 0;
}

int tDATFileImportFilter::PrepareFiles(tArrayOfStrings& files, int, std::vector<tImportReporter*>& reporters,
                                       tArrayOfStrings& displayNames)
{
    notImported.RemoveAll();
    if (ReadFiles(files, reporters, displayNames) == 1) return ReviewFiles();
    AfxMessageBox(LoadStr(dat_import_filter::kNothingReadable), MB_OK | MB_ICONWARNING);
    // State 2 does not stop ImportFile by itself. Each prepared entry has a null group, so the
    // import of such a file returns 2 without reading it again.
    reviewState = 2;
    return 0;
}

tImportResult tDATFileImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                               tFileImportProgress* progress, tImportReporter* reporter,
                                               tSelectionSet* importSet)
{
    using namespace dat_import_filter;
    // A cancelled review applies to all files of the import, so each of them reports cancelled
    // before anything is read or written.
    if (reviewState == 1) return 1;
    Cdgroupobj* group = nullptr;
    // Holds the group only when this method reads the file itself. Prepared groups stay with the
    // filter, and putting one in here would delete it twice.
    std::unique_ptr<Cdgroupobj> own;
    bool found = false;
    if (groups)
        for (const tGroupStruct& entry : *groups)
            if (entry.fileName == file) {
                found = true;
                group = entry.group;
                break;
            }
    // A file that was not prepared is read now, without a review. The test is on the entry and not
    // on its group, so a prepared file that proved unreadable is not read and reported a second
    // time.
    if (!found) {
        tDATFileReader reader;
        own.reset(reader.Read(file, reporter));
        group = own.get();
    }
    if (!group) return 2;
    // A project whose plane has no origin takes the first antenna position as its origin.
    if (!tDATDBWriter::CheckPlaneInitialisation(group)) return kImportStop;
    // Failure is assumed until the writer returns, so an exception leaves the result at 2.
    tImportResult result = 2;
    std::string reason;
    try {
        tDATDBWriter writer(progress, reporter, importSet, pointMatchMode, reserved, file, this);
        Kodrin::StatusBarMessage(Formatted(kImporting, file));
        if (writer.Write(group)) {
            result = 0;
        } else {
            // Remembering the path keeps the file out of the raw data folder: FileOne compares
            // against this list, so the path must be passed there in the same form.
            notImported.Add(file);
            if (reporter) reporter->Warning(Formatted(kNothingMarked, file).str(), -1, -1);
            result = 3;
        }
    } catch (const _com_error& e) {
        reason = e.ErrorMessage();
    } catch (const std::exception& e) {
        reason = e.what();
    }
    Kodrin::ResetStatusBarMessage();
    // Reported after the try block, when the writer has already been destroyed. The result is 2
    // here even if there is no reporter to tell.
    if (!reason.empty() && reporter) reporter->Error(Formatted(kRolledBack, file, tString(reason)).str(), -1, -1);
    return result;
}

bool tDATFileImportFilter::IsNotImported(const tString& file) const
{
    for (int k = 0; k < notImported.GetSize(); ++k)
        if (notImported[k] == file) return true;
    return false;
}

void tDATFileImportFilter::MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter)
{
    std::string rawFolder;
    if (!FullRawDataDirectory(rawFolder, reporter)) return;
    const std::string checkin = tOSFile::MakeAbsolute(tOSDirectory::CurrentProjectSubDir("Checkin")).str();
    for (int k = 0; k < files.GetSize(); ++k) FileOne(files[k], rawFolder, checkin, reporter);
}

void tDATFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    // Checked before the raw data folder is looked up, so a file that will not be filed causes no
    // folder lookup or report.
    if (IsNotImported(file)) return;
    std::string rawFolder;
    if (!FullRawDataDirectory(rawFolder, reporter)) return;
    const std::string checkin = tOSFile::MakeAbsolute(tOSDirectory::CurrentProjectSubDir("Checkin")).str();
    FileOne(file, rawFolder, checkin, reporter);
}

void tDATFileImportFilter::FileOne(tString& file, const std::string& rawFolder, const std::string& checkinFolder,
                                   tImportReporter* reporter)
{
    if (IsNotImported(file)) return;
    // Copied because the filing below takes the path by reference and may change it, while the
    // companions are looked for beside the original file.
    const tString original = file;
    // The framework's filing of the file, which also moves the file's source reference along.
    tFileImportFilter::MoveCopyImportedFile(file, reporter);
    for (const char* extension : {"eph", "ion", "mes", "job"}) {
        const tString companion = dat_import_filter::Companion(original, extension);
        if (!companion.IsEmpty()) DoMoveCopy(rawFolder, checkinFolder, companion.str(), companion.str(), reporter);
    }
}

// ---- the receiver filter

tFileImportFilter* tDATFromReceiverImportFilter::Create() { return new (std::nothrow) tDATFromReceiverImportFilter; }

int tDATFromReceiverImportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    tDravel dravel;
    return dravel.Download(1, files);
}

int tDATFromReceiverImportFilter::PrepareFiles(tArrayOfStrings& files, int flag,
                                               std::vector<tImportReporter*>& reporters, tArrayOfStrings& displayNames)
{
    // Three lists are rebuilt together so that index i still means the same file in each. With
    // "a.dat", "a.eph" and "b.DAT", the first and third remain along with their reporters and
    // names.
    tArrayOfStrings kept, keptNames;
    std::vector<tImportReporter*> keptReporters;
    for (int i = 0; i < files.GetSize(); ++i) {
        if (CaseInsensitiveCompare(tOSFile::GetExt(files[i]), tString(".DAT")) != 0) continue;
        kept.Add(files[i]);
        keptReporters.push_back(static_cast<std::size_t>(i) < reporters.size() ? reporters[i] : nullptr);
        keptNames.Add(i < displayNames.GetSize() ? displayNames[i] : files[i]);
    }
    // When no file has the extension, the lists go on unchanged and the base class tries to read
    // them as they are.
    if (kept.GetSize() > 0) {
        files = kept;
        reporters = keptReporters;
        displayNames = keptNames;
    }
    return tDATFileImportFilter::PrepareFiles(files, flag, reporters, displayNames);
}
