#pragma once
// "Calculate": the road's station and offset to plan coordinates and elevation, and plan
// coordinates back to station, offset and elevation, the result marked and drawn in the plan.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SemiModalFrms.h"

#include <functional>

inline constexpr int TextCalculatorLayer = 4095, TextStationOutsideRoad = 23201;
inline constexpr int TextCalculatorCaption = 62207;
inline constexpr int RoadConditionNotOnCentreLine = 31;

// The design section behind the elevation beside the centre line. Each entry answers as written
// beside it while it is empty (no section is computed then, and the elevation is left as it is).
struct TStationCalculatorHooks {
    // The road saved when it was modified; false when it cannot be saved. Empty: false.
    std::function<bool()> SaveRoad;
    // Whether a natural cross-section lies at the station (within 0.001). Empty: none.
    std::function<bool(double station)> NaturalSectionAt;
    // The station taken into the road's sorted extra section stations (unless one lies within
    // 0.001). Empty: nothing.
    std::function<void(double station)> AddSectionStation;
    // Whether the road can take a natural section at a station added (it has a terrain surface to
    // sample). Empty: it can.
    std::function<bool()> CanAddSectionStation;
    // The design section computed at the natural cross-section at the station (the section
    // computation begun first when it is not yet); false when it could not be. Empty: false.
    std::function<bool(double station)> ComputeSectionAt;
    // The elevation of the computed section at the offset; null when none. Empty: null.
    std::function<double(double offset)> SectionHeightAtOffset;
    // The section computation's working state freed when the dialog closes. Empty: nothing.
    std::function<void()> EndSectionCompute;
};
TStationCalculatorHooks& StationCalculatorHooks();

class TStationdetailsform : public TSemiModalForm {
    VCL_CLASS(TStationdetailsform)
public:
    explicit TStationdetailsform(TComponent* owner);
    ~TStationdetailsform() override;

    TResRadioButton* CoordinateBut = nullptr;
    TResRadioButton* StationOffsetBut = nullptr;
    TChainageEdit* FindStation = nullptr;
    TDistanceEdit* FindOffset = nullptr;
    TEastingEdit* Easting = nullptr;
    TNorthingEdit* Northing = nullptr;
    THeightEdit* Elevation = nullptr;
    TResButton* OKBut = nullptr;
    TResButton* CloseBut = nullptr;

    // Set by the horizontal editor when it opens the form from its element page: the editor
    // reloads its elements when the form closes.
    bool FromElements = false;
    // Set by the editors' "C&alc", which make the form: closing frees it.
    bool FreeOnClose = false;
    bool CoordinateMode() const { return coordinateMode_; }
    const std::string& LayerName() const { return layer_; }

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void ModeClick(TObject* sender);
    void StationGroupEnter(TObject* sender);
    void CoordinateGroupEnter(TObject* sender);
    void OKButClick(TObject* sender);
    void CloseButClick(TObject* sender);

private:
    void EnableFields();
    void RemoveMarksAndEntities();
    void ShowResult(const TPlanePoint& centre, const TPlanePoint& result, const TPlanePoint& marked, double station,
                    double offset);
    void ShowElevation(double station, double offset);
    bool coordinateMode_ = true;
    // The station of the design section computed last for an elevation; null before.
    double lastSectionStation_ = 1e308;
    std::string layer_;
    // The road's design line style, in which the offset line is drawn.
    int lineStyle_ = 0;
};

void RegisterStationdetailsform();
// "C&alc" of the horizontal and the vertical editor: the calculator of the program, made once and
// shown.
void InstallStationCalculator();
