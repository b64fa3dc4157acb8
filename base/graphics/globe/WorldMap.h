#pragma once
// The world map behind the grids: polylines of eight layers (coastlines, borders, states, islands,
// lakes, rivers and two spare layers) read once from the binary file "Map" of the data folder.
//
// The file: a 16-bit record count, then the records, each a layer type, a point count, the north,
// west, south and east limits and the points (latitude, longitude), all signed 16-bit little-endian
// arc minutes. Which layers load and their colours are the "Map" settings ("On,r,g,b").
#include "base/graphics/globe/MapProjection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDC;

namespace drummel {

struct MapPoint {
    double latitude = 0, longitude = 0;  // radians
    POINT position{};                     // set by the projection pass
    bool visible = false;
};

struct MapPolyline {
    std::vector<MapPoint> points;
    std::int16_t layerType = 0;
    std::uint32_t colour = 0;  // COLORREF
    bool visible = false;
    double south = 0, north = 0, west = 0, east = 0;  // radians; west and east in [0, 2π)
};

// The layer settings: read a value (with its default) and write it back.
class IMapSettings {
public:
    virtual ~IMapSettings() = default;
    virtual std::string Get(const char* name, const char* defaultValue) = 0;
    virtual void Write(const char* name, const std::string& value) = 0;
};

// The visible part of the globe, radians.
struct MapBox {
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

class CWorldMap {
public:
    enum Error { kLoaded = 0, kCannotOpen = 1, kShortFile = 2, kNoMemory = 3 };
    // Loads the map; error tells how it went (on any error the map holds nothing). escPressed is
    // polled after each record of both passes; null: never.
    CWorldMap(const std::string& path, IMapSettings& settings, int& error, std::function<bool()> escPressed = {});

    // Projects the records whose box meets the visible box; false when Esc stopped it.
    bool Project(const CMapProjection& projection, const MapBox& box);
    // Draws the visible records with the positions of the last projection; false when Esc stopped it.
    bool Draw(CDC& dc);

    const std::vector<MapPolyline>& Records() const { return records_; }
    const std::uint32_t* LayerColours() const { return colours_; }
    std::uint8_t LayerFlags() const { return flags_; }

    // A layer value as the settings hold it: on (first token exactly "On") and its colour.
    static bool ParseLayerSetting(const std::string& value, std::uint32_t& colour);

private:
    std::vector<MapPolyline> records_;
    std::uint32_t colours_[8] = {};
    std::uint8_t flags_ = 0;
    std::function<bool()> escPressed_;
};

} // namespace drummel
