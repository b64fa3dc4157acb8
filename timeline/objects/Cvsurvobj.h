#pragma once
// A receiver survey: one raw data file of one receiver, with its used window, session name,
// occupations, events, satellite tracking rows and span selections.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

#include <string>

class CSurveyDlg;
class Cdsurvobj;
class Cvoccobj;

class Cvsurvobj : public Cviewobj {
public:
    // Makes the tracking rows (registering their satellites with the row), the occupations with
    // their markers and the events of the file.
    Cvsurvobj(Cdsurvobj* survey, Cvrowobj* row, CTimelineDoc* doc);
    ~Cvsurvobj() override;

    // The y of the occupations' baseline: the occupation offset below the survey's top.
    int GetOccBaseY() const { return m_nOccOffset + m_rcExtent.top; }
    // y -1: the row's full height less its base height, plus 39. With shift the children move.
    void SetOccOffset(int y, int shift);
    void ShiftChildren(int dy);
    void OffsetY(int dy);
    void AdaptToHeight(int height);
    // Selects the ephemeris markers (while satellites and ephemerides are shown in an expanded
    // row), the occupations (kinematic ones while they are shown) and, while antennas are shown,
    // their antenna markers that lie inside the rectangle.
    void SelectInRect(const RECT* rect);
    // Opens the dialog that serves the whole selection for one selected object (restart for the
    // first one).
    void OpenSelectionDialog(Cviewobj* object, int restart);
    void OpenSurveyDialog();
    void MakeCurrent();
    void ClearCurrent();
    Cvsurvobj* GetSurveyObject() override { return this; }
    Cvrowobj* GetRowObject() override { return m_pRow; }
    void UpdateExtent() override;
    void AddToList(CObList* list) override;

    int m_bCurrent = 0;
    Cdsurvobj* m_pSurv = nullptr;
    Cvrowobj* m_pRow = nullptr;
    CSurveyDlg* m_pDialog = nullptr;
    Cviewobj m_window;
    Cviewobj m_strip;
    int m_nOccOffset = 0;
    int m_nRowLeft = 0, m_nRowTop = 0, m_nRowRight = 0;
    std::string m_strSession;
    COLORREF m_crLabel = 0x808080;
    COLORREF m_crLabelCurrent = 0x0000FFFF;
    CObList m_spanSels;
    CObList m_events;
    CObList m_svRows;
    CObList m_occs;

private:
    void SetExtents();
};
