/*
 * Offers the toolbar's delete button only when CanDelete holds, checks that condition again when
 * enabling it, and passes the command to Delete, answering 1 for handled and 0 otherwise.
 */
#include "survey/panels/tSurveyDataInset.h"

IMPLEMENT_DYNAMIC(tSurveyDataInset, tSurveyInset)

tSurveyDataInset::~tSurveyDataInset() = default;

void tSurveyDataInset::SetupToolbar(tCompactToolBar& toolbar)
{
    if (!CanDelete()) return;
    toolbar.SetButtons(nullptr, 1);
    toolbar.SetButtonInfo(0, ID_INSET_DELETE, 0, 1);
}

int tSurveyDataInset::EnableToolbarCommand(UINT command)
{
    return command == ID_INSET_DELETE && CanDelete() ? 1 : 0;
}

int tSurveyDataInset::DoToolbarCommand(tCompactToolBar&, UINT command)
{
    if (command != ID_INSET_DELETE) return 0;
    Delete();
    return 1;
}
