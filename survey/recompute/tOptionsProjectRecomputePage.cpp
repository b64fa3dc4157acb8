#include "survey/recompute/tOptionsProjectRecomputePage.h"

#include "framework/app/tDesktop.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "survey/shell/tSurveySubSystem.h"

namespace recompute_page_detail {

constexpr int kFieldHorizontal = 74;
constexpr int kFieldVertical = 75;
constexpr int kEventCoordinateSystem = 4;

tOptionsProjectRecomputePage::tProjectFacts g_factsSource = nullptr;

KodrinClient* Client()
{
    if (tSurveySubSystem::Instance()) return tSurveySubSystem::Client();
    return KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
}

// The quality's text from the data engine's converter, else from the string table.
tString QualityText(tQuality quality)
{
    tString text;
    try {
        tQualityConverter converter;
        text = converter.AsString(quality);
    } catch (...) {
        text = tString();
    }
    if (text.IsEmpty()) {
        const unsigned numbers[] = {50533, 50415, 50373, 50374, 50372};
        if (quality >= 0 && quality <= 4) text = tString(LoadStr(numbers[quality]));
    }
    return text;
}

}  // namespace recompute_page_detail

BEGIN_MESSAGE_MAP(tOptionsProjectRecomputePage, tOptionsPropertyPage)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kSeaLevel, OnValueChanged)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kAveragingFirst, OnValueChanged)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kAveragingSecond, OnValueChanged)
    ON_CBN_SELCHANGE(tOptionsProjectRecomputePage::kQuality, OnQualityChanged)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kSurvey, OnSurveyToleranceClicked)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kMap, OnMapToleranceClicked)
    ON_BN_CLICKED(tOptionsProjectRecomputePage::kUnknown, OnUnknownToleranceClicked)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kSurveyHorizontal, OnValueChanged)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kSurveyVertical, OnValueChanged)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kMapHorizontal, OnValueChanged)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kMapVertical, OnValueChanged)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kUnknownHorizontal, OnValueChanged)
    ON_EN_CHANGE(tOptionsProjectRecomputePage::kUnknownVertical, OnValueChanged)
END_MESSAGE_MAP()

tOptionsProjectRecomputePage::tOptionsProjectRecomputePage(tProjectPropertiesSheet*) : tOptionsPropertyPage(IDD)
{
    Recompute::tRecomputeSettings& settings = Recompute::tRecomputeSettings::Settings();
    settings.ReadSettings();
    initialSeaLevelCorrection = seaLevelCorrection = settings.SeaLevelCorrection;
    initialAveraging = averaging = settings.AveragingAllowed;
    initialTolerances = tolerances = settings.Tolerances;
    geoidQuality = settings.GeoidQuality;
    initialGeoidQuality = geoidQuality;
    if (KodrinClient* client = recompute_page_detail::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tOptionsProjectRecomputePage::OnSystemEvent);
        subscribed_ = 1;
    }
}

tOptionsProjectRecomputePage::~tOptionsProjectRecomputePage()
{
    if (subscribed_)
        if (KodrinClient* client = recompute_page_detail::Client())
            client->SystemEventPublisher().Unsubscribe(this, &tOptionsProjectRecomputePage::OnSystemEvent);
}

void tOptionsProjectRecomputePage::DoDataExchange(CDataExchange* pDX)
{
    using namespace recompute_page_detail;
    tOptionsPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, kAveragingFirst, averaging);
    DDX_BooleanCheckBox(pDX, kSeaLevel, seaLevelCorrection);
    DDX_Control(pDX, kQuality, qualityCombo);
    DDX_BooleanCheckBox(pDX, kSurvey, tolerances.SurveyEnabled);
    DDX_BooleanCheckBox(pDX, kMap, tolerances.MapEnabled);
    DDX_BooleanCheckBox(pDX, kUnknown, tolerances.UnknownEnabled);
    tDesktop::DDX(kFieldHorizontal, pDX, kSurveyHorizontal, tolerances.SurveyHorizontal, 0);
    tDesktop::DDX(kFieldVertical, pDX, kSurveyVertical, tolerances.SurveyVertical, 0);
    tDesktop::DDX(kFieldHorizontal, pDX, kMapHorizontal, tolerances.MapHorizontal, 0);
    tDesktop::DDX(kFieldVertical, pDX, kMapVertical, tolerances.MapVertical, 0);
    tDesktop::DDX(kFieldHorizontal, pDX, kUnknownHorizontal, tolerances.UnknownHorizontal, 0);
    tDesktop::DDX(kFieldVertical, pDX, kUnknownVertical, tolerances.UnknownVertical, 0);
    DDXGeoidQualityCombo(pDX, qualityCombo, geoidQuality);
}

void tOptionsProjectRecomputePage::DDXGeoidQualityCombo(CDataExchange* pDX, CComboBox& combo, tQuality& quality)
{
    const bool enabled = combo.GetSafeHwnd() && combo.IsWindowEnabled();
    if (!pDX->m_bSaveAndValidate) {
        int index = 2;
        if (enabled && quality == static_cast<tQuality>(2)) index = 0;
        else if (enabled && quality == static_cast<tQuality>(3)) index = 1;
        combo.SetCurSel(index);
        return;
    }
    if (!enabled) return;
    const int index = combo.GetCurSel();
    quality = static_cast<tQuality>(index == 0 ? 2 : index == 1 ? 3 : 4);
}

