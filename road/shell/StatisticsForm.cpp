/*
 * Shows a modal dialog of eight caption and count label pairs, whose numbers come from a seam that
 * counts the entities of the current view's model. The constructor makes the labels with "0", and
 * the show handler replaces those texts. The installed command builds a new form on each call.
 */
#include "road/shell/StatisticsForm.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <string>

TStatisticsForm::TStatisticsForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("StatisticsForm");
    SetCaption(LoadLangString(21133));
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    HelpContext = 1515;
    SetClientWidth(240);
    SetClientHeight(250);
    // Row i takes string 21116 + i, so those strings must stay consecutive and in the order of the
    // counts.
    for (int i = 0; i < 8; ++i) {
        const int y = 12 + 24 * i;
        MakeControl<TLabel>(this, this, "Name" + std::to_string(i), 12, y, 120, 18,
                            LoadLangString(21116 + static_cast<unsigned>(i)));
        Count[i] = MakeControl<TLabel>(this, this, "Count" + std::to_string(i), 140, y, 88, 18, "0");
    }
    OK = MakeControl<TButton>(this, this, "OK", 153, 215, 75, 25, LoadLangString(21327));
    OK->Default = true;
    OK->Cancel = true;
    OK->ModalResult = mrOk;
    OnShow = [this](TObject*) { FormShow(); };
}

void TStatisticsForm::FormShow()
{
    long counts[8] = {};
    const auto& seam = VesqorSeams().CurrentModelEntityCounts;
    // Without a current view the seam returns false and the form shows zeros.
    if (!seam || !seam(counts))
        for (long& c : counts) c = 0;
    for (int i = 0; i < 8; ++i) Count[i]->SetCaption(std::to_string(counts[i]));
}

void InstallStatisticsCommand()
{
    VesqorSeams().Commands["Statistics"] = [] {
        TStatisticsForm form(nullptr);
        form.ShowModal();
    };
}
