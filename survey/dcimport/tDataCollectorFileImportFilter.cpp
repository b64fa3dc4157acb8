/*
 * Imports data collector files: it recognises a file by its header line, asks about attributes
 * when no data dictionary is set, and imports a job in two passes. The first pass gathers the
 * coordinate system, calibration points and cancelled lines; once the coordinate system is
 * applied, the second writes the rows as one transaction. ImportFile wraps ImportJob and turns an
 * exception into a reported failure. A committed job gets an entry in dcFiles, from which its raw
 * data files are then imported. ImportFile answers 0 for imported, 1 for cancelled and 2 for
 * failed.
 */
#include "survey/dcimport/tDataCollectorFileImportFilter.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tProjCfg.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "survey/dcimport/ApplyFileCoordinateSystem.h"
#include "survey/dcimport/tDCFileScanners.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tSDRCalibrationReader.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <exception>
#include <memory>
#include <string>

namespace dc_import_filter {

constexpr unsigned kNameFirst = 50323, kDescriptionFirst = 50324, kDialogFilterFirst = 50325;
constexpr unsigned kNameSecond = 598, kDescriptionSecond = 603, kDialogFilterSecond = 604;
constexpr unsigned kFileType = 50326;
constexpr unsigned kAttributesWithoutDictionary = 1520; // %1 the files, one a line
constexpr unsigned kJobRolledBack = 50327;              // %1 the file
constexpr unsigned kRawFileImported = 50328;            // %1 the raw file
constexpr unsigned kRawFileFailed = 50329;              // %1 the raw file
constexpr unsigned kRawFileMissing = 50330;             // %1 the raw file
constexpr unsigned kJobFailed = 50333;               // %1 the file, %2 the reason
constexpr unsigned kUnknownFailure = 50334;
constexpr unsigned kCoordinatesWritten = 50337;         // %1 the file, %2 grid rows, %3 geographic rows
// With 14 files to name, the question lists the first 11 and then one "..." line.
constexpr int kMostNamedFiles = 11;

tString Formatted(unsigned id, const tString& insert) { return tString(LoadStr(id)).Replace("%1", insert); }

// The projection watcher is paused for the whole of an import, whichever way it ends.
struct PausedProjectionWatcher {
    PausedProjectionWatcher() { tProjectionModifier::PauseSubscriber(); }
    ~PausedProjectionWatcher() { tProjectionModifier::UnPauseSubscriber(); }
    // A copy would unpause the watcher a second time when it is destroyed.
    PausedProjectionWatcher(const PausedProjectionWatcher&) = delete;
    PausedProjectionWatcher& operator=(const PausedProjectionWatcher&) = delete;
};

// One line of at most 126 bytes, its line feed kept and a carriage return before it dropped, as a
// text-mode read gives it; false at the end of the file. A line whose first byte is NUL reads as
// that byte alone.
bool ReadHeaderLine(std::FILE* f, std::string& line)
{
    char buffer[128];
    // A longer line is not skipped to its end: the next call goes on with the rest of it.
    if (!std::fgets(buffer, 127, f)) return false;
    if (buffer[0] == '\0') {
        // The plain assignment below would stop at the NUL and give an empty string.
        line.assign(1, '\0');
        return true;
    }
    line = buffer;
    // "ab\r\n" becomes "ab\n"; a carriage return anywhere else stays.
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') line.erase(line.size() - 2, 1);
    return true;
}

} // namespace dc_import_filter

tDataCollectorFileImportFilter::~tDataCollectorFileImportFilter() = default;

tString tDataCollectorFileImportFilter::FilterName(unsigned)
{
    return tString(LoadStr(variant ? dc_import_filter::kNameFirst : dc_import_filter::kNameSecond));
}

tString tDataCollectorFileImportFilter::FilterDescription(unsigned)
{
    return tString(LoadStr(variant ? dc_import_filter::kDescriptionFirst : dc_import_filter::kDescriptionSecond));
}

tString tDataCollectorFileImportFilter::CommonDialogFileFilter(unsigned)
{
    return tString(LoadStr(variant ? dc_import_filter::kDialogFilterFirst : dc_import_filter::kDialogFilterSecond));
}

