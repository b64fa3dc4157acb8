/*
 * Imports RINEX observations by converting each into a raw data file and passing that to an inner
 * raw data filter. PrepareFiles sorts the chosen files, has missing navigation files matched, runs
 * the conversion library and keeps the successes in parallel lists; ImportFile and
 * MoveCopyImportedFile then look a file up there, so PrepareFiles has to run first. For the length
 * of the import the project's antenna group is switched, and it is put back after the last file,
 * on failure or at destruction. Converted files wait in "Checkin" and are deleted again when their
 * import fails or is cancelled.
 */
#include "survey/rawgps/tRINEXFileImportFilter.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Library.h"
#include "platform/win/WinBase.h"
#include "survey/rawgps/tDATFileImportFilter.h"
#include "survey/rawgps/tRawGPSSeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cctype>
#include <new>

namespace rinex_import {

constexpr unsigned kWorking = 1011, kFileType = 50141;
constexpr unsigned kNoObservation = 59156, kFilesA = 59167, kFilesB = 59168, kFilterName = 59169;
constexpr unsigned kNoLibrary = 59170;  // %1 the library, %2 the system's error text
constexpr unsigned kNoEntry = 59171;    // %1 the entry, %2 the library, %3 the error text
constexpr unsigned kDescription = 59172;
constexpr unsigned kNoNavigation = 59174;  // %1 the observation file
constexpr unsigned kNotConverted = 59175;  // %1 the observation file
constexpr unsigned kNothingConverted = 59178;
const char* const kAntennaGroup = "RINEX";

using tRinexConvertEntry = std::int16_t (*)(const char* const* files, char* message,
                                  void (*)(std::int32_t*, std::uint16_t, std::int32_t, void*),
                                  void (*)(std::uint8_t, const char*, void*), void* context);

// Arguments left out are empty texts, so a message with fewer places simply ignores them.
tString Formatted(unsigned id, const tString& a, const tString& b = tString(), const tString& c = tString())
{
    return tString(LoadStr(id)).Replace("%1", a).Replace("%2", b).Replace("%3", c);
}

// The survey subsystem's client is used while the subsystem exists, otherwise the internal one.
// The result can be null; the two functions below then read an empty group and write nothing.
KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

tString ProjectAntennaGroup()
{
    KodrinClient* client = Client();
    return client ? client->AntennaGroup() : tString();
}

void SetProjectAntennaGroup(const tString& group)
{
    if (KodrinClient* client = Client()) client->AntennaGroup(group);
}

tString LowerExtension(const tString& path) { return tOSFile::GetExt(path).Lower(); }

// A short RINEX extension: point, two digits and a letter.
bool ShortForm(const tString& ext, char letter)
{
    // The length of 4 includes the point, so the letter is at index 3: ".24o" and ".24O" both
    // match 'o'.
    return ext.GetLength() == 4 && std::tolower(static_cast<unsigned char>(ext[3])) == letter;
}

// The companion named by the observation file's extension: "obs" gives the long extension, the
// short form its letter; the extension's own case is tried first, then the other one.
tString Companion(const tString& observation, const char* longExtension, char letter)
{
    const tString ext = tOSFile::GetExt(observation);
    const tString lower = ext.Lower();
    std::vector<tString> candidates;
    if (lower == ".obs") {
        // Only an extension wholly in capitals counts as upper case; ".Obs" tries the lower-case
        // companion first.
        const bool upper = ext == ".OBS";
        const tString own = upper ? tString(longExtension).Upper() : tString(longExtension);
        const tString other = upper ? tString(longExtension) : tString(longExtension).Upper();
        for (const tString& e : {own, other}) {
            tString candidate = observation;
            tOSFile::NewExtension(candidate, e);
            candidates.push_back(candidate);
        }
    } else if (ShortForm(ext, 'o')) {
        const bool upper = ext[3] == 'O';
        const char own = upper ? static_cast<char>(std::toupper(letter)) : letter;
        const char other = upper ? letter : static_cast<char>(std::toupper(letter));
        for (char c : {own, other}) {
            // Takes the two characters after the point and adds the new letter: site.24O gives
            // "24N" first and "24n" second, so site.24N is preferred when both exist.
            tString e = ext.Mid(1, 2);
            e += c;
            tString candidate = observation;
            tOSFile::NewExtension(candidate, e);
            candidates.push_back(candidate);
        }
    }
    // Only the companion itself has to exist; the observation file is not looked at. Any other
    // extension leaves the list empty and gives an empty path.
    for (const tString& candidate : candidates)
        if (tOSFile::Exists(candidate)) return candidate;
    return tString();
}

tString UniqueIn(const tString& folder, const tString& observation)
{
    tString path = tOSFile::Join(folder, tOSFile::GetName(observation) + ".rnx");
    // The path is changed in place, so the result may differ from the plain .rnx name.
    tOSFile::GetUniqueName(path);
    return path;
}

// The process-wide progress bar for one conversion, put back as it was on every path.
class tConversionBar {
public:
    explicit tConversionBar(const tString& title) : bar_(title, -1, tDuration(-1.0), 0, tString(LoadStr(kWorking)))
    {
        // OnConvertProgress finds the bar through this global pointer, so it has to be installed
        // before the conversion starts.
        previous_ = tGlobalProgress::GlobalProgress(&bar_);
        bar_.ShowProgress();
    }
    ~tConversionBar()
    {
        bar_.KillProgress();
        // The earlier bar comes back before bar_ itself is destroyed, so the global pointer is not
        // left on a dead object.
        tGlobalProgress::GlobalProgress(previous_);
    }
    tConversionBar(const tConversionBar&) = delete;
    tConversionBar& operator=(const tConversionBar&) = delete;

private:
    tProgressBar bar_;
    tProgressBar* previous_ = nullptr;
};

} // namespace rinex_import