BOOL tOptionsProjectRecomputePage::OnInitDialog()
{
    loading_ = 1;
    tOptionsPropertyPage::OnInitDialog();
    loading_ = 0;
    CComboBox* combo = qualityCombo.GetSafeHwnd() ? &qualityCombo : dynamic_cast<CComboBox*>(GetDlgItem(kQuality));
    if (combo) {
        combo->ResetContent();
        for (int q : {2, 3, 4}) combo->AddString(recompute_page_detail::QualityText(static_cast<tQuality>(q)));
        combo->SetCurSel(2);
    }
    OnSurveyToleranceClicked();
    OnMapToleranceClicked();
    OnUnknownToleranceClicked();
    RefreshFromProject();
    return TRUE;
}

BOOL tOptionsProjectRecomputePage::OnSetActive()
{
    RefreshFromProject();
    return tOptionsPropertyPage::OnSetActive();
}

int tOptionsProjectRecomputePage::RefreshFromProject()
{
    int geoid = 0, ground = 0;
    if (recompute_page_detail::g_factsSource) {
        recompute_page_detail::g_factsSource(geoid, ground);
    } else {
        KodrinClient* client = recompute_page_detail::Client();
        const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr;
        geoid = projection && projection->HasGeoidModel() ? 1 : 0;
        if (projection) ground = projection->GeoParameters().IsUsingGroundCoordinates() ? 1 : 0;
    }
    Enable(kQuality, geoid);
    Enable(kSeaLevel, !ground);
    loading_ = 1;
    UpdateData(FALSE);
    loading_ = 0;
    return TRUE;
}

void tOptionsProjectRecomputePage::SetProjectFactsSource(tProjectFacts source)
{
    recompute_page_detail::g_factsSource = source;
}

void tOptionsProjectRecomputePage::OnValueChanged()
{
    if (!loading_) MarkModified(1);
}

void tOptionsProjectRecomputePage::OnSurveyToleranceClicked()
{
    const int on = Checked(kSurvey);
    Enable(kSurveyHorizontal, on);
    Enable(kSurveyVertical, on);
    if (!on) {
        Check(kMap, 0);
        OnMapToleranceClicked();
    }
    if (on != (tolerances.SurveyEnabled ? 1 : 0)) OnValueChanged();
}

void tOptionsProjectRecomputePage::OnMapToleranceClicked()
{
    const int on = Checked(kMap);
    Enable(kMapHorizontal, on);
    Enable(kMapVertical, on);
    if (on) {
        if (!Checked(kSurvey)) {
            Check(kSurvey, 1);
            OnSurveyToleranceClicked();
        }
    } else {
        Check(kUnknown, 0);
        OnUnknownToleranceClicked();
    }
    if (on != (tolerances.MapEnabled ? 1 : 0)) OnValueChanged();
}

void tOptionsProjectRecomputePage::OnUnknownToleranceClicked()
{
    const int on = Checked(kUnknown);
    Enable(kUnknownHorizontal, on);
    Enable(kUnknownVertical, on);
    if (on && !Checked(kMap)) {
        Check(kMap, 1);
        OnMapToleranceClicked();
    }
    if (on != (tolerances.UnknownEnabled ? 1 : 0)) OnValueChanged();
}

void tOptionsProjectRecomputePage::OnOK()
{
    if (!GetSafeHwnd()) return;
    Recompute::tRecomputeSettings& settings = Recompute::tRecomputeSettings::Settings();
    settings.SeaLevelCorrection = seaLevelCorrection;
    settings.AveragingAllowed = averaging;
    settings.GeoidQuality = geoidQuality;
    settings.Tolerances = tolerances;
    settings.WriteSettings();
    tOptionsPropertyPage::OnOK();
    if (seaLevelCorrection != initialSeaLevelCorrection || averaging != initialAveraging ||
        static_cast<int>(geoidQuality) != initialGeoidQuality || (tolerances != initialTolerances))
        if (KodrinClient* client = recompute_page_detail::Client()) client->RecomputeNeeded(1);
}

void tOptionsProjectRecomputePage::OnSystemEvent(void* object, tSystemEvent* event)
{
    if (!object || !event || event->code != recompute_page_detail::kEventCoordinateSystem) return;
    auto* page = static_cast<tOptionsProjectRecomputePage*>(object);
    int value = 0;
    if (tProjCfg::Get("Recomputation", "Sea Level Correction", value) && value != page->seaLevelCorrection)
        page->seaLevelCorrection = value;
}

int tOptionsProjectRecomputePage::Checked(int id)
{
    auto* box = dynamic_cast<CButton*>(GetDlgItem(id));
    return box && box->GetCheck() == BST_CHECKED;
}

void tOptionsProjectRecomputePage::Check(int id, int on)
{
    if (auto* box = dynamic_cast<CButton*>(GetDlgItem(id))) box->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

void tOptionsProjectRecomputePage::Enable(int id, int on)
{
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}
