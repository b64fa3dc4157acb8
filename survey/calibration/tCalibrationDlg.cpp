#include "survey/calibration/tCalibrationDlg.h"

#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "framework/app/tSaveSiteDlg.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"
#include "survey/calibration/ApplyCalibration.h"
#include "survey/calibration/tCalibPointListDlg.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/shell/tRecordExploder.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>

namespace calibration_dialog {

constexpr unsigned kNonConvergedDatumText = 53;
constexpr unsigned kNotConvergedText = 29;
constexpr unsigned kNetworkTransformationText = 70;
constexpr unsigned kNullResultText = 306;
constexpr unsigned kNoOriginText = 505;
constexpr unsigned kComputationFailedText = 506;
constexpr unsigned kInvalidPairText = 546;
constexpr unsigned kSaveFailedText = 547;
constexpr unsigned kBothMendedTitle = 2260;
constexpr unsigned kPointsMendedTitle = 2168;
constexpr unsigned kInconsistentPointsText = 2255;
constexpr unsigned kApplyTitle = 50286;
constexpr unsigned kTransformationMendedTitle = 50474;
constexpr unsigned kSurveyRecompute = 34162;
constexpr long kTransverseMercator = 21;
// The project's coordinate system record, and the one without its calibration.
constexpr long kProjectSystem = -1;
constexpr long kUncalibratedSystem = -2;

KodrinClient* Client() { return calibration_store::SurveyClient(); }

tUndoManager* UndoManager()
{
    KodrinClient* client = Client();
    return client ? client->TheUndoManager() : nullptr;
}

tTransformationParameters ProjectTransformation()
{
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* transformer = client ? client->Projection(kProjectSystem) : nullptr;
    return transformer ? transformer->TransformationParameters() : tTransformationParameters{};
}

tString ControlText(const CWnd& control) { return tString(control.GetWindowTextString()); }

} // namespace calibration_dialog

void SeparateSharedPoints(tCalibrationPointEntries& list)
{
    tRecordExploder exploder;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].IsInconsistentSamePoint()) exploder.Explode(list[i].gpsPointId, 2, 0, tString(), &list);
}

void RunSiteCalibration(CWnd* parent)
{
    using namespace calibration_dialog;
    tCalibrationPointEntries list;
    LoadCalibrationPointList(list);

    const bool pointsAsked = AnyInconsistentSamePoint(list) != 0;
    if (pointsAsked && AfxMessageBox(LoadStr(kInconsistentPointsText), MB_OKCANCEL, static_cast<UINT>(-1)) != IDOK)
        return;
    const bool transformationAsked = ProjectTransformation().IsValid() != 0;
    if (transformationAsked && AfxMessageBox(LoadStr(kNetworkTransformationText), MB_OKCANCEL) != IDOK) return;

    if (pointsAsked || transformationAsked) {
        tUndoManager* undo = UndoManager();
        const unsigned title = pointsAsked && transformationAsked ? kBothMendedTitle
                               : pointsAsked                      ? kPointsMendedTitle
                                                                  : kTransformationMendedTitle;
        std::unique_ptr<tUndoAction> action;
        if (undo) action = std::make_unique<tUndoAction>(*undo, LoadStr(title), ActionUndoable);
        if (pointsAsked) {
            SeparateSharedPoints(list);
            SaveCalibrationPointList(list);
        }
        if (transformationAsked) {
            tNetworkTransformation::ClearParameters(0);
            tNetworkTransformation::RemoveAdjustedHeights();
        }
        if (CMDIFrameWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, kSurveyRecompute, 0);
    }

    auto* dialog = new tCalibrationDlg(parent);
    if (!dialog->DoSemiModal()) delete dialog;
}

