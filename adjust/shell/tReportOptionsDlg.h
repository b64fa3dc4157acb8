#pragma once
// The report options (template 4057): a check box per optional section group of the adjustment
// report. OK sets the process-wide report options to the boxes checked; nothing is saved.
#include "platform/mfc/Dialog.h"

class tReportOptionsDlg : public CDialog {
public:
    enum { IDD = 4057 };
    // The check boxes and the option bits they stand for.
    enum {
        kGPSStatistics = 4171,  // 0x01
        kGrid = 4172,           // 0x02
        kGeodetic = 4173,       // 0x04
        kDeltas = 4174,         // 0x08
        kControl = 4175,        // 0x10
        kEllipses = 4176,       // 0x20
        kCovariance = 4177,     // 0x40
    };

    tReportOptionsDlg();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_gpsStatistics = 0;
    int m_grid = 0;
    int m_geodetic = 0;
    int m_deltas = 0;
    int m_control = 0;
    int m_ellipses = 0;
    int m_covariance = 0;
};
