/*
 * Brings in what the connected field device delivers: GetFiles downloads and trims the list, and
 * the other calls look up the kind the download gave a file and pass the work to the filter for
 * that kind. The link between calls is currentFile_, which the calls that name a file set first
 * and the calls without a file argument then rely on. Filters for formats other than data
 * collector jobs come from replaceable factory functions, with a filter that only reports failure
 * where a factory yields nothing. An open source reference belongs to exactly one filter,
 * remembered until it is closed.
 */
#include "survey/dcimport/tDownloadImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/PropertySheet.h"
#include "survey/dcimport/CSurveyImportOptions.h"
#include "survey/dcimport/tDCFileScanners.h"
#include "survey/dcimport/tDCImportSeams.h"

#include <new>

namespace download_filter {

constexpr unsigned kName = 59871; // the name of the filter in the import dialog's list
constexpr unsigned kDescription = 50353;
constexpr unsigned kOptionsCaption = 290;
constexpr unsigned kNotAvailable = 59870; // %1 the file, %2 the kind of file
constexpr int kDownloadAll = 0;
constexpr int kLastKind = 10;

// These numbers must agree with the kinds found in the download list, because FileKind returns
// them unconverted. The raw kinds have to stay consecutive: FilterForKind subtracts kRawFirst to
// get the format number.
enum Kind : int {
    kDC = 0,
    kReceiverData = 1,
    kKestrumA = 2,
    kKestrumB = 3,
    kM5 = 4,
    kM5GPS = 5,
    kLevel = 6,
    kRawFirst = 7,
    kRawLast = 10,
};

// What a download brings that no filter of this library imports yet: every file is reported as not
// imported and answers 2 (failed).
class NotAvailableFilter : public tRawConverterImportFilter {
public:
    // Only the pointer is kept, so the text must outlive the filter; the constructor of
    // tDownloadImportFilter passes string literals.
    NotAvailableFilter(const char* what, tSourceType type) : what_(what), type_(type) {}
    tString FilterName(unsigned) override { return tString(what_); }
    tImportResult ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&, tFileImportProgress*,
                             tImportReporter* reporter, tSelectionSet*) override
    {
        // The failure is answered even without a reporter; only the message is then lost.
        if (reporter)
            reporter->Error(tString(LoadStr(kNotAvailable)).Replace("%1", file).Replace("%2", tString(what_)).str());
        return 2;
    }
    // The filing of a file that was not imported is never asked for; the framework's would copy it.
    tSourceType GetSourceType() override { return type_; }
    tString GetFileType() override { return tString(what_); }
    void SetRawFormat(int format) override { format_ = format; }
    // A file that is not imported gets no source reference.
    void OpenSourceInfo(tString, tImportReporter*) override {}
    void OpenSourceInfoEx(tString, tString, tImportReporter*, tString, tSourceType) override {}
    void CloseSourceInfo() override {}

private:
    const char* what_;
    tSourceType type_;
    int format_ = 0;
};

// The result is never null, which lets FilterForKind dereference the members unchecked.
// NotAvailableFilter derives from the raw converter interface so that this one template serves
// both pointer types: it converts to a plain import filter as well as to a raw converter filter.
template <class Made, class Seam>
std::unique_ptr<Made> Make(const Seam& seam, const char* what, tSourceType type)
{
    if (seam)
        if (Made* made = seam()) return std::unique_ptr<Made>(made);
    return std::make_unique<NotAvailableFilter>(what, type);
}

} // namespace download_filter

tDownloadImportFilter::tDownloadImportFilter()
{
    using namespace download_filter;
    // The factories are asked once, here; one that is registered after this object was built has
    // no effect on it.
    const tDownloadSeams& seams = tDownloadSeams::Get();
    receiverDataFilter = Make<tFileImportFilter>(seams.newReceiverDataFilter, "Raw GPS receiver data", stDATFile);
    kestrumFilter = Make<tFileImportFilter>(seams.newKestrumFilter, "Kestrum job", stDCFile);
    levelFilter = Make<tFileImportFilter>(seams.newLevelFilter, "Digital level file", stDigitalLevel);
    m5Filter = Make<tFileImportFilter>(seams.newM5Filter, "M5 job", stDCFile);
    m5GPSFilter = Make<tFileImportFilter>(seams.newM5GPSFilter, "M5 GPS job", stDCFile);
    rawConverterFilter =
        Make<tRawConverterImportFilter>(seams.newRawConverterFilter, "Raw total-station file", stDCFile);
}