// The one set of names is returned by reference, so a caller can change it; PrepareFiles reads it
// anew for each conversion.
tRINEXFileImportFilter::tLibraryNames& tRINEXFileImportFilter::LibraryNames()
{
    static tLibraryNames names;
    return names;
}

// The project's antenna group is remembered at construction, before PrepareFiles can replace it.
tRINEXFileImportFilter::tRINEXFileImportFilter()
    : rawDataFilter_(std::make_unique<tDATFileImportFilter>(0, 0)), savedAntennaGroup_(rinex_import::ProjectAntennaGroup())
{
}

// The last chance to put the group back, for a run that ended before its last file was imported.
tRINEXFileImportFilter::~tRINEXFileImportFilter() { RestoreAntennaGroup(); }

tFileImportFilter* tRINEXFileImportFilter::Create() { return new (std::nothrow) tRINEXFileImportFilter(); }

tString tRINEXFileImportFilter::FilterName(unsigned) { return tString(LoadStr(rinex_import::kFilterName)); }
tString tRINEXFileImportFilter::FilterDescription(unsigned) { return tString(LoadStr(rinex_import::kDescription)); }
tString tRINEXFileImportFilter::CommonDialogFileFilter(unsigned)
{
    // The filter text is spread over two string resources and joined in this order.
    return tString(LoadStr(rinex_import::kFilesA)) + tString(LoadStr(rinex_import::kFilesB));
}
tString tRINEXFileImportFilter::GetFileType() { return tString(LoadStr(rinex_import::kFileType)); }

// ---- names and folders

bool tRINEXFileImportFilter::IsObservationFile(const tString& path)
{
    const tString ext = rinex_import::LowerExtension(path);
    return ext == ".obs" || rinex_import::ShortForm(ext, 'o');
}

bool tRINEXFileImportFilter::IsNavigationFile(const tString& path)
{
    const tString ext = rinex_import::LowerExtension(path);
    return ext == ".nav" || rinex_import::ShortForm(ext, 'n');
}

tString tRINEXFileImportFilter::FindNavigationFile(const tString& observation)
{
    return rinex_import::Companion(observation, "nav", 'n');
}

tString tRINEXFileImportFilter::FindMeteoFile(const tString& observation)
{
    return rinex_import::Companion(observation, "met", 'm');
}

tString tRINEXFileImportFilter::RawDataFolder() { return tOSDirectory::CurrentProjectSubDir("Data Files/Corvane Files"); }
tString tRINEXFileImportFilter::RinexFolder() { return tOSDirectory::CurrentProjectSubDir("Data Files/RINEX Files"); }

