#include "desktop/exchange/tAsciiDefinitionWizardDlg.h"

#include "desktop/shell/tTolvarApp.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <string>

namespace asciiwizard {

constexpr int kSeparator = 1253;
constexpr int kDelimiter = 1255;
constexpr int kFixedWidth = 1254;
constexpr int kDelimited = 1239;
constexpr UINT kTokens = 1290;
constexpr UINT kNoSeparator = 1291;
constexpr UINT kNoDelimiter = 1292;

tString Token(int index)
{
    const char* token = ::Token(LoadStr(kTokens), index);
    return tString(token ? token : "");
}

} // namespace asciiwizard

BEGIN_MESSAGE_MAP(tAsciiDefinitionWizardDlg, tDialog)
    ON_CBN_SELCHANGE(asciiwizard::kSeparator, OnListChanged)
    ON_CBN_SELCHANGE(asciiwizard::kDelimiter, OnListChanged)
END_MESSAGE_MAP()

tAsciiDefinitionWizardDlg::tAsciiDefinitionWizardDlg(int kind, CWnd* parent) : tDialog(IDD, parent), kind_(kind) {}

void tAsciiDefinitionWizardDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, asciiwizard::kSeparator, separator_);
    DDX_Control(pDX, asciiwizard::kDelimiter, delimiter_);
}

BOOL tAsciiDefinitionWizardDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    for (int token : {0, 1, 2, 4})
        separator_.AddString(asciiwizard::Token(token).GetString());
    separator_.SetWindowText(asciiwizard::Token(4).GetString());
    RestoreSetting(separator_, stProject);
    for (int token : {3, 5, 6})
        delimiter_.AddString(asciiwizard::Token(token).GetString());
    delimiter_.SetWindowText(asciiwizard::Token(5).GetString());
    RestoreSetting(delimiter_, stProject);
    CheckDlgButton(asciiwizard::kFixedWidth, BST_CHECKED);
    CheckDlgButton(asciiwizard::kDelimited, BST_UNCHECKED);
    return TRUE;
}

void tAsciiDefinitionWizardDlg::OnListChanged()
{
    if (IsDlgButtonChecked(asciiwizard::kDelimited))
        return;
    CheckDlgButton(asciiwizard::kFixedWidth, BST_UNCHECKED);
    CheckDlgButton(asciiwizard::kDelimited, BST_CHECKED);
}

void tAsciiDefinitionWizardDlg::OnOK()
{
    if (IsDlgButtonChecked(asciiwizard::kFixedWidth)) {
        BuildTemplates(kind_, TableID, tString(), tString(), HeaderTemplate, RecordTemplate, FooterTemplate);
    } else {
        CString separator, delimiter;
        separator_.GetWindowText(separator);
        if (separator.IsEmpty()) {
            AfxMessageBox(LoadStr(asciiwizard::kNoSeparator), MB_OK);
            GotoDlgCtrl(&separator_);
            return;
        }
        delimiter_.GetWindowText(delimiter);
        if (delimiter.IsEmpty()) {
            AfxMessageBox(LoadStr(asciiwizard::kNoDelimiter), MB_OK);
            GotoDlgCtrl(&delimiter_);
            return;
        }
        BuildTemplates(kind_, TableID, tString(separator), tString(delimiter), HeaderTemplate, RecordTemplate,
                       FooterTemplate);
    }
    SaveSetting(separator_, stProject);
    SaveSetting(delimiter_, stProject);
    EndDialog(IDOK);
}

void tAsciiDefinitionWizardDlg::BuildTemplates(int kind, long tableID, const tString& separator,
                                               const tString& delimiter, tString& header, tString& record,
                                               tString& footer)
{
    tString s = separator;
    if (s == asciiwizard::Token(0))
        s = "\\t";
    else if (s == asciiwizard::Token(1))
        s = " ";
    else if (s == asciiwizard::Token(2))
        s = "\\n";
    tString d = delimiter;
    if (d == asciiwizard::Token(3))
        d = "";

    header = tString();
    record = tString();
    footer = tString();
    KodrinMasterClient* client = tTolvarApp::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    const tSurveyPacketDefn* definition = query ? query->Definition(tableID) : nullptr;
    if (!definition)
        return;
    const std::string open(1, tMacros::SpecialChar(tMacros::kOpen));
    const std::string close(1, tMacros::SpecialChar(tMacros::kClose));
    const std::string width(1, tMacros::SpecialChar(tMacros::kFormat));
    const std::string code = std::string(tMacros::GetFieldCodeText(12).GetString()) + tMacros::SpecialChar(tMacros::kQualifier);
    std::string h, r;
    bool first = true;
    for (int f = 0; f < definition->FieldCount() && f < definition->ColumnCount(); ++f) {
        if (definition->ColumnTypeInfo(f).flags & 1)
            continue;
        if (!first) {
            const std::string between = s.IsEmpty() ? std::string(" ") : std::string(s.GetString());
            h += between;
            r += between;
        }
        first = false;
        const std::string caption = definition->Caption(f).GetString();
        std::string rp = open + caption;
        std::string hp = open + code + caption;
        const int type = definition->FieldType(f);
        if (s.IsEmpty()) {
            const int length = static_cast<int>(caption.size());
            std::string w;
            if (type == tPacketBase::ftLong) {
                w = std::to_string(std::max(IsSysRecordID(definition->SurveyFieldType(f)) ? 25 : 10, length));
            } else if (type == tPacketBase::ftDouble) {
                w = std::to_string(std::max(15, length)) + ".3";
            } else if (type == tPacketBase::ftFixedText || type == tPacketBase::ftString) {
                w = std::to_string(std::max(static_cast<int>(definition->FieldSize(f)) - 1, length));
            } else {
                w = std::to_string(std::max(static_cast<int>(definition->FieldSize(f)), length));
            }
            rp += width + w;
            hp += width + w;
        }
        rp += close;
        hp += close;
        if (!s.IsEmpty() && (type == tPacketBase::ftFixedText || type == tPacketBase::ftString))
            rp = std::string(d.GetString()) + rp + d.GetString();
        h += hp;
        r += rp;
    }
    header = (!s.IsEmpty() || kind == 2) ? tString(h) : tString();
    record = tString(r);
}
