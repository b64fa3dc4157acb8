#pragma once
// The column of picture buttons beside a survey inset sheet. Each button stands for one kind of
// inset: pressing it shows that inset, or offers a menu when the sheet holds several of them. The
// buttons a sheet shows depend on the table type of its record (the sheet's panel identifier):
// the sheet registers button definitions per table type, and the panel gives them to its buttons
// in order, closing up optional definitions whose insets are missing.
#include "engine/base/tString.h"
#include "platform/mfc/Wnd.h"
#include "survey/panels/CSXButton.h"

#include <map>
#include <memory>
#include <vector>

class CToolTipCtrl;
class tInsetSheet;

inline constexpr UINT IDC_GOTO_PANEL = 1831;
inline constexpr UINT IDC_GOTO_FIRST = 1832;
inline constexpr int kMaxGotoButtons = 10;

class tGotoButtonPanel : public CWnd {
    DECLARE_DYNAMIC(tGotoButtonPanel)
public:
    struct Definition {
        UINT tipText = 0;
        UINT bitmap = 0;
        std::vector<tString> insetClasses;
        bool optional = false;
    };

    // At most 10 buttons (a larger count is cut to 10), at least 1.
    explicit tGotoButtonPanel(int buttonCount);
    ~tGotoButtonPanel() override;

    // Appends a definition for the table type, leading to the insets of that run-time class name
    // (or of any of the names).
    void AddButton(int tableType, UINT tipText, UINT bitmap, const tString& insetClass, bool optional);
    void AddButton(int tableType, UINT tipText, UINT bitmap, const std::vector<tString>& insetClasses, bool optional);

    // Gives the buttons their definitions, bitmaps and tips; hides the buttons left over.
    void InitialiseButtons();
    // Gives the buttons their definitions again and sets their enabled, pressed and shown states.
    void UpdateButtons();
    // Presses a button by its command (1832 + button index).
    void OnGoto(UINT command);

    // The tool tip control of the owner sheet; tips are added to it when it is a window.
    void SetToolTips(CToolTipCtrl* toolTips) { m_pToolTips = toolTips; }

    int ButtonCount() const { return m_nButtons; }
    CSXButton& Button(int index) { return *m_buttons[static_cast<size_t>(index)].button; }
    // The index of the definition a button has now; -1 for none.
    int DefinitionOf(int index) const { return m_buttons[static_cast<size_t>(index)].definition; }
    const std::vector<Definition>* Definitions(int tableType) const;
    // The indexes of the sheet's panels that a definition leads to, in panel order.
    std::vector<int> MatchingInsets(const Definition& definition) const;
    tInsetSheet* OwnerSheet() const { return m_pSheet; }

protected:
    void PreSubclassWindow() override;
    void OnDestroy();
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);

private:
    struct Slot {
        int definition = -1;
        std::unique_ptr<CSXButton> button;
    };
    enum class Pass { Initialise, Update };
    void Walk(Pass pass);
    void Prepare(int index, const Definition& definition);
    void Refresh(int index, const Definition& definition);

    int m_nButtons;
    std::vector<Slot> m_buttons;
    std::map<int, std::vector<Definition>> m_registry;
    tInsetSheet* m_pSheet = nullptr;
    CToolTipCtrl* m_pToolTips = nullptr;

    DECLARE_MESSAGE_MAP()
};
