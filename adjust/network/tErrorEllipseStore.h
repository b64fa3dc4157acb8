#pragma once
// The confidence regions of the last adjustment: one Point Adjustment Info row per adjusted point
// (its horizontal error ellipse and vertical standard errors, scaled by the confidence scalars of
// the active style), and the display references of the collection (the largest values, a tick size
// and a drawing scale) kept in the project configuration so that every ellipse drawn shares them.
#include "adjust/network/tAdjustNetworkParts.h"
#include "engine/schema/tTableRows.h"

#include <memory>

class tPointAdjustmentInfoRS;
struct KT_StationResults;

class tErrorEllipseStore : public tAdjustNetworkPart {
public:
    tErrorEllipseStore();
    ~tErrorEllipseStore() override;

    // Keeps the network, makes the record set and reads the display values.
    void Attach(tAdjustNetwork* network) override;
    // Lets the record set go; the values stay.
    void Detach() override;

    // Display values: ellipse, height and elevation references, tick size and scale. Loading sets
    // all but the elevation reference to 1.0 first; an absent key keeps its value.
    void LoadDisplaySettings();
    void SaveDisplaySettings();
    void PushToPlanView();

    // A collection: BeginCollect, DeleteAllEllipses, SetAppliedScalars, StoreStation for each
    // station with results, FinishCollect.
    void BeginCollect();
    void StoreStation(long pointID, const KT_StationResults& results);
    void FinishCollect();
    static void DeleteAllEllipses();

    // The confidence scalars the stored values were multiplied by; absent keys read as 1.0.
    void SetAppliedScalars();
    void LoadAppliedScalars();
    double UnivariateScalar() const { return univariate_; }
    double BivariateScalar() const { return bivariate_; }

    // The row of a point: Lookup on the record set OpenLookup opened; FindPointAdjustmentInfo on
    // a record set of its own. 1 and the row when found, else 0.
    void OpenLookup();
    void CloseLookup();
    int Lookup(long pointID, tPointAdjustmentInfoTbl& row);
    static int FindPointAdjustmentInfo(long pointID, tPointAdjustmentInfoTbl& row);

    // The ellipse artist's population for drawings of the given size.
    void SetArtistPopulation(double width, double height) const;

    // The largest power of ten in the user's distance unit not above the smaller reference (a
    // null b leaves a alone), in metres; 1.0 for nothing positive.
    static double EllipseTickSize(double a, double b);
    // The drawing scale that fits the ellipse and the vertical bars of the references in a
    // picture of the given size.
    static double EllipseScale(double width, double height, double ellipse, double heightRef, double elevationRef);

    double EllipseReference() const { return ellipseRef_; }
    double HeightReference() const { return heightRef_; }
    double ElevationReference() const { return elevationRef_; }
    double TickSize() const { return tick_; }
    double Scale() const { return scale_; }

private:
    std::unique_ptr<tPointAdjustmentInfoRS> info_;
    double ellipseRef_;
    double heightRef_;
    double elevationRef_;
    double tick_;
    double scale_;
    double univariate_ = 1.0;
    double bivariate_ = 1.0;
};
