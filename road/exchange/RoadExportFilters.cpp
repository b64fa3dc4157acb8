// The road export filters.
#include "road/exchange/RoadExportFilters.h"

#include "platform/com/ComBase.h"
#include "platform/vcl/Dialogs.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/DCConfigForm.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/DcRoadExport.h"
#include "road/exchange/DeviceBridge.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/TdsBridge.h"
#include "road/exchange/VNKFile.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

const TExportFilterRegistration roadExport_vnkRegistration("TExportRoadToVNKFile",
                                                [] { return std::unique_ptr<TExportBase>(new TExportRoadToVNKFile); });
const TExportFilterRegistration roadExport_dcFileRegistration("TExportRoadToDCFile",
                                                   [] { return std::unique_ptr<TExportBase>(new TExportRoadToDCFile); });
const TExportFilterRegistration roadExport_sdrRegistration("TExportRoadToSDR33File",
                                                [] { return std::unique_ptr<TExportBase>(new TExportRoadToSDR33File); });
const TExportFilterRegistration roadExport_tdsRegistration("TExportRoadToTDSFiles",
                                                [] { return std::unique_ptr<TExportBase>(new TExportRoadToTDSFiles); });
const TExportFilterRegistration roadExport_tdsRangerRegistration(
    "TExportRoadToTDSRangerFiles", [] { return std::unique_ptr<TExportBase>(new TExportRoadToTDSRangerFiles); });
const TExportFilterRegistration roadExport_deviceRegistration("TExportRoadToDC",
                                                   [] { return std::unique_ptr<TExportBase>(new TExportRoadToDC); });