BEGIN_MESSAGE_MAP(tCalibrationDlg, tDialog)
    ON_BN_CLICKED(tCalibrationDlg::kOriginOption, ResetResults)
    ON_BN_CLICKED(tCalibrationDlg::kDatumOption, ResetResults)
    ON_BN_CLICKED(tCalibrationDlg::kHorizontalOption, ResetResults)
    ON_BN_CLICKED(tCalibrationDlg::kVerticalOption, ResetResults)
    ON_BN_CLICKED(tCalibrationDlg::kFixedScaleOption, ResetResults)
    ON_BN_CLICKED(tCalibrationDlg::kThreeParameters, OnDatumMethodChanged)
    ON_BN_CLICKED(tCalibrationDlg::kSevenParameters, OnDatumMethodChanged)
    ON_BN_CLICKED(tCalibrationDlg::kCompute, OnCompute)
    ON_BN_CLICKED(tCalibrationDlg::kPointList, OnPointList)
    ON_BN_CLICKED(tCalibrationDlg::kShowReport, OnShowReport)
    ON_BN_CLICKED(tCalibrationDlg::kSaveAsSite, OnSaveAsSite)
    ON_BN_CLICKED(tCalibrationDlg::kShowDetails, OnShowDetails)
    ON_MESSAGE(WM_ACTIVATE, OnActivate)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

tCalibrationDlg::tCalibrationDlg(CWnd* parent) : tDialog(IDD, parent) {}

tCalibrationDlg::~tCalibrationDlg() = default;

BOOL tCalibrationDlg::DoSemiModal()
{
    MosselLoadResources();
    return tDialog::DoSemiModal();
}

INT_PTR tCalibrationDlg::DoModal()
{
    MosselLoadResources();
    return tDialog::DoModal();
}

void tCalibrationDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kOriginOption, m_originOption);
    DDX_Control(pDX, kScaleResult, m_scaleResult);
    DDX_Control(pDX, kSlopeResult, m_slopeResult);
    DDX_Control(pDX, kHorizontalResult, m_horizontalResult);
    DDX_Control(pDX, kVerticalResult, m_verticalResult);
    DDX_Control(pDX, kGeoidText, m_geoidText);
    DDX_Control(pDX, kDatumOption, m_datumOption);
    DDX_Control(pDX, kFixedScaleOption, m_fixedScaleOption);
    DDX_Control(pDX, kVerticalOption, m_verticalOption);
    DDX_Control(pDX, kHorizontalOption, m_horizontalOption);
    DDX_Control(pDX, kThreeParameters, m_threeParameters);
    DDX_Control(pDX, kSevenParameters, m_sevenParameters);
}

int tCalibrationDlg::InEffect(const CButton& option)
{
    return option.GetCheck() == BST_CHECKED && option.IsWindowEnabled() ? 1 : 0;
}

int tCalibrationDlg::DatumInEffect() const { return InEffect(m_datumOption); }

int tCalibrationDlg::OriginInEffect() const
{
    return m_working.ProjectionID() == calibration_dialog::kTransverseMercator && InEffect(m_originOption) ? 1 : 0;
}

int tCalibrationDlg::NothingSelected() const
{
    // A disabled option is not part of the calibration, however it was stored.
    return !InEffect(m_datumOption) && !InEffect(m_originOption) && !InEffect(m_horizontalOption) &&
                   !InEffect(m_verticalOption)
               ? 1
               : 0;
}

void tCalibrationDlg::LoadUncalibratedSystem()
{
    KodrinClient* client = calibration_dialog::Client();
    const tTolvarWorldTransformer* transformer =
        client ? client->Projection(calibration_dialog::kUncalibratedSystem) : nullptr;
    m_uncalibrated = transformer ? transformer->GeoParameters() : tTolvarGeoParameters();
}

int tCalibrationDlg::GetWorkingGeoidName(tString& name) const
{
    const tString geoid(m_working.GeoidName());
    if (geoid.IsEmpty()) return 0;
    name = geoid;
    return 1;
}

