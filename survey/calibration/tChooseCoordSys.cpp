#include "survey/calibration/tChooseCoordSys.h"

#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/shell/tSurveySubSystem.h"

BEGIN_MESSAGE_MAP(tChooseCoordSys, tDialog)
    ON_BN_CLICKED(tChooseCoordSys::kProjectDetails, OnProjectDetails)
    ON_BN_CLICKED(tChooseCoordSys::kFileDetails, OnFileDetails)
    ON_BN_CLICKED(tChooseCoordSys::kCompare, OnCompare)
END_MESSAGE_MAP()

tChooseCoordSys::tChooseCoordSys(tTolvarGeoParameters* projectSystem, tTolvarGeoParameters* fileSystem,
                                 tString fileOptionText, CWnd* parent)
    : tDialog(IDD, parent), m_fileOptionText(fileOptionText), m_projectSystem(projectSystem), m_fileSystem(fileSystem)
{
    SetSelectionMode(0);
}

tChooseCoordSys::~tChooseCoordSys() = default;

INT_PTR tChooseCoordSys::DoModal()
{
    MosselLoadResources();
    return tDialog::DoModal();
}

void tChooseCoordSys::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kKeepProject, m_projectOption);
    DDX_Control(pDX, kUseFile, m_fileOption);
}

BOOL tChooseCoordSys::OnInitDialog()
{
    tDialog::OnInitDialog();
    m_projectOption.SetCheck(0);
    m_fileOption.SetCheck(1);
    if (!m_fileOptionText.IsEmpty()) SetOptionText(m_fileOptionText);
    if (CWnd* compare = GetDlgItem(kCompare)) compare->EnableWindow(tCalibrationSeams::Get().showComparison ? TRUE : FALSE);
    return TRUE;
}

void tChooseCoordSys::SetOptionText(const tString& text)
{
    if (CWnd* option = GetDlgItem(kUseFile)) option->SetWindowText(text.GetString());
}

void tChooseCoordSys::OnOK()
{
    m_choice = m_projectOption.GetCheck();
    if (m_choice || tProjectionModifier::AllowProjectionChange()) tDialog::OnOK();
}

void tChooseCoordSys::Compare()
{
    if (tCalibrationSeams::Get().showComparison) tCalibrationSeams::Get().showComparison(m_projectSystem, m_fileSystem);
}

void tChooseCoordSys::OnProjectDetails()
{
    if (m_projectSystem) tCoordSysDetailsDlg::DoDialog(this, *m_projectSystem);
}

void tChooseCoordSys::OnFileDetails()
{
    if (m_fileSystem) tCoordSysDetailsDlg::DoDialog(this, *m_fileSystem);
}

void tChooseCoordSys::OnCompare() { Compare(); }