std::string ExportTempDir()
{
    std::string dir = CurrentProject() ? CurrentProject()->GetTempDir() : std::string();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string ExportRoadName()
{
    dcw::TDcRoad road;
    return dcw::ReadCurrentRoadForDc(road) ? road.name : std::string();
}

void RemoveExportFile(const std::string& name)
{
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

std::string ExportUpper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The road written to a data collector file in the temporary folder, no dialog; its name, or
// empty when it was not written.
std::string RoadToTempDcFileForExport(const std::string& tempDir, int versionCode, const std::string& jobName)
{
    dcw::TDcRoadExport exp;
    if (!dcw::ReadCurrentRoadForDc(exp.road)) {
        DQMShowError(LoadLangString(dcw::DcNoRoadText));
        return std::string();
    }
    exp.library = dcw::ProjectTemplateLibrary();
    exp.tempDir = tempDir;
    if (!dcw::RoadToDCFile(exp, versionCode, false, std::string(), jobName))
        return std::string();
    const std::string name = dcw::DcFileName();
    return std::filesystem::exists(name) ? name : std::string();
}

} // namespace

bool RoadExportAvailable() { return static_cast<bool>(ExchangeSeams().CheckRoadReadyForExport); }

bool PrepareRoadForExportBegin(bool prompting)
{
    if (!ExchangeSeams().CheckRoadReadyForExport || !ExchangeSeams().CheckRoadReadyForExport(prompting))
        return false;
    if (!SaveRoadIfModified())
        return false;
    return BeginSectionCompute(true, false);
}

bool PrepareRoadForExportEnd()
{
    TSectionComputeModes& modes = SectionComputeModes();
    modes.designs = true;
    modes.measures = false;
    modes.display = false;
    modes.reportLevel = 2;
    RunSectionCompute(false, true);
    return EndSectionCompute();
}

bool PrepareRoadForExport(bool prompting) { return PrepareRoadForExportBegin(prompting) && PrepareRoadForExportEnd(); }

void PrepareDcOptions(int dcMin, int dcMax, int sdrMin, int sdrMax)
{
    SetDCVersionRange(dcMin, dcMax);
    SetSDRVersionRange(sdrMin, sdrMax);
    SetDCJobName(dcw::GetDcJobName(), false);
    ValidateExportSettings();
}

void ShowDcOptions()
{
    TDCConfigForm form(nullptr);
    SetAppendEnabled(true);
    form.ShowModal();
}

// VNK road file

namespace {
constexpr unsigned VNKExportTitleText = 59712;
}  // namespace

void TExportRoadToVNKFile::GetCaption(std::string& caption) { caption = LoadLangString(24182); }
void TExportRoadToVNKFile::GetDescription(std::string& description) { description = LoadLangString(24183); }

bool TExportRoadToVNKFile::Execute()
{
    if (!PrepareRoad())
        return false;
    TSaveDialog dialog(nullptr);
    // Titled as the other exports' save dialogs are.
    dialog.Title = LoadLangString(VNKExportTitleText);
    dialog.Filter = LoadLangString(24184);
    dialog.DefaultExt = "vnk";
    dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
    dialog.InitialDir = GetExportDir();
    dialog.FileName = ExportRoadName();
    if (!dialog.Execute())
        return false;
    // The export's own answer: a refused or failed export is no success.
    return vnk::ExportRoadToVNK(dialog.FileName);
}

// Data collector and SDR33 files

void TExportRoadToDCFile::GetCaption(std::string& caption) { caption = LoadLangString(23133); }
void TExportRoadToDCFile::GetDescription(std::string& description) { description = LoadLangString(23134); }

void TExportRoadToDCFile::Configure()
{
    PrepareDcOptions(10650, LastDCVersionObject().LastDCVersion(), 0, 0);
    ShowDcOptions();
}

bool TExportRoadToDCFile::Execute()
{
    if (!PrepareRoadForExportBegin(true))
        return false;
    PrepareDcOptions(10650, LastDCVersionObject().LastDCVersion(), 0, 0);
    if (!PrepareRoadForExportEnd())
        return false;
    return dcw::RoadToDCFile(dcw::DcVersionCode(ReadDcExportVersion()), true, GetAppendFileName(), dcw::GetDcJobName());
}

void TExportRoadToSDR33File::GetCaption(std::string& caption) { caption = LoadLangString(23137); }
void TExportRoadToSDR33File::GetDescription(std::string& description) { description = LoadLangString(23138); }

void TExportRoadToSDR33File::Configure()
{
    PrepareDcOptions(0, 0, 3343, 3343);
    ShowDcOptions();
}

bool TExportRoadToSDR33File::Execute()
{
    if (!PrepareRoadForExportBegin(true))
        return false;
    PrepareDcOptions(0, 0, 3343, 3343);
    if (!PrepareRoadForExportEnd())
        return false;
    return dcw::RoadToDCFile(dcw::DcVersionCode(ReadSdrExportVersion()), true, GetAppendFileName(),
                             dcw::GetDcJobName());
}

// TDS files

void TExportRoadToTDSFiles::GetCaption(std::string& caption) { caption = LoadLangString(24185); }
void TExportRoadToTDSFiles::GetDescription(std::string& description) { description = LoadLangString(24186); }
void TExportRoadToTDSRangerFiles::GetCaption(std::string& caption) { caption = LoadLangString(24187); }
void TExportRoadToTDSRangerFiles::GetDescription(std::string& description) { description = LoadLangString(24188); }

bool TExportRoadToTDSFiles::Execute()
{
    if (!PrepareRoad())
        return false;
    const std::string name = ExportRoadName();
    const std::string dc = RoadToTempDcFileForExport(TempFolder(), 11000, name);
    if (dc.empty())
        return false;
    std::vector<std::string> output;
    bool ok = false;
    try {
        ok = ConvertDcToTdsFile(true, dc, name, output, true, jobFile_);
    } catch (...) {
        RemoveExportFile(dc);
        throw;
    }
    RemoveExportFile(dc);
    return ok;
}

// A connected field device

long RoadSaveAsForDevice(const std::string& tempDir, const std::string& jobName, const std::string& fileTypeText,
                         long deviceVersion, long fileTypeCode, std::vector<std::string>& written)
{
    std::string folder = tempDir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string kind = ExportUpper(fileTypeText);
    bool ok = false;
    auto dcFile = [&](int versionCode) {
        const std::string file = RoadToTempDcFileForExport(tempDir, versionCode, jobName);
        if (!file.empty()) {
            written.push_back(file);
            ok = true;
        }
    };
    auto tds = [&](bool jobFile) {
        const std::string file = RoadToTempDcFileForExport(tempDir, 11000, jobName);
        if (file.empty())
            return;
        std::vector<std::string> output;
        try {
            ok = ConvertDcToTdsFile(false, file, jobName, output, true, jobFile);
        } catch (...) {
            RemoveExportFile(file);
            throw;
        }
        RemoveExportFile(file);
        if (ok)
            written.insert(written.end(), output.begin(), output.end());
    };
    if (fileTypeCode == 279 && (kind == "VNK" || kind == "JOB")) {
        const std::string file = folder + jobName + ".vnk";
        if (vnk::ExportRoadToVNK(file)) {
            written.push_back(file);
            ok = true;
        }
    } else if (fileTypeCode == 286 && kind == "CR5") {
        tds(false);
    } else if (fileTypeCode == 284 && kind == "JOB") {
        tds(true);
    } else if (fileTypeCode == 266 && kind == "JOB") {
        dcFile(dcw::DcVersionFromFieldSoftware(266, static_cast<int>(deviceVersion)));
    } else if (kind == "DC") {
        dcFile(dcw::DcVersionFromFieldSoftware(static_cast<int>(fileTypeCode), static_cast<int>(deviceVersion)));
    } else if (fileTypeCode == 271 || fileTypeCode == 287) {
        dcFile(3343);
    } else {
        DQMShowError(LoadLangString(24271));
        return E_ABORT;
    }
    return ok && !written.empty() ? 0 : E_ABORT;
}

namespace {

class TRoadSaveAs : public TSaveAsClass {
public:
    TRoadSaveAs(std::string folder, std::vector<std::string>& list) : folder(std::move(folder)), written(list) {}
    std::string folder;
    std::vector<std::string>& written;
    HRESULT SaveAs(const std::string& jobName, const std::string& fileTypeText, long deviceVersion, long fileTypeCode,
                   TDeviceList& files) override
    {
        const long answer = RoadSaveAsForDevice(folder, jobName, fileTypeText, deviceVersion, fileTypeCode, written);
        if (answer == 0)
            files = MakeFileList(written);
        return static_cast<HRESULT>(answer);
    }
};

} // namespace

void TExportRoadToDC::GetCaption(std::string& caption) { caption = LoadLangString(24180); }
void TExportRoadToDC::GetDescription(std::string& description) { description = LoadLangString(24181); }

std::string TRoadExportFilter::TempFolder() { return ExportTempDir(); }

bool TExportRoadToDC::Execute()
{
    if (!PrepareRoad())
        return false;
    // The files written for this transfer are temporary copies, deleted when it returns.
    std::vector<std::string> written;
    TRoadSaveAs* callback = new TRoadSaveAs(TempFolder(), written);
    callback->AddRef();
    auto cleanUp = [&] {
        callback->Release();
        for (const std::string& file : written)
            RemoveExportFile(file);
    };
    try {
        DeviceSaveFiles("DC", dcw::GetDcJobName(), 0, callback);
    } catch (const dcw::EUserAbort&) {
        cleanUp();
        return false;
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return true;
}