tString tRINEXFileImportFilter::CheckinRawDataName(const tString& observation)
{
    return rinex_import::UniqueIn(tOSDirectory::CurrentProjectSubDir("Checkin"), observation);
}

tString tRINEXFileImportFilter::StoredRawDataName(const tString& observation)
{
    return rinex_import::UniqueIn(RawDataFolder(), observation);
}

// ---- the conversion library's callbacks

void tRINEXFileImportFilter::OnConvertProgress(std::int32_t* cancel, std::uint16_t percent, std::int32_t, void*)
{
    tProgressBar* bar = tGlobalProgress::GlobalProgress();
    // A 0 from the bar is passed on to the library as a cancel request. Without a bar the
    // conversion runs on uncancelled.
    if (bar && bar->PercentComplete(percent) == 0 && cancel) *cancel = 1;
}

void tRINEXFileImportFilter::OnConvertMessage(std::uint8_t severity, const char* text, void* context)
{
    // The context is the filter that PrepareFiles passed to the conversion; its currentReporter_
    // is set only around that call, and messages without a reporter are dropped.
    auto* filter = static_cast<tRINEXFileImportFilter*>(context);
    if (!filter || !filter->currentReporter_ || !text) return;
    // From 99 upwards a message is an error and exactly 98 is a warning; anything lower, such as
    // 97, is not reported.
    if (severity >= 99) filter->currentReporter_->Error(text, -1, -1);
    else if (severity == 98) filter->currentReporter_->Warning(text, -1, -1);
}

// ---- the run

void tRINEXFileImportFilter::RestoreAntennaGroup()
{
    // Writes only when the group differs, so the several places that call this can do so
    // repeatedly at no cost.
    if (rinex_import::ProjectAntennaGroup() != savedAntennaGroup_) rinex_import::SetProjectAntennaGroup(savedAntennaGroup_);
}

void tRINEXFileImportFilter::DeleteRawDataFiles()
{
    // Each raw data file can have an .eph file of the same name beside it, and the two are removed
    // together.
    for (int k = 0; k < rawDataFiles_.GetSize(); ++k) {
        tOSFile::Delete(rawDataFiles_[k]);
        tString companion = rawDataFiles_[k];
        tOSFile::NewExtension(companion, "eph");
        if (tOSFile::Exists(companion)) tOSFile::Delete(companion);
    }
}

int tRINEXFileImportFilter::ObservationIndex(const tString& file) const
{
    // The index is valid in observationFiles_, navigationFiles_ and rawDataFiles_ alike, which
    // PrepareFiles fills in step. The text must match exactly; -1 means the file was not converted
    // in this run.
    for (int k = 0; k < observationFiles_.GetSize(); ++k)
        if (observationFiles_[k] == file) return k;
    return -1;
}

