#pragma once
// The small markers: an antenna set-up inside an occupation bar, an ephemeris on a tracking row,
// an event of a raw data file, and the baselines that start or end at a station.
#include "platform/mfc/Collections.h"
#include "timeline/objects/Cviewobj.h"

class CBaselineDlg;
class CBaselineList;
class CEphemerisDlg;
class CEventDlg;
class Cdantobj;
class Cdblobj;
class Cdephobj;
class Cdevtobj;
class Cvoccobj;
class Cvstatobj;
class Cvsvrowobj;

class Cvantobj : public Cviewobj {
public:
    // y: the top of the band the marker stands in.
    Cvantobj(Cvoccobj* occupation, Cdantobj* ant, CTimelineDoc* doc, int y);
    // "%5.3f%c" of the antenna height, 'T' for measurement type 1, else 'U'.
    void UpdateHeightText();
    // Takes the height, antenna type and height method of the source in one undo step.
    void ApplyAntenna(Cdantobj* source);
    // Reads the set-up again.
    void RefreshFromData();
    // The occupation's sheet (brought back, or opened) on its antenna page; without an occupation
    // a warning beep and nothing.
    CWnd* OpenDialog(CWnd* parent) override;
    // The occupation's sheet goes, then the marker's flag.
    void CloseDialog() override;
    // The antenna glyph by its look and the height text under it, while antennas are shown.
    void Draw(CDC* dc) override;
    void OffsetY(int dy) { OffsetExtentY(&dy); }
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    int m_bFlag = 1;
    Cdantobj* m_pAnt = nullptr;
    Cvoccobj* m_pOcc = nullptr;
    int m_nSymbolHeight = 25;
    int m_nSymbolWidth = 25;
    int m_nMarkerWidth = 30;
    int m_nMarkerHeight = 36;
    char m_szHeight[32] = {};
};

class Cvephobj : public Cviewobj {
public:
    Cvephobj(Cvsvrowobj* svRow, Cdephobj* eph, CTimelineDoc* doc, int y);
    // An open dialog goes with the marker.
    ~Cvephobj() override;
    // The glyph clipped to the ellipse of the extent, while ephemerides are shown.
    void Draw(CDC* dc) override;
    // The ephemeris dialog, modeless beside the marker (brought back when open).
    CWnd* OpenDialog(CWnd* parent) override;
    void CloseDialog() override;
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    Cdephobj* m_pEph = nullptr;
    Cvsvrowobj* m_pSvRow = nullptr;
    int m_nSymbolHeight = 16;
    int m_nSymbolWidth = 16;
    CEphemerisDlg* m_pDialog = nullptr;
};

class Cvevtobj : public Cviewobj {
public:
    Cvevtobj(Cvsurvobj* survey, Cdevtobj* evt, CTimelineDoc* doc, int y);
    // An open dialog goes with the marker.
    ~Cvevtobj() override;
    // The glyph clipped to the diamond of the symbol, while events are shown.
    void Draw(CDC* dc) override;
    // The event dialog, modeless beside the marker (brought back when open).
    CWnd* OpenDialog(CWnd* parent) override;
    void CloseDialog() override;
    Cvsurvobj* GetSurveyObject() override { return m_pSurvey; }
    Cvrowobj* GetRowObject() override;
    void UpdateExtent() override;

    Cdevtobj* m_pEvt = nullptr;
    Cvsurvobj* m_pSurvey = nullptr;
    int m_nSymbolHeight = 25;
    int m_nSymbolWidth = 25;
    CEventDlg* m_pDialog = nullptr;
};

class Cvblobj;

class Cvstatblobj : public Cviewobj {
public:
    // Collects the group's baselines of the station that are not deleted and whose far end is a
    // station the document shows.
    Cvstatblobj(Cvstatobj* station, CTimelineDoc* doc);
    ~Cvstatblobj() override;
    // The baselines glyph by its look, while station baselines are shown.
    void Draw(CDC* dc) override;
    void OffsetY(int dy);
    // The baseline's Remove (flag), then it leaves the list and is deleted.
    void RemoveBaseline(Cvblobj* baseline, int flag);
    // Removes the baselines whose far end is not known or whose pair is deleted; whether
    // baselines remain.
    BOOL PurgeBaselines();
    // With the baseline list open its selected baselines go; else the marker and all its
    // baselines. The file's rows are repainted; with no baseline left the marker is removed and
    // deselected, and the station repainted.
    void Remove(int deselect) override;
    // One baseline opens its dialog beside the marker; two or more open the baseline list under
    // it (or give it the focus when it is open).
    CWnd* OpenDialog(CWnd* parent) override;
    // The base deselection; an open baseline list goes.
    void Deselect(int notify) override;
    // With the baseline list open its selected baselines toggle; else the marker toggles and
    // every baseline follows it.
    void ToggleDelete() override;
    void MarkAsExcluded() override;
    void UnExclude() override;
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;

    Cvstatobj* m_pStat = nullptr;
    CTimelineDoc* m_pStatDoc = nullptr;
    CObList m_baselines;
    short m_nCount = 0;
    int m_nBitmapHeight = 8;
    int m_nBitmapWidth = 25;
    int m_nMarkerWidth = 25;
    int m_nRowStep = 8;
    int m_bListCreated = 0;
    CBaselineList* m_pList = nullptr;
};

class Cvblobj : public Cviewobj {
public:
    // The station goes to the end whose id it has; the other end is looked up in the document.
    Cvblobj(Cvstatobj* station, Cdblobj* bl, const RECT& rect, CTimelineDoc* doc, CBaselineList* list);
    // An open dialog goes with the baseline.
    ~Cvblobj() override;
    // Both ends are known.
    bool HasBothEnds() const { return m_pFromStat && m_pToStat; }
    // Brings the open baseline dialog back, or opens it beside the rectangle (screen
    // coordinates of the main view's logical rectangle).
    void OpenDialogAt(int left, int top, int right, int bottom);
    // Destroys the open dialog.
    void CloseDialog() override;
    Cvsurvobj* GetSurveyObject() override;
    Cvrowobj* GetRowObject() override;

    Cdblobj* m_pBl = nullptr;
    Cvstatobj* m_pFromStat = nullptr;
    Cvstatobj* m_pToStat = nullptr;
    Cvstatobj* m_pOtherStat = nullptr;
    Cvstatobj* m_pOwnStat = nullptr;
    CTimelineDoc* m_pBlDoc = nullptr;
    CBaselineList* m_pList = nullptr;
    CBaselineDlg* m_pDialog = nullptr;
};
