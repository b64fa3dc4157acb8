// Site records: the common site part, the lat/long family, zone based and direct calibration sites.
#include "coordsys/records/tSiteRecord.h"

#include "geodesy/engine/geo_value_streams.h"
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Unknown.h"

#include <cmath>

// ---- the shared point-pair container ------------------------------------------------------------------

tPointPairsRef::tPointPairsRef(const tPointPairsRef& o) : p_(o.p_)
{
    // Each wrapper owns one count, so two wrappers on one container mean two AddRefs and two later
    // Releases.
    if (p_)
        p_->AddRef();
}

tPointPairsRef& tPointPairsRef::operator=(const tPointPairsRef& o)
{
    // The new reference is taken before the old one is dropped. On self-assignment the count goes
    // from 1 to 2 and back to 1; releasing first could destroy the container while it is still
    // being assigned.
    if (o.p_)
        o.p_->AddRef();
    Reset(o.p_);
    return *this;
}

tPointPairsRef::~tPointPairsRef() { Reset(); }

// Takes over the caller's count without an AddRef of its own, so a borrowed pointer must be given
// an AddRef before it is passed in. With no argument it just drops the held reference.
void tPointPairsRef::Reset(IUnknown* adopted)
{
    // The member already holds its new value when Release runs, so code run by the container's
    // destruction doesn't find the old pointer here.
    IUnknown* old = p_;
    p_ = adopted;
    if (old)
        old->Release();
}

// ---- site part -----------------------------------------------------------------------------------------

tSiteRecord::tSiteRecord(const tSiteCreationBlock& block)
    : tMiroskDatabaseRecord(block),
      tDisplayArea(block.AziParameters, block.HasWorkingArea, block.AreaSouth, block.AreaNorth, block.AreaWest,
                   block.AreaEast),
      geoidSeparation_(block.GeoidModel ? kGeoNull : block.GeoidSeparation)
{
    // The initializer above has already made the separation null when a model is given, so a new
    // site has a model or a constant separation, not both.
    geoid_.Target = block.GeoidModel;
}

tSiteRecord::tSiteRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    char version = 0;
    // The base constructor may already have failed the stream; reading on would take bytes from
    // the wrong place.
    if (in.Failed() || !readKindVersion(in, 1, version))
        return;
    // Everything is read into locals and copied to the members only after the last Failed() test,
    // so a stream that breaks off midway leaves the site part at its defaults.
    tDisplayArea shown;
    shown.ReadDisplayArea(in);
    std::int32_t geoidIndex = -1;
    double separation = kGeoNull;
    in >> geoidIndex >> separation;
    // A model index wins over a separation in the stream: index 3 with separation 25.0 is kept as
    // index 3 and kGeoNull.
    if (geoidIndex != -1)
        separation = kGeoNull;
    tPointPairsRef pairs;
    // Version 0 ends before the point pairs. Reset adopts the reference that ReadPointPairs
    // returns, so the local gives it back if the stream turns out to have failed.
    if (version == 1 && !in.Failed())
        pairs.Reset(ReadPointPairs(in));
    if (in.Failed())
        return;
    // The cast limits the assignment to the display area base; the record part read by the base
    // constructor stays as it is.
    static_cast<tDisplayArea&>(*this) = shown;
    geoid_.Index = geoidIndex;
    geoidSeparation_ = separation;
    // This copy takes a second count and the local gives up its own on return, leaving the site
    // with one.
    pairs_ = pairs;
}

void tSiteRecord::WriteSiteBase(vorna::tOutputStream& out) const
{
    WriteBase(out);
    // The site part is written in the version 1 layout, in the order the stream constructor reads
    // it.
    out << char(1);
    WriteDisplayArea(out);
    out << geoid_.Index;
    // The index decides here, not the target pointer: the stored separation goes out only with
    // index -1, and beside a model index kGeoNull is written.
    out << (geoid_.Index == -1 || geoidSeparation_ == kGeoNull ? geoidSeparation_ : kGeoNull);
    // A site without a container still writes a 32-bit zero, because a version 1 reader goes on to
    // read point pairs in any case.
    if (pairs_.Get())
        WritePointPairs(pairs_.Get(), out);
    else
        out << std::int32_t(0);
}