int tCalibrationDlg::ComputeCalibration(int interactive, int report, const tCalibrationPointEntries& list,
                                        tCalibrationResults& results)
{
    using namespace calibration_dialog;
    results = tCalibrationResults();
    const int datum = DatumInEffect();
    const int horizontal = m_horizontalOption.GetCheck() == BST_CHECKED ? 1 : 0;
    const int fixedScale = m_fixedScaleOption.GetCheck() == BST_CHECKED ? 1 : 0;
    const int vertical = m_verticalOption.GetCheck() == BST_CHECKED ? 1 : 0;
    const int geoid = std::strcmp(ControlText(m_geoidText).GetString(), NoGeoidModelText()) != 0 ? 1 : 0;
    const int origin = OriginInEffect();
    if (!datum && !horizontal && !vertical && !geoid && !origin) return 1;

    tCalibrationCalculator calculator;
    std::int32_t datumConverged = 1, horizontalConverged = 1, verticalConverged = 1;

    tTolvarGeoParameters start = m_uncalibrated;
    tTolvarSiteAdjustmentParameters site = start.SiteAdjustmentParameters();
    if (vertical) {
        site.HeightHeightAboveOrigin(0.0);
        site.HeightOriginEasting(0.0);
        site.HeightOriginNorthing(0.0);
        site.HeightUnitSlopeEast(0.0);
        site.HeightUnitSlopeNorth(0.0);
    }
    if (horizontal) {
        site.PlaneOriginEasting(0.0);
        site.PlaneOriginNorthing(0.0);
        site.PlaneRotationAboutOrigin(0.0);
        site.PlaneScaleFactor(1.0);
        site.PlaneTranslationEast(0.0);
        site.PlaneTranslationNorth(0.0);
    }
    start.SiteAdjustmentParameters(site);

    int changed = 0;
    if (calculator.Initialise(list, start)) {
        if (datum) {
            tSiteTransformationParameters solution;
            const bool three = m_threeParameters.GetCheck() == BST_CHECKED;
            const int solved = three ? calculator.SolveThreeParameters(solution, datumConverged)
                                     : calculator.SolveSevenParameters(solution, datumConverged);
            if (!solved) {
                if (interactive) AfxMessageBox(LoadStr(kComputationFailedText), MB_OK);
                return 0;
            }
            calculator.ApplyDatumTransformation(three ? tTolvarGeoParameters::dmMolodensky
                                                      : tTolvarGeoParameters::dmSevenParameter,
                                                solution);
        }
        if (geoid) {
            tString name;
            if (GetWorkingGeoidName(name) && !name.IsEmpty()) calculator.ApplyGeoid(m_working);
        }
        if (origin) {
            if (calculator.FindProjectionOrigin())
                calculator.UpdateProjectionOrigin();
            else if (interactive)
                AfxMessageBox(LoadStr(kNoOriginText), MB_OK);
        }
        if (horizontal || vertical) {
            tTolvarSiteAdjustmentParameters adjustment;
            if (!calculator.ComputeSiteAdjustment(horizontal, vertical, 0, adjustment, fixedScale, horizontalConverged,
                                                  verticalConverged)) {
                if (interactive) AfxMessageBox(LoadStr(kComputationFailedText), MB_OK);
                return 0;
            }
            calculator.ApplySiteAdjustment(adjustment);
        }

        std::int32_t flags[4] = {0, 0, 0, 0};
        const tTolvarGeoParameters* parameters = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
        if (!parameters) {
            KodrinClient* client = Client();
            const tTolvarWorldTransformer* current = client ? client->TheProjection() : nullptr;
            m_working = current ? current->GeoParameters() : m_uncalibrated;
            m_resultsValid = 0;
        } else {
            changed = 1;
            calculator.ComputeGridPositions();
            double max3D = kNullDouble;
            calculator.ComputeResiduals(results.maxHorizontalResidual, results.maxVerticalResidual, max3D);
            if (horizontal)
                results.scaleFactor = fixedScale ? 1.0 : calculator.AppliedSiteAdjustment().PlaneScaleFactor();
            if (vertical) {
                const tTolvarSiteAdjustmentParameters& applied = calculator.AppliedSiteAdjustment();
                results.inclination = std::sqrt(applied.HeightUnitSlopeNorth() * applied.HeightUnitSlopeNorth() +
                                                applied.HeightUnitSlopeEast() * applied.HeightUnitSlopeEast());
            }
            m_working = *parameters;
            m_resultsValid = 1;
            if (report) BuildReport(calculator, datumConverged, horizontalConverged, verticalConverged);
        }
    }

    if (interactive) {
        // Warnings compare with the limit the calculator read; the fixed scale counts as horizontal.
        const int horizontalAndDatum = horizontal && datum;
        if (!datumConverged || !horizontalConverged ||
            (!IsNullDouble(results.maxHorizontalResidual) && results.maxHorizontalResidual > calculator.MaximumError())) {
            const unsigned text = horizontalAndDatum && !datumConverged && horizontalConverged ? kNonConvergedDatumText
                                                                                               : kNotConvergedText;
            const tString limit = tConvert::Length(calculator.MaximumError());
            HlpMessageBox(Format(LoadStr(text), limit.GetString()), 0, kHelpContext);
        }
    }
    return changed;
}

