#include "road/editor/NatSurfaceEdit.h"

#include "road/display/SurfaceParams.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool g_changed = false;

std::string TrimmedSurfaceName(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

constexpr std::size_t SourceNameLength = 34;

// The parts of a stored definition: a definition on another natural surface gives a part of that
// surface's name and height offset, one on the terrain model a surface file part of its two values
// (the surface file the definition is named after); the others give none.
std::vector<TNatSurfacePart> StoredParts(const std::vector<TNatSurfaceDefinition>& defs, const std::string& name)
{
    std::vector<TNatSurfacePart> parts;
    for (const TNatSurfaceDefinition& d : defs) {
        TNatSurfacePart p;
        if (d.kind == 1) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(&d);
            p.kind = 1;
            p.name.assign(reinterpret_cast<const char*>(b + 10), std::min<std::size_t>(b[9], SourceNameLength));
            std::memcpy(&p.offset, b + 44, sizeof p.offset);
        } else if (d.kind == 3) {
            p.kind = 2;
            p.name = name;
            p.value1 = d.value1;
            p.value2 = d.value2;
        } else {
            continue;
        }
        parts.push_back(p);
    }
    return parts;
}

}  // namespace

TWorkingNatSurface& WorkingNatSurface()
{
    static TWorkingNatSurface working;
    return working;
}

void ResetNaturalSurface()
{
    TWorkingNatSurface& w = WorkingNatSurface();
    w = TWorkingNatSurface{};
    w.parts.assign(1, TNatSurfacePart{});
    TNatSurfHeader header;
    const int current = CurrentNatSurface();
    if (GetNatSurfHeader(header) && header.count > 0 && current >= 1) {
        TNatSurfaceRecord r;
        if (ReadNatSurface(current, r)) {
            w.name = NatSurfaceRecordName(r);
            // The definition is named after the terrain surface it uses.
            w.surfaceName = w.name;
            w.number = r.number;
            w.priority = r.place;
            const std::vector<TNatSurfaceDefinition> defs = ReadNatSurfaceDefinitions(current);
            if (!defs.empty()) w.state = defs.front().kind;
            std::vector<TNatSurfacePart> parts = StoredParts(defs, w.name);
            if (!parts.empty()) w.parts = std::move(parts);
        }
    }
}

bool ValidateNaturalSurface()
{
    TWorkingNatSurface& w = WorkingNatSurface();
    if (w.name.empty()) {
        RoadError(18, std::string());
        return true;
    }
    if (w.surfaceName.empty()) {
        RoadError(15, std::string());
        return true;
    }
    TNatSurfHeader header;
    GetNatSurfHeader(header);
    if (w.priority == 0 || w.priority > header.count + 1) {
        RoadError(19, std::string());
        return true;
    }
    if (w.priority == 1 && w.parts.size() > 1) {
        RoadError(107, std::string());
        return true;
    }
    for (TNatSurfacePart& p : w.parts) {
        if (p.kind == 2 && (p.name.empty() || p.value1 == 1e308 || p.value2 == 1e308)) {
            RoadError(110, p.name);
            return false;
        }
        if (p.kind != 1) continue;
        if (p.name == w.name) {
            RoadError(28, p.name);
            return true;
        }
        if (w.priority == 1) {
            RoadError(116, p.name);
            return false;
        }
        // The stored definition of that name, also when the name writes its blanks as "_".
        const int other = FindNatSurface(p.name) ? CurrentNatSurface() : NatSurfaceUnused;
        if (other >= 1 && other <= NatSurfaceMax) {
            const int otherPriority = NatSurfacePlace(other);
            p.offset = otherPriority >= w.priority ? std::fabs(p.offset) : -std::fabs(p.offset);
        }
    }
    return true;
}

namespace {

// The stored definitions of the working definition's parts, from the road's start station: a part
// on another natural surface keeps that surface's name and the height offset, a part on a surface
// file its two values (the surface file is the one the definition is named after); without such
// a part, one definition of the working state.
std::vector<TNatSurfaceDefinition> StoredDefinitions(const TWorkingNatSurface& w)
{
    std::vector<TNatSurfaceDefinition> out;
    const double start = RoadModel().startStation;
    for (const TNatSurfacePart& p : w.parts) {
        TNatSurfaceDefinition d{};
        d.chainage = start;
        if (p.kind == 1) {
            d.kind = 1;
            auto* b = reinterpret_cast<std::uint8_t*>(&d);
            const std::size_t n = std::min(p.name.size(), SourceNameLength);
            b[9] = static_cast<std::uint8_t>(n);
            std::memcpy(b + 10, p.name.data(), n);
            std::memcpy(b + 44, &p.offset, sizeof p.offset);
        } else if (p.kind == 2) {
            d.kind = 3;
            d.value1 = p.value1;
            d.value2 = p.value2;
        } else {
            continue;
        }
        out.push_back(d);
    }
    if (out.empty()) {
        TNatSurfaceDefinition d{};
        d.chainage = start;
        d.kind = static_cast<std::uint8_t>(w.state);
        d.value1 = d.value2 = w.state == NatSurfNoDefinition ? RoadNull : 0.001;
        out.push_back(d);
    }
    return out;
}

}  // namespace

bool StoreNaturalSurface(bool asNew)
{
    TWorkingNatSurface& w = WorkingNatSurface();
    if (w.name.empty()) return true;
    TNatSurfaceRecord record{};
    if (!asNew && !ReadNatSurface(w.number, record)) return true;
    if (!ValidateNaturalSurface()) return false;
    if (asNew) {
        SetNatSurfaceRecordName(record, w.name);
        record.number = NatSurfaceUnused;
    }
    record.place = static_cast<std::uint8_t>(w.priority);
    if (!AddNatSurface(record, StoredDefinitions(w))) return false;
    g_changed = true;
    return true;
}

void FillSurfaceList(std::vector<std::string>& list, bool withNone, bool keepWorking)
{
    if (!keepWorking) {
        ResetNaturalSurface();
        g_changed = false;
    }
    std::vector<std::string> names;
    TSurfaceSearch search;
    bool first = true;
    std::string suffix, name;
    int count = 0;
    const std::string folder = RoadProjectFolder();
    while (static_cast<int>(names.size()) < MaxSurfaceNames && NextSurface(folder, suffix, name, search, first, count)) {
        if (count == 4) continue;
        names.push_back(TrimmedSurfaceName(name));
    }
    if (search.Open) {
        NetFindClose(search.Search);
        search.Open = false;
    }
    list.clear();
    if (withNone) list.push_back(LoadLangString(23187));
    list.insert(list.end(), names.begin(), names.end());
}

bool SurfaceDefinitionChanged() { return g_changed; }
void SetSurfaceDefinitionChanged(bool changed) { g_changed = changed; }