bool tSiteRecord::SameSite(const tSiteRecord& other, int flagA) const
{
    if (!flagA) {
        if (!SameDisplayArea(other))
            return false;
        if (!SamePointPairs(pairs_.Get(), other.pairs_.Get()))
            return false;
    }
    // GeoidModel() is virtual, so a zone based site that uses its zone's geoid is compared by the
    // zone's model. The separation compared below is the site's own field.
    if (!SameIdentity(GeoidModel(), other.GeoidModel()))
        return false;
    return geoidSeparation_ == other.geoidSeparation_;
}

tCharString tSiteRecord::SiteBaseKey() const
{
    tCharString key = BaseKey();
    // The family is the third character of the key. An empty base key has no such character and is
    // returned empty.
    if (!key.empty())
        key[2] = '7';
    return key;
}

tParameterCheck tSiteRecord::CheckWorkingArea(double south, double north, double west, double east)
{
    // As the zones' check, but the north edge may not lie south of the south edge, which is
    // checked with the north edge, before the west and east edges.
    tParameterCheck c = ::CheckWorkingArea(south, north, west, east);
    // A south or north failure already found (field 0 or 1) is kept, but one on west or east gives
    // way to the edge order. With south 0.5, north 0.3 and west 4.0, field 2 is replaced by field
    // 1 with the range [0.5, pi/2].
    if ((c.Status == 0 || c.FieldId > 1) && north < south) {
        c.Status = 3;
        c.FieldId = 1;
        c.Minimum = south;
        c.Maximum = M_PI / 2;
    }
    return c;
}

void tSiteRecord::IndexReferences(tMiroskDatabase& database) { database.IndexOf(geoid_); }
void tSiteRecord::ReferencesToHandles() { referenceToHandle(geoid_); }
void tSiteRecord::HandlesToReferences() { handleToReference(geoid_); }
void tSiteRecord::CollectReferences(tRecordList& list) const { collect(geoid_, list); }

// The cast gives null for a missing target and also for a target of another record kind, so
// callers need only one test.
tGeoidConversionRecord* tSiteRecord::GeoidModel() const { return dynamic_cast<tGeoidConversionRecord*>(geoid_.Target); }

void tSiteRecord::SetGeoidModel(tGeoidConversionRecord* g)
{
    geoidSeparation_ = kGeoNull;
    geoid_.Target = g;
}

void tSiteRecord::SetGeoidSeparation(double v)
{
    geoidSeparation_ = v;
    // The whole reference is replaced, index included: a leftover index would make WriteSiteBase
    // write kGeoNull in place of this separation.
    geoid_ = RecordReference();
}

// ---- LLH adjustment and lat/long sites -------------------------------------------------------------------

tLLHAdjustment::tLLHAdjustment(vorna::tInputStream& in)
{
    char version = 0;
    in >> version;
    if (in.Failed())
        return;
    // The error is put on the stream itself, since a constructor returns nothing; the site
    // constructor that reads the adjustment looks at the stream afterwards.
    if (version != 0) {
        in.SetError(1);
        return;
    }
    // Declarators are initialized from left to right, so the translation is read before the
    // rotation, matching Write. Swapping them would exchange the two vectors without any error.
    tVector3 translation(in), rotation(in);
    double scale = 1.0;
    in >> scale;
    if (in.Failed())
        return;
    Translation = translation;
    Rotation = rotation;
    ScaleFactor = scale;
}

void tLLHAdjustment::Write(vorna::tOutputStream& out) const
{
    out << char(0);
    Translation.Write(out);
    Rotation.Write(out);
    out << ScaleFactor;
}

tLatLongSiteRecord::tLatLongSiteRecord(const tLatLongSiteCreationBlock& block)
    : tSiteRecord(block), llh_(block.LLHAdjustment)
{
    SetDatum(block.Datum);
}

tLatLongSiteRecord::tLatLongSiteRecord(vorna::tInputStream& in) : tSiteRecord(in)
{
    char version = 0;
    if (in.Failed() || !readKindVersion(in, 0, version))
        return;
    std::int32_t datumIndex = -1, hasLlh = 0;
    in >> datumIndex >> hasLlh;
    std::optional<tLLHAdjustment> llh;
    // The adjustment has bytes in the stream only when the flag is nonzero, so it must not be read
    // otherwise.
    if (hasLlh != 0 && !in.Failed())
        llh.emplace(in);
    if (in.Failed())
        return;
    // The stream holds only the datum's index; this constructor does not look up the record
    // itself.
    datum_.Index = datumIndex;
    llh_ = llh;
}

void tLatLongSiteRecord::WriteLatLong(vorna::tOutputStream& out) const
{
    WriteSiteBase(out);
    out << char(0) << datum_.Index << std::int32_t(llh_ ? 1 : 0);
    if (llh_)
        llh_->Write(out);
}

