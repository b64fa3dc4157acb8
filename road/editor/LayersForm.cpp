/*
 * Shows one model's layers as checked rows and writes changed checks back to its layer manager.
 * ListedLayers fixes the order, FormShow keeps it in layers_ and fills the rows from it, and
 * ApplyClick reads the rows back by the same index, so row k and layers_[k] must go on meaning the
 * same layer. Checks touch only the list until Apply or OK is pressed.
 */
#include "road/editor/LayersForm.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/DisplayForms.h"
#include "road/display/LayerManager.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>

// Layer numbers start at 1, and the first empty name ends the list, so a named layer after a gap
// is not reached. With layers 1, 2, 3 "road" and 4 "Kerb" all listed, the result is 1, 2, 4, 3.
std::vector<int> ListedLayers(TDQM& model)
{
    std::vector<int> out;
    TLayerManager* layers = model.FLayerManager.get();
    if (!layers) return out;
    for (int i = 1; i <= layers->LayerCount(); ++i) {
        if (layers->LayerName(i).empty()) break;
        if (!layers->IsLayerUnlisted(i)) out.push_back(i);
    }
    // The size test keeps begin() + 2 inside the vector. The stable sort leaves names that differ
    // only in case in number order.
    if (out.size() > 2)
        std::stable_sort(out.begin() + 2, out.end(), [layers](int a, int b) {
            return UpperStr(layers->LayerName(a)) < UpperStr(layers->LayerName(b));
        });
    return out;
}

TLayersForm::TLayersForm(TComponent* owner, TDQM* model) : TPellamForm(owner), model_(model)
{
    SetName("LayersForm");
    SetCaption(LoadLangString(21335));
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    HelpContext = 5511;
    SetClientWidth(300);
    SetClientHeight(300);
    LayerNames = MakeControl<TCheckListBox>(this, this, "LayerNames", 10, 10, 190, 280);
    AllButton = MakeControl<TButton>(this, this, "AllButton", 212, 10, 78, 25, LoadLangString(21333));
    NoneButton = MakeControl<TButton>(this, this, "NoneButton", 212, 40, 78, 25, LoadLangString(21334));
    ApplyButton = MakeControl<TButton>(this, this, "ApplyButton", 212, 205, 78, 25, LoadLangString(24242));
    OKButton = MakeControl<TButton>(this, this, "OKButton", 212, 235, 78, 25, LoadLangString(21331));
    CancelButton = MakeControl<TButton>(this, this, "CancelButton", 212, 265, 78, 25, LoadLangString(21332));
    OKButton->Default = true;
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;
    AllButton->OnClick = [this](TObject*) { CheckAll(true); };
    NoneButton->OnClick = [this](TObject*) { CheckAll(false); };
    ApplyButton->OnClick = [this](TObject*) { ApplyClick(); };
    // Applies before it closes. Cancel closes through its ModalResult alone, so it drops unapplied
    // checks but does not undo an earlier Apply.
    OKButton->OnClick = [this](TObject*) {
        ApplyClick();
        SetModalResult(mrOk);
    };
    OnShow = [this](TObject*) { FormShow(); };
}

// Rebuilds rows and layers_ together on each show, so checks left unapplied are lost. Without a
// model the list stays empty.
void TLayersForm::FormShow()
{
    LayerNames->Items.Clear();
    LayerNames->ClearChecks();
    layers_ = model_ ? ListedLayers(*model_) : std::vector<int>{};
    if (!model_) return;
    TLayerManager& layers = *model_->FLayerManager;
    for (std::size_t k = 0; k < layers_.size(); ++k) {
        LayerNames->Items.Add(layers.LayerName(layers_[k]));
        LayerNames->SetChecked(static_cast<int>(k), layers.IsLayerVisible(layers_[k]));
    }
}

void TLayersForm::CheckAll(bool on)
{
    for (int k = 0; k < LayerNames->Items.Count(); ++k) LayerNames->SetChecked(k, on);
}

bool TLayersForm::ApplyClick()
{
    if (!model_) return false;
    TLayerManager& layers = *model_->FLayerManager;
    bool changed = false;
    for (std::size_t k = 0; k < layers_.size(); ++k) {
        const int layer = layers_[k];
        const bool on = LayerNames->Checked(static_cast<int>(k));
        // Only rows that differ from the layer's present state count, so a second Apply with
        // nothing altered redraws nothing.
        if (on == layers.IsLayerVisible(layer)) continue;
        const std::string name = layers.LayerName(layer);
        if (on) layers.ShowLayer(name, false);
        else layers.HideLayer(name, false);
        changed = true;
    }
    if (changed) model_->RedrawAllViews();
    return changed;
}

void InstallLayersCommand()
{
    // The model is looked up when the command runs, so the dialog works on the window current at
    // that moment; without one the command does nothing.
    VesqorSeams().Commands["Layers"] = [] {
        TDisplayManager* manager = DisplayManager();
        TDQM* model = manager && manager->CurrentDisplay ? manager->CurrentDisplay->Model() : nullptr;
        if (!model) return;
        TLayersForm form(nullptr, model);
        form.ShowModal();
    };
}