void tCalibrationDlg::ShowResults(const tCalibrationResults& results)
{
    using calibration_dialog::kNullResultText;
    m_scaleResult.SetWindowText(IsNullDouble(results.scaleFactor) ? tString(LoadStr(kNullResultText))
                                                                  : tConvert::PreciseReal(results.scaleFactor));
    m_slopeResult.SetWindowText(IsNullDouble(results.inclination) ? tString(LoadStr(kNullResultText))
                                                                  : tConvert::PPM(results.inclination, 0));
    m_horizontalResult.SetWindowText(tConvert::Length(results.maxHorizontalResidual));
    m_verticalResult.SetWindowText(tConvert::Length(results.maxVerticalResidual));
}

int tCalibrationDlg::ComputeAndShow(int interactive)
{
    tCalibrationResults results;
    if (!ComputeCalibration(interactive, 1, m_pointList, results)) return 0;
    ShowResults(results);
    return 1;
}

void tCalibrationDlg::UpdateControls()
{
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    const bool datumChecked = m_datumOption.GetCheck() == BST_CHECKED;
    enable(kThreeParameters, datumChecked);
    enable(kSevenParameters, datumChecked);
    enable(kFixedScaleOption, m_horizontalOption.GetCheck() == BST_CHECKED);
    if (NothingSelected()) {
        enable(IDOK, true);
        for (int id : {kCompute, kSaveAsSite, kShowReport, kShowDetails}) enable(id, false);
        return;
    }
    const bool valid = m_resultsValid != 0;
    enable(IDOK, valid);
    enable(kShowReport, valid);
    enable(kShowDetails, valid);
    enable(kCompute, true);
    enable(kSaveAsSite, valid && tSaveSiteDlg::CanSaveAsSite(m_working, calibration_dialog::ProjectTransformation()));
    // Seven parameters are solved only from three pairs or more; the datum counts here only while it
    // can be used.
    if (m_pointList.empty() ||
        (DatumInEffect() && m_sevenParameters.GetCheck() == BST_CHECKED && m_pointList.size() < 3))
        enable(kCompute, false);
}

void tCalibrationDlg::ResetResults()
{
    m_resultsValid = 0;
    for (CEdit* field : {&m_scaleResult, &m_slopeResult, &m_horizontalResult, &m_verticalResult})
        field->SetWindowText("");
    UpdateControls();
}

void tCalibrationDlg::OnDatumMethodChanged()
{
    const int three = m_threeParameters.GetCheck() == BST_CHECKED ? 1 : 0;
    if (three == m_lastDatumChoice) return;
    m_lastDatumChoice = three;
    ResetResults();
}

void tCalibrationDlg::OnCompute()
{
    int failing = -1;
    tString message;
    if (!ValidatePairs(m_pointList, failing, message)) {
        OnPointList();
        return;
    }
    for (CEdit* field : {&m_scaleResult, &m_slopeResult, &m_horizontalResult, &m_verticalResult})
        field->SetWindowText("");
    {
        win::WaitCursorScope wait;
        ComputeAndShow(1);
    }
    UpdateControls();
}

void tCalibrationDlg::OnShowReport()
{
    if (!m_report) {
        win::WaitCursorScope wait;
        if (!ComputeAndShow(0)) AfxMessageBox(LoadStr(calibration_dialog::kComputationFailedText), MB_OK);
    }
    if (m_report) m_report->Show();
}

void tCalibrationDlg::OnPointList()
{
    RemoveAllPairMarks();
    ShowWindow(SW_HIDE);
    auto* list = new tCalibPointListDlg(&m_pointList, this);
    list->RemoveMarksOnClose(0);
    if (!list->DoSemiModal()) {
        delete list;
        ShowWindow(SW_SHOW);
        CreatePairMarks(m_pointList);
        return;
    }
    m_backFromList = 1;
}

void tCalibrationDlg::OnSaveAsSite()
{
    tSaveSiteDlg save(m_working, this);
    save.DoModal();
}

void tCalibrationDlg::OnShowDetails() { tCoordSysDetailsDlg::DoDialog(this, m_working); }

