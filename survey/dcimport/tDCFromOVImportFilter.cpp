/*
 * Feeds the data collector import from a device: GetFiles downloads the jobs into the file list,
 * and PrepareFiles then reduces that list to the files the data collector filter recognises.
 */
#include "survey/dcimport/tDCFromOVImportFilter.h"

#include "framework/app/tDravel.h"
#include "engine/settings/tProjCfg.h"
#include "engine/base/TempHeap.h"

namespace dc_from_device_filter {
constexpr unsigned kName = 50331, kDescription = 50332;
constexpr int kDownloadJobs = 0;
} // namespace dc_from_device_filter

tFileImportFilter* tDCFromOVImportFilter::Create() { return new tDCFromOVImportFilter; }

tString tDCFromOVImportFilter::FilterName(unsigned) { return tString(LoadStr(dc_from_device_filter::kName)); }

tString tDCFromOVImportFilter::FilterDescription(unsigned)
{
    return tString(LoadStr(dc_from_device_filter::kDescription));
}

int tDCFromOVImportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    tDravel dravel;
    if (!dravel.Download(dc_from_device_filter::kDownloadJobs, files)) return 0;
    tString dictionary;
    tProjCfg::Get("Data Dictionary", "DDFName", dictionary);
    // Without a configured dictionary the outcome is left to ConfirmAttributesWithoutDictionary,
    // which is given the downloaded files.
    if (!dictionary.IsEmpty()) return 1;
    return ConfirmAttributesWithoutDictionary(files);
}

int tDCFromOVImportFilter::PrepareFiles(tArrayOfStrings& files, int, std::vector<tImportReporter*>&, tArrayOfStrings&)
{
    tArrayOfStrings kept;
    for (int k = 0; k < files.GetSize(); ++k)
        if (tDataCollectorFileImportFilter::RecognizeFile(files[k])) kept.Add(files[k]);
    // The caller's array is refilled in its old order; if no file was recognised it ends up empty,
    // and the answer is still 1.
    files.RemoveAll();
    for (int k = 0; k < kept.GetSize(); ++k) files.Add(kept[k]);
    return 1;
}
