// The stakeout export filters.
#include "road/exchange/StakeoutFilters.h"

#include "platform/vcl/Forms.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/DCConfigForm.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadExportFilters.h"
#include "road/exchange/SetoutReportForm.h"
#include "road/exchange/TdsBridge.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>

namespace stakeout_filters {

// Registers a factory for the stakeout exports under their class names and runs them through one
// shared sequence. An Execute prepares what its format needs, then hands RunStakeoutExport a
// callback that sets the form's output fields. RunStakeoutExport checks and saves the road,
// collects the codes, applies the callback and shows the form; its result is the filter's result.
// The TDS filters add a conversion step after that, and the report commands use a shorter path
// without the road check or the save.
const TExportFilterRegistration stakeout_dcRegistration("TStakeoutToDC",
                                                        [] { return std::unique_ptr<TExportBase>(new TStakeoutToDC); });
const TExportFilterRegistration stakeout_dcFileRegistration(
    "TStakeoutToDCFile", [] { return std::unique_ptr<TExportBase>(new TStakeoutToDCFile); });
const TExportFilterRegistration stakeout_sdrRegistration(
    "TStakeoutToSDRFile", [] { return std::unique_ptr<TExportBase>(new TStakeoutToSDRFile); });
const TExportFilterRegistration stakeout_brvRegistration(
    "TStakeoutToBRVFile", [] { return std::unique_ptr<TExportBase>(new TStakeoutToBRVFile); });
const TExportFilterRegistration stakeout_tdsRegistration(
    "TStakeoutToTDSFile", [] { return std::unique_ptr<TExportBase>(new TStakeoutToTDSFile); });
const TExportFilterRegistration stakeout_tdsRangerRegistration(
    "TStakeoutToTDSRangerFile", [] { return std::unique_ptr<TExportBase>(new TStakeoutToTDSRangerFile); });

} // namespace stakeout_filters

bool RunStakeoutExport(const std::function<void(TSetoutReportForm&)>& settings)
{
    TSetoutReportForm form(nullptr);
    // A missing check counts as a refusal, so no stakeout export runs until
    // InstallFilterDialogSeams has set it.
    if (!ExchangeSeams().CheckRoadReadyForExport || !ExchangeSeams().CheckRoadReadyForExport(false))
        return false;
    // The short circuit fixes the order: a modified road is saved before its sections are opened,
    // and the codes are listed last. The first step that fails stops the rest.
    if (!SaveRoadIfModified() || !BeginSectionCompute(true, false) || !ListStakeoutCodes())
        return false;
    // These defaults come before the callback so that it can override them; TStakeoutToDC turns
    // DefaultFromProject back on this way.
    form.ReportOnly = false;
    form.DefaultFromProject = false;
    if (settings)
        settings(form);
    // Preparation follows the settings, so it sees the form as the filter configured it. When it
    // fails the form is never shown.
    if (!form.PrepareBeforeShowing())
        return false;
    return form.ShowModal() == mrOk;
}

void StakeoutReportCommand(bool openSections)
{
    // With openSections false the command goes straight to the codes and leaves the state of the
    // sections as it finds it.
    if (openSections && !BeginSectionCompute(true, false))
        return;
    if (!ListStakeoutCodes())
        return;
    TSetoutReportForm form(nullptr);
    form.ReportOnly = true;
    // The points go to the report only; the collector output, discarded, takes the numbered-line
    // form, which needs no record version (a data collector form without one refuses to open).
    form.OutputFormat = 1;
    if (form.PrepareBeforeShowing())
        form.ShowModal();
}

bool TStakeoutFilter::IsEnabled() { return GetCurrentRoadIndex() > 0; }

void TStakeoutToDC::GetCaption(std::string& caption) { caption = LoadLangString(24217); }
void TStakeoutToDC::GetDescription(std::string& description) { description = LoadLangString(24218); }

