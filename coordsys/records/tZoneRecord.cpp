// The common part of zone records.
#include "coordsys/records/tZoneRecord.h"

#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "geodesy/engine/geo_value_streams.h"

// Builds, reads, writes, compares and keys what zones have in common. A zone refers to its datum,
// geoid model and group by an index, which goes to the stream, and by a target pointer, which key,
// comparison and compatibility use. The setters fill the pointer and put the index back to -1, so
// indexes must be current before WriteZone runs. Both constructors and the writer keep a geoid
// model and a constant separation from standing together. Reading collects values in local
// variables and assigns them at the end.
tZoneRecord::tZoneRecord(const tZoneCreationBlock& block)
    : tMiroskDatabaseRecord(block),
      tDisplayArea(block.AziParameters, block.HasWorkingArea, block.AreaSouth, block.AreaNorth, block.AreaWest,
                   block.AreaEast),
      shiftGridFile_(block.ShiftGridFile),
      geoidSeparation_(block.GeoidModel ? kGeoNull : block.GeoidSeparation)
{
    SetDatum(block.Datum);
    SetGeoidModel(block.GeoidModel);
    SetZoneGroup(block.ZoneGroup);
}

tZoneRecord::tZoneRecord(vorna::tInputStream& in) : tMiroskDatabaseRecord(in)
{
    char version = 0;
    if (!readKindVersion(in, 1, version))
        return;
    tDisplayArea shown;
    shown.ReadDisplayArea(in);
    std::int32_t datumIndex = -1, geoidIndex = -1, groupIndex = -1;
    double separation = kGeoNull;
    tWideString shiftGrid;
    in >> datumIndex >> geoidIndex >> separation;
    if (geoidIndex != -1)
        separation = kGeoNull;
    in >> groupIndex;
    // Version 1 carries the shift grid name as its last field; for another version the name stays
    // empty.
    if (version == 1)
        in.ReadWideString(shiftGrid);
    // Nothing of this part is assigned before this check, so a stream that breaks off leaves no
    // references, a null separation and default display settings.
    if (in.Failed())
        return;
    static_cast<tDisplayArea&>(*this) = shown;
    datum_.Index = datumIndex;
    geoid_.Index = geoidIndex;
    geoidSeparation_ = separation;
    zoneGroup_.Index = groupIndex;
    shiftGridFile_ = shiftGrid;
}

void tZoneRecord::WriteZone(vorna::tOutputStream& out) const
{
    WriteBase(out);
    out << char(1);
    WriteDisplayArea(out);
    out << datum_.Index << geoid_.Index;
    // The index decides, not the pointer: with index 3 a null separation is written, with -1 the
    // stored one. The reader applies the same rule.
    out << (geoid_.Index == -1 ? geoidSeparation_ : kGeoNull);
    out << zoneGroup_.Index;
    out.WriteWideString(shiftGridFile_);
}

tCharString tZoneRecord::Key() const
{
    const tMiroskDatabaseRecord* group = zoneGroup_.Target;
    tCharString key = BaseKey();
    if (key.empty() || !group)
        return tCharString();
    key[2] = '6';
    if (group->IsSystem()) {
        key[3] = '1';
        return key + HexLong(group->SystemNumber());
    }
    key[3] = '2';
    const std::size_t m = group->ExportName().size();
    // The length has to fit the one byte put before the name; 256 would wrap to 0. A group
    // exported as "World" passes with length 5.
    if (m < 1 || m > 255)
        return tCharString();
    return key + HexByte(static_cast<std::uint8_t>(m)) + group->ExportName();
}

void tZoneRecord::IndexReferences(tMiroskDatabase& database)
{
    database.IndexOf(datum_);
    database.IndexOf(geoid_);
    database.IndexOf(zoneGroup_);
}

void tZoneRecord::ReferencesToHandles()
{
    referenceToHandle(datum_);
    referenceToHandle(geoid_);
    referenceToHandle(zoneGroup_);
}

void tZoneRecord::HandlesToReferences()
{
    handleToReference(datum_);
    handleToReference(geoid_);
    handleToReference(zoneGroup_);
}

void tZoneRecord::CollectReferences(tRecordList& list) const
{
    collect(geoid_, list);
    if (datum_.Target) {
        list.push_back(datum_.Target);
        datum_.Target->CollectReferences(list);
    }
    collect(zoneGroup_, list);
}

bool tZoneRecord::IsCompatible(double v) const
{
    return tMiroskDatabaseRecord::IsCompatible(v) && (!datum_.Target || datum_.Target->IsCompatible(v)) &&
           (!geoid_.Target || geoid_.Target->IsCompatible(v)) &&
           (v > 1.0 || (!AziParameters().IncreasesSouth() && !AziParameters().IncreasesWest())) && (v > 10.2 || shiftGridFile_.empty());
}

bool tZoneRecord::SameZone(const tZoneRecord& o, int ignoreDisplay, int compareGeoid) const
{
    if (!ignoreDisplay && !SameDisplayArea(o))
        return false;
    if (compareGeoid && !(SameIdentity(geoid_.Target, o.geoid_.Target) && geoidSeparation_ == o.geoidSeparation_))
        return false;
    return shiftGridFile_ == o.shiftGridFile_ && SameIdentity(zoneGroup_.Target, o.zoneGroup_.Target) &&
           SameIdentity(datum_.Target, o.datum_.Target);
}

// Null when nothing is referenced, and also when the target is a record of another type.
tDatumConversionRecord* tZoneRecord::Datum() const { return dynamic_cast<tDatumConversionRecord*>(datum_.Target); }
tGeoidConversionRecord* tZoneRecord::GeoidModel() const { return dynamic_cast<tGeoidConversionRecord*>(geoid_.Target); }
tZoneGroupRecord* tZoneRecord::ZoneGroup() const { return dynamic_cast<tZoneGroupRecord*>(zoneGroup_.Target); }

void tZoneRecord::SetDatum(tDatumConversionRecord* d)
{
    datum_.Target = d;
    datum_.Index = -1;
}

// Null leaves the separation as it is. The block constructor relies on this, since it stores the
// separation first and calls this afterwards.
void tZoneRecord::SetGeoidModel(tGeoidConversionRecord* g)
{
    geoid_.Target = g;
    geoid_.Index = -1;
    if (g)
        geoidSeparation_ = kGeoNull;
}

void tZoneRecord::SetZoneGroup(tZoneGroupRecord* g)
{
    zoneGroup_.Target = g;
    zoneGroup_.Index = -1;
}
