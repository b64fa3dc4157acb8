/*
 * Loads polylines from a binary map file, projects them and draws them. The constructor reads the
 * layer settings into flags_ and colours_ before the records, because they decide which records
 * ReadRecord keeps and in which colour. Project then stores a window position and a visibility in
 * each point of the records that meet the box, and Draw works from these stored values, so Project
 * must run again when the view changes. Both passes poll escPressed_ after each record and stop
 * early when it returns true.
 */
#include "base/graphics/globe/WorldMap.h"

#include "platform/gdi/CDC.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace drummel {

namespace {

// One arc minute, π / 10800.
constexpr double kMinuteToRadian = 0.0002908882086657216;
constexpr double kTwoPi = 6.283185307179586;

struct MapLayer {
    std::int16_t type;
    const char* name;
    std::uint8_t flag;
    const char* defaultValue;
};

// The position in this table is also the index into colours_, and flag is the layer's bit in
// flags_. Type 3 has no entry, so its records are skipped.
constexpr MapLayer kLayers[8] = {
    {1, "Coastlines", 0x01, "On,0,0,0"}, {2, "Borders", 0x02, "On,0,0,0"}, {4, "States", 0x04, "On,0,0,0"},
    {5, "Islands", 0x08, "On,0,0,0"},    {6, "Lakes", 0x10, "On,0,0,255"}, {7, "Rivers", 0x20, "On,0,0,255"},
    {8, "Extra1", 0x40, "On,255,0,0"},   {9, "Extra2", 0x80, "On,255,0,0"},
};

int LayerIndex(std::int16_t type)
{
    for (int i = 0; i < 8; ++i)
        if (kLayers[i].type == type)
            return i;
    return -1;
}

// Builds the value low byte first whatever the byte order of the machine; the bytes FF FF give −1.
bool ReadInt16(std::FILE* f, std::int16_t& value)
{
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2)
        return false;
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

// 1 loaded, 0 skipped, -1 read error.
int ReadRecord(std::FILE* f, std::uint8_t flags, const std::uint32_t* colours, MapPolyline& line)
{
    std::int16_t type = 0, count = 0, limits[4];
    if (!ReadInt16(f, type) || !ReadInt16(f, count))
        return -1;
    for (std::int16_t& l : limits)
        if (!ReadInt16(f, l))
            return -1;
    if (count < 1)
        return -1;  // a record holds at least one point; anything else is not a map file
    const int layer = LayerIndex(type);
    // An unknown type is skipped rather than refused, but its points must still be read past to
    // reach the next record.
    bool skip = layer < 0 || !(flags & kLayers[layer].flag);
    line.layerType = type;
    line.colour = layer >= 0 ? colours[layer] : 0;
    line.north = limits[0] * kMinuteToRadian;
    line.west = limits[1] * kMinuteToRadian;
    line.south = limits[2] * kMinuteToRadian;
    line.east = limits[3] * kMinuteToRadian;
    // The limits move to [0, 2π), so −600 minutes (−10°) becomes 350°, while the points below keep
    // their signed longitudes.
    if (line.west < 0)
        line.west += kTwoPi;
    if (line.east < 0)
        line.east += kTwoPi;
    // Borders and states inside 50..54 N, 9..14 E are left out, the west and east limits taken as
    // held (negative ones moved by 360 degrees). The limits are compared in the file's whole arc
    // minutes, so that a limit of exactly 14° is not taken for 13.99999...°.
    const int westMinutes = limits[1] < 0 ? limits[1] + 360 * 60 : limits[1];
    const int eastMinutes = limits[3] < 0 ? limits[3] + 360 * 60 : limits[3];
    // A state with north 3120, south 3060, west 600 and east 720 passes all four tests and is
    // dropped; with an east limit of 840 it stays.
    if ((type == 2 || type == 4) && limits[0] < 54 * 60 && limits[2] > 50 * 60 && eastMinutes < 14 * 60 && westMinutes > 9 * 60)
        skip = true;
    // count is between 1 and 32767 here, so a record asks for at most 131068 bytes.
    const long bytes = 4L * count;
    if (skip) {
        // Skip by reading, so that a record cut short is noticed like any other.
        std::vector<unsigned char> sink(static_cast<std::size_t>(bytes));
        return std::fread(sink.data(), 1, sink.size(), f) == sink.size() ? 0 : -1;
    }
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size())
        return -1;
    line.points.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = raw.data() + 4 * i;
        const auto lat = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        const auto lon = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2] | (p[3] << 8)));
        line.points[static_cast<std::size_t>(i)].latitude = lat * kMinuteToRadian;
        line.points[static_cast<std::size_t>(i)].longitude = lon * kMinuteToRadian;
    }
    return 1;
}

} // namespace