tString tDataCollectorFileImportFilter::GetFileType() { return tString(LoadStr(dc_import_filter::kFileType)); }

// Answers 1 for a file whose header line looks like a data collector job, and 0 for one that
// cannot be opened or is too short.
int tDataCollectorFileImportFilter::RecognizeFile(tString file)
{
    std::FILE* f = tOSFile::Open(file.GetString(), "rt");
    if (!f) return 0;
    std::string line;
    bool read = dc_import_filter::ReadHeaderLine(f, line);
    // One leading line that starts with NUL or STX is passed over; the header must then be the
    // second line.
    if (read && (line[0] == '\0' || line[0] == '\x02')) read = dc_import_filter::ReadHeaderLine(f, line);
    std::fclose(f);
    // The cast matters: isalnum is undefined for the negative values that bytes above 127 give
    // where char is signed.
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The length includes the line feed, so "00" and two letters or digits need at least 45
    // characters before it. The read flag is tested first because a failed read leaves no header
    // to judge.
    return read && line.size() >= 46 && line[0] == '0' && line[1] == '0' && alnum(line[2]) && alnum(line[3]) ? 1 : 0;
}

// With a nonzero check value, drops the files RecognizeFile rejects and keeps the others in order.
// It answers 1 even when the list ends up empty.
int tDataCollectorFileImportFilter::PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>&,
                                                 tArrayOfStrings&)
{
    if (!check) return 1;
    tArrayOfStrings kept;
    for (int k = 0; k < files.GetSize(); ++k)
        if (RecognizeFile(files[k])) kept.Add(files[k]);
    files.RemoveAll();
    for (int k = 0; k < kept.GetSize(); ++k) files.Add(kept[k]);
    return 1;
}

// Does not change the list. The answer is 0 only when the user cancels the attribute question,
// which is not asked while a data dictionary is set.
int tDataCollectorFileImportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    tString dictionary;
    tProjCfg::Get("Data Dictionary", "DDFName", dictionary);
    if (!dictionary.IsEmpty()) return 1;
    return ConfirmAttributesWithoutDictionary(files);
}

