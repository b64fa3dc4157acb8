// The error ellipse store: Point Adjustment Info rows of an adjustment and the display references.
//
// StoreStation writes its values by position, so on the table's columns they land as:
//   SigmaX                s1, the standard error of horizontal component 1 times B
//   SigmaY                s0, the standard error of horizontal component 0 times B
//   SigmaEllipsoidHeight  c, the covariance of components 0 and 1 times B squared
//   AdjustmentValue1      the elevation standard error times U
//   AdjustmentValue2      the ellipsoidal height standard error times U
//   AdjustmentValue3      null
//   SemiMajorAxis, SemiMinorAxis, ErrorEllipseOrientation: the ellipse of (s1, s0, c)
// with B and U the applied bivariate and univariate confidence scalars. Readers of the rows
// (panels, reports) take the same positions.
#include "adjust/network/tErrorEllipseStore.h"
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tErrorEllipseLookup.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tErrorEllipseArtist.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"

#include <algorithm>
#include <cmath>

namespace error_ellipse_store {

const char* const kSection = "Adjustment";
// Floor that FinishCollect puts under the three references, so the divisors in EllipseScale stay
// above zero even when a collection stored no station.
constexpr double kLeast = 0.0001;
constexpr double kPicture = 60.0;

// Leaves value alone when the key is absent, so a caller sets its default first and then reads
// over it.
void Read(const char* key, double& value)
{
    double stored = 0.0;
    if (tProjCfg::Get(tString(kSection), tString(key), stored)) value = stored;
}

void Write(const char* key, double value) { tProjCfg::Put(tString(kSection), tString(key), value); }

// The larger of a reference and a value; a null reference takes the value.
double Grow(double reference, double value) { return IsNullDouble(reference) || value > reference ? value : reference; }

// The null test has to come along with the comparison, since a reference no station has touched is
// still null here. 0.00002 becomes 0.0001, while 0.03 passes through.
double AtLeastLeast(double value) { return IsNullDouble(value) || value < kLeast ? kLeast : value; }

}  // namespace error_ellipse_store

tErrorEllipseStore::tErrorEllipseStore()
    : ellipseRef_(kNullDouble), heightRef_(kNullDouble), elevationRef_(kNullDouble), tick_(kNullDouble),
      scale_(kNullDouble)
{
}

tErrorEllipseStore::~tErrorEllipseStore() = default;

// Reading the settings also pushes them to the plan view, so attaching a network refreshes the
// values drawn there.
void tErrorEllipseStore::Attach(tAdjustNetwork* network)
{
    tAdjustNetworkPart::Attach(network);
    info_ = std::make_unique<tPointAdjustmentInfoRS>();
    LoadDisplaySettings();
}

void tErrorEllipseStore::Detach()
{
    info_.reset();
    tAdjustNetworkPart::Detach();
}

void tErrorEllipseStore::LoadDisplaySettings()
{
    using namespace error_ellipse_store;
    // On a newly built store elevationRef_ is null at this point and stays so if its key is
    // absent. EllipseScale then leaves elevation out of both its width and its height.
    ellipseRef_ = heightRef_ = tick_ = scale_ = 1.0;
    Read("Error Scale", scale_);
    Read("Error Ellipse Ref", ellipseRef_);
    Read("Error Height Ref", heightRef_);
    Read("Error Elevation Ref", elevationRef_);
    Read("Error Tick", tick_);
    PushToPlanView();
}

void tErrorEllipseStore::SaveDisplaySettings()
{
    using namespace error_ellipse_store;
    Write("Error Scale", scale_);
    Write("Error Ellipse Ref", ellipseRef_);
    Write("Error Height Ref", heightRef_);
    Write("Error Elevation Ref", elevationRef_);
    Write("Error Tick", tick_);
    PushToPlanView();
}

void tErrorEllipseStore::PushToPlanView()
{
    // With no function installed in the seam the values are just not passed on; loading and saving
    // still work.
    if (const auto& push = tTarkelSeams::Get().pushEllipsePopulation)
        push(scale_, ellipseRef_, heightRef_, elevationRef_, tick_);
}

