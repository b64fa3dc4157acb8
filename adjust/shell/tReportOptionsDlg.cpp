// The adjustment report's options dialog.
#include "adjust/shell/tReportOptionsDlg.h"

#include "adjust/report/tAdjustReport.h"

tReportOptionsDlg::tReportOptionsDlg() : CDialog(IDD, nullptr) {}

void tReportOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kControl, m_control);
    DDX_Check(pDX, kDeltas, m_deltas);
    DDX_Check(pDX, kCovariance, m_covariance);
    DDX_Check(pDX, kEllipses, m_ellipses);
    DDX_Check(pDX, kGeodetic, m_geodetic);
    DDX_Check(pDX, kGPSStatistics, m_gpsStatistics);
    DDX_Check(pDX, kGrid, m_grid);
}

BOOL tReportOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const unsigned options = adjust_report::ReportOptions();
    m_gpsStatistics = (options & 0x01) ? 1 : 0;
    m_grid = (options & 0x02) ? 1 : 0;
    m_geodetic = (options & 0x04) ? 1 : 0;
    m_deltas = (options & 0x08) ? 1 : 0;
    m_control = (options & 0x10) ? 1 : 0;
    m_ellipses = (options & 0x20) ? 1 : 0;
    m_covariance = (options & 0x40) ? 1 : 0;
    UpdateData(FALSE);
    return TRUE;
}

void tReportOptionsDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    std::uint16_t options = 0;
    if (m_gpsStatistics) options |= 0x01;
    if (m_grid) options |= 0x02;
    if (m_geodetic) options |= 0x04;
    if (m_deltas) options |= 0x08;
    if (m_control) options |= 0x10;
    if (m_ellipses) options |= 0x20;
    if (m_covariance) options |= 0x40;
    adjust_report::SetReportOptions(options);
    CDialog::OnOK();
}
