/*
 * Runs four dialogs: the format and version of a new file, the jump to a record number, the backup
 * option and the About box. In the first, the controls are chained: a format change refills the
 * version list, and the version handler then settles the version and its code. The record and
 * backup dialogs fill their members before the base OnInitDialog, because that call copies members
 * into the controls. Settings are written only when OK is pressed.
 */
#include "collector-editor/ui/tNewFileDlg.h"

#include "collector-editor/ui/tFennickView.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "platform/mfc/Controls.h"
#include "platform/win/Profile.h"

#include "platform/win/Version.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace hobrin {

namespace newfiledlg_detail {

// Without a bar, find gives npos and the whole text comes back: "A|B" gives "A", "AB" stays "AB".
tCharString Before(const tCharString& s) { return s.substr(0, s.find('|')); }

tCharString After(const tCharString& s)
{
    const std::size_t bar = s.find('|');
    // The first bar splits, so "A|B|C" gives "B|C". A text without a bar needs its own answer:
    // npos + 1 wraps to 0, and substr would return the whole text.
    return bar == tCharString::npos ? tCharString() : s.substr(bar + 1);
}

}  // namespace newfiledlg_detail

BEGIN_MESSAGE_MAP(tNewFileDlg, CDialog)
    ON_CBN_SELCHANGE(tNewFileDlg::kFormats, OnFormatChange)
    ON_CBN_SELCHANGE(tNewFileDlg::kVersions, OnVersionChange)
END_MESSAGE_MAP()

tNewFileDlg::tNewFileDlg(const tFormatList& formats, CWnd* parent) : CDialog(kTemplate, parent), formats_(formats) {}

tCharString tNewFileDlg::VersionText() const
{
    if (format < 0 || format >= formats_.Count())
        return tCharString();
    return newfiledlg_detail::After(LoadText(formats_.At(format).nameId)) +
           newfiledlg_detail::After(LoadText(tFormatList::ItemText(formats_.At(format).format, version)));
}

// OnVersionChange takes the row number as the version index, so the rows must stay in the order of
// insertion; a sorted combo box would select the wrong version.
void tNewFileDlg::fillVersions()
{
    auto* versions = dynamic_cast<CComboBox*>(GetDlgItem(kVersions));
    if (!versions)
        return;
    versions->ResetContent();
    const tFormatEntry& entry = formats_.At(format);
    for (int i = 0; i < entry.itemCount; ++i)
        versions->AddString(newfiledlg_detail::Before(LoadText(tFormatList::ItemText(entry.format, i))).c_str());
    versions->EnableWindow(entry.itemCount != 1);
}

BOOL tNewFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReadDefaultFormat(SettingsFile().c_str(), format, version);
    // Stored indices outside the lists (an edited settings file, a format list of another
    // release) select the first format or version.
    if (format < 0 || format >= formats_.Count())
        format = 0;
    // Tested after the format, because the limit is the item count of the format just settled.
    if (version < 0 || version >= formats_.At(format).itemCount)
        version = 0;
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kFormats))) {
        for (int i = 0; i < formats_.Count(); ++i)
            list->AddString(newfiledlg_detail::Before(LoadText(formats_.At(i).nameId)).c_str());
        list->SetCurSel(format);
    }
    fillVersions();
    if (auto* versions = dynamic_cast<CComboBox*>(GetDlgItem(kVersions)))
        versions->SetCurSel(version);
    // Selecting a row from code sends no selection message, so the handler is called here to set
    // chosen_ for the preselected pair.
    OnVersionChange();
    return TRUE;
}

void tNewFileDlg::OnFormatChange()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kFormats));
    const int selected = list ? list->GetCurSel() : -1;
    if (selected < 0 || selected >= formats_.Count()) {
        format = 0;
    } else {
        format = selected;
        // The old version index means nothing for the new format, so the rows are built anew and
        // the first is selected before OnVersionChange reads the selection.
        fillVersions();
        if (auto* versions = dynamic_cast<CComboBox*>(GetDlgItem(kVersions)))
            versions->SetCurSel(0);
    }
    OnVersionChange();
}

void tNewFileDlg::OnVersionChange()
{
    auto* versions = dynamic_cast<CComboBox*>(GetDlgItem(kVersions));
    const int selected = versions ? versions->GetCurSel() : -1;
    if (selected < 0 || selected >= formats_.At(format).itemCount) {
        version = 0;
        return;
    }
    version = selected;
    chosen_ = tFormatList::ItemVersion(formats_.At(format).format, version);
}

// The selection handlers have kept both members current, so nothing is read from the controls
// here.
void tNewFileDlg::OnOK()
{
    WriteDefaultFormat(SettingsFile().c_str(), format, version);
    EndDialog(IDOK);
}

tRecordNumberDialog::tRecordNumberDialog(tFennickView* view) : CDialog(kTemplate, view), view_(view) {}

BOOL tRecordNumberDialog::OnInitDialog()
{
    // The view counts from 0 and the dialog from 1: index 41 is shown as 42, and OnOK subtracts
    // the 1 again.
    number = view_ ? view_->CurrentDocumentRecord() + 1 : 0;
    return CDialog::OnInitDialog();
}

void tRecordNumberDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kNumber, number);
    // Must follow the DDX_Text of the same field, since a failed check returns the focus to the
    // control exchanged last.
    DDV_MinMaxInt(dx, number, 1, 1000000);
}

void tRecordNumberDialog::OnOK()
{
    if (!UpdateData(TRUE) || number < 1 || number > 1000000)
        return;
    if (view_ && view_->GoToRecord(number - 1))
        EndDialog(IDOK);
}

tOptionsDialog::tOptionsDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

BOOL tOptionsDialog::OnInitDialog()
{
    char value[32] = {};
    // A missing key counts as "1", so backups are on by default; a text that is no number becomes
    // 0 in strtoul, which means off.
    GetPrivateProfileString("Settings", "Create BAK", "1", value, sizeof value, SettingsFile().c_str());
    backup = static_cast<int>(std::strtoul(value, nullptr, 10));
    return CDialog::OnInitDialog();
}

void tOptionsDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kBackup, backup);
}

void tOptionsDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    WritePrivateProfileString("Settings", "Create BAK", std::to_string(backup != 0 ? 1 : 0).c_str(),
                              SettingsFile().c_str());
    EndDialog(IDOK);
}

std::string tAboutDialog::VersionText()
{
    std::error_code error;
    // With the error_code form a failed link read throws nothing; size then stays 0 and the text
    // becomes "Version ?".
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    DWORD handle = 0;
    const DWORD size = error ? 0 : GetFileVersionInfoSize(program.c_str(), &handle);
    std::vector<std::uint8_t> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // Each test needs the one before it. VerQueryValue points info into block, so info is valid
    // only while block lives.
    if (size == 0 || !GetFileVersionInfo(program.c_str(), handle, size, block.data()) ||
        !VerQueryValue(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || !info)
        return "Version ?";
    char text[48];
    // High word, then low word with at least two digits: 0x00030007 gives "Version 3.07".
    std::snprintf(text, sizeof text, "Version %u.%02u", static_cast<unsigned>(info->dwProductVersionMS >> 16),
                  static_cast<unsigned>(info->dwProductVersionMS & 0xFFFFu));
    return text;
}

BOOL tAboutDialog::OnInitDialog()
{
    const BOOL focus = CDialog::OnInitDialog();
    SetDlgItemText(kVersion, VersionText().c_str());
    return focus;
}

}  // namespace hobrin
