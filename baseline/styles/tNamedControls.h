#pragma once
// A processing style: a name and the twelve control groups. A plain value; it owns only its name.
// Its settings section is "Style Library\Ferrix\" followed by the name.
#include "baseline/styles/tFerrixControls.h"

class tNamedControls {
public:
    // Every group zero, then the name, then the block when one is given.
    explicit tNamedControls(const tString& name = tString(), const auto_control_t* block = nullptr);

    void SetName(const tString& name) { name_ = name; }
    tString Name() const { return name_; }

    // Each group from its slice of the block, the observables included.
    void SetControls(const auto_control_t& block);
    // A zeroed block with each group in its place; the observables (96 to 113), the bytes 114 and
    // 115 and the satellite table (174 to 239) stay zero.
    auto_control_t GetControls() const;

    tFerrixGeneralCtrl& GeneralControl() { return general_; }
    tFerrixStaticCtrl& StaticControl() { return static_; }
    tFerrixKinematicCtrl& KinematicControl() { return kinematic_; }
    tFerrixObsCtrl& ObsControl() { return observables_; }
    tFerrixQualityCtrl& QualityControl() { return quality_; }
    tFerrixTropoCtrl& TropoControl() { return tropo_; }
    tFerrixIonoCtrl& IonoControl() { return iono_; }
    tFerrixFinalSolnCtrl& FinalSolnControl() { return final_; }
    tFerrixEventCtrl& EventControl() { return event_; }
    tFerrixOTFSearchCtrl& OTFSearchControl() { return search_; }
    tFerrixCalibrationCtrl& CalibrationControl() { return calibration_; }
    tFerrixSolutionFilters& SolutionFilters() { return filters_; }
    const tFerrixGeneralCtrl& GeneralControl() const { return general_; }
    const tFerrixStaticCtrl& StaticControl() const { return static_; }
    const tFerrixKinematicCtrl& KinematicControl() const { return kinematic_; }
    const tFerrixQualityCtrl& QualityControl() const { return quality_; }
    const tFerrixTropoCtrl& TropoControl() const { return tropo_; }
    const tFerrixIonoCtrl& IonoControl() const { return iono_; }
    const tFerrixFinalSolnCtrl& FinalSolnControl() const { return final_; }
    const tFerrixEventCtrl& EventControl() const { return event_; }
    const tFerrixOTFSearchCtrl& OTFSearchControl() const { return search_; }
    const tFerrixSolutionFilters& SolutionFilters() const { return filters_; }

    // Reads the groups in member order from the style's section; 1 when all were read. A style
    // that has no section reads nothing, answers 0 and leaves no key behind. The general group's
    // read also sets the process-wide antenna model.
    int Read();
    // Writes the groups in member order; 1 when every value was written.
    int Write() const;
    // Runs the style editor on this style (tFerrixStyleEditor.h): 1 when the user confirmed and
    // something changed. On OK the ten change masks (general, static, kinematic, quality,
    // troposphere, ionosphere, final solution, event, on-the-fly search, filters) are copied to
    // changes when it is not null.
    int Edit(unsigned long* changes);

private:
    tString name_;
    tFerrixGeneralCtrl general_;
    tFerrixStaticCtrl static_;
    tFerrixKinematicCtrl kinematic_;
    tFerrixObsCtrl observables_;
    tFerrixQualityCtrl quality_;
    tFerrixTropoCtrl tropo_;
    tFerrixIonoCtrl iono_;
    tFerrixFinalSolnCtrl final_;
    tFerrixEventCtrl event_;
    tFerrixOTFSearchCtrl search_;
    tFerrixCalibrationCtrl calibration_;
    tFerrixSolutionFilters filters_;
};
