/*
 * Collects a name, three styles and two flags for a new layer and writes them through the current
 * layer name library. The styles start out as those of layer 0, DoDataExchange moves name and
 * styles between controls and members, and OnOK adds the layer inside an undo action before
 * setting its two flags. LayerHandle carries the result and is nonzero once the dialog has ended
 * with IDOK.
 */
#include "desktop/edit/tNewLayerDlg.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tStyleDDX.h"
#include "desktop/edit/tCADLayerDlg.h"
#include "desktop/edit/tEditTexts.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"

#include <string>

namespace new_layer_dialog {

constexpr int kName = 1006;
constexpr int kPointStyle = 1559;
constexpr int kLineStyle = 1076;
constexpr int kTextStyle = 1077;
constexpr int kVisible = 1504;
constexpr int kNotSelectable = 1907;
constexpr unsigned kNameEmpty = 1230;
constexpr unsigned kUndo = 495;

}  // namespace new_layer_dialog

tNewLayerDlg::tNewLayerDlg(CWnd* parent) : tDialog(IDD, parent) {}

void tNewLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_NewLayerName(pDX, new_layer_dialog::kName, LayerName, LayerHandle);
    tDesktop::DDX(20, pDX, new_layer_dialog::kPointStyle, PointStyleID, 0);
    tDesktop::DDX(21, pDX, new_layer_dialog::kLineStyle, LineStyleID, 0);
    tDesktop::DDX(22, pDX, new_layer_dialog::kTextStyle, TextStyleID, 0);
}

BOOL tNewLayerDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    CheckDlgButton(new_layer_dialog::kNotSelectable, BST_UNCHECKED);
    CheckDlgButton(new_layer_dialog::kVisible, BST_CHECKED);
    // The members change after the base class has set up the controls, so the UpdateData(FALSE)
    // below is what makes these styles show. Without a library or a layer 0 the ids stay as they
    // were.
    if (tLayerNameLib* layers = tLayerNameLib::Current())
        if (const tMapLayer* base = layers->QuastelLayer(0)) {
            PointStyleID = base->PointStyleID();
            LineStyleID = base->LineStyleID();
            TextStyleID = base->TextStyleID();
        }
    UpdateData(FALSE);
    return TRUE;
}

void tNewLayerDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (LayerName.IsEmpty()) {
        AfxMessageBox(edit_texts::Text(new_layer_dialog::kNameEmpty), MB_OK);
        GotoDlgCtrl(GetDlgItem(new_layer_dialog::kName));
        return;
    }
    // Without a library, a client or an undo manager nothing is written and the dialog stays open.
    tLayerNameLib* layers = tLayerNameLib::Current();
    KodrinClient* client = tDesktop::Client();
    if (!layers || !client || !client->TheUndoManager())
        return;
    // The layer table's name field holds 255 characters and its zero.
    std::string name = LayerName.GetString();
    if (name.size() > 255)
        name.resize(255);
    // The action lives to the end of the method, so it spans the added row and both flag changes
    // below.
    tUndoAction action(*client->TheUndoManager(), tString(edit_texts::Text(new_layer_dialog::kUndo).GetString()));
    LayerHandle = layers->Add(name, static_cast<std::int32_t>(PointStyleID), static_cast<std::int32_t>(LineStyleID),
                              static_cast<std::int32_t>(TextStyleID));
    if (!LayerHandle) {
        // The row was not written: nothing of the step stays, and the dialog stays open.
        action.Unwind();
        return;
    }
    // As the layer manager sets them: a change is followed by the plan views and the selection.
    if (tMapLayer* layer = layers->QuastelLayer(static_cast<std::int32_t>(LayerHandle))) {
        tCADLayerDlg::SetLayerVisible(*layer, IsDlgButtonChecked(new_layer_dialog::kVisible) != 0);
        // The check box states the opposite of the flag: checked means not selectable, hence the
        // negation.
        tCADLayerDlg::SetLayerSelectable(*layer, !IsDlgButtonChecked(new_layer_dialog::kNotSelectable));
    }
    EndDialog(IDOK);
}
