#pragma once
// The coordinate system group dialog: the group's display and export name, and its default display
// parameters (units, south azimuth, axis directions), which the dialog keeps in hidden controls and
// can copy into every system of the group.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/mfc/Dialog.h"

#include <string>

class CVornaZoneGroupRecord;

class CEditZoneGroup : public CDialog {
public:
    enum { IDD = 1087 };
    CEditZoneGroup(CVornaDoc* document, CVornaZoneGroupRecord* group, BOOL readOnly, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    std::u16string m_strName;
    std::string m_strExportName;
    int m_nSouthAzimuth = 0;
    int m_nNorthing = 0;  // 0 North, 1 South
    int m_nEasting = 0;   // 0 East, 1 West
    int m_nApplyToAll = 0;
    BOOL m_bNew = FALSE;

private:
    CVornaDoc* m_pDocument;
    CVornaZoneGroupRecord* m_pGroup;
    BOOL m_bReadOnly;
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
    CToolTipCtrl m_toolTip;
};

// The dialog run modally over a group object: IDOK or IDCANCEL.
int EditZoneGroupRecord(CVornaDoc* document, CVornaZoneGroupRecord* group, BOOL readOnly);
