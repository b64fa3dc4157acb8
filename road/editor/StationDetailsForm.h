#pragma once
// "Calculate": the road's station and offset to plan coordinates and elevation, and plan
// coordinates back to station, offset and elevation, the result marked and drawn in the plan.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

inline constexpr int TextCalculatorLayer = 4095, TextStationOutsideRoad = 23201;
inline constexpr int TextCalculatorCaption = 62207;
inline constexpr int RoadConditionNotOnCentreLine = 31;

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
    void ShowResult(const TPlanePoint& centre, const TPlanePoint& result, double station, double offset);
    bool coordinateMode_ = true;
    std::string layer_;
};

void RegisterStationdetailsform();
// "C&alc" of the horizontal and the vertical editor: the calculator of the program, made once and
// shown.
void InstallStationCalculator();