int tRINEXFileImportFilter::PrepareFiles(tArrayOfStrings& files, int, std::vector<tImportReporter*>& reporters,
                                         tArrayOfStrings&)
{
    using namespace rinex_import;
    // The lists describe one run only; entries left from an earlier one would give ImportFile
    // wrong matches.
    observationFiles_.RemoveAll();
    navigationFiles_.RemoveAll();
    rawDataFiles_.RemoveAll();
    notConverted_.RemoveAll();

    std::vector<_RinexFileImport> observations, navigations;
    for (int i = 0; i < files.GetSize(); ++i) {
        _RinexFileImport record;
        record.file = files[i];
        // The reporter list may be shorter than the file list; the files beyond its end go without
        // a reporter.
        record.reporter = static_cast<std::size_t>(i) < reporters.size() ? reporters[i] : nullptr;
        if (IsObservationFile(files[i])) {
            record.isObservation = 1;
            record.navigationFile = FindNavigationFile(files[i]);
            record.hasNavigation = record.navigationFile.IsEmpty() ? 0 : 1;
            record.meteoFile = FindMeteoFile(files[i]);
            record.hasMeteo = record.meteoFile.IsEmpty() ? 0 : 1;
            observations.push_back(record);
        } else if (IsNavigationFile(files[i])) {
            // A navigation file names itself here, so the matching dialog can collect known files
            // from both vectors through the same member. Files of neither kind are passed over.
            record.navigationFile = files[i];
            navigations.push_back(record);
        }
    }
    // The run does not end here: with no observations the loops below do nothing, and the check
    // for an empty result returns 0.
    if (observations.empty()) AfxMessageBox(LoadStr(kNoObservation), MB_OK);

    bool unmatched = false;
    for (const _RinexFileImport& r : observations) unmatched = unmatched || !r.hasNavigation;
    if (unmatched) {
        const tRawGPSSeams& seams = tRawGPSSeams::Get();
        // The matching writes into the records of observations directly. The answer 2 is a cancel,
        // and nothing has been converted yet that would need deleting. Without a matching entry
        // the run goes on, and unmatched observations are reported as errors further down.
        if (seams.matchNavigationFiles && seams.matchNavigationFiles(observations, navigations) == 2) return 0;
    }

    // The conversions, one library load each.
    for (_RinexFileImport& r : observations) {
        if (!r.isObservation || !r.hasNavigation) continue;
        r.rawDataFile = CheckinRawDataName(r.file);
        // Lives for one pass of the loop, so every way out of it, the early return included, puts
        // the previous progress bar back.
        tConversionBar bar(r.file);
        currentReporter_ = r.reporter;
        const tLibraryNames& names = LibraryNames();
        HMODULE library = LoadLibrary(names.library);
        // Read at once, because later system calls may overwrite the thread's error code.
        const DWORD loadError = GetLastError();
        tRinexConvertEntry convert = library ? reinterpret_cast<tRinexConvertEntry>(GetProcAddress(library, names.entry)) : nullptr;
        if (!convert) {
            // When the library loaded but the entry was not found, the code is that of
            // GetProcAddress; it is taken before FreeLibrary can change it.
            const DWORD code = library ? GetLastError() : loadError;
            if (library) FreeLibrary(library);
            currentReporter_ = nullptr;
            // The files converted so far go too: nothing of this run stays in "Checkin".
            for (const _RinexFileImport& done : observations)
                if (done.converted) {
                    tOSFile::Delete(done.rawDataFile);
                    tString companion = done.rawDataFile;
                    tOSFile::NewExtension(companion, "eph");
                    if (tOSFile::Exists(companion)) tOSFile::Delete(companion);
                }
            const tString error = tDesktop::GetLastErrorString(code);
            // The handle is already released at this point and only tells which of the two
            // messages fits.
            AfxMessageBox(library ? Formatted(kNoEntry, names.entry, names.library, error)
                                  : Formatted(kNoLibrary, names.library, error),
                          MB_OK);
            return 0;
        }
        const tString navigation = r.navigationFile, raw = r.rawDataFile;
        // The order is fixed: observation, navigation, weather file or null, and last the raw data
        // file to write.
        const char* arguments[4] = {r.file.GetString(), navigation.GetString(),
                                    r.hasMeteo ? r.meteoFile.GetString() : nullptr, raw.GetString()};
        char buffer[256] = {};
        const std::int16_t result = convert(arguments, buffer, &OnConvertProgress, &OnConvertMessage, this);
        FreeLibrary(library);
        currentReporter_ = nullptr;
        // Both 0 and 1 count as converted. After any other result whatever was written is removed,
        // and the next observation is still tried.
        r.converted = result == 0 || result == 1 ? 1 : 0;
        if (!r.converted) {
            tOSFile::Delete(r.rawDataFile);
            tString companion = r.rawDataFile;
            tOSFile::NewExtension(companion, "eph");
            if (tOSFile::Exists(companion)) tOSFile::Delete(companion);
        }
    }

    tArrayOfStrings names;
    std::vector<tImportReporter*> convertedReporters;
    // Reporting waits until all conversions are over. The successes enter the lists, the names and
    // the reporters in the same order, so that one index fits them all; the failures are kept for
    // ImportFile to recognise.
    for (const _RinexFileImport& r : observations) {
        if (!r.hasNavigation) {
            if (r.reporter) r.reporter->Error(Formatted(kNoNavigation, r.file).str(), -1, -1);
            notConverted_.Add(r.file);
        } else if (!r.converted) {
            if (r.reporter) r.reporter->Error(Formatted(kNotConverted, r.file).str(), -1, -1);
            notConverted_.Add(r.file);
        } else {
            observationFiles_.Add(r.file);
            navigationFiles_.Add(r.navigationFile);
            rawDataFiles_.Add(r.rawDataFile);
            names.Add(tOSFile::GetFile(r.file));
            convertedReporters.push_back(r.reporter);
        }
    }
    if (observationFiles_.GetSize() == 0) {
        // Nothing to import: the run stops here rather than report every file as imported.
        AfxMessageBox(LoadStr(kNothingConverted), MB_OK);
        return 0;
    }

    // Switched before the inner filter prepares its files, and left switched on success until
    // ImportFile has handled the last one.
    SetProjectAntennaGroup(kAntennaGroup);
    if (rawDataFilter_->PrepareFiles(rawDataFiles_, 0, convertedReporters, names) == 0) {
        DeleteRawDataFiles();
        RestoreAntennaGroup();
        return 0;
    }
    return 1;
}

