/*
 * Implements the GIS vertex, its copying and its owning lists. A copy carries the position over in
 * one form the source holds and gets its own block of point data, so no two vertices share one.
 * The statistics list feeds its averages while a vertex is appended, before the list takes it
 * over.
 */
#include "cad/gis-writers/tGISVertex.h"

#include "cad/layers/tPositionAverage.h"

#include <cstring>

tGISVertex::tGISVertex() : tTolvarWorldCoord(-1L) {}

tGISVertex::tGISVertex(const tTolvarWorldCoord& position, std::int32_t code) : tTolvarWorldCoord(-1L), code_(code)
{
    CopyPosition(position, *this);
}

tGISVertex::tGISVertex(const tGISVertex& other) : tTolvarWorldCoord(-1L)
{
    CopyPosition(other, *this);
    CopyData(other);
}

tGISVertex& tGISVertex::operator=(const tGISVertex& other)
{
    // Without this test, assigning a vertex to itself would free its point data before it could be
    // copied.
    if (this == &other)
        return *this;
    auxiliary_.reset();
    CopyPosition(other, *this);
    CopyData(other);
    return *this;
}

tGISVertex::~tGISVertex() = default;

void tGISVertex::CopyData(const tGISVertex& other)
{
    flags_ = other.flags_;
    time_ = other.time_;
    category_ = other.category_;
    code_ = other.code_;
    SetAuxiliary(other.auxiliary_.get());
}

void tGISVertex::SetAuxiliary(const unsigned char* data)
{
    if (!data) {
        auxiliary_.reset();
        return;
    }
    // The new block is filled before the old one is released, so the vertex's own block may be
    // passed in. The caller must supply at least 80 readable bytes.
    auto block = std::make_unique<unsigned char[]>(kAuxiliarySize);
    std::memcpy(block.get(), data, kAuxiliarySize);
    auxiliary_ = std::move(block);
}

void tGISVertex::CopyPosition(const tTolvarWorldCoord& from, tTolvarWorldCoord& to)
{
    // The elevation rides along with the geographic forms where the source knows it.
    const double elevation = from.Available(wcsGrid) ? from.AsNEE().Elevation() : kNullDouble;
    if (from.Available(wcsWGSLatLong)) {
        to.AsWGS(from.AsWGS(), elevation);
    } else if (from.Available(wcsLocalLatLong)) {
        to.AsLocalLLH(from.AsLocalLLH(), elevation);
    } else {
        double height = kNullDouble;
        const tNEE nee = from.AsNEE(&height);
        to.AsNEE(nee, height);
    }
}

tGISVertexList::~tGISVertexList() { tGISVertexList::DeleteAll(); }

void tGISVertexList::DeleteAll()
{
    // Taking the last entry each time keeps the remaining indexes valid.
    for (std::int32_t i = Count() - 1; i >= 0; --i)
        delete RemoveAt(i);
}

tGISVertexStatsList::tGISVertexStatsList()
    : ranked_(std::make_unique<tClassedPositionAverage>(1)), plain_(std::make_unique<tPositionAverage>())
{
}

tGISVertexStatsList::~tGISVertexStatsList() = default;

void tGISVertexStatsList::Append(tGISVertex*& vertex)
{
    if (!vertex)
        return;
    // Position, flags, time and point data are read first, because Add at the end clears the
    // caller's pointer. A null vertex reaches neither the averages nor the list.
    const tLLH llh = vertex->AsWGS();
    tPositionTriple p;
    p.v[0] = llh.Latitude();
    p.v[1] = llh.Longitude();
    p.v[2] = llh.Height();
    ranked_->AddClassed(p, vertex->Flags(), vertex->TimeStamp().Seconds(), vertex->Auxiliary() ? 1 : 0);
    plain_->Add(p);
    Add(vertex);
}

void tGISVertexStatsList::DeleteAll()
{
    ranked_ = std::make_unique<tClassedPositionAverage>(1);
    plain_ = std::make_unique<tPositionAverage>();
    tGISVertexList::DeleteAll();
}
