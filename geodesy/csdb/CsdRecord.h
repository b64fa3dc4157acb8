#pragma once
// The records of a coordinate system database as the component keeps them: one class for every
// kind, told apart by the kind code (family in the high byte, kind in the low bits), with the
// kind's parameters held by name. References between records are shared pointers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace csdb {

// Kind codes of the records (family | kind).
enum Kind : std::int32_t {
    kEllipsoid = 256,
    kMolodensky = 513,
    kMultipleRegression = 514,
    kSevenParameter = 515,
    kDatumGrid = 516,
    kWgs84Datum = 517,
    kGeoidGrid = 1025,
    kConstantSeparation = 1027,
    kSiteCalibrationGeoid = 1028,
    kAlbers = 2049,
    kCassini = 2050,
    kKrovak = 2051,
    kLambertOneParallel = 2052,
    kMercator = 2053,
    kNZMapGrid = 2054,
    kObliqueConformalCylindrical = 2055,
    kObliqueMercatorAngle = 2056,
    kObliqueStereographic = 2057,
    kPlane = 2058,
    kPolarStereographic = 2059,
    kRDStereographic = 2060,
    kTransverseMercator = 2062,
    kUKNationalGrid = 2063,
    kDenmark = 2064,
    kHungarian = 2065,
    kLambertTwoParallel = 2066,
    kObliqueMercatorTwoPoints = 2067,
    kDoubleStereographic = 2068,
    kGridProjection = 2069,
    kZoneGroup = 4096,
    kZoneBasedSite = 8193,
    kLatLongSite = 8194,
    kDirectSiteCalibration = 8195,
};

enum Family : std::int32_t {
    kFamilyEllipsoid = 0x100,
    kFamilyDatum = 0x200,
    kFamilyGeoid = 0x400,
    kFamilyZone = 0x800,
    kFamilyZoneGroup = 0x1000,
    kFamilySite = 0x2000,
};

inline constexpr double kNull = 1e308;

// Whether a kind code names a record class of the component.
bool IsKnownKind(std::int32_t kind);
inline std::int32_t FamilyOf(std::int32_t kind) { return kind & 0x3F00; }
// The ProgID suffix of a kind ("EllipsoidRecord", ...); empty for an unknown kind.
const char* ClassNameOf(std::int32_t kind);

// One calibration point pair of a site: two point names, two coordinate triples (c[0..2] and
// c[3..5]), a flag and a use code. The component only carries them.
struct PointPair {
    std::u16string name1, name2;
    double c[6] = {0, 0, 0, 0, 0, 0};
    bool flag = false;
    std::uint8_t code = 0;
    bool operator==(const PointPair&) const = default;
};

struct Record {
    explicit Record(std::int32_t k) : kind(k) {}

    std::int32_t kind;
    std::u16string name;
    std::string exportName;
    std::u16string note;
    bool hidden = false;
    std::int16_t systemNumber = -1;  // 1 to 32767 for a system record
    bool siteFlag = false;           // a zone based site's own flag
    std::map<std::string, double> reals;
    std::map<std::string, std::u16string> texts;
    std::shared_ptr<Record> ellipsoid, datum, geoid, zoneGroup, zone;
    std::vector<PointPair> pointPairs;  // a site's calibration point pairs, in order

    bool IsSystem() const { return systemNumber > 0; }
    std::int32_t FamilyCode() const { return FamilyOf(kind); }
    // A named value; kNull when not set.
    double Real(const std::string& key) const;
    std::u16string Text(const std::string& key) const;
    void SetReal(const std::string& key, double v) { reals[key] = v; }
    void SetText(const std::string& key, std::u16string v) { texts[key] = std::move(v); }

    // The key text of the record (see Key() in the source for the format); empty when none can be
    // formed.
    std::string Key() const;
    // Equal kind, parameters and referenced content; names, notes and flags are not compared.
    bool SameContent(const Record& other) const;
    // A copy without its references' identity (the references are shared).
    std::shared_ptr<Record> Clone() const { return std::make_shared<Record>(*this); }
};

using RecordPtr = std::shared_ptr<Record>;

// Default values of a new record of a kind (scale factors 1.0, Krovak's Ferro constant, ...).
RecordPtr NewRecord(std::int32_t kind);

// The records of one database, in load order.
class Database {
public:
    std::vector<RecordPtr>& Records() { return records_; }
    const std::vector<RecordPtr>& Records() const { return records_; }
    std::int16_t DataVersion() const { return dataVersion_; }
    void SetDataVersion(std::int16_t v) { dataVersion_ = v; }

    // The records of one family in database order; zones of a group.
    std::vector<RecordPtr> OfFamily(std::int32_t family) const;
    std::vector<RecordPtr> ZonesOf(const Record* group) const;
    // First record of that family with that display name (exact), or none.
    RecordPtr FindByName(std::int32_t family, const std::u16string& name) const;
    // The support files the records name (grid and parameter files), without repeats, in order.
    std::vector<std::u16string> SupportFiles() const;

    // Adds a record and, first, every record it refers to that is not in the database yet.
    void AddWithReferences(const RecordPtr& record);

private:
    std::vector<RecordPtr> records_;
    std::int16_t dataVersion_ = 0;
};

// Names of the stored values that hold file names of support files.
const std::vector<std::string>& SupportFileKeys();

// UTF-8 and UTF-16 conversions of the component's texts.
std::u16string ToUtf16(const std::string& utf8);
std::string ToUtf8(const std::u16string& utf16);

}  // namespace csdb
