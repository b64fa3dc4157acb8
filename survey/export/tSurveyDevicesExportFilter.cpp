#include "survey/export/tSurveyDevicesExportFilter.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"
#include "survey/export/CSurveyExportOptions.h"
#include "survey/export/tDCExportFilter.h"
#include "survey/export/tExportSeams.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/tSurveySeams.h"

#include <memory>
#include <string>

namespace survey_devices_export {
constexpr unsigned kSheetCaption = 290;
constexpr unsigned kName = 50320;
constexpr unsigned kDescription = 50322;
constexpr unsigned kUnknownDevice = 61409;
// "The export of ... files is not available yet." for the formats whose writers are not built.
constexpr unsigned kBRVNotAvailable = 61410;
constexpr unsigned kM5NotAvailable = 61411;
constexpr unsigned kTDSNotAvailable = 61412;
constexpr int kFixedVersion = 11;

tString Text(unsigned id) { return tString(LoadStr(id)); }

// The device's name as a file name: the characters a file name cannot hold become "_".
tString FileNameOf(const tString& name)
{
    if (tOSFile::ValidFormat(name)) return name;
    std::string s = name.str();
    for (char& c : s)
        if (std::string("?\"/\\<>*|:").find(c) != std::string::npos) c = '_';
    return tString(s);
}
}  // namespace survey_devices_export

namespace sde = survey_devices_export;

tString tSurveyDevicesExportFilter::FilterName(unsigned) { return sde::Text(sde::kName); }
tString tSurveyDevicesExportFilter::FilterDescription(unsigned) { return sde::Text(sde::kDescription); }

void tSurveyDevicesExportFilter::DoOptionsDlg(unsigned, int selectedOnly)
{
    CSurveyExportOptions sheet(LoadStr(sde::kSheetCaption));
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.exportMode = selectedOnly;
    sheet.DoModal();
}

int tSurveyDevicesExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    files.RemoveAll();
    files.Add(tString("dummy.dc"));
    return 1;
}

void tSurveyDevicesExportFilter::LoadDeviceSettings(int kind)
{
    kind_ = kind;
    if (kind == kFixedSettings) {
        version = tDCExportDlgVersions::VersionString(sde::kFixedVersion);
        output = 1;
        features = 0;
        linesAndCurves = 0;
        return;
    }
    tDCExportFilter::ReadStoredSettings(kind, version, output, features, linesAndCurves);
}

int tSurveyDevicesExportFilter::ExportFile(unsigned, tString, tExportOptions* options)
{
    selectedOnly_ = options ? options->m_nSelectedOnly : 0;
    reserved_ = options ? options->m_nReserved : 0;
    tString jobName;
    if (!tProjCfg::Get("General", "DC Export Job Name", jobName) || jobName.IsEmpty())
        jobName = tDCExportFilter::JobNameMacro();
    producedFile_ = tString();
    tDravel dravel;
    const int sent = dravel.Upload(tString("DC"), jobName, this);
    if (sent && !producedFile_.IsEmpty()) tOSFile::Delete(producedFile_);
    return sent;
}

void tSurveyDevicesExportFilter::ProduceUploadFile(tString deviceName, long deviceVersion, tString& outPath,
                                                   tString& extension, int deviceType)
{
    tString name = sde::FileNameOf(deviceName);
    tOSFile::NewExtension(name, extension);
    tString path = tOSFile::Join(tOSDirectory::CurrentProjectSubDir("Export"), name);
    tOSFile::GetUniqueName(path);
    const tString& jobName = deviceName;
    tExportOptions options{selectedOnly_, reserved_};
    const tExportSeams& seams = tExportSeams::Get();
    int ok = 0;
    switch (deviceType) {
    case 266: {
        LoadDeviceSettings(tDCExportFilter::kDCFile);
        const int v = tDCExportDlgVersions::OVVersionLongToEnum(deviceVersion);
        if (!tDCFileExportFilter::CheckGridAxes(v)) break;
        if (deviceVersion < 700) features = 0;
        if (deviceVersion < 1000) linesAndCurves = 0;
        ok = WriteDCFile(path, jobName, tDCExportDlgVersions::VersionString(v), output, linesAndCurves, features);
        break;
    }
    case 271: {
        LoadDeviceSettings(tDCExportFilter::kDCFile);
        int v = tDCExportDlgVersions::VersionEnum(version);
        if (v < 1 || v > 3) v = 3;
        if (v == 2 || v == 3) output = 2;
        ok = WriteDCFile(path, jobName, tDCExportDlgVersions::VersionString(v), output, 0, 0);
        break;
    }
    case 279:
        LoadDeviceSettings(kFixedSettings);
        if (extension.CompareNoCase("ARE") == 0) {
            if (seams.writeBRVFile) ok = seams.writeBRVFile(path, &options);
            else AfxMessageBox(LoadStr(sde::kBRVNotAvailable), MB_OK);
        } else if (extension.CompareNoCase("DC") == 0) {
            ok = WriteDCFile(path, jobName, version, output, linesAndCurves, features);
        }
        break;
    case 282:
    case 283:
        if (seams.writeM5File) ok = seams.writeM5File(path, &options);
        else AfxMessageBox(LoadStr(sde::kM5NotAvailable), MB_OK);
        break;
    case 284:
    case 286:
        if (seams.writeTDSFile) ok = seams.writeTDSFile(deviceType == 284 ? 0 : 1, path, &options);
        else AfxMessageBox(LoadStr(sde::kTDSNotAvailable), MB_OK);
        break;
    case 287:
        LoadDeviceSettings(tDCExportFilter::kSDRFile);
        ok = WriteDCFile(path, jobName, version, output, 0, 0);
        break;
    case 289:
        LoadDeviceSettings(tDCExportFilter::kDCFile);
        ok = WriteDCFile(path, jobName, tString("OV V10-70"), output, linesAndCurves, features);
        break;
    default:
        AfxMessageBox(LoadStr(sde::kUnknownDevice), MB_OK);
        break;
    }
    outPath = tString();
    if (ok) {
        outPath = path;
        producedFile_ = path;
    }
}

int tSurveyDevicesExportFilter::WriteDCFile(tString path, tString jobName, tString versionText, int outputMode,
                                            int lines, int withFeatures)
{
    win::beginWaitCursor();
    int result = 0;
    {
        tSDRFileWriter writer(0);
        tSDRExporter exporter(path, selectedOnly_, jobName, versionText, outputMode, withFeatures, lines, 0, 0, &writer,
                              0);
        result = exporter.Export();
    }
    win::endWaitCursor();
    return result;
}

namespace survey_devices_export {
void InstallDeviceRow()
{
    tSurveySeams::Current().exportRow[17] = [] { return std::unique_ptr<tFileFilter>(new tSurveyDevicesExportFilter); };
}
const int g_deviceRowInstalled = (InstallDeviceRow(), 1);
}  // namespace survey_devices_export