// Scans each file for attributes and, if some have them, asks whether to go on. Answers 0 for
// Cancel and 1 otherwise.
int tDataCollectorFileImportFilter::ConfirmAttributesWithoutDictionary(tArrayOfStrings& files)
{
    tArrayOfStrings names;
    for (int k = 0; k < files.GetSize(); ++k) {
        tDCFileAttributeScanner scanner;
        if (scanner.Open(files[k])) scanner.ReadAll();
        if (!scanner.attributeFound) continue;
        // Once "..." is added the size is 12, which matches neither branch, so later files add
        // nothing.
        if (names.GetSize() == dc_import_filter::kMostNamedFiles)
            names.Add(tString("..."));
        else if (names.GetSize() < dc_import_filter::kMostNamedFiles)
            names.Add(files[k]);
    }
    // No file has attributes, so there is nothing to ask.
    if (names.GetSize() == 0) return 1;
    tString joined;
    for (int k = 0; k < names.GetSize(); ++k) {
        if (k) joined += "\n";
        joined += names[k];
    }
    const tString text = dc_import_filter::Formatted(dc_import_filter::kAttributesWithoutDictionary, joined);
    return AfxMessageBox(text.GetString(), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL ? 0 : 1;
}

// ImportJob takes ownership of the new reader.
tMapSDRFileReader* tDataCollectorFileImportFilter::CreateReader(tFileImportProgress* progress, tImportReporter* reporter)
{
    return new tMapSDRFileReader(progress, reporter);
}

// ImportJob takes 0 as applied, 1 as cancelled by the user and other values as failed; the second
// pass runs only after 0.
int tDataCollectorFileImportFilter::ApplyCoordinateSystem(
    tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord, tTolvarSiteAdjustmentParameters& siteAdjustment,
    tLLH& firstGeographicPoint, tNEE& firstGridPoint, tString* firstPointName, tPointConverter** pointConverter,
    tTolvarWorldTransformer** fileTransformer, tImportReporter* reporter, tString jobName, tString producer,
    tString choiceLabel)
{
    return ApplyFileCoordinateSystem(geoParameters, systemRecord, siteAdjustment, firstGeographicPoint, firstGridPoint,
                                     firstPointName, pointConverter, fileTransformer, reporter, jobName, producer,
                                     choiceLabel);
}

// ImportJob calls this from a scope guard for a job that was not committed.
void tDataCollectorFileImportFilter::DropSourceReference(const tString& file, long id)
{
    // Only the reference the framework opened for this very file, and only in a project.
    if (id <= 0 || m_sourceFile.IsEmpty() || m_sourceFile != file || !tAccessContext::Current()) return;
    tAccessTable(ttSourceReference).Delete(id);
}


tImportResult tDataCollectorFileImportFilter::ImportFile(unsigned i, tString& file, unsigned,
                                                        tFileImportFilterOptions& options,
                                                        tFileImportProgress* progress, tImportReporter* reporter,
                                                        tSelectionSet* importSet)
{
    using namespace dc_import_filter;
    // Marks how many entries were there before, so that a failure removes only what this call
    // added.
    const std::size_t jobsBefore = dcFiles.size();
    std::string reason;
    try {
        // The records it made reach the automatic feature code run through the framework once
        // the whole import is over.
        return ImportJob(i, file, options, progress, reporter, importSet);
    } catch (const _com_error& e) {
        reason = KodrinDatabase::WriteFailureCause(e).str();
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = tString(LoadStr(kUnknownFailure)).str();
    }
    // The job's rows were rolled back while the exception left the job (its import writer), and
    // its source reference went with them; a job entered already is not one of this import.
    while (dcFiles.size() > jobsBefore) dcFiles.pop_back();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\n')) reason.pop_back();
    // Full stops, spaces and line feeds at the end of the reason are gone by now: "Disk full.\n"
    // is reported as "Disk full".
    if (reporter) {
        reporter->Error(tString(LoadStr(kJobFailed)).Replace("%1", file).Replace("%2", tString(reason.c_str())).str(),
                        -1, -1);
    }
    return 2;
}

// Runs both passes over one file and then its raw data files. The locals below carry the first
// pass's findings into the coordinate system step and the second pass.
tImportResult tDataCollectorFileImportFilter::ImportJob(unsigned i, tString& file, tFileImportFilterOptions& options,
                                                       tFileImportProgress* progress, tImportReporter* reporter,
                                                       tSelectionSet* importSet)
{
    using namespace dc_import_filter;
    PausedProjectionWatcher paused;
    // Cleared for each job, so a file that cannot be opened does not inherit the version answer of
    // the job before.
    ovAtLeast700 = 0;

    tTolvarGeoParameters geoParameters;
    tSDRRecordCodeC8 systemRecord;
    tTolvarSiteAdjustmentParameters siteAdjustment;
    tLLH firstGeographicPoint;
    tNEE firstGridPoint;
    tString firstPointName;
    tArrayOfStrings antennaSetupPointNames;
    tCalibrationPairList calibrationPoints;
    std::int32_t dictionaryChoice = 0;
    tCancelledLineSet cancelledLines;
    tString selectionSetName, producer, jobName;
    bool readOk = false;
    // Starts as failed rather than 1, so a job that stops before the coordinate system step does
    // not count as cancelled there.
    int coordinateResult = 2;
    int rawResult = 0;
    bool committed = false;
    // A job that left nothing leaves no source reference either, however its import ended.
    const long sourceId = TypeFlags(sftSource).DefaultLong();
    // A scope guard: it runs on a normal return and when an exception leaves the job, in both
    // cases after the reader declared further down is gone.
    struct SourceKept {
        std::function<void()> drop;
        ~SourceKept()
        {
            // An exception that left a destructor during unwinding would end the program.
            try {
                drop();
            } catch (...) {
                // The import's own failure is what the caller hears of.
            }
        }
    } sourceKept{[&] {
        // The flag is captured by reference, so its value at the end of the job decides, not the
        // one at this point.
        if (!committed) DropSourceReference(file, sourceId);
    }};

    {
        // The first pass writes its findings into the locals passed here. The block closes it
        // before the second pass opens the same file.
        tSDRCalibrationReader calibration(geoParameters, systemRecord, siteAdjustment, firstGeographicPoint,
                                          firstGridPoint, firstPointName, antennaSetupPointNames, calibrationPoints,
                                          reporter, dictionaryChoice, &cancelledLines);
        if (calibration.Open(file)) {
            readOk = calibration.ReadAll();
            producer = calibration.FormatTag();
            ovAtLeast700 = calibration.OVAtLeast700() ? 1 : 0;
            jobName = calibration.JobName();
            calibration.Close();
            // The value 2 records that the user cancelled; it stops the second pass and makes the
            // job answer 1.
            if (calibration.ModelSelectionCancelled()) dictionaryChoice = 2;
        }
    }
    readOk = readOk && dictionaryChoice != 2;
    if (!options.m_bProducerText) producer = tString();

    if (readOk) {
        std::unique_ptr<tMapSDRFileReader> reader(CreateReader(progress, reporter));
        tTolvarWorldTransformer* fileTransformer = nullptr;
        // A reader that cannot open the file is closed and its writer abandoned, and the job
        // answers 2 unless the user cancelled.
        if (!reader->OpenForImport(importSet, &selectionSetName, file, &antennaSetupPointNames, &calibrationPoints,
                                   &dictionaryChoice, &cancelledLines)) {
            readOk = false;
            reader->Close();
            reader->ImportWriter().Abandon();
        } else {
            // This comes before Begin because it may change the project's coordinate system, which
            // must be settled before the job's rows are written. It also fills the reader's
            // converter slot.
            coordinateResult = ApplyCoordinateSystem(geoParameters, systemRecord, siteAdjustment, firstGeographicPoint,
                                                     firstGridPoint, &firstPointName, reader->PointConverterSlot(),
                                                     &fileTransformer, reporter, jobName, producer, tString());
            if (coordinateResult != 0) {
                readOk = false;
                reader->Close();
                reader->ImportWriter().Abandon();
            } else {
                // The job's rows are one transaction from here: committed only after a whole pass.
                reader->ImportWriter().Begin();
                if (progress) progress->Titles(file.str());
                readOk = reader->ReadAll();
                reader->Close();
                tString refused;
                // A complete read is not enough: if the user pressed Cancel during the pass, the
                // rows are abandoned too.
                if (readOk && !(progress && progress->CancelPressed())) {
                    try {
                        reader->ImportWriter().Finish();
                        committed = true;
                    } catch (const _com_error& e) {
                        // The database refused the job's commit: nothing of it is in the project.
                        refused = KodrinDatabase::WriteFailureCause(e);
                    }
                } else {
                    reader->ImportWriter().Abandon();
                }
                // From here on the flag means committed, so a whole read whose commit was refused
                // still ends as 2.
                readOk = committed;
                if (committed) {
                    tDCFileStruct entry;
                    entry.fileName = file;
                    entry.sourceReferenceId = static_cast<std::int32_t>(TypeFlags(sftSource).DefaultLong());
                    for (const tRawFileStruct& raw : reader->RawFiles()) {
                        // Done for each raw file the job names, whether or not it later exists or
                        // can be imported.
                        tSourceReference::NewAssociateFileReference(entry.sourceReferenceId, raw.fileName, stDATFile);
                        entry.rawFiles.push_back(raw);
                    }
                    // The entry must be in the list before the raw files are imported, since that
                    // step works on the last entry.
                    dcFiles.push_back(entry);
                    if (reporter)
                        reporter->Info(tString(LoadStr(kCoordinatesWritten))
                                           .Replace("%1", file)
                                           .Replace("%2", tString(std::to_string(reader->ImportWriter().GridCoordinatesWritten()).c_str()))
                                           .Replace("%3", tString(std::to_string(reader->ImportWriter().GeographicCoordinatesWritten()).c_str()))
                                           .str(),
                                       -1, -1);
                    // The job is committed by now, so a raw file that fails does not undo it. Of
                    // the answers, only 1 affects the job's result.
                    rawResult = ImportReferencedRawFiles(i, file, options, progress, reporter, importSet);
                } else if (reporter && !refused.IsEmpty()) {
                    reporter->Error(tString(LoadStr(kJobFailed)).Replace("%1", file).Replace("%2", refused).str(), -1,
                                    -1);
                } else if (reporter) {
                    // Reached when the read was incomplete or the user cancelled, as neither sets
                    // a refusal text.
                    reporter->Error(Formatted(kJobRolledBack, file).str(), -1, -1);
                }
            }
        }
        // Read only after the pass, because the reader was given a pointer to this name when it
        // was opened. It is applied to a failed job as well.
        if (importSet) importSet->Name(selectionSetName);
        // The reader goes before the transformer, as its point converter was set up in the same
        // step. The transformer is this method's to delete and may still be null.
        reader.reset();
        delete fileTransformer;
    }
    if (reporter) reporter->InternalName(jobName.str());

    // Cancelling takes precedence over failure, and it also gives 1 for a committed job when the
    // user stops during its raw files.
    if ((progress && progress->CancelPressed()) || coordinateResult == 1 || rawResult == 1 || dictionaryChoice == 2)
        return 1;
    return readOk ? 0 : 2;
}

// Answers 3 when the job names no raw files, 1 when the user cancelled and 0 otherwise, even if
// files failed. With one file missing, one failing and one imported, it reports two errors and one
// success and answers 0.
int tDataCollectorFileImportFilter::ImportReferencedRawFiles(unsigned i, tString&, tFileImportFilterOptions& options,
                                                             tFileImportProgress* progress, tImportReporter* reporter,
                                                             tSelectionSet* importSet)
{
    using namespace dc_import_filter;
    if (dcFiles.empty() || dcFiles.back().rawFiles.empty()) return 3;
    // A reference, not a copy, so that linking works on the entry kept in dcFiles.
    tDCFileStruct& entry = dcFiles.back();
    std::unique_ptr<tRawDataImportFilter> raw = NewRawDataImportFilter(1, ovAtLeast700);
    tArrayOfStrings paths;
    std::vector<tImportReporter*> reporters;
    for (const tRawFileStruct& r : entry.rawFiles) {
        paths.Add(r.fileName);
        // ReadFiles expects one reporter per path, so the same one is repeated.
        reporters.push_back(reporter);
    }
    tArrayOfStrings names(paths);
    // When nothing could be read, linking and review are skipped, but the loop below still reports
    // on each file.
    if (raw->ReadFiles(paths, reporters, names)) {
        raw->LinkPointObservations(entry);
        // The answer can be ignored: after a cancelled review each ImportFile answers 1, which
        // ends the loop below.
        raw->ReviewFiles();
    }
    for (const tRawFileStruct& r : entry.rawFiles) {
        tString path = r.fileName;
        // A missing file is reported and skipped before source information is opened for it.
        if (!tOSFile::Exists(path)) {
            if (reporter) reporter->Error(Formatted(kRawFileMissing, path).str(), -1, -1);
            continue;
        }
        raw->OpenSourceInfo(path, reporter);
        tImportResult result = 2;
        try {
            result = raw->ImportFile(i, path, 0, options, progress, reporter, importSet);
        } catch (...) {
            // Source information opened for this file must be closed before the exception goes on
            // to ImportFile.
            raw->CloseSourceInfo();
            throw;
        }
        raw->CloseSourceInfo();
        if (result == 0) {
            if (reporter) reporter->Info(Formatted(kRawFileImported, path).str(), -1, -1);
        } else if (result == 1) {
            // The remaining raw files are not tried.
            return 1;
        } else if (result == 2) {
            // Any other result passes without a message.
            if (reporter) reporter->Error(Formatted(kRawFileFailed, path).str(), -1, -1);
        }
    }
    return 0;
}