tDownloadImportFilter::~tDownloadImportFilter()
{
    // Must come first: sourceFilter_ is a bare pointer to one of the filters released below, and
    // closing the reference afterwards would call into a destroyed object.
    CloseSourceInfo();
    downloadList.Clear();
    rawConverterFilter.reset();
    m5GPSFilter.reset();
    m5Filter.reset();
    levelFilter.reset();
    kestrumFilter.reset();
    receiverDataFilter.reset();
}

// Answers null when there is no memory for the object itself; an exception raised inside the
// constructor still reaches the caller.
tDownloadImportFilter* NewDownloadImportFilter() { return new (std::nothrow) tDownloadImportFilter; }

tString tDownloadImportFilter::FilterName(unsigned) { return tString(LoadStr(download_filter::kName)); }

tString tDownloadImportFilter::FilterDescription(unsigned) { return tString(LoadStr(download_filter::kDescription)); }

void tDownloadImportFilter::DoOptionsDlg(unsigned, int)
{
    CSurveyImportOptions sheet(LoadStr(download_filter::kOptionsCaption));
    // The flags take effect only if they are changed before DoModal builds the sheet: no Apply
    // button and no Help button.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.DoModal();
}

int tDownloadImportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    tDravel dravel;
    int result = dravel.Download(download_filter::kDownloadAll, downloadList);
    // Leaves before files is touched, which is what keeps the caller's list unchanged after a
    // failed download.
    if (!result) return 0;

    tArrayOfStrings jobs;
    // Only data collector jobs are gathered, since both the attribute question and the search for
    // named raw files concern them alone.
    for (int k = 0; k < downloadList.Count(); ++k)
        if (downloadList.At(k).kind == download_filter::kDC) jobs.Add(downloadList.At(k).path);
    if (jobs.GetSize() > 0) {
        tString dictionary;
        tProjCfg::Get("Data Dictionary", "DDFName", dictionary);
        // The user's answer replaces the download result but does not end the function, so the
        // list is still trimmed and refilled when the answer is 0.
        if (dictionary.IsEmpty()) result = dcFilter.ConfirmAttributesWithoutDictionary(jobs);
        // The raw data files the jobs name: their imports bring them in.
        tArrayOfStrings named;
        for (int k = 0; k < jobs.GetSize(); ++k) {
            // A new scanner per job, all given the same list, so the names of every job end up
            // together; a job that cannot be opened is passed over.
            tDCFilePostProcessScanner scanner(&named);
            if (scanner.Open(jobs[k])) scanner.ReadAll();
        }
        std::vector<tString> rawFiles;
        for (int k = 0; k < named.GetSize(); ++k) rawFiles.push_back(named[k]);
        // Has to precede the refilling of files below; otherwise a raw file named by a job would
        // be imported once by the job and again on its own.
        downloadList.RemoveAssociatedDatFiles(rawFiles);
    }
    downloadList.RemoveAssociatedFiles();
    files.RemoveAll();
    for (int k = 0; k < downloadList.Count(); ++k) files.Add(downloadList.At(k).path);
    return result;
}

int tDownloadImportFilter::FileKind(tString file) const
{
    // The first entry with a matching path decides. A path that is not in the list falls through
    // to the data collector kind and is therefore handled by dcFilter.
    for (int k = 0; k < downloadList.Count(); ++k)
        if (downloadList.At(k).path.CompareNoCase(file) == 0) return downloadList.At(k).kind;
    return download_filter::kDC;
}

tString tDownloadImportFilter::CurrentFileName() const { return currentFile_; }

tFileImportFilter& tDownloadImportFilter::FilterForKind(int kind)
{
    using namespace download_filter;
    switch (kind) {
    case kReceiverData:
        return *receiverDataFilter;
    case kKestrumA:
    case kKestrumB:
        return *kestrumFilter;
    case kM5:
        return *m5Filter;
    case kM5GPS:
        return *m5GPSFilter;
    case kLevel:
        return *levelFilter;
    default:
        break;
    }
    if (kind >= kRawFirst && kind <= kRawLast) {
        // One converter serves all four raw formats, so the format is set on each lookup; a value
        // left from the previous file would be wrong for this one. Kind 9, for example, gives
        // format 2.
        rawConverterFilter->SetRawFormat(kind - kRawFirst);
        return *rawConverterFilter;
    }
    return dcFilter;
}

tFileImportFilter& tDownloadImportFilter::FilterForCurrentFile() { return FilterForKind(FileKind(CurrentFileName())); }

