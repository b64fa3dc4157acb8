/*
 * Runs a modal check list in which the user picks layer names. ChooseImportLayers fills the list,
 * shows the form and reads the checks back after OK. The form's buttons either close it through
 * their modal results or set every check through CheckAll. The form lives for one call, so the
 * choice leaves it only through the output vector.
 */
#include "road/exchange/ChooseImportLayers.h"

#include "platform/vcl/Forms.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"

#include <algorithm>

namespace {
enum : unsigned { txChooseCaption = 63900, txChooseOK = 21331, txChooseCancel = 21332, txChooseAll = 21333, txChooseNone = 21334 };
}

TChooseImportLayersForm::TChooseImportLayersForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("ChooseImportLayersForm");
    SetCaption(LoadLangString(txChooseCaption));
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(300);
    SetClientHeight(300);
    CheckListBox1 = MakeControl<TCheckListBox>(this, this, "CheckListBox1", 10, 10, 190, 280);
    btnAll = MakeControl<TButton>(this, this, "btnAll", 212, 10, 78, 25, LoadLangString(txChooseAll));
    btnNone = MakeControl<TButton>(this, this, "btnNone", 212, 40, 78, 25, LoadLangString(txChooseNone));
    btnOK = MakeControl<TButton>(this, this, "btnOK", 212, 235, 78, 25, LoadLangString(txChooseOK));
    btnCancel = MakeControl<TButton>(this, this, "btnCancel", 212, 265, 78, 25, LoadLangString(txChooseCancel));
    btnOK->Default = true;
    btnOK->ModalResult = mrOk;
    btnCancel->Cancel = true;
    btnCancel->ModalResult = mrCancel;
    btnAll->OnClick = [this](TObject*) { CheckAll(true); };
    btnNone->OnClick = [this](TObject*) { CheckAll(false); };
}

void TChooseImportLayersForm::CheckAll(bool on)
{
    for (int k = 0; k < CheckListBox1->Items.Count(); ++k)
        CheckListBox1->SetChecked(k, on);
}

bool ChooseImportLayers(const std::vector<std::string>& names, const std::vector<std::string>* checkFirst,
                        std::vector<std::string>& chosen)
{
    // Cleared before anything else, so a cancelled form leaves the caller with an empty list.
    chosen.clear();
    TChooseImportLayersForm form(nullptr);
    form.CheckListBox1->Items.Clear();
    form.CheckListBox1->ClearChecks();
    // With names A, B, C and checkFirst holding B and X, only B starts checked; X matches no row
    // and is ignored. A null or empty checkFirst checks all three.
    const bool all = !checkFirst || checkFirst->empty();
    for (std::size_t i = 0; i < names.size(); ++i) {
        form.CheckListBox1->Items.Add(names[i]);
        const bool on = all || std::find(checkFirst->begin(), checkFirst->end(), names[i]) != checkFirst->end();
        form.CheckListBox1->SetChecked(static_cast<int>(i), on);
    }
    // With no names there is no row to select.
    if (!names.empty())
        form.CheckListBox1->SetItemIndex(0);
    if (form.ShowModal() != mrOk)
        return false;
    for (int k = 0; k < form.CheckListBox1->Items.Count(); ++k)
        if (form.CheckListBox1->Checked(k))
            chosen.push_back(form.CheckListBox1->Items[k]);
    return true;
}
