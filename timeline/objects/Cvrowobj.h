#pragma once
// A receiver row: one row of the label view and a band of the main view, holding the surveys of
// one receiver (one per raw data file) and one satellite label per satellite seen in them.
#include "platform/mfc/CList.h"
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

#include <string>

class CReceiverDlg;
class Cdgroupobj;
class Cdsurvobj;
class Cdsvobj;
class Cvsvlabelobj;
class Cvsvrowobj;

class Cvrowobj : public Cviewobj {
public:
    // Lays the row out at y and makes the survey object of its first raw data file.
    Cvrowobj(Cdsurvobj* first, CTimelineDoc* doc, int y);
    ~Cvrowobj() override;

    // The receiver type's first 7 characters, ": " and the serial number.
    const std::string& GetLabel() const { return m_strLabel; }
    short GetRowState() const { return m_nState; }
    // Expands or collapses; answers the new state. The rows below move by the difference.
    short ToggleExpand();
    void SetHeight(int height);
    void OffsetY(int dy);
    // Takes a survey object made for this row.
    void AddSurvey(Cvsurvobj* survey, int redraw);
    // The survey leaves the row (its labels without other rows go), and its raw data the group.
    void RemoveSurvey(Cvsurvobj* survey);
    void RemoveSvLabel(Cvsvlabelobj* label);
    // The document's satellite filter: an expanded row shows its satellite lines or not.
    void ShowSatellites();
    // Room for event markers (flag) or none, when every survey of the row has events.
    void SetEventSpace(int flag);
    // When the rectangle meets the row, every survey selects what lies inside it.
    void SelectInRect(const RECT* rect);
    // The top of the satellite label of the satellite's id, or of the label a new id gets.
    int GetSvLabelY(Cdsvobj* sv);
    // Makes the label of the tracking row's satellite when the row has none yet.
    void AddSvLabel(Cvsvrowobj* svRow, int y);
    // One satellite line: the document's satellite row height plus 2.
    int SatelliteLine() const;
    // After the receiver dialog changed the receiver: the whole type, ":" and the serial number.
    void UpdateLabel();
    // At most one row of the document is active: activating deactivates the other one and clears
    // a current survey of another row; deactivating clears this row's current survey and
    // deselects the selected satellite labels of this row.
    void ActivateRow();
    void DeactivateRow();
    // Draws the row into the label view (where 2) or the main view (else).
    void DrawRow(CDC* dc, short where);
    // A press in the label view: a double click on the label opens the receiver dialog, a click
    // on the button toggles expansion, a click on a satellite label selects it and starts its
    // drag (the label is answered; else null).
    Cviewobj* OnLabelButtonDown(UINT flags, int x, int y, int clicks);
    // A press in the main view: the first survey hit is made current and handles the click (its
    // answer); with none hit and neither Shift nor Ctrl held, the document deselects all.
    Cviewobj* OnRowButtonDown(UINT flags, int x, int y, int clicks);
    // The first survey under the point (made current when it is not) starts a data span
    // selection there; FALSE when no survey or nothing of it is hit.
    BOOL BeginSpanSelection(UINT flags, int x, int y, int clicks);
    // While a satellite label is dragged: the mark of where it would drop (none when it would
    // stay where it is); DropSvLabel moves it there.
    void DrawDropMark(CDC* dc, Cvsvlabelobj* dragged, int y);
    void DropSvLabel(Cvsvlabelobj* label);
    // Brings the receiver dialog back, or opens it beside the row.
    void OpenReceiverDialog();
    void UpdateExtent() override;
    void CloseDialog() override;
    Cvrowobj* GetRowObject() override { return this; }

    int m_bActive = 0;
    Cdgroupobj* m_pGroup = nullptr;
    CTimelineDoc* m_pRowDoc = nullptr;
    CReceiverDlg* m_pDialog = nullptr;
    Cviewobj m_button;
    Cviewobj m_label;
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0;
    COLORREF m_crActiveLabel = 0x0000FFFF;
    std::string m_strLabel;
    short m_nState = 1;
    short m_nExpandedHeight = 0;
    short m_nCollapsedHeight = 0;
    short m_nButtonWidth = 15;
    short m_nFullHeight = 0;
    short m_nBaseHeight = 43;
    Cvsvlabelobj* m_pDropTarget = nullptr;
    int m_nDropY = 0;
    CObList m_surveys;
    CObList m_svLabels;
};