void tErrorEllipseStore::BeginCollect()
{
    // Null rather than zero or the old values, so that Grow takes the first station's figures and
    // nothing of the previous collection survives. Tick and scale are placeholders until
    // FinishCollect derives them from the references.
    ellipseRef_ = heightRef_ = elevationRef_ = kNullDouble;
    tick_ = 0.001;
    scale_ = 15000.0;
    // Detach releases the record set, so a collection may have to make a new one.
    if (!info_) info_ = std::make_unique<tPointAdjustmentInfoRS>();
    if (!info_->IsOpen()) info_->OpenDynaset(3);
}

void tErrorEllipseStore::StoreStation(long pointID, const KT_StationResults& results)
{
    using namespace error_ellipse_store;
    // The scalars are taken as they stand now, so SetAppliedScalars has to run before the first
    // station; a change halfway would mix confidence levels in one collection.
    const double b = bivariate_, u = univariate_;
    // The results hold variances, so the root comes before the scalar: a variance of 0.0004 with b
    // = 2.5 gives 0.02 * 2.5 = 0.05. The covariance is a product of two components and therefore
    // takes b twice.
    const double s1 = std::sqrt(results.values[4]) * b;
    const double s0 = std::sqrt(results.values[0]) * b;
    const double c = results.values[1] * b * b;
    const double h = std::sqrt(results.values[7]) * u;
    const double e = std::sqrt(results.values[9]) * u;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    tErrorEllipseArtist::CalcEllipse(s1, s0, c, a1, a2, a3);
    // The references grow before the record set is tested, so a station counts towards the display
    // values even if its row can't be written.
    ellipseRef_ = Grow(ellipseRef_, a1);
    heightRef_ = Grow(heightRef_, h);
    elevationRef_ = Grow(elevationRef_, e);
    if (!info_ || !info_->IsOpen()) return;
    info_->AddNew(1);
    tPointAdjustmentInfoTbl& row = info_->RowData();
    row.PointID = static_cast<std::int32_t>(pointID);
    row.NetworkAdjustmentControlsID = 0;
    row.SigmaX = s1;
    row.SigmaY = s0;
    row.SigmaEllipsoidHeight = c;
    row.AdjustmentValue1 = e;
    row.AdjustmentValue2 = h;
    row.SemiMajorAxis = a1;
    row.SemiMinorAxis = a2;
    row.ErrorEllipseOrientation = a3;
    // Commits the row begun by AddNew; the fields have to be filled before this call.
    info_->UpdateAndMoveLast();
}

void tErrorEllipseStore::FinishCollect()
{
    using namespace error_ellipse_store;
    if (info_ && info_->IsOpen()) info_->Close();
    ellipseRef_ = AtLeastLeast(ellipseRef_);
    heightRef_ = AtLeastLeast(heightRef_);
    // The tick follows the smaller vertical reference, but elevation takes part only if it was
    // really collected. With height 0.03 and elevation 0.02, vertical is 0.02; with elevation null
    // it stays 0.03, because the floor is put on elevationRef_ after the choice and so can't
    // shrink the tick.
    double vertical = heightRef_;
    if (!IsNullDouble(elevationRef_) && elevationRef_ >= kLeast)
        vertical = std::min(heightRef_, elevationRef_);
    else
        elevationRef_ = kLeast;
    tick_ = EllipseTickSize(ellipseRef_, vertical);
    // This stored scale holds for a 60 by 60 picture. SetArtistPopulation works out another one
    // from the same references for the size it is given.
    scale_ = EllipseScale(kPicture, kPicture, ellipseRef_, heightRef_, elevationRef_);
    SaveDisplaySettings();
}

void tErrorEllipseStore::DeleteAllEllipses() { tNetworkTransformation::DeleteAllEllipses(); }

// Without a network the scalars keep their current values, and those are written. Storing them
// lets LoadAppliedScalars recover later which factors the saved rows contain.
void tErrorEllipseStore::SetAppliedScalars()
{
    using namespace error_ellipse_store;
    if (tAdjustNetwork* network = Network()) {
        univariate_ = network->Style().controls.univariateScalar;
        bivariate_ = network->Style().controls.bivariateScalar;
    }
    Write("Applied Bivariate Scalar", bivariate_);
    Write("Applied Univariate Scalar", univariate_);
}

