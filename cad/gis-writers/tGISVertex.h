#pragma once
// One point of a GIS feature: a world coordinate on the project's coordinate system with
// flags, a time stamp, a category, a code and an optional owned block of 80 bytes of point data;
// and the owning vertex lists, one of which feeds two position averages as vertices are
// appended.
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tTime.h"
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <cstdint>
#include <memory>

class tPositionAverage;
class tClassedPositionAverage;

class tGISVertex : public tTolvarWorldCoord {
public:
    static constexpr std::size_t kAuxiliarySize = 80;

    // Flags 0, null time stamp, category 2, code 0, no point data.
    tGISVertex();
    // The coordinate is copied in the form it holds (see the copy constructor).
    tGISVertex(const tTolvarWorldCoord& position, std::int32_t code);
    // The position is copied in a form the source holds: WGS-84 when it has one, else local
    // latitude and longitude, else grid; so a vertex of a project without a grid keeps its
    // position. Flags, time stamp, category, code and a copy of the point data come along.
    tGISVertex(const tGISVertex& other);
    tGISVertex& operator=(const tGISVertex& other);
    ~tGISVertex() override;

    std::uint16_t Flags() const { return flags_; }
    void SetFlags(std::uint16_t flags) { flags_ = flags; }
    const tTime& TimeStamp() const { return time_; }
    void SetTimeStamp(const tTime& time) { time_ = time; }
    std::int32_t Category() const { return category_; }
    void SetCategory(std::int32_t category) { category_ = category; }
    std::int32_t Code() const { return code_; }
    void SetCode(std::int32_t code) { code_ = code; }
    // The 80 bytes of point data, null when none.
    const unsigned char* Auxiliary() const { return auxiliary_.get(); }
    // Copies 80 bytes; null removes the block.
    void SetAuxiliary(const unsigned char* data);

    // Sets this coordinate to the position of another in the first form it holds.
    static void CopyPosition(const tTolvarWorldCoord& from, tTolvarWorldCoord& to);

private:
    void CopyData(const tGISVertex& other);

    std::uint16_t flags_ = 0;
    tTime time_;
    std::int32_t category_ = 2;
    std::int32_t code_ = 0;
    std::unique_ptr<unsigned char[]> auxiliary_;
};

// An owning list of vertices.
class tGISVertexList : public tValueDynamicArray<tGISVertex> {
public:
    tGISVertexList() : tValueDynamicArray<tGISVertex>(16) {}
    ~tGISVertexList() override;
    tGISVertexList(const tGISVertexList&) = delete;
    tGISVertexList& operator=(const tGISVertexList&) = delete;

    // Removes and deletes every vertex, the last first.
    virtual void DeleteAll();
    std::int32_t CountOf() const { return Count(); }
};

// A vertex list that gives every appended vertex's WGS-84 position to a classed average (by its
// flags, time stamp and point data) and to a plain average.
class tGISVertexStatsList : public tGISVertexList {
public:
    tGISVertexStatsList();
    ~tGISVertexStatsList() override;

    // Feeds both averages, then the list takes the vertex (the caller's pointer is cleared).
    void Append(tGISVertex*& vertex);
    // Both averages start afresh, then every vertex is deleted.
    void DeleteAll() override;

    const tClassedPositionAverage& Ranked() const { return *ranked_; }
    const tPositionAverage& Plain() const { return *plain_; }

private:
    std::unique_ptr<tClassedPositionAverage> ranked_;
    std::unique_ptr<tPositionAverage> plain_;
};
