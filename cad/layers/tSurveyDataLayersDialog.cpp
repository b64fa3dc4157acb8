#include "cad/layers/tSurveyDataLayersDialog.h"

#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <string>

namespace cad_survey_layers {

constexpr ROWCOL kLayerColumn = 1;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace cad_survey_layers

CString tSurveyDataLayerGrid::ChoiceList() const
{
    std::vector<std::string> names;
    if (const tLayerNameLib* layers = tDesktop::TheLayerNames())
        tLayerNamesEnumerator::Names(*layers, names, 0);
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += name + "\n";
    list += NoLayerText.GetString();
    return CString(list.c_str());
}

bool tSurveyDataLayerGrid::ValidateCell(ROWCOL row, ROWCOL col)
{
    // The text being edited in the current cell, else the cell's value.
    CString current = GetValueRowCol(row, col);
    ROWCOL currentRow = 0, currentCol = 0;
    if (GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        if (CGXControl* control = GetCurrentCellControl(); control && control->GetModify())
            control->GetCurrentText(current);
    const std::string text = cad_survey_layers::Trimmed(current.GetString());
    if (text == NoLayerText.GetString())
        return true;
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    if (!layers)
        return false;
    if (layers->Handle(text) != 0)
        return true;
    // A new name: the user is asked whether the layer is to be made.
    std::int32_t id = 0;
    if (text.empty() || !tLayerNameLib::AutoCreateLayer(id, text, 1, nullptr) || id == 0)
        return false;
    const CString list = ChoiceList();
    for (ROWCOL r = 1; r <= GetRowCount(); ++r)
        SetStyleRange(CGXRange(r, cad_survey_layers::kLayerColumn), CGXStyle().SetChoiceList(list.GetString()));
    if (GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        if (CGXControl* control = GetCurrentCellControl())
            control->SetCurrentText(CString(layers->Name(id).c_str()), true);
    SetValueRange(CGXRange(row, col), layers->Name(id).c_str());
    return true;
}

tSurveyDataLayersDialog::tSurveyDataLayersDialog(CWnd* parent)
    : tDialog(IDD, parent), grid_(std::make_unique<tSurveyDataLayerGrid>()), kinds_(tSurveyDataLayerKind::Table())
{
    for (tSurveyDataLayerKind& k : kinds_) {
        if (k.kind == -1)
            break;
        long layer = 0;
        k.layerID = tProjCfg::Get(tString(tObservationLineworkBuilder::kSection), tObservationLineworkBuilder::LayerKey(k.key), layer)
                        ? static_cast<std::int32_t>(layer)
                        : 1;
    }
    if (KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr)
        if (tUndoManager* manager = client->TheUndoManager())
            undo_ = std::make_unique<tUndoAction>(*manager, tString(LoadStr(kUndoName)), ActionUndoable);
}

tSurveyDataLayersDialog::~tSurveyDataLayersDialog()
{
    grid_.reset();
    undo_.reset();
}

void tSurveyDataLayersDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_GridControl(pDX, kGrid, *grid_);
}

BOOL tSurveyDataLayersDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    tSurveyDataLayerGrid& grid = *grid_;
    grid.NoLayerText = CString(LoadStr(kNoLayer));
    grid.SetRowCount(0);
    grid.SetColCount(1);
    grid.ChangeRowHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    grid.ChangeColHeaderStyle(CGXStyle().SetFont(CGXFont().SetWeight(400)));
    // The dialog's own font; a font of another character set than ANSI is shown in "System".
    GXUseDialogFont(grid, *this);
    grid.SetValueRange(CGXRange(0, 0), LoadStr(kKindHeader));
    grid.SetValueRange(CGXRange(0, 1), LoadStr(kLayerHeader));
    grid.LayerListStyle = grid.GetStylesMap().RegisterStyle(
        "LayerList Style", CGXStyle().SetControl(GX_IDS_CTRL_DROPDOWNLIST).SetChoiceList(grid.ChoiceList().GetString()));
    const tLayerNameLib* layers = tDesktop::TheLayerNames();
    for (tSurveyDataLayerKind& k : kinds_) {
        if (k.kind == -1)
            break;
        const ROWCOL row = grid.GetRowCount() + 1;
        grid.SetRowCount(row);
        grid.SetValueRange(CGXRange(row, 0), k.caption.GetString());
        const std::string name = k.layerID == 0 || !layers ? std::string(grid.NoLayerText.GetString()) : layers->Name(k.layerID);
        grid.SetStyleRange(CGXRange(row, 1), CGXStyle().SetBaseStyle(grid.LayerListStyle).SetValue(name.c_str()));
        k.gridRow = static_cast<std::int32_t>(row);
    }
    // The kinds' captions in full; what the columns leave of the grid's width goes to them
    // evenly, the rest to the layers.
    grid.SetColWidth(0, 0, 150);
    grid.SetColWidth(1, 1, 150);
    const int width = grid.GetGridRect().Width();
    int used = grid.GetColWidth(0) + grid.GetColWidth(1);
    const int extra = width - used;
    if (extra > 0) {
        for (ROWCOL c = 0; c <= 1; ++c)
            grid.SetColWidth(c, c, grid.GetColWidth(c) + extra / 3);
        used = grid.GetColWidth(0) + grid.GetColWidth(1);
        if (width > used)
            grid.SetColWidth(1, 1, grid.GetColWidth(1) + width - used);
    }
    return TRUE;
}

void tSurveyDataLayersDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    tDialog::OnOK();
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    for (const tSurveyDataLayerKind& k : kinds_) {
        if (k.kind == -1)
            break;
        // The name without the blanks around it, which the cell check ignored too: a name typed
        // with blanks would otherwise become a second layer beside the one it names.
        const std::string text = cad_survey_layers::Trimmed(grid_->GetValueRowCol(static_cast<ROWCOL>(k.gridRow), 1).GetString());
        long id = layers ? layers->Handle(text) : 0;
        if (text == grid_->NoLayerText.GetString())
            id = 0;
        else if (id == 0 && !text.empty() && layers)
            id = layers->Add(text);
        tProjCfg::Put(tString(tObservationLineworkBuilder::kSection), tObservationLineworkBuilder::LayerKey(k.key), id);
    }
    tObservationLineworkBuilder builder;
    builder.Regenerate(1);
}

void tSurveyDataLayersDialog::OnCancel()
{
    tDialog::OnCancel();
    if (undo_)
        undo_->Unwind();
}