void tLatLongSiteRecord::Write(vorna::tOutputStream& out) const { WriteLatLong(out); }

bool tLatLongSiteRecord::SameLatLong(const tLatLongSiteRecord& other, int flagA) const
{
    // Datum() is virtual too: for zone based sites the datum in effect is compared, whether it is
    // the site's own or its zone's.
    if (!SameSite(other, flagA) || !SameIdentity(Datum(), other.Datum()))
        return false;
    if (llh_.has_value() != other.llh_.has_value())
        return false;
    // Both sites have an adjustment or neither has, after the test above, so the other one can be
    // dereferenced whenever this one is present.
    return !llh_ || *llh_ == *other.llh_;
}

int tLatLongSiteRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    // The kinds are compared first because the cast is unchecked; && keeps it from running on a
    // record of another kind.
    return other.TypeOf() == TypeOf() && SameLatLong(static_cast<const tLatLongSiteRecord&>(other), flagA);
}

void tLatLongSiteRecord::IndexReferences(tMiroskDatabase& database)
{
    tSiteRecord::IndexReferences(database);
    database.IndexOf(datum_);
}

void tLatLongSiteRecord::ReferencesToHandles()
{
    tSiteRecord::ReferencesToHandles();
    referenceToHandle(datum_);
}

void tLatLongSiteRecord::HandlesToReferences()
{
    tSiteRecord::HandlesToReferences();
    handleToReference(datum_);
}

void tLatLongSiteRecord::CollectReferences(tRecordList& list) const
{
    // The datum goes into the list ahead of the records it refers to, and the geoid follows
    // through the base call.
    if (datum_.Target) {
        list.push_back(datum_.Target);
        datum_.Target->CollectReferences(list);
    }
    tSiteRecord::CollectReferences(list);
}

tDatumConversionRecord* tLatLongSiteRecord::Datum() const { return dynamic_cast<tDatumConversionRecord*>(datum_.Target); }

void tLatLongSiteRecord::SetDatum(tDatumConversionRecord* d) { datum_.Target = d; }

tParameterCheck tLatLongSiteRecord::CheckLLHAdjustment(const tLLHAdjustment& a)
{
    // Site adjustments share the limits of the datum transformations, so a change there also
    // changes what is accepted here. The argument order fixes the field numbers.
    return tDatumConversionRecord::CheckSevenParameters(a.Translation.X(), a.Translation.Y(), a.Translation.Z(),
                                                        a.Rotation.X(), a.Rotation.Y(), a.Rotation.Z(), a.ScaleFactor);
}

// ---- plane and transverse Mercator sites ----------------------------------------------------------------

void tPlaneSiteRecord::Write(vorna::tOutputStream& out) const
{
    // WriteSiteBase is called instead of WriteLatLong, so neither the datum index nor the LLH
    // adjustment is in this stream form.
    WriteSiteBase(out);
    out << char(0);
    for (double v : Values)
        out << v;
}

int tPlaneSiteRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tPlaneSiteRecord&>(other);
    if (!SameSite(o, flagA))
        return 0;
    // Values are compared exactly, without a tolerance; two fields that both hold kGeoNull count
    // as equal.
    for (int i = 0; i < 8; ++i)
        if (Values[i] != o.Values[i])
            return 0;
    return 1;
}

void tTMSiteRecord::Write(vorna::tOutputStream& out) const
{
    // Same layout as the plane site, but with five values after the version byte.
    WriteSiteBase(out);
    out << char(0);
    for (double v : Values)
        out << v;
}

int tTMSiteRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tTMSiteRecord&>(other);
    if (!SameSite(o, flagA))
        return 0;
    for (int i = 0; i < 5; ++i)
        if (Values[i] != o.Values[i])
            return 0;
    return 1;
}

// ---- zone based sites -------------------------------------------------------------------------------------

tZoneBasedSiteRecord::tZoneBasedSiteRecord(const tLatLongSiteCreationBlock& block, tZoneRecord* zone,
                                           std::int32_t useSystemGeoid, const tSiteAdjustmentParameters& adjustment)
    : tLatLongSiteRecord(block), adjustment_(adjustment), useSystemGeoid_(useSystemGeoid)
{
    SetZone(zone);
    // Ground scale, offsets and site location still have their defaults at this point, so the
    // result is 1.1 with an LLH adjustment and 1.0 without.
    UpdateMinimumVersion();
}