LRESULT tCalibrationDlg::OnActivate(WPARAM, LPARAM)
{
    if (m_backFromList) {
        ResetResults();
        ShowWindow(SW_SHOW);
        RemoveAllPairMarks();
        CreatePairMarks(m_pointList);
        if (!SaveCalibrationPointList(m_pointList)) AfxMessageBox(LoadStr(calibration_dialog::kSaveFailedText), MB_OK | MB_ICONEXCLAMATION);
        m_backFromList = 0;
    }
    return 0;
}

void tCalibrationDlg::OnDestroy()
{
    RemoveAllPairMarks();
    tDialog::OnDestroy();
}

void tCalibrationDlg::LoadOptions()
{
    using namespace calibration_dialog;
    tCalibrationSettings settings;
    LoadCalibrationSettings(settings);
    CButton* options[] = {&m_datumOption, &m_originOption, &m_horizontalOption,
                          &m_fixedScaleOption, &m_verticalOption, &m_threeParameters};
    for (int i = 0; i < 6; ++i) options[i]->SetCheck(settings.option[i] ? BST_CHECKED : BST_UNCHECKED);
    m_sevenParameters.SetCheck(settings.option[5] ? BST_UNCHECKED : BST_CHECKED);
    m_scaleResult.SetWindowText(settings.scaleFactorText);
    m_slopeResult.SetWindowText(settings.slopeText);
    m_horizontalResult.SetWindowText(settings.horizontalResidualText);
    m_verticalResult.SetWindowText(settings.verticalResidualText);
    m_geoidText.SetWindowText(settings.geoidName);

    m_pointList.clear();
    LoadCalibrationPointList(m_pointList);
    int failing = -1;
    tString message;
    if (!ValidatePairs(m_pointList, failing, message))
        AfxMessageBox(Format(LoadStr(kInvalidPairText), failing + 1, message.GetString()), MB_OK);
}

int tCalibrationDlg::SaveOptions()
{
    using calibration_dialog::ControlText;
    tCalibrationSettings settings;
    const CButton* options[] = {&m_datumOption, &m_originOption, &m_horizontalOption,
                                &m_fixedScaleOption, &m_verticalOption, &m_threeParameters};
    for (int i = 0; i < 6; ++i) settings.option[i] = options[i]->GetCheck() == BST_CHECKED ? 1 : 0;
    settings.scaleFactorText = ControlText(m_scaleResult);
    settings.slopeText = ControlText(m_slopeResult);
    settings.horizontalResidualText = ControlText(m_horizontalResult);
    settings.verticalResidualText = ControlText(m_verticalResult);
    settings.geoidName = ControlText(m_geoidText);
    return SaveCalibrationSettings(settings);
}

BOOL tCalibrationDlg::OnInitDialog()
{
    using namespace calibration_dialog;
    LoadUncalibratedSystem();
    tDialog::OnInitDialog();
    LoadOptions();
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* current = client ? client->TheProjection() : nullptr;
    m_working = current ? current->GeoParameters() : m_uncalibrated;

    int isDefault = 0;
    if (!tProjCfg::Get("Projection", "Is Default Projection", isDefault)) isDefault = 0;
    if (m_working.ProjectionID() == kTransverseMercator && isDefault)
        m_datumOption.EnableWindow(FALSE);
    else
        m_originOption.EnableWindow(FALSE);
    m_lastDatumChoice = m_threeParameters.GetCheck() == BST_CHECKED ? 1 : 0;
    m_resultsValid = 1;
    UpdateControls();
    CreatePairMarks(m_pointList);
    return TRUE;
}

void tCalibrationDlg::OnOK()
{
    using namespace calibration_dialog;
    if (!tProjectionModifier::AllowProjectionChange()) return;
    const int nothing = NothingSelected();
    if (nothing) m_working = m_uncalibrated;
    tUndoManager* undo = UndoManager();
    std::unique_ptr<tUndoAction> action;
    if (undo) action = std::make_unique<tUndoAction>(*undo, LoadStr(kApplyTitle), ActionUndoable);
    // The origin moves only when the option is part of the calibration (checked and enabled).
    if (!ApplyCalibration(m_working, m_pointList, InEffect(m_originOption), nothing)) {
        if (action) action->Unwind();
        AfxMessageBox(LoadStr(kComputationFailedText), MB_OK);
        return;
    }
    if (!SaveOptions()) AfxMessageBox(LoadStr(kSaveFailedText), MB_OK | MB_ICONEXCLAMATION);
    tDialog::OnOK();
}
