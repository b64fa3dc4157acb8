/*
 * Keeps a record sheet's goto button column in step with its insets and takes insets out before
 * their record is deleted. Window start-up loads the data, lets the framework set itself up and
 * then registers and initialises the buttons; later refreshes and panel changes update the buttons
 * after the framework has done its part.
 */
#include "survey/panels/tSurveyInset.h"

#include "engine/db/tLumaricPublisher.h"
#include "platform/mfc/Dialog.h"

IMPLEMENT_DYNAMIC(tSurveyInset, tInset)

tSurveyInset::~tSurveyInset() = default;

bool tSurveyInset::CanDelete() const { return false; }
bool tSurveyInset::Delete() { return false; }

IMPLEMENT_DYNAMIC(tSurveyInsetSheet, tInsetSheet)

BEGIN_MESSAGE_MAP(tSurveyInsetSheet, tInsetSheet)
END_MESSAGE_MAP()

tSurveyInsetSheet::tSurveyInsetSheet(const tRecordHandle& handle, int gotoButtons)
    : tInsetSheet(IDD_SURVEY_INSET_SHEET), m_goto(gotoButtons), m_handle(handle)
{
    SetID(static_cast<long>(handle.TableType()));
}

tSurveyInsetSheet::~tSurveyInsetSheet()
{
    // The goto panel goes first, then the framework parts.
    if (m_goto.GetSafeHwnd()) m_goto.DestroyWindow();
}

void tSurveyInsetSheet::DoDataExchange(CDataExchange* pDX)
{
    tInsetSheet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GOTO_PANEL, m_goto);
}

void tSurveyInsetSheet::InitialiseUI()
{
    // Every inset reads its record before its window is first made (on its first showing).
    ReloadData();
    tInsetSheet::InitialiseUI();
    CompactToolBar().LoadBitmap(IDB_SURVEY_INSET_TOOLBAR);
    AddGotoButtons();
    m_goto.InitialiseButtons();
}

void tSurveyInsetSheet::UpdateUI()
{
    tInsetSheet::UpdateUI();
    m_goto.UpdateButtons();
}

void tSurveyInsetSheet::ShowPanel(unsigned index)
{
    tInsetSheet::ShowPanel(index);
    m_goto.UpdateButtons();
}

void tSurveyInsetSheet::HandleCRUDEvent(tCRUDEvent* event)
{
    if (!event) return;
    if (event->Kind() != eBeforeDelete) {
        tInsetSheet::HandleCRUDEvent(event);
        return;
    }
    // Runs from the last index down, so a removal cannot shift the indexes still to be visited.
    for (int i = PanelCount() - 1; i >= 0; --i) {
        const auto* inset = dynamic_cast<const tSurveyInset*>(Panel(i));
        if (inset && inset->RecordHandle() == event->Handle()) RemovePanel(i);
    }
    // If the panel on show was among those removed, the sheet picks another, unless no panel is
    // left.
    if (CurrentPanel() < 0 && PanelCount() > 0) ShowBestPanel();
}