bool CWorldMap::ParseLayerSetting(const std::string& value, std::uint32_t& colour)
{
    const std::string text = value.substr(0, 255);
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        tokens.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    colour = 0;
    if (tokens[0] != "On")
        return false;
    int rgb[3] = {0, 0, 0};
    // Missing components stay 0 and only the low byte of each counts: "On,300,20" gives 44, 20, 0.
    for (int i = 0; i < 3 && i + 1 < static_cast<int>(tokens.size()); ++i)
        rgb[i] = std::atoi(tokens[static_cast<std::size_t>(i + 1)].c_str());
    colour = RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
    return true;
}

CWorldMap::CWorldMap(const std::string& path, IMapSettings& settings, int& error, std::function<bool()> escPressed)
    : escPressed_(std::move(escPressed))
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = kCannotOpen;
        return;
    }
    unsigned char head[2];
    if (std::fread(head, 1, 2, f) != 2) {
        std::fclose(f);
        error = kShortFile;
        return;
    }
    const unsigned count = head[0] | (head[1] << 8);
    try {
        records_.reserve(count);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        error = kNoMemory;
        return;
    }
    for (int i = 0; i < 8; ++i) {
        const std::string value = settings.Get(kLayers[i].name, kLayers[i].defaultValue);
        settings.Write(kLayers[i].name, value);
        if (ParseLayerSetting(value, colours_[i]))
            flags_ |= kLayers[i].flag;
    }
    for (unsigned i = 0; i < count; ++i) {
        MapPolyline line;
        const int read = ReadRecord(f, flags_, colours_, line);
        if (read < 0) {
            // Records read before the error are dropped, so a file cut short does not leave half a
            // map.
            records_.clear();
            std::fclose(f);
            error = kShortFile;
            return;
        }
        if (read == 1)
            records_.push_back(std::move(line));
    }
    std::fclose(f);
    error = kLoaded;
}

bool CWorldMap::Project(const CMapProjection& projection, const MapBox& box)
{
    for (MapPolyline& line : records_) {
        // Cleared first, so that a record outside the box does not stay visible from an earlier
        // pass.
        line.visible = false;
        if (!(line.east < box.minLon || line.west > box.maxLon || line.north < box.minLat || line.south > box.maxLat)) {
            for (MapPoint& p : line.points) {
                // Hidden points get a position too, since Draw moves the pen to them.
                p.position = projection.Project(p.latitude, p.longitude, p.visible);
                if (p.visible)
                    line.visible = true;
            }
        }
        if (escPressed_ && escPressed_())
            return false;
    }
    return true;
}

bool CWorldMap::Draw(CDC& dc)
{
    for (const MapPolyline& line : records_) {
        if (line.visible) {
            CPen pen(PS_SOLID, 1, line.colour);
            CPen* old = dc.SelectObject(&pen);
            // points[0] exists because ReadRecord refuses a count below 1.
            dc.MoveTo(line.points[0].position.x, line.points[0].position.y);
            for (std::size_t i = 1; i < line.points.size(); ++i) {
                const MapPoint& p = line.points[i];
                // A segment is drawn when its end point is visible, wherever it starts; a hidden
                // point only moves the pen.
                if (p.visible)
                    dc.LineTo(p.position.x, p.position.y);
                else
                    dc.MoveTo(p.position.x, p.position.y);
            }
            // The old pen goes back before `pen` is destroyed at the end of the block, as a GDI
            // pen must not be deleted while it is selected.
            dc.SelectObject(old);
        }
        if (escPressed_ && escPressed_())
            return false;
    }
    return true;
}

} // namespace drummel
