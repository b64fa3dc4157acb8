#include "survey/export/tDTMFileExportFilter.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tAppConfig.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Controls.h"
#include "platform/win/WaitCursor.h"
#include "survey/export/tDTMFileExporter.h"
#include "survey/shell/tSurveySubSystem.h"

namespace dtm_filter {

constexpr unsigned kUploadName = 612;
constexpr unsigned kUploadDescription = 613;
constexpr unsigned kFileName = 50359;
constexpr unsigned kFileDescription = 50360;
constexpr unsigned kDialogFilter = 636;
constexpr unsigned kNameTable = 355;
constexpr unsigned kNameField = 426;
constexpr unsigned kProjectName = 50318;
constexpr const char* kSection = "General";
constexpr const char* kVersionKey = "DTM Export Version";

} // namespace dtm_filter

tDTMFileExportFilter::tDTMFileExportFilter()
{
    using namespace dtm_filter;
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    const std::string code = std::string("[") + LoadStr(kNameTable) + "." + LoadStr(kNameField) + "]";
    if (macros) name_ = macros->Substitute(tString(code.c_str()), static_cast<const tSurveyPacket*>(nullptr), 0);
    if (name_.IsEmpty()) name_ = LoadStr(kProjectName);

    const int newest = tDCExportDlgVersions::LastSuportedOVVer();
    tString stored;
    int version = tAppConfig::Get(kSection, kVersionKey, stored) ? tDCExportDlgVersions::VersionEnum(stored) : newest;
    // A version this build does not know (a newer one among them) becomes the newest.
    if (version <= 0 || version > newest) version = newest;
    version_ = tDCExportDlgVersions::VersionString(version);
}

tDTMFileExportFilter::~tDTMFileExportFilter()
{
    tAppConfig::Put(dtm_filter::kSection, dtm_filter::kVersionKey, version_);
}

std::unique_ptr<tDTMFileExportFilter> tDTMFileExportFilter::Create(int variant)
{
    auto filter = std::make_unique<tDTMFileExportFilter>();
    filter->variant_ = variant;
    return filter;
}

tString tDTMFileExportFilter::FilterName(unsigned)
{
    return LoadStr(variant_ ? dtm_filter::kUploadName : dtm_filter::kFileName);
}

tString tDTMFileExportFilter::FilterDescription(unsigned)
{
    return LoadStr(variant_ ? dtm_filter::kUploadDescription : dtm_filter::kFileDescription);
}

tString tDTMFileExportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(dtm_filter::kDialogFilter); }

int tDTMFileExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    if (variant_) {
        files.RemoveAll();
        tString path = tOSFile::Join(tOSDirectory::CurrentProjectSubDir("Export"), "EXPORT.DTX");
        tOSFile::GetUniqueName(path);
        files.Add(path);
    }
    return 1;
}

int tDTMFileExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    int prepared = 0;
    {
        const win::WaitCursorScope wait;
        writer_ = std::make_unique<tDTMFileExporter>(fileName, options ? options->m_nSelectedOnly : 0, name_);
        prepared = writer_->Prepare();
    }
    int result = 0;
    if (!variant_) {
        result = prepared && writer_->Write();
        writer_.reset();
        return result;
    }
    if (prepared) {
        uploadPath_ = fileName;
        tDravel dravel;
        result = dravel.Upload(kUploadTerrainModel, name_, this);
    }
    writer_.reset();
    tOSFile::Delete(fileName);
    return result;
}

void tDTMFileExportFilter::ProduceUploadFile(tString deviceName, long, tString& outPath, tString&, int)
{
    outPath = tString();
    if (!writer_) return;
    const win::WaitCursorScope wait;
    writer_->SetName(deviceName);
    if (writer_->Write()) outPath = uploadPath_;
}

// ---- the options dialog

void tDTMFileExportFilter::DoOptionsDlg(unsigned, int)
{
    // Versions 1 and 2 are never offered.
    tArrayOfStrings versions;
    for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= 3; --v) versions.Add(tDCExportDlgVersions::VersionString(v));
    tDTMExportDlg dialog;
    dialog.SetUp(version_, name_, &versions);
    if (dialog.DoModal() != IDOK) return;
    version_ = dialog.version;
    name_ = dialog.name;
}

tDTMExportDlg::tDTMExportDlg(CWnd* parent) : tDialog(IDD, parent) {}

void tDTMExportDlg::SetUp(tString versionText, tString nameText, const tArrayOfStrings* versions)
{
    version = std::move(versionText);
    name = std::move(nameText);
    versions_ = versions;
}

INT_PTR tDTMExportDlg::DoModal()
{
    if (!MosselLoadResources()) return -1;
    return tDialog::DoModal();
}

void tDTMExportDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // The name is plain text: no field type formats it.
    CString text(name.str().c_str());
    DDX_Text(pDX, kName, text);
    if (pDX->m_bSaveAndValidate) name = tString(text.GetString());
    DDX_CBString(pDX, kVersions, version);
}

BOOL tDTMExportDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (auto* devices = dynamic_cast<CComboBox*>(GetDlgItem(kDevices))) {
        devices->ResetContent();
        devices->SetCurSel(devices->AddString("Orvelt"));
        devices->EnableWindow(devices->GetCount() > 1);
    }
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kVersions))) {
        list->ResetContent();
        const int count = versions_ ? static_cast<int>(versions_->GetSize()) : 0;
        for (int i = 0; i < count; ++i) list->SetItemData(list->AddString(versions_->GetAt(i).str().c_str()), static_cast<DWORD_PTR>(i));
        const int exact = list->FindStringExact(-1, version.str().c_str());
        list->SetCurSel(exact >= 0 ? exact : 0);
        list->EnableWindow(list->GetCount() > 1);
    }
    return TRUE;
}
