#pragma once
// The insert azimuth dialog (template 9005): the user keys in azimuth observations between two
// points, grid or geodetic, one Azimuth row per Insert, each one undoable step attributed to the
// keyed-in source. After an insert the to point becomes the next from point, so a chain of azimuths
// is keyed in without closing the dialog. When both points have grid positions the azimuth is
// filled in from them; it can be shown converted into the other type (read-only) without changing
// what is stored. Made with new and run semi-modally by the desktop's command 33396.
#include "framework/app/tDialog.h"
#include "framework/app/tImageSelector.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/ToolTip.h"

class CDataExchange;

// Exchanges a point name edit with a point id, but only when the user changed the edit's text since
// it was last set: the id follows the typed name (flags as DDX_PointID) and the typed text is put
// back as typed, never reformatted.
void DDX_ModifiedPointID(CDataExchange* pDX, int id, long& pointID, long flags);

class tInsertAzimuthDlg : public tDialog {
    DECLARE_DYNAMIC(tInsertAzimuthDlg)
public:
    enum { IDD = 9005 };
    // Azimuth types of the coordinate geometry.
    enum : int { kGeodetic = 0, kGrid = 1 };

    explicit tInsertAzimuthDlg(CWnd* parent = nullptr);
    ~tInsertAzimuthDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int DoFFI(tFFI* ffi) override;

    void OnInsert();
    void OnClose();
    void OnDisplayGrid();
    void OnDisplayGeodetic();
    void OnPointKillFocus();
    void OnAzimuthKillFocus();
    void OnAzimuthTypeChanged();

    // Members as the dialog exchanges them (the azimuth always in the stored type).
    double m_azimuth = kNullDouble;
    long m_fromPointID = 0;
    long m_toPointID = 0;
    long m_lastFromID = 0;
    long m_lastToID = 0;
    tString m_toPointName;
    tString m_fromPointName;
    int m_displayType = kGrid;
    int m_storedType = kGrid;
    unsigned m_nameLength = 256;
    tQualitySelector m_qualitySelector;
    int m_quality = 0;

private:
    bool ValidateEntries();
    bool WriteAzimuth(long fromID, long& toID, double azimuth, int quality);
    double AzimuthAsGrid();
    double AzimuthAsGeodetic();
    void DisplayAs(int type);
    // Selects the whole text of the control and gives it the focus.
    void FocusAndSelect(int id);

    CToolTipCtrl m_toolTips;

    DECLARE_MESSAGE_MAP()
};
