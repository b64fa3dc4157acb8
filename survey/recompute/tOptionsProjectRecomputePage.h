#pragma once
// The "Recompute" page of the project properties: sea level correction, averaging, the quality of
// heights through the geoid and the tolerances of the three quality classes. A confirmed change
// of any of them marks the project as needing a recompute.
#include "framework/app/tPropertySheet.h"
#include "engine/points/tRecomputeSettings.h"
#include "platform/mfc/Controls.h"

struct tSystemEvent;
class tProjectPropertiesSheet;

class tOptionsProjectRecomputePage : public tOptionsPropertyPage {
public:
    enum { IDD = 2124 };
    enum : int {
        kSeaLevel = 1849,
        kAveragingFirst = 7530,
        kAveragingSecond = 7531,
        kQuality = 1513,
        kSurvey = 7565,
        kMap = 1423,
        kUnknown = 1424,
        kSurveyHorizontal = 1511,
        kSurveyVertical = 1512,
        kMapHorizontal = 1515,
        kMapVertical = 1516,
        kUnknownHorizontal = 1517,
        kUnknownVertical = 1518,
    };

    explicit tOptionsProjectRecomputePage(tProjectPropertiesSheet* sheet);
    ~tOptionsProjectRecomputePage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    // Enables the controls the project's coordinate system allows, then loads them.
    virtual int RefreshFromProject();
    virtual void OnValueChanged();
    virtual void OnSurveyToleranceClicked();
    virtual void OnMapToleranceClicked();
    virtual void OnUnknownToleranceClicked();
    void OnQualityChanged() { OnValueChanged(); }

    // Geoid quality 2, 3 and 4 at list index 0, 1 and 2; a disabled list shows 2 and saves nothing.
    static void DDXGeoidQualityCombo(CDataExchange* pDX, CComboBox& combo, tQuality& quality);
    static void OnSystemEvent(void* page, tSystemEvent* event);

    // Replaces what RefreshFromProject reads of the project's coordinate system (whether it has a
    // geoid model, whether it uses ground coordinates); null restores the project's. For tests.
    using tProjectFacts = void (*)(int& geoidModel, int& groundCoordinates);
    static void SetProjectFactsSource(tProjectFacts source);

    int seaLevelCorrection = 1;
    int averaging = 0;
    tQuality geoidQuality = qCheck;
    Recompute::tTolerances tolerances;
    int initialSeaLevelCorrection = 1;
    int initialAveraging = 0;
    int initialGeoidQuality = qCheck;
    Recompute::tTolerances initialTolerances;
    CComboBox qualityCombo;

    DECLARE_MESSAGE_MAP()

private:
    int Checked(int id);
    void Check(int id, int on);
    void Enable(int id, int on);
    int subscribed_ = 0;
    // Set while the page loads its own controls: their change notifications are not the user's.
    int loading_ = 0;
};
