#include "engine/points/tSecondaryTransformer.h"

#include "engine/db/tdserver.h"
#include "engine/points/tPointConverter.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

namespace {

constexpr double kSecondaryNull = 1e308;

bool SecondaryHas(double v) { return v < kSecondaryNull; }

}   // namespace

tSecondaryTransformer::tSecondaryTransformer(const tTolvarWorldTransformer* transformer, int direction)
    : direction_(direction)
{
    KodrinServer* server = KodrinServer::Server();
    const tTolvarWorldTransformer* project = server ? server->Projection(-1) : nullptr;
    const tTolvarWorldTransformer empty;
    if (!project) project = &empty;
    if (!transformer) {
        noTransformer_ = 1;
        transformer = project;
    }
    first_ = new tTolvarWorldTransformer;
    first_->Create((direction_ ? transformer : project)->GeoParameters());
    second_ = new tTolvarWorldTransformer;
    second_->Create((direction_ ? project : transformer)->GeoParameters());
    if (!noTransformer_) {
        converter_ = new tPointConverter(second_, first_, 0);
        if (converter_->DontBother()) {
            delete converter_;
            converter_ = nullptr;
        }
    }
}

tSecondaryTransformer::~tSecondaryTransformer()
{
    delete first_;
    delete second_;
    delete converter_;
}

const tTolvarWorldTransformer* tSecondaryTransformer::SecondaryTransformer() const
{
    return direction_ ? first_ : second_;
}

int tSecondaryTransformer::ConvertSurveyPacket(tSurveyPacket* packet)
{
    if (noTransformer_ || !converter_) return 1;
    return converter_->ConvertSurveyPacket(packet);
}

int tSecondaryTransformer::ConvertRow(tViewRS& rs, tTableType type)
{
    if (!noTransformer_ && converter_) converter_->ConvertRecord(rs, type);
    return 1;
}

int tSecondaryTransformer::NullHeightsInDatabase() { return converter_ && converter_->AnyNullHeights() ? 1 : 0; }

int tSecondaryTransformer::NullHeightsInSelection(const tSelectionSet* set)
{
    if (!converter_) return 0;
    if (!set) {
        KodrinServer* server = KodrinServer::Server();
        set = server ? server->TheSelectionSet() : nullptr;
    }
    return converter_->AnyNullHeights(set) ? 1 : 0;
}

void tSecondaryTransformer::ConvertToPrimary(tThingsToConvert& v)
{
    if (!converter_) return;
    tNEEH grid;
    grid.Northing(v.north);
    grid.Easting(v.east);
    grid.Elevation(v.elevation);
    grid.Height(v.height);
    tLLHE geographic;
    geographic.Latitude(v.latitude);
    geographic.Longitude(v.longitude);
    geographic.Height(v.height);
    geographic.Elevation(v.elevation);
    v.north = v.east = v.latitude = v.longitude = kSecondaryNull;
    if (converter_->ConvertNEEH(grid)) {
        v.north = grid.Northing();
        v.east = grid.Easting();
        v.elevation = grid.Elevation();
        v.height = grid.Height();
    }
    converter_->ConvertLLHE(geographic);
    v.latitude = geographic.Latitude();
    v.longitude = geographic.Longitude();
    if (!SecondaryHas(v.height)) v.height = geographic.Height();
    if (!SecondaryHas(v.elevation)) v.elevation = geographic.Elevation();
}
