/*
 * Runs the import of one datasheet file, from the datum question to the result code. ImportFile
 * compares the project's datum first, then opens a tDataSheetFileReader on the file and lets it
 * read and write the points, reporting through the progress and reporter objects it was given. The
 * result is settled after the reader is gone, and a cancel ranks above whatever was written. The
 * remaining methods here return texts loaded by number.
 */
#include "survey/imports/datasheet/tDataSheetFileImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "engine/base/StringHelpers.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "survey/imports/datasheet/tDataSheetFileReader.h"
#include "survey/shell/tSurveySubSystem.h"

#include <filesystem>
#include <system_error>

namespace datasheet_filter {

constexpr unsigned kName = 1596;
constexpr unsigned kDescription = 1597;
constexpr unsigned kFileFilter = 1598;
constexpr unsigned kFileType = 50358;
constexpr unsigned kNotNAD83 = 2076;
constexpr unsigned kNotNAD83Help = 33400;

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

} // namespace datasheet_filter

tString tDataSheetFileImportFilter::FilterName(unsigned) { return LoadStr(datasheet_filter::kName); }
tString tDataSheetFileImportFilter::FilterDescription(unsigned) { return LoadStr(datasheet_filter::kDescription); }
tString tDataSheetFileImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(datasheet_filter::kFileFilter); }
tString tDataSheetFileImportFilter::GetFileType() { return LoadStr(datasheet_filter::kFileType); }

tImportResult tDataSheetFileImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                                     tFileImportProgress* progress, tImportReporter* reporter,
                                                     tSelectionSet* importSet)
{
    // Datasheet positions are NAD 83: a project on another datum asks first, and only Yes goes on.
    if (KodrinClient* client = datasheet_filter::Client())
        if (const tTolvarWorldTransformer* projection = client->TheProjection()) {
            // The test is on the prefix, so "NAD 1983 (CONUS)" passes without a question. A
            // project with an empty datum name is not asked either.
            const std::string datum = projection->GeoParameters().DatumName().str();
            if (!datum.empty() && datum.compare(0, 8, "NAD 1983") != 0 &&
                HlpMessageBox(LoadStr(datasheet_filter::kNotNAD83), MB_YESNO | MB_ICONQUESTION,
                              datasheet_filter::kNotNAD83Help) != IDYES)
                return 1;
        }
    tImportReporter fallback;
    // The reader calls its reporter without a null check, so a local one stands in. It is declared
    // outside the block below and thus outlives the reader.
    if (!reporter) reporter = &fallback;
    bool written = false;
    {
        tDataSheetFileReader reader(progress, reporter);
        if (reader.Open(importSet, file)) {
            // With an error code file_size does not throw; a failed size query passes 0 to Titles
            // and the import still goes on.
            std::error_code ec;
            const auto size = std::filesystem::file_size(file.str(), ec);
            if (!progress || progress->Titles(file.str(), ec ? 0 : static_cast<std::int64_t>(size))) {
                written = reader.Import();
                reader.Close();
            }
        }
    }
    // Checked before `written`, so a cancel gives 1 even when some points were already stored.
    if (progress && progress->CancelPressed()) return 1;
    return written ? 0 : 2;
}