tZoneBasedSiteRecord::tZoneBasedSiteRecord(vorna::tInputStream& in) : tLatLongSiteRecord(in)
{
    char version = 0;
    if (in.Failed() || !readKindVersion(in, 1, version))
        return;
    tSiteAdjustmentParameters adjustment(in);
    std::int32_t useSystemGeoid = 0, zoneIndex = -1, hasLocation = 0, computed = 0;
    double scale = 1.0, northing = 0, easting = 0, location[3] = {0, 0, 0};
    in >> useSystemGeoid >> zoneIndex;
    // Version 0 stops after the zone index. The initial values above then stand for the rest:
    // scale 1.0, zero offsets and no site location.
    if (version == 1) {
        in >> scale >> northing >> easting >> hasLocation;
        for (double& v : location)
            in >> v;
        in >> computed;
    }
    if (in.Failed())
        return;
    adjustment_ = adjustment;
    useSystemGeoid_ = useSystemGeoid;
    zone_.Index = zoneIndex;
    groundScale_ = scale;
    falseNorthingOffset_ = northing;
    falseEastingOffset_ = easting;
    hasSiteLocation_ = hasLocation;
    SetSiteLocation(location[0], location[1], location[2]);
    computedScale_ = computed;
    // The version is worked out again from the values just stored, so this must follow the
    // assignments. A version 0 site keeps the minimum version it got from the base constructors.
    if (version == 1)
        UpdateMinimumVersion();
}

void tZoneBasedSiteRecord::Write(vorna::tOutputStream& out) const
{
    WriteLatLong(out);
    // Version 1 is written even when the ground coordinates are at their defaults, and the
    // location even when hasSiteLocation_ is 0, so the layout has a fixed order of fields.
    out << char(1);
    adjustment_.Write(out);
    out << useSystemGeoid_ << zone_.Index;
    out << groundScale_ << falseNorthingOffset_ << falseEastingOffset_ << hasSiteLocation_;
    out << siteLatitude_ << siteLongitude_ << siteHeight_ << computedScale_;
}

// The setters don't call this. After a change to the ground scale, the offsets, the location flag
// or the LLH adjustment, the minimum version stays as it was until this runs again.
void tZoneBasedSiteRecord::UpdateMinimumVersion()
{
    // One of these is enough: a northing offset of 100 with scale 1.0 already gives 1.4. These
    // tests come first because 1.4 outranks the 1.1 of an LLH adjustment.
    if (groundScale_ != 1.0 || hasSiteLocation_ || falseNorthingOffset_ != 0 || falseEastingOffset_ != 0)
        SetMinimumVersion(1.4);
    else
        SetMinimumVersion(LLHAdjustment() ? 1.1 : 1.0);
}

int tZoneBasedSiteRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tZoneBasedSiteRecord&>(other);
    // The zones must match as well, so two sites with equal calibrations on different zones are
    // different sites.
    if (!SameLatLong(o, flagA) || !SameIdentity(zone_.Target, o.zone_.Target))
        return 0;
    return useSystemGeoid_ == o.useSystemGeoid_ && adjustment_ == o.adjustment_ &&
           hasSiteLocation_ == o.hasSiteLocation_ && groundScale_ == o.groundScale_ &&
           siteLatitude_ == o.siteLatitude_ && siteLongitude_ == o.siteLongitude_ && siteHeight_ == o.siteHeight_ &&
           falseNorthingOffset_ == o.falseNorthingOffset_ && falseEastingOffset_ == o.falseEastingOffset_ &&
           computedScale_ == o.computedScale_;
}

void tZoneBasedSiteRecord::IndexReferences(tMiroskDatabase& database)
{
    tLatLongSiteRecord::IndexReferences(database);
    database.IndexOf(zone_);
}

void tZoneBasedSiteRecord::ReferencesToHandles()
{
    tLatLongSiteRecord::ReferencesToHandles();
    referenceToHandle(zone_);
}

void tZoneBasedSiteRecord::HandlesToReferences()
{
    tLatLongSiteRecord::HandlesToReferences();
    handleToReference(zone_);
}

void tZoneBasedSiteRecord::CollectReferences(tRecordList& list) const
{
    // The base method is not called, so that the zone and its references come first, then the
    // site's own datum, then its own geoid.
    if (zone_.Target) {
        list.push_back(zone_.Target);
        zone_.Target->CollectReferences(list);
    }
    // The own reference is used, not Datum(), which would fall back to the zone's datum; the
    // zone's references are collected by its own call above.
    if (const RecordReference& d = DatumReference(); d.Target) {
        list.push_back(d.Target);
        d.Target->CollectReferences(list);
    }
    collect(GeoidReference(), list);
}

