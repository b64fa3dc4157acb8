/*
 * Converts coordinates in place through at most one conversion object, which the constructor
 * obtains from the installed factory. An empty conversion_ is the state for "nothing to do", and
 * each converting method tests it before touching a value. Survey packets and table rows are
 * unpacked here and passed on to ConvertNEEH and ConvertLLHE. The factory has to be installed
 * before a converter is constructed, because it is not asked again later. The searches for null
 * heights read the point table and do not depend on the conversion.
 */
#include "engine/geodesy/tPointConverter.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tRSBase.h"
#include "engine/db/tdserver.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <utility>

namespace {

tPointConverter::Factory& PointConverterFactory()
{
    // Built on first use, so a factory can be installed during static initialisation whatever the
    // order of the source files.
    static tPointConverter::Factory factory;
    return factory;
}

constexpr double kPointConverterNull = 1e308;

// Values from 1e308 up count as null, and so does NaN, because the comparison is then false.
bool PointConverterHas(double v) { return v < kPointConverterNull; }

bool PointConverterNoHeight(const tZorPointTbl& point)
{
    return !PointConverterHas(point.EllipsoidHeight) && !PointConverterHas(point.Elevation);
}

// The first field of the survey field type, or -1.
int PointConverterField(const tSurveyPacket& packet, tSurveyFieldTypes type)
{
    // Where a type occurs more than once, the first field is taken and the later ones stay
    // unconverted.
    for (int i = 0; i < packet.FieldCount(); ++i)
        if (packet.SurveyFieldType(i) == type) return i;
    return -1;
}

}   // namespace

void tPointConverter::SetFactory(Factory factory) { PointConverterFactory() = std::move(factory); }

tPointConverter::tPointConverter(const tTolvarWorldTransformer* target, const tTolvarWorldTransformer* source, int)
{
    // Only the source falls back to the project's system; a null target leaves the converter
    // without a conversion.
    if (!source) {
        KodrinServer* server = KodrinServer::Server();
        source = server ? server->Projection(-1) : nullptr;
    }
    if (!target || !source) return;
    // The same system needs no conversion.
    if (tLumaricCSIB::Equal(target->GetCSIB(), source->GetCSIB())) return;
    // The factory takes the target first and may return null, which leaves conversion_ empty just
    // as equal systems do.
    if (PointConverterFactory()) conversion_ = PointConverterFactory()(*target, *source);
}

tPointConverter::~tPointConverter() = default;

int tPointConverter::ConvertNEEH(double& north, double& east, double& elevation, double& height)
{
    if (!PointConverterHas(north) || !PointConverterHas(east) || !conversion_) return 0;
    conversion_->ConvertNEEH(north, east, elevation, height);
    return 1;
}

int tPointConverter::ConvertLLHE(double& latitude, double& longitude, double& height, double& elevation)
{
    // Unlike ConvertNEEH this makes no null test, so ConvertRow checks latitude and longitude
    // before calling it. The answer is 1 even when nothing was converted.
    if (conversion_) conversion_->ConvertLLHE(latitude, longitude, height, elevation);
    return 1;
}

int tPointConverter::ConvertSurveyPacket(tSurveyPacket* packet)
{
    if (!packet || !packet->Definition() || !conversion_) return 1;
    int n = PointConverterField(*packet, sftNorthing), e = PointConverterField(*packet, sftEasting);
    if (n < 0 || e < 0) return 1;
    // The elevation field is optional: without one the conversion gets a null elevation and its
    // result is not stored.
    int z = PointConverterField(*packet, sftElevation);
    double north = kPointConverterNull, east = kPointConverterNull, elevation = kPointConverterNull,
           height = kPointConverterNull;
    packet->GetField(n, north);
    packet->GetField(e, east);
    if (z >= 0) packet->GetField(z, elevation);
    // The height goes in as null, and what comes back in it is dropped. The fields are written
    // only after a conversion, so a packet with a null north or east stays as it was.
    if (!ConvertNEEH(north, east, elevation, height)) return 1;
    packet->SetField(n, north);
    packet->SetField(e, east);
    if (z >= 0) packet->SetField(z, elevation);
    return 1;
}

void tPointConverter::ConvertRow(tViewRS& rs, tTableType type)
{
    // A record set not derived from tRSBase gives null here and is left alone.
    auto* base = dynamic_cast<tRSBase*>(&rs);
    void* row = base ? base->Row() : nullptr;
    if (!row || !conversion_) return;
    // The row is an untyped pointer, so type must name the table that rs really reads; the casts
    // below cannot check it.
    switch (type) {
    case ttPoint: {
        auto* p = static_cast<tZorPointTbl*>(row);
        ConvertNEEH(p->Northing, p->Easting, p->Elevation, p->EllipsoidHeight);
        if (PointConverterHas(p->Latitude) && PointConverterHas(p->Longitude))
            ConvertLLHE(p->Latitude, p->Longitude, p->EllipsoidHeight, p->Elevation);
        break;
    }
    case ttNECoordinate: {
        auto* c = static_cast<tNECoordinateTbl*>(row);
        ConvertNEEH(c->Northing, c->Easting, c->Elevation, c->EllipsoidHeight);
        break;
    }
    case ttLLCoordinate: {
        auto* c = static_cast<tLLCoordinateTbl*>(row);
        if (PointConverterHas(c->Latitude) && PointConverterHas(c->Longitude))
            ConvertLLHE(c->Latitude, c->Longitude, c->EllipsoidHeight, c->Elevation);
        break;
    }
    default: break;
    }
}

int tPointConverter::AnyNullHeights() const
{
    tAccessTable points(ttPoint);
    tZorPointTbl row{};
    int found = 0;
    points.ForEachRow(&row, [&] {
        // found is overwritten for each row, so the callback answers false on the first match to
        // end the scan with the 1 still in place.
        found = PointConverterNoHeight(row) ? 1 : 0;
        return !found;
    });
    return found;
}

int tPointConverter::AnyNullHeights(const tSelectionSet* set) const
{
    if (!set) return 0;
    tAccessTable points(ttPoint);
    tZorPointTbl row{};
    for (std::uint32_t i = 0; i < set->Count(); ++i) {
        tRecordHandle h = (*set)[i];
        // A selection may hold records of other tables. These are skipped, as are points that
        // cannot be read, and neither counts as a null height.
        if (h.TableType() != ttPoint) continue;
        if (points.Read(h.recordID, &row) && PointConverterNoHeight(row)) return 1;
    }
    return 0;
}