void tErrorEllipseStore::LoadAppliedScalars()
{
    using namespace error_ellipse_store;
    bivariate_ = univariate_ = 1.0;
    Read("Applied Bivariate Scalar", bivariate_);
    Read("Applied Univariate Scalar", univariate_);
}

// Lookups share one record set with the collection. Calling CloseLookup during a collection would
// stop StoreStation from adding rows, though its references would go on growing.
void tErrorEllipseStore::OpenLookup()
{
    if (!info_) info_ = std::make_unique<tPointAdjustmentInfoRS>();
    if (!info_->IsOpen()) info_->OpenDynaset(3);
}

void tErrorEllipseStore::CloseLookup()
{
    if (info_ && info_->IsOpen()) info_->Close();
}

// The caller's row is written on success only; a closed record set gives the same 0 as a point
// without a row.
int tErrorEllipseStore::Lookup(long pointID, tPointAdjustmentInfoTbl& row)
{
    if (!info_ || !info_->IsOpen()) return 0;
    info_->FindFirstByField(1, pointID);
    if (!info_->GetMatchingData()) return 0;
    row = info_->RowData();
    return 1;
}

int tErrorEllipseStore::FindPointAdjustmentInfo(long pointID, tPointAdjustmentInfoTbl& row)
{
    return tErrorEllipseLookup::FindPointAdjustmentInfo(pointID, row);
}

void tErrorEllipseStore::SetArtistPopulation(double width, double height) const
{
    tErrorEllipseArtist::SetPopulationCharacteristics(EllipseScale(width, height, ellipseRef_, heightRef_, elevationRef_),
                                                      tick_, ellipseRef_, heightRef_, elevationRef_);
}

// Rounds down in the display unit and converts back. For a = 0.034 and b = 0.012 metres, 0.012 is
// used: in metres its decade is 0.01; in feet it is about 0.039, whose decade 0.01 ft comes back
// as about 0.00305 m.
double tErrorEllipseStore::EllipseTickSize(double a, double b)
{
    double v = a;
    if (!IsNullDouble(b) && b < a) v = b;
    // Must precede the logarithm, which has no finite value for zero and none at all for
    // negatives.
    if (IsNullDouble(v) || v <= 0.0) return 1.0;
    const tDisplaySettings* display = tDisplaySettings::Global();
    const tLengthUnits units = display ? display->DistanceUnits() : luMeters;
    const double inUnits = tLengthConverter::UnitToUnit(v, luMeters, units);
    // A hair of slack keeps an exact power of ten from rounding down a whole decade.
    const double decade = std::pow(10.0, std::floor(std::log10(inUnits) + 1e-12));
    return tLengthConverter::UnitToUnit(decade, units, luMeters);
}

// Takes the tighter of two fits. For a 60 by 60 picture with references 0.05, 0.04 and 0.03, the
// width needed is 0.05 + 0.008 + 0.006 = 0.064, giving 937.5; the tallest item is 0.05, giving
// 1200; the result is 937.5.
double tErrorEllipseStore::EllipseScale(double width, double height, double ellipse, double heightRef,
                                        double elevationRef)
{
    const bool heightNull = IsNullDouble(heightRef), elevationNull = IsNullDouble(elevationRef);
    // Picks around the nulls so that the null marker doesn't enter std::max as if it were a
    // length.
    double most = heightNull ? elevationRef : elevationNull ? heightRef : std::max(heightRef, elevationRef);
    if (heightNull && elevationNull) most = kNullDouble;
    // With no vertical reference to draw, ellipse is the sole divisor and must not be zero.
    if (IsNullDouble(most) || most == 0.0) return width / ellipse;
    // A vertical bar is allotted a fifth of its length as width beside the ellipse.
    const double sum = ellipse + (heightNull ? 0.0 : 0.2 * heightRef) + (elevationNull ? 0.0 : 0.2 * elevationRef);
    double largest = ellipse;
    if (!heightNull) largest = std::max(largest, heightRef);
    if (!elevationNull) largest = std::max(largest, elevationRef);
    return std::min(width / sum, height / largest);
}