// The site can be used in a version only if the zone, the datum and the geoid model in effect can
// be too. A missing zone fails the test, a missing datum or geoid model does not.
bool tZoneBasedSiteRecord::IsCompatible(double v) const
{
    const tZoneRecord* zone = Zone();
    if (!zone || !tMiroskDatabaseRecord::IsCompatible(v) || !zone->IsCompatible(v))
        return false;
    if (const tDatumConversionRecord* d = Datum(); d && !d->IsCompatible(v))
        return false;
    const tGeoidConversionRecord* g = GeoidModel();
    return !g || g->IsCompatible(v);
}

tZoneRecord* tZoneBasedSiteRecord::Zone() const { return dynamic_cast<tZoneRecord*>(zone_.Target); }

void tZoneBasedSiteRecord::SetZone(tZoneRecord* z) { zone_.Target = z; }

tGeoidConversionRecord* tZoneBasedSiteRecord::GeoidModel() const
{
    // With the flag set the zone answers and a model stored in the site is passed over; without a
    // zone there is then no model.
    if (!useSystemGeoid_)
        return tSiteRecord::GeoidModel();
    const tZoneRecord* zone = Zone();
    return zone ? zone->GeoidModel() : nullptr;
}

void tZoneBasedSiteRecord::SetGeoidModel(tGeoidConversionRecord* g)
{
    tSiteRecord::SetGeoidModel(g);
    // With the flag still set, GeoidModel() would go on returning the zone's model and hide the
    // one just stored. Passing null therefore gives a site without a model, not one that falls
    // back to its zone.
    useSystemGeoid_ = 0;
}

double tZoneBasedSiteRecord::GeoidSeparation() const
{
    if (!useSystemGeoid_)
        return tSiteRecord::GeoidSeparation();
    const tZoneRecord* zone = Zone();
    // kGeoNull tells callers that there is no constant separation, here because there is no zone
    // to ask.
    return zone ? zone->GeoidSeparation() : kGeoNull;
}

void tZoneBasedSiteRecord::SetGeoidSeparation(double v)
{
    tSiteRecord::SetGeoidSeparation(v);
    useSystemGeoid_ = 0;
}

tDatumConversionRecord* tZoneBasedSiteRecord::OwnDatum() const { return tLatLongSiteRecord::Datum(); }

tDatumConversionRecord* tZoneBasedSiteRecord::Datum() const
{
    // An own target that is not a datum transformation also counts as none, because OwnDatum()
    // casts, and the zone's datum is used.
    if (tDatumConversionRecord* own = OwnDatum())
        return own;
    const tZoneRecord* zone = Zone();
    return zone ? zone->Datum() : nullptr;
}

bool tZoneBasedSiteRecord::HasResolvedReferences() const
{
    if (zone_.Index == -1)
        return false;
    // A site without an indexed datum of its own still passes when its zone supplies one.
    if (DatumReference().Index == -1 && !(Zone() && Zone()->Datum()))
        return false;
    // The geoid is optional: having none passes, and only a model that is set but has no index
    // fails.
    return !(GeoidReference().Target && GeoidReference().Index == -1);
}

namespace {

// Bounds and values are paired by position, so there must be at least as many bounds as values.
// The result describes the first value out of range, or carries the last pair of limits when all
// pass.
tParameterCheck siteRangeCheck(std::initializer_list<std::pair<double, double>> bounds,
                               std::initializer_list<double> values)
{
    tParameterCheck c;
    std::int32_t field = 0;
    auto b = bounds.begin();
    for (double v : values) {
        // The limits go into the result before the check is called, as it receives them through c.
        // For CheckSiteLocation(0.5, 4.0, 100) the latitude passes, the longitude stops the loop
        // as field 1 with limits -pi and pi, and the height isn't looked at.
        c.Minimum = b->first;
        c.Maximum = b->second;
        if (!CheckParameterRange(v, field++, c))
            break;
        ++b;
    }
    return c;
}

// In metres: 20000 km north or south and 30000 km east or west.
constexpr double kSiteNorthings = 20000000.0, kSiteEastings = 30000000.0;

}  // namespace