tImportResult tRINEXFileImportFilter::ImportFile(unsigned i, tString& file, unsigned, tFileImportFilterOptions& options,
                                                 tFileImportProgress* progress, tImportReporter* reporter,
                                                 tSelectionSet* importSet)
{
    using namespace rinex_import;
    const int index = ObservationIndex(file);
    if (index < 0) {
        // A failed observation has had its error, so 2 is returned without another message. A file
        // in neither list, such as a navigation file chosen along with the observations, gives 0.
        for (int k = 0; k < notConverted_.GetSize(); ++k)
            if (notConverted_[k] == file) return 2;  // already reported by PrepareFiles
        return 0;
    }
    tString raw = rawDataFiles_[index];
    // The source is opened with the name the raw data will be stored under and the observation's
    // own path, and has to be closed again after the import whatever its result.
    rawDataFilter_->OpenSourceInfoEx(StoredRawDataName(file), file, reporter, tString(LoadStr(kFileType)), stRINEX);
    const tImportResult result = rawDataFilter_->ImportFile(i, raw, 0, options, progress, reporter, importSet);
    rawDataFilter_->CloseSourceInfo();
    // The last converted file ends the need for the switched group: with three converted files,
    // that is index 2.
    if (index == observationFiles_.GetSize() - 1) RestoreAntennaGroup();
    // Removes this file's converted data and restores the group; shared by the failed and the
    // cancelled import.
    const auto drop = [&] {
        tOSFile::Delete(raw);
        tString companion = raw;
        tOSFile::NewExtension(companion, "eph");
        if (tOSFile::Exists(companion)) tOSFile::Delete(companion);
        RestoreAntennaGroup();
    };
    if (result != 0) {
        drop();
        return result;
    }
    // Cancel can be pressed although the inner import reported success; the converted file is then
    // dropped as well and 1 is returned.
    if (progress && progress->CancelPressed()) {
        drop();
        return 1;
    }
    return 0;
}

void tRINEXFileImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    const int index = ObservationIndex(file);
    // Files that were not converted stay where they are.
    if (index < 0) return;
    const std::string rinex = tOSFile::MakeAbsolute(RinexFolder()).str();
    const std::string checkin = tOSFile::MakeAbsolute(tOSDirectory::CurrentProjectSubDir("Checkin")).str();
    DoMoveCopy(rinex, checkin, file.str(), file.str(), reporter);
    DoMoveCopy(rinex, checkin, navigationFiles_[index].str(), navigationFiles_[index].str(), reporter);
    // The weather file is not kept in the lists, so it is looked up again. That works even after
    // the observation was moved, since only its path is used.
    const tString meteo = FindMeteoFile(file);
    if (!meteo.IsEmpty()) DoMoveCopy(rinex, checkin, meteo.str(), meteo.str(), reporter);
    tString raw = rawDataFiles_[index];
    // The converted file is known to the inner filter under its raw name, so that filter moves it
    // by its own rules.
    rawDataFilter_->MoveCopyImportedFile(raw, reporter);
}
