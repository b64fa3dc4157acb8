#pragma once
// The volume methods of the earthwork report: from the summed cut and fill areas of consecutive
// design stations to the volumes between them (average end area, with the station difference,
// with the prismoidal correction, frustum, Simpson's rule and average end area over pairs of
// intervals), the station spacing and centroid path with the curvature factor, the centroid
// check and its warnings, the wedges of a piece that turns from cut to fill, the material factors
// and the coincidence tolerance a run of the first two methods works with.
#include "road/roaddata/SectionGeometry.h"

#include <string>
#include <vector>

// One station of a run for one surface: where the section lies, the summary centroid of the
// pieces reported and their cut and fill areas.
struct TVolumeStation {
    TSectionPosition position{};
    TSectionPoint centroid;
    double cutArea = 0;
    double fillArea = 0;
};

// The lengths of one interval: the station spacing L, the centroid path P, the curvature
// factor k, and whether the centroid check asks for a warning.
struct TIntervalLengths {
    double L = 0;
    double P = 0;
    double k = 1;
    bool warning = false;
};
TIntervalLengths IntervalLengths(int method, const TVolumeStation& a, const TVolumeStation& b);
// k for the lengths: L / P on a straight (both radii 0 within 0.1) with P above 0.1, else 1.
double CurvatureFactor(double L, double P, double radius1, double radius2);
// 1 - (A1 + A2 - 2 sqrt(A1 A2)) / (3 (A1 + A2)) when A1 + A2 >= 0.01, else 1.
double PrismoidalCorrection(double a1, double a2);

// The volume of one interval by methods 0 to 3 (others: 0).
double IntervalVolume(int method, double a1, double a2, const TIntervalLengths& g);

// The wedges of a piece that is cut at one station and fill at the other: the lengths G1 and G2
// over which each side vanishes (G1 + G2 = P), the edge length J and the two wedge volumes.
struct TWedges {
    double G1 = 0, G2 = 0, J = 0, V1 = 0, V2 = 0;
};
TWedges WedgeVolumes(double a1, double a2, double w1, double w2, double P);

// A material's volume factor as the run stores it: 1 when its magnitude is at most 0.0001.
double StoredMaterialFactor(double factor);

// The volumes of a run station by station for methods 0 to 5 and 7 and above (method 6 works
// piece by piece). Methods 0 and 1 put the coarse coincidence tolerance in force for the run;
// End (or the destructor) puts back the one found at the start.
class TVolumeMethods {
public:
    // holdTolerance: the object itself puts the coarse tolerance in force and back (a volume run
    // with several of them holds it for the run instead).
    TVolumeMethods(int method, bool prismoidal, double endStation, bool holdTolerance = true);
    ~TVolumeMethods();
    TVolumeMethods(const TVolumeMethods&) = delete;
    TVolumeMethods& operator=(const TVolumeMethods&) = delete;

    // Takes the next station; true when a volume belongs to it (not at the first station, nor at
    // the middle station of a pair of intervals for methods 4 and 5).
    bool Add(const TVolumeStation& station, double& cutVolume, double& fillVolume);
    // Counts stations that were taken before this object (a surface first asked for later in a
    // run), so that the pairs of intervals of methods 4 and 5 stay those of the run.
    void SkipStations(int n) { count_ += n; }
    // The stations whose interval failed the centroid check with areas to report.
    const std::vector<double>& WarningStations() const { return warnings_; }
    void End();

private:
    bool PairOfIntervals(double& cut, double& fill);
    double Single(double a1, double a2, const TIntervalLengths& g) const;

    int method_;
    bool prismoidal_;
    double end_;
    int count_ = 0;
    std::vector<TVolumeStation> window_;
    std::vector<double> warnings_;
    bool savedCoarse_;
    bool holdTolerance_;
    bool ended_ = false;
};
