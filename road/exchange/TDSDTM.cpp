#include "road/exchange/TDSDTM.h"

#include "road/display/CorvaneTINModel.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

void DtmPutDouble(std::string& out, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
}

void DtmPutInt(std::string& out, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

TTDSDTM_Triangle::TTDSDTM_Triangle(const TTDSDTM_Vertex& a, const TTDSDTM_Vertex& b, const TTDSDTM_Vertex& c)
{
    const TTDSDTM_Vertex* given[3] = {&a, &b, &c};
    int top = 0;
    if (b.North >= a.North) top = 1;
    if (c.North > given[top]->North) top = 2;
    int x = -1, y = -1;
    for (int i = 0; i < 3; ++i) {
        if (i == top) continue;
        (x < 0 ? x : y) = i;
    }
    const int second = given[y]->North <= given[x]->North ? y : x;
    const int third = second == y ? x : y;
    Vertices = {*given[top], *given[second], *given[third]};
    const double B = Vertices[0].East, C = Vertices[1].East, D = Vertices[2].East;
    if (B >= C)
        LeastEast = C > D ? 2 : 1;
    else
        LeastEast = B > D ? 2 : 0;
    if (B > C)
        GreatestEast = B > D ? 0 : 2;
    else
        GreatestEast = C > D ? 1 : 2;
}

void TTDSDTM_Triangles::SortByFirstNorth()
{
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& p, const auto& q) { return p->Vertices[0].North < q->Vertices[0].North; });
}

TTDSDTM_Triangle* TTDSDTM_TINModel::AddTriangle(const TTDSDTM_Vertex& a, const TTDSDTM_Vertex& b,
                                                const TTDSDTM_Vertex& c)
{
    return Triangles.Add(std::make_unique<TTDSDTM_Triangle>(a, b, c));
}

void TTDSDTM_TINModel::ComputeExtents()
{
    if (MaxNorth != 0 || MaxEast != 0 || MinEast != 0 || MinNorth != 0) return;
    MaxNorth = MaxEast = -1e99;
    MinNorth = MinEast = 1e99;
    for (int i = 0; i < Triangles.Count(); ++i)
        for (const TTDSDTM_Vertex& v : Triangles.Items(i)->Vertices) {
            MaxNorth = std::max(MaxNorth, v.North);
            MaxEast = std::max(MaxEast, v.East);
            MinEast = std::min(MinEast, v.East);
            MinNorth = std::min(MinNorth, v.North);
        }
}

std::string TTDSDTM_TINModel::Bytes()
{
    TriangleCount = Triangles.Count();
    HeaderSize = 76;
    ComputeExtents();
    std::string out;
    out.reserve(76 + 76 * static_cast<std::size_t>(TriangleCount));
    DtmPutInt(out, static_cast<std::uint32_t>(TriangleCount), 4);
    DtmPutInt(out, static_cast<std::uint16_t>(HeaderSize), 2);
    DtmPutDouble(out, MaxNorth);
    DtmPutDouble(out, MaxEast);
    DtmPutDouble(out, MinEast);
    DtmPutDouble(out, MinNorth);
    out.append(38, '\0');
    Triangles.SortByFirstNorth();
    for (int i = 0; i < Triangles.Count(); ++i) {
        const TTDSDTM_Triangle* t = Triangles.Items(i);
        for (const TTDSDTM_Vertex& v : t->Vertices) {
            DtmPutDouble(out, v.North);
            DtmPutDouble(out, v.East);
            DtmPutDouble(out, v.Elevation);
        }
        DtmPutInt(out, static_cast<std::uint16_t>(t->LeastEast), 2);
        DtmPutInt(out, static_cast<std::uint16_t>(t->GreatestEast), 2);
    }
    return out;
}

void TTDSDTM_TINModel::SaveToFile(const std::string& fileName)
{
    const std::string bytes = Bytes();
    const std::string temp = fileName + ".tmp";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            written = static_cast<bool>(out);
        }
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temp, fileName, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        throw EInOutError("Cannot write the file \"" + fileName + "\"");
    }
}

bool CTMToTDSModel(const TCorvaneTINModel& ctm, TTDSDTM_TINModel& tds, double metresPerUnit)
{
    try {
        if (!(metresPerUnit > 0)) return false;
        const TTriangles& list = ctm.Triangles();
        for (int i = 0; i < list.Count(); ++i) {
            const TTriangle* t = list.Items(i);
            TTDSDTM_Vertex v[3];
            for (int j = 1; j <= 3; ++j) {
                const TTriVertex* p = t->Vertex(j);
                if (!p) throw EInOutError("A triangle has no vertex " + std::to_string(j));
                v[j - 1] = {p->North / metresPerUnit, p->East / metresPerUnit, p->Elevation / metresPerUnit};
            }
            tds.AddTriangle(v[0], v[1], v[2]);
        }
        if (tds.Triangles.Count() == 0) return false;
        tds.TriangleCount = tds.Triangles.Count();
        tds.MaxNorth = tds.MaxEast = tds.MinEast = tds.MinNorth = 0;
        tds.ComputeExtents();
        tds.Name = ctm.Name;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
