/*
 * Shows label captions with a check mark each and turns the ticked ones into the point label
 * format. OnInitDialog parses the project's choices into tokens_ as caption and code pairs, ticks
 * the codes the current format already holds, and allows the choice for selected points only when
 * a point is selected. OnToggle and OnClearAll change just the mark kept in a row's item data.
 * OnOK reads those marks back, applies the format to the whole database or the selection, saves
 * the options and updates the views.
 */
#include "desktop/edit/tLabelDialog.h"

#include "framework/app/tDesktop.h"
#include "desktop/edit/tSelectByType.h"
#include "framework/plan/tPointLabelOptions.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tProjCfg.h"

namespace label_dialog {

constexpr int kList = 1526;
constexpr int kSelected = 1236;
constexpr int kWhole = 1365;
constexpr const char* kBuiltIn = "|Name|[Name]|Feature Code|[Feature Code]|Elevation|[Elevation]|";

}  // namespace label_dialog

// "|Name|[Name]|" gives "Name" and "[Name]". In a list of pairs an empty caption or code leaves no
// token, so every later caption would be paired with the wrong code.
std::vector<std::string> LabelTokens(const std::string& text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    const char separator = text[0];
    size_t at = 1;
    while (at < text.size()) {
        while (at < text.size() && text[at] == separator)
            ++at;
        if (at >= text.size())
            break;
        const size_t end = text.find(separator, at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end;
    }
    return out;
}

BEGIN_MESSAGE_MAP(tLabelDialog, tDialog)
    ON_CONTROL(IMLN_ITEMCLICK, label_dialog::kList, OnToggle)
    ON_BN_CLICKED(3, OnClearAll)
END_MESSAGE_MAP()

tLabelDialog::tLabelDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tLabelDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, label_dialog::kList, list_);
}

BOOL tLabelDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    bool anyPoint = false;
    KodrinMasterClient* client = tTolvarApp::Client();
    if (client && client->TableQuery())
        if (const tSelectionSet* selection = client->TheSelectionSet()) {
            const long points = tTableQuery::TableID(client->TableQuery()->PointTableID());
            for (int i = 0; i < selection->GetSize() && !anyPoint; ++i)
                anyPoint = selection->GetAt(i).TableID() == points;
        }
    if (anyPoint) {
        CheckRadioButton(label_dialog::kSelected, label_dialog::kWhole, label_dialog::kSelected);
    } else {
        GetDlgItem(label_dialog::kSelected)->EnableWindow(FALSE);
        CheckRadioButton(label_dialog::kSelected, label_dialog::kWhole, label_dialog::kWhole);
    }
    MakeCheckImages(images_, strip_);
    list_.SetImageList(&images_, 0);
    list_.ResetContent();
    tString choices;
    tProjOptns::Get("Labels", "Point", choices);
    tokens_ = LabelTokens(choices.IsEmpty() ? std::string(label_dialog::kBuiltIn) : std::string(choices.GetString()));
    // A last caption without a code is dropped, so each caption at an even index has its code
    // right after it.
    if (tokens_.size() % 2)
        tokens_.pop_back();
    // The break put in front becomes the separator LabelTokens reads from the first character:
    // "[Name]\r\n[Elevation]" turns into "\n[Name]\n[Elevation]" and yields two codes. An empty
    // format yields none, so nothing is ticked.
    const tString current = tString((std::string("\r\n") + tPointLabelOptions::PointLabelFormat().GetString()).c_str()).Replace("\r\n", "\n");
    const std::vector<std::string> codes = LabelTokens(current.GetString());
    for (size_t i = 0; i + 1 < tokens_.size(); i += 2) {
        const int at = list_.AddString(tokens_[i].c_str());
        bool chosen = false;
        for (const std::string& code : codes)
            chosen = chosen || code == tokens_[i + 1];
        list_.SetItemData(at, chosen ? 1 : 0);
    }
    return TRUE;
}

void tLabelDialog::OnToggle()
{
    const int at = list_.GetCurSel();
    if (at < 0)
        return;
    list_.SetItemData(at, list_.GetItemData(at) ? 0 : 1);
    list_.InvalidateItem(at);
}

void tLabelDialog::OnClearAll()
{
    for (int i = 0; i < list_.GetCount(); ++i)
        if (list_.GetItemData(i)) {
            list_.SetItemData(i, 0);
            list_.InvalidateItem(i);
        }
}

void tLabelDialog::OnOK()
{
    std::string format;
    // Row i takes the code at 2i + 1, row 2 that at index 5, so the rows must keep the order in
    // which OnInitDialog added them. No ticked row gives an empty format.
    for (int i = 0; i < list_.GetCount() && static_cast<size_t>(2 * i + 1) < tokens_.size(); ++i)
        if (list_.GetItemData(i))
            format += (format.empty() ? "" : "\r\n") + tokens_[static_cast<size_t>(2 * i + 1)];
    if (IsDlgButtonChecked(label_dialog::kWhole)) {
        tPointLabelOptions::PointLabelWholeDatabase(tString(format.c_str()));
    } else {
        KodrinMasterClient* client = tTolvarApp::Client();
        tPointLabelOptions::PointLabelSelection(tString(format.c_str()), client ? client->TheSelectionSet() : nullptr);
    }
    tPointLabelOptions::SavePointLabelOptions();
    tDesktop::UpdateAllViews();
    EndDialog(IDOK);
}