tParameterCheck tZoneBasedSiteRecord::CheckPlaneAdjustment(double originNorthing, double originEasting,
                                                           double rotation, double translationNorth,
                                                           double translationEast, double scale)
{
    // The field numbers follow the order of the values, from 0 for the origin northing to 5 for
    // the scale. Rotation is in radians, up to a full turn either way.
    return siteRangeCheck({{-kSiteNorthings, kSiteNorthings}, {-kSiteEastings, kSiteEastings},
                           {-2 * M_PI, 2 * M_PI}, {-kSiteNorthings, kSiteNorthings},
                           {-kSiteEastings, kSiteEastings}, {0.75, 1.25}},
                          {originNorthing, originEasting, rotation, translationNorth, translationEast, scale});
}

tParameterCheck tZoneBasedSiteRecord::CheckHeightAdjustment(double originNorthing, double originEasting,
                                                            double heightAboveOrigin, double slopeNorth,
                                                            double slopeEast)
{
    return siteRangeCheck({{-kSiteNorthings, kSiteNorthings}, {-kSiteEastings, kSiteEastings}, {-10000, 10000},
                           {-0.5, 0.5}, {-0.5, 0.5}},
                          {originNorthing, originEasting, heightAboveOrigin, slopeNorth, slopeEast});
}

tParameterCheck tZoneBasedSiteRecord::CheckGroundCoordinates(double scale, double falseNorthingOffset,
                                                             double falseEastingOffset)
{
    // The scale comes first here and is reported as field 0, while CheckPlaneAdjustment reports
    // its scale as field 5.
    return siteRangeCheck({{0.75, 1.25}, {-kSiteNorthings, kSiteNorthings}, {-kSiteEastings, kSiteEastings}},
                          {scale, falseNorthingOffset, falseEastingOffset});
}

tParameterCheck tZoneBasedSiteRecord::CheckSiteLocation(double latitude, double longitude, double height)
{
    // Latitude and longitude are in radians, so a value in degrees such as 45 fails as field 0.
    return siteRangeCheck({{-M_PI / 2, M_PI / 2}, {-M_PI, M_PI}, {-10000, 10000}}, {latitude, longitude, height});
}

// ---- direct calibration sites ------------------------------------------------------------------------------

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord() { SetMinimumVersion(1.1); }

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(const tSiteCreationBlock& block,
                                                           const tSiteTransformationParameters& t)
    : tSiteRecord(block), t_(t)
{
    SetMinimumVersion(1.1);
}

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(vorna::tInputStream& in) : tSiteRecord(in)
{
    // Set ahead of the early return, so a record whose stream fails has 1.1 as well; it also
    // replaces a minimum version set by the base constructor.
    SetMinimumVersion(1.1);
    char version = 0;
    if (in.Failed() || !readKindVersion(in, 0, version))
        return;
    tSiteTransformationParameters t(in);
    // A transformation that was read only in part is dropped and t_ keeps its defaults.
    if (!in.Failed())
        t_ = t;
}

void tDirectSiteCalibrationRecord::Write(vorna::tOutputStream& out) const
{
    WriteSiteBase(out);
    out << char(0);
    t_.Write(out);
}

int tDirectSiteCalibrationRecord::IsSame(const tMiroskDatabaseRecord& other, int flagA, int) const
{
    if (other.TypeOf() != TypeOf())
        return 0;
    const auto& o = static_cast<const tDirectSiteCalibrationRecord&>(other);
    // SameSite already covers the geoid, and with flagA zero the display settings and point pairs;
    // the transformation is compared whatever flagA is.
    return SameSite(o, flagA) && t_ == o.t_;
}

tParameterCheck tDirectSiteCalibrationRecord::CheckCalibrationOrigin(double x, double y, double z)
{
    return siteRangeCheck({{-6500000, 6500000}, {-6500000, 6500000}, {-6500000, 6500000}}, {x, y, z});
}

tParameterCheck tDirectSiteCalibrationRecord::CheckCalibrationParameters(double tx, double ty, double tz, double rx,
                                                                         double ry, double rz, double scale)
{
    // tx and ty share the 20000 km limit, so a ty of 25000000 fails as field 1 although
    // CheckPlaneAdjustment takes it as an east translation.
    return siteRangeCheck({{-kSiteNorthings, kSiteNorthings}, {-kSiteNorthings, kSiteNorthings}, {-1000, 1000},
                           {-2 * M_PI, 2 * M_PI}, {-2 * M_PI, 2 * M_PI}, {-2 * M_PI, 2 * M_PI}, {0.75, 1.25}},
                          {tx, ty, tz, rx, ry, rz, scale});
}
