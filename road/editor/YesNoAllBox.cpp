/*
 * Lays the question out by hand on a local form that owns its label and buttons, so they go with
 * it on return, and runs it modally.
 */
#include "road/editor/YesNoAllBox.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <utility>

int AskYesNoAll(const std::string& caption, const std::string& text)
{
    TForm box(nullptr);
    box.SetName("YesNoAllBox");
    box.SetCaption(caption);
    box.SetClientWidth(330);
    box.SetClientHeight(96);
    auto* label = new TLabel(&box);
    label->SetParent(&box);
    label->SetBounds(12, 12, 306, 40);
    label->SetCaption(text);
    const std::pair<const char*, int> buttons[] = {{"&Yes", mrYes}, {"&No", mrNo}, {"&All", mrAll}};
    int left = 30;
    for (const auto& [name, result] : buttons) {
        auto* b = new TButton(&box);
        b->SetParent(&box);
        b->SetBounds(left, 60, 84, 25);
        b->SetCaption(name);
        b->ModalResult = result;
        left += 94;
    }
    const int answer = box.ShowModal();
    // Closing the box can end it with another result, which becomes mrNo here, so a dismissed
    // question never counts as consent.
    return answer == mrYes || answer == mrAll ? answer : mrNo;
}
