#include "cad/dwg/tAutoCADExportDialog.h"

#include "cad/dwg/tAutoCADExportFilter.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

namespace ad2_export_dialog {

constexpr DWORD kLongNames = 0x00200000;  // OFN_LONGNAMES

constexpr unsigned kPrototypeFilter = 479;  // "Drawings (*.dwg;*.dxf)|..."
constexpr unsigned kAllFiles = 300;         // "All files (*.*)|*.*|"
constexpr unsigned kBrowseTitle = 480;      // "Prototype Drawing"

KodrinClient* Client() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

void SetCurrentFolder(const tString& folder)
{
    std::error_code ignored;
    if (!folder.IsEmpty()) std::filesystem::current_path(folder.GetString(), ignored);
}

}  // namespace ad2_export_dialog

using namespace ad2_export_dialog;

BEGIN_MESSAGE_MAP(tAutoCADExportDialog, tDialog)
    ON_BN_CLICKED(tAutoCADExportDialog::kBrowse, OnBrowsePrototype)
    ON_BN_CLICKED(tAutoCADExportDialog::kChooseSystem, OnCoordinateSystem)
END_MESSAGE_MAP()

tAutoCADExportDialog::tAutoCADExportDialog(CWnd* parent) : tDialog(IDD, parent) {}

tAutoCADExportDialog::~tAutoCADExportDialog() = default;

void tAutoCADExportDialog::SetFromFilter(const tAutoCADExportFilter& filter)
{
    versionText_ = versionConverter_.AsString(static_cast<tAD2DrawingVersion>(filter.Version())).GetString();
    formatText_ = formatConverter_.AsString(static_cast<tAD2FileFormat>(filter.Format())).GetString();
    prototype_ = tAutoCADExportFilter::ShortPrototypeName(filter.Prototype());
}

void tAutoCADExportDialog::GetIntoFilter(tAutoCADExportFilter& filter) const
{
    filter.SetVersion(versionConverter_.AsValue(tString(versionText_.GetString())));
    filter.SetFormat(formatConverter_.AsValue(tString(formatText_.GetString())));
    filter.SetPrototype(tAutoCADExportFilter::FullPrototypeName(prototype_));
}

void tAutoCADExportDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFormat, formats_);
    DDX_Control(pDX, kVersion, versions_);
    DDX_CBString(pDX, kFormat, formatText_);
    DDX_CBString(pDX, kVersion, versionText_);
    DDX_String(pDX, kPrototype, prototype_);
}

void tAutoCADExportDialog::FillList(CComboBox& list, const tArrayOfStrings& items, const tString& current)
{
    list.ResetContent();
    int chosen = -1;
    for (int i = 0; i < items.GetSize(); ++i) {
        list.AddString(items[i].GetString());
        if (chosen < 0 && StartsWithNoCase(items[i].GetString(), current.GetString())) chosen = i;
    }
    list.SetCurSel(chosen < 0 ? 0 : chosen);
    list.EnableWindow(list.GetCount() > 1);
}

BOOL tAutoCADExportDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (KodrinClient* client = Client())
        if (const tTolvarWorldTransformer* output = client->Projection(-3)) ShowCoordinateSystem(*output);
    FillList(formats_, formatConverter_.Items(), tString(formatText_.GetString()));
    FillList(versions_, versionConverter_.Items(), tString(versionText_.GetString()));
    formatText_ = formats_.GetLBText(formats_.GetCurSel());
    versionText_ = versions_.GetLBText(versions_.GetCurSel());
    return TRUE;
}

void tAutoCADExportDialog::ShowCoordinateSystem(const tTolvarWorldTransformer& transformer)
{
    const tTolvarGeoParameters p = transformer.GeoParameters();
    tString label;
    if (!p.CoordinateSystemName().IsEmpty()) {
        label = p.CoordinateSystemName();
        if (!p.ZoneName().IsEmpty()) label = label + ", " + p.ZoneName();
    } else if (p.ProjectionKey().IsEmpty() && p.ProjectionID() == 21) {
        label = p.ProjectionName();
    } else {
        label = p.ProjectionKey();
    }
    SetDlgItemText(kSystemName, label.GetString());
}

void tAutoCADExportDialog::OnCoordinateSystem()
{
    KodrinClient* client = Client();
    tTolvarWorldTransformer* chosen = nullptr;
    if (!client || !tTolvarWorldTransformer::LoadTransformer(GetSafeHwnd(), chosen) || !chosen) return;
    std::unique_ptr<tTolvarWorldTransformer> owned(chosen);
    client->ClearSecondaryTransformer();
    client->SetPendingSecondaryTransformer(new tSecondaryTransformer(owned.get(), 0));
    client->EnableSecondaryTransformer(1);
    ShowCoordinateSystem(*owned);
}

void tAutoCADExportDialog::OnBrowsePrototype()
{
    UpdateData(TRUE);
    tString folder, file;
    tOSFile::Split(tAutoCADExportFilter::FullPrototypeName(prototype_), folder, file);
    SetCurrentFolder(folder);
    const tString filter = tString(LoadStr(kPrototypeFilter)) + LoadStr(kAllFiles);
    CFileDialog chooser(TRUE, nullptr, file.IsEmpty() ? nullptr : file.GetString(),
                        OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | kLongNames, filter.GetString(), nullptr);
    chooser.m_choice.title = LoadStr(kBrowseTitle);
    if (chooser.DoModal() == IDOK) {
        prototype_ = tAutoCADExportFilter::ShortPrototypeName(tString(chooser.GetPathName().GetString()));
        UpdateData(FALSE);
    }
    SetCurrentFolder(tOSDirectory::System());
}
