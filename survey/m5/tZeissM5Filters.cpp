/*
 * Puts the M5 import and export behind the file filter interface. The import filters keep an
 * options object and hand it with the file to a tZeissM5FileReader made for that run; the export
 * filters work on the options inside their tZeissM5FileExporter. The dialogs are not passed these
 * options, so once a dialog closes the filter loads the stored settings again with
 * tZeissM5FileOptions::Load. The GPS variants derive from the plain filters, inherit ImportFile
 * and ExportFile, and differ in their texts, their dialogs and the number 2 they pass to Load.
 * InstallZeissM5Seams registers the factories that create them.
 */
#include "survey/m5/tZeissM5Filters.h"

#include "engine/base/TempHeap.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/export/tExportSeams.h"
#include "survey/jobs/CQuenbyOptionsDlg.h"
#include "survey/m5/CZeissOptionsDlg.h"
#include "survey/m5/tZeissM5FileExporter.h"
#include "survey/m5/tZeissM5FileReader.h"
#include "survey/shell/tSurveySeams.h"

namespace m5filters {
constexpr unsigned kName = 271, kExportDescription = 272, kK200Files = 273, kK500Files = 274;
constexpr unsigned kSheetCaption = 290;
constexpr unsigned kFileType = 61390, kImportDescription = 61391;
constexpr unsigned kGPSName = 61395, kGPSImportDescription = 61396, kGPSFiles = 61397, kGPSExportDescription = 61398;

// Any number other than 0 and 1 gives an empty text. The GPS filters do not depend on this, since
// they override CommonDialogFileFilter and load kGPSFiles.
tString FilesByInstrument(int instrument)
{
    if (instrument == 1) return LoadStr(kK500Files);
    if (instrument == 0) return LoadStr(kK200Files);
    return tString();
}
} // namespace m5filters

// ---- import

tZeissM5ImportFilter::tZeissM5ImportFilter() { tZeissM5FileOptions::Load(options, -1); }
tString tZeissM5ImportFilter::FilterName(unsigned) { return LoadStr(m5filters::kName); }
tString tZeissM5ImportFilter::FilterDescription(unsigned) { return LoadStr(m5filters::kImportDescription); }
// The text follows the loaded options, so it can change after DoOptionsDlg and has to be asked for
// again then.
tString tZeissM5ImportFilter::CommonDialogFileFilter(unsigned) { return m5filters::FilesByInstrument(options.Instrument); }
tString tZeissM5ImportFilter::GetFileType() { return LoadStr(m5filters::kFileType); }

void tZeissM5ImportFilter::DoOptionsDlg(unsigned, int)
{
    {
        // The inner block destroys the sheet before the options are loaded again, so whatever its
        // destructor does is done by then.
        CZeissImportOptions sheet(LoadStr(m5filters::kSheetCaption));
        sheet.DoModal();
    }
    tZeissM5FileOptions::Load(options, StoredInstrument());
}

tImportResult tZeissM5ImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                               tFileImportProgress* progress, tImportReporter* reporter,
                                               tSelectionSet* importSet)
{
    // The settings come from the member options; the options argument of the call is unnamed and
    // unused. A new reader for each call keeps the state of one import out of the next.
    tZeissM5FileReader reader(importSet, reporter, progress);
    return reader.Import(file.str(), options);
}

// The base constructor has already loaded the options with -1, and this load with 2 follows it.
// StoredInstrument could not supply the 2 from the base constructor, because a virtual call there
// still reaches the base version.
tZeissQuenbyGPSImportFilter::tZeissQuenbyGPSImportFilter() { tZeissM5FileOptions::Load(options, 2); }
tString tZeissQuenbyGPSImportFilter::FilterName(unsigned) { return LoadStr(m5filters::kGPSName); }
tString tZeissQuenbyGPSImportFilter::FilterDescription(unsigned) { return LoadStr(m5filters::kGPSImportDescription); }
tString tZeissQuenbyGPSImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(m5filters::kGPSFiles); }

void tZeissQuenbyGPSImportFilter::DoOptionsDlg(unsigned, int)
{
    {
        CQuenbyImportOptions sheet(LoadStr(m5filters::kSheetCaption));
        sheet.DoModal();
    }
    tZeissM5FileOptions::Load(options, 2);
}

// ---- export

tString tZeissM5ExportFilter::FilterName(unsigned) { return LoadStr(m5filters::kName); }
tString tZeissM5ExportFilter::FilterDescription(unsigned) { return LoadStr(m5filters::kExportDescription); }
tString tZeissM5ExportFilter::CommonDialogFileFilter(unsigned)
{
    // The options live in the exporter. The filter keeps no copy of them that could fall out of
    // step after a reload.
    return m5filters::FilesByInstrument(exporter_.Options()->Instrument);
}

void tZeissM5ExportFilter::DoOptionsDlg(unsigned, int)
{
    {
        CZeissOptionsDlg dialog;
        dialog.DoModal();
    }
    tZeissM5FileOptions::Load(*exporter_.Options(), StoredInstrument());
}

int tZeissM5ExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    return exporter_.Export(fileName, options);
}

tZeissQuenbyGPSExportFilter::tZeissQuenbyGPSExportFilter() { tZeissM5FileOptions::Load(*exporter_.Options(), 2); }
tString tZeissQuenbyGPSExportFilter::FilterName(unsigned) { return LoadStr(m5filters::kGPSName); }
tString tZeissQuenbyGPSExportFilter::FilterDescription(unsigned) { return LoadStr(m5filters::kGPSExportDescription); }
tString tZeissQuenbyGPSExportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(m5filters::kGPSFiles); }

void tZeissQuenbyGPSExportFilter::DoOptionsDlg(unsigned, int)
{
    {
        CQuenbyExportOptionsDlg dialog(nullptr);
        dialog.DoModal();
    }
    tZeissM5FileOptions::Load(*exporter_.Options(), 2);
}

// ---- the survey library's entries

void InstallZeissM5Seams()
{
    tSurveySeams& seams = tSurveySeams::Current();
    // The factories run when a filter is asked for, so an import filter picks up the settings
    // stored at that moment, not those at installation.
    seams.importRow[14] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tZeissM5ImportFilter>(); };
    seams.importRow[15] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tZeissQuenbyGPSImportFilter>(); };
    seams.exportRow[11] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tZeissM5ExportFilter>(); };
    seams.exportRow[12] = []() -> std::unique_ptr<tFileFilter> { return std::make_unique<tZeissQuenbyGPSExportFilter>(); };
    tDownloadSeams& download = tDownloadSeams::Get();
    // From here on the factories return raw pointers to new objects, so the caller takes over
    // ownership; the rows above return a unique_ptr.
    download.newM5Filter = []() -> tFileImportFilter* { return new tZeissM5ImportFilter; };
    download.newM5GPSFilter = []() -> tFileImportFilter* { return new tZeissQuenbyGPSImportFilter; };
    tImportOptionPageSeams::Get().newM5OptionsPage = []() -> CPropertyPage* { return new CZeissImportTab1(7539, 50576); };
    // The device upload sheet's page on the same template.
    tExportSeams& exports = tExportSeams::Get();
    exports.newZeissExportPage = []() -> CPropertyPage* { return new CZeissOptionsTab(7554, 50576); };
    // The device upload's M5 job file, written with the stored M5 settings.
    exports.writeM5File = [](const tString& path, tExportOptions* options) {
        tZeissM5FileExporter exporter;
        return exporter.Export(path, options);
    };
}
