#pragma once
// The ellipsoid dialog: display and export name, semi-major and semi-minor axis, with the inverse
// flattening and the eccentricity derived from the axes; typing either of those two derives the
// semi-minor axis from it. A plain dialog, not a sheet; read-only it shows the values only.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/mfc/Dialog.h"

#include <string>
#include <vector>

class CVornaEllipsoidRecord;

class CEditEllipsoid : public CDialog {
public:
    enum { IDD = 1067 };
    // The ellipsoids of the document (for the duplicate-name checks), the one shown, read-only.
    CEditEllipsoid(const std::vector<CVornaEllipsoidRecord*>& ellipsoids, CVornaEllipsoidRecord* ellipsoid,
                   BOOL readOnly, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The derived values of two axes (null when either is null; 0 and 0 for a sphere).
    static void DeriveFromAxes(double a, double b, double& inverseFlattening, double& eccentricity);

    std::u16string m_strName;
    std::string m_strExportName;
    double m_dSemiMajor = 1e308;
    double m_dSemiMinor = 1e308;
    double m_dInverseFlattening = 1e308;
    double m_dEccentricity = 1e308;
    int m_nLastChanged = 0;           // 0, 1045, 1047, 1048 or 1051
    CWnd* m_pInvalidControl = nullptr;

private:
    // Focus loss after a change: the axes shown again, or the flattening or eccentricity applied.
    void axisEntered();
    void flatteningEntered();
    void eccentricityEntered();
    bool readControls();
    void showValues();
    std::string controlText(int id);

    const std::vector<CVornaEllipsoidRecord*>& m_ellipsoids;
    CVornaEllipsoidRecord* m_pEllipsoid;
    BOOL m_bReadOnly;
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
    CToolTipCtrl m_toolTip;
};

// Opens the ellipsoid dialog (the sheets' resources loaded first); IDOK or IDCANCEL.
int EditEllipsoidRecord(const std::vector<CVornaEllipsoidRecord*>& ellipsoids, CVornaEllipsoidRecord* ellipsoid,
                        BOOL readOnly);