void tDownloadImportFilter::OpenSourceInfo(tString file, tImportReporter* reporter)
{
    OpenSourceInfoEx(file, file, reporter, tString(), stDCFile);
}

// The file type and source kind passed in are ignored in favour of those of the file's own filter.
// The old reference is closed before sourceFilter_ is overwritten, since afterwards the filter
// holding it could no longer be reached from here.
void tDownloadImportFilter::OpenSourceInfoEx(tString file, tString chosenName, tImportReporter* reporter, tString,
                                             tSourceType)
{
    // The reference is the file's own filter's, so that a job it does not import takes its
    // reference away again and the reference follows the file when the filter files it.
    CloseSourceInfo();
    // Must be set before the next line, because FilterForCurrentFile finds the filter through it.
    currentFile_ = file;
    sourceFilter_ = &FilterForCurrentFile();
    sourceFilter_->OpenSourceInfoEx(file, chosenName, reporter, sourceFilter_->GetFileType(),
                                    sourceFilter_->GetSourceType());
}

void tDownloadImportFilter::CloseSourceInfo()
{
    if (sourceFilter_) sourceFilter_->CloseSourceInfo();
    // Clearing the pointer makes a repeated close harmless, as happens when a close is followed by
    // opening the next reference or by the destructor.
    sourceFilter_ = nullptr;
}

tImportResult tDownloadImportFilter::ImportFile(unsigned i, tString& file, unsigned flags,
                                                tFileImportFilterOptions& options, tFileImportProgress* progress,
                                                tImportReporter* reporter, tSelectionSet* importSet)
{
    // Recorded before the lookup, and kept afterwards so that ImportFlagA, GetSourceType and the
    // like answer for this file.
    currentFile_ = file;
    return FilterForCurrentFile().ImportFile(i, file, flags, options, progress, reporter, importSet);
}

void tDownloadImportFilter::MoveCopyImportedFile(tString& file, tImportReporter* reporter)
{
    currentFile_ = file;
    FilterForCurrentFile().MoveCopyImportedFile(file, reporter);
}

int tDownloadImportFilter::ImportFlagA() { return FilterForCurrentFile().ImportFlagA(); }

int tDownloadImportFilter::ImportFlagB() { return FilterForCurrentFile().ImportFlagB(); }

tSourceType tDownloadImportFilter::GetSourceType() { return FilterForCurrentFile().GetSourceType(); }

tString tDownloadImportFilter::GetFileType() { return FilterForCurrentFile().GetFileType(); }

// Sorts the files into one group per filter, keeping their order within a group, then makes one
// call per group that has files. The filters work on the group's own copy of the paths, so an
// entry they drop disappears there and not from the caller's list.
int tDownloadImportFilter::PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>& reporters,
                                        tArrayOfStrings&)
{
    using namespace download_filter;
    struct Group {
        tFileImportFilter* filter;
        tArrayOfStrings paths;
        std::vector<tImportReporter*> reporters;
    };
    // In the order the groups are offered.
    Group groups[] = {{&dcFilter, {}, {}},          {receiverDataFilter.get(), {}, {}}, {kestrumFilter.get(), {}, {}},
                      {rawConverterFilter.get(), {}, {}}, {levelFilter.get(), {}, {}},        {m5Filter.get(), {}, {}}};
    const auto groupOf = [&](int kind) -> Group* {
        switch (kind) {
        case kDC:
            return &groups[0];
        case kReceiverData:
            return &groups[1];
        case kKestrumA:
        case kKestrumB:
            return &groups[2];
        case kLevel:
            return &groups[4];
        case kM5:
        case kM5GPS:
            return &groups[5];
        default:
            return kind >= kRawFirst && kind <= kRawLast ? &groups[3] : nullptr;
        }
    };
    for (int k = 0; k < files.GetSize(); ++k) {
        const int kind = FileKind(files[k]);
        // A kind outside the known range gets no group and its file is not offered to a filter;
        // kind 10 still lands in the raw group, kind 11 in none.
        Group* group = kind <= kLastKind ? groupOf(kind) : nullptr;
        if (!group) continue;
        group->paths.Add(files[k]);
        // A null is stored when there are fewer reporters than files, so that paths and reporters
        // in a group keep matching positions.
        group->reporters.push_back(static_cast<std::size_t>(k) < reporters.size() ? reporters[k] : nullptr);
    }
    for (Group& group : groups)
        if (group.paths.GetSize() > 0) group.filter->PrepareFiles(group.paths, check, group.reporters, group.paths);
    return 1;
}