bool TStakeoutToDC::Execute()
{
    PrepareDcOptions(10400, LastDCVersionObject().LastDCVersion(), 0, 0);
    return RunStakeoutExport([](TSetoutReportForm& form) { form.DefaultFromProject = true; });
}

void TStakeoutToDCFile::GetCaption(std::string& caption) { caption = LoadLangString(23195); }
void TStakeoutToDCFile::GetDescription(std::string& description) { description = LoadLangString(23196); }

void TStakeoutToDCFile::Configure()
{
    PrepareDcOptions(10400, LastDCVersionObject().LastDCVersion(), 0, 0);
    ShowDcOptions();
}

bool TStakeoutToDCFile::Execute()
{
    // The same options are prepared in Configure and here, so an export works whether or not the
    // user opened the configuration first.
    PrepareDcOptions(10400, LastDCVersionObject().LastDCVersion(), 0, 0);
    return RunStakeoutExport([](TSetoutReportForm& form) {
        // The callback runs after the road checks, so the append file and the version are read
        // just before the form opens.
        form.ExportFileName = GetAppendFileName();
        form.OutputFormat = 0;
        form.WriterVersionCode = dcw::DcVersionCode(ReadDcExportVersion());
    });
}

void TStakeoutToSDRFile::GetCaption(std::string& caption) { caption = LoadLangString(23199); }
void TStakeoutToSDRFile::GetDescription(std::string& description) { description = LoadLangString(23200); }

void TStakeoutToSDRFile::Configure()
{
    PrepareDcOptions(0, 0, 3343, 3343);
    ShowDcOptions();
}

bool TStakeoutToSDRFile::Execute()
{
    PrepareDcOptions(0, 0, 3343, 3343);
    return RunStakeoutExport([](TSetoutReportForm& form) {
        form.ExportFileName = GetAppendFileName();
        form.OutputFormat = 0;
        form.WriterVersionCode = dcw::DcVersionCode(ReadSdrExportVersion());
    });
}

void TStakeoutToBRVFile::GetCaption(std::string& caption) { caption = LoadLangString(24219); }
void TStakeoutToBRVFile::GetDescription(std::string& description) { description = LoadLangString(24220); }

bool TStakeoutToBRVFile::Execute()
{
    return RunStakeoutExport([](TSetoutReportForm& form) { form.OutputFormat = 1; });
}

void TStakeoutToTDSFile::GetCaption(std::string& caption) { caption = LoadLangString(24221); }
void TStakeoutToTDSFile::GetDescription(std::string& description) { description = LoadLangString(24222); }
void TStakeoutToTDSRangerFile::GetCaption(std::string& caption) { caption = LoadLangString(24223); }
void TStakeoutToTDSRangerFile::GetDescription(std::string& description) { description = LoadLangString(24224); }

bool TStakeoutToTDSFile::Execute()
{
    // The folder and the road name are joined as they stand: a road "A1" gives the folder text
    // followed by "A1.dc". The same name is the form's preset file and the converter's input.
    const std::string road = RoadModel().roadName;
    const std::string temp = StakeoutTempFolder() + road + ".dc";
    const bool staked = RunStakeoutExport([&temp](TSetoutReportForm& form) {
        form.OutputFormat = 0;
        // A code above 9999 selects data collector records, the input ConvertDcToTdsFile is given
        // below.
        form.WriterVersionCode = 11000;
        form.HavePresetFileName = true;
        form.PresetFileName = temp;
    });
    bool ok = false;
    try {
        std::vector<std::string> output;
        // The export succeeds only when the converter wrote its files too.
        ok = staked && ConvertDcToTdsFile(true, temp, road, output, false, jobFile_);
    } catch (...) {
        // The temporary file is removed on this path as well, before the exception goes on to the
        // dialog. The error_code overload keeps a missing file, as after a cancelled form, from
        // raising an error of its own.
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        throw;
    }
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return ok;
}
