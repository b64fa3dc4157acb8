#include "engine/access/tPointProximity.h"

#include "engine/access/tAccessContext.h"
#include "engine/db/TolvarADO.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr double kSweepNull = 1e308;
constexpr double kSweepDefault = 0.0005;

bool SweepHas(double v) { return v < kSweepNull; }

double SweepParameter(const _variant_t& v)
{
    if (v.vt == VT_R8) return v.dblVal;
    _variant_t copy(v);
    copy.ChangeType(VT_R8);
    return copy.dblVal;
}

bool SweepFar(const tPointSweepEntry& a, const tPointSweepEntry& b, double d)
{
    if (!SweepHas(a.easting) || !SweepHas(b.easting)) return false;
    double e = a.easting - b.easting;
    return e * e >= d * d;
}

// The squared horizontal distance, or false when either point has no horizontal position.
bool SweepHorizontal(const tPointSweepEntry& a, const tPointSweepEntry& b, double& squared)
{
    if (!SweepHas(a.northing) || !SweepHas(a.easting) || !SweepHas(b.northing) || !SweepHas(b.easting)) return false;
    double n = a.northing - b.northing, e = a.easting - b.easting;
    squared = n * n + e * e;
    return true;
}

bool SweepVertical(const tPointSweepEntry& a, const tPointSweepEntry& b, double& difference)
{
    if (!SweepHas(a.elevation) || !SweepHas(b.elevation)) return false;
    difference = a.elevation - b.elevation;
    return true;
}

// The sweep: `test` (p, o) answers false to end the scan of p.
void Sweep(const std::vector<tPointSweepEntry>& list, double d, const std::function<bool(size_t, size_t)>& test)
{
    size_t n = list.size(), w = 0;
    for (size_t p = 0; p < n; ++p) {
        for (size_t o = w; o < n; ++o) {
            if (o == w && SweepFar(list[w], list[p], d)) ++w;
            if (o == p) continue;
            if (!test(p, o)) break;
        }
    }
}

class SweepWriter {
public:
    SweepWriter(const char* clear, const char* insert, int columns)
    {
        const auto& c = tAccessContext::Current()->Connection();
        c->Execute(clear);
        command_ = ado::Command::Create();
        command_->PutActiveConnection(c);
        command_->PutCommandText(insert);
        for (int i = 0; i < columns; ++i)
            command_->GetParameters().Append(ado::Command::CreateParameter(i ? "b" : "a", ado::adInteger));
    }
    void Add(long first, long second = 0)
    {
        command_->GetParameters().Item(0L)->Value = _variant_t(first);
        if (command_->GetParameters().Count() > 1) command_->GetParameters().Item(1L)->Value = _variant_t(second);
        long affected = 0;
        command_->Execute(&affected);
    }

private:
    ado::CommandPtr command_;
};

}   // namespace

void tPointProximity::LoadPointsByEasting(std::vector<tPointSweepEntry>& points)
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    ado::RecordsetPtr rs = c->Connection()->Execute(
        "SELECT Point.PointID, Point.Northing, Point.Easting, Point.Elevation, Point.Name FROM Point ORDER BY Point.Easting;");
    auto real = [&](long f) {
        _variant_t v = rs->GetField(f).Value();
        return v.vt == VT_NULL || v.vt == VT_EMPTY ? kSweepNull : static_cast<double>(v);
    };
    for (; !rs->EndOfFile(); rs->MoveNext()) {
        tPointSweepEntry e;
        e.id = static_cast<long>(rs->GetField(0L).Value());
        e.northing = real(1);
        e.easting = real(2);
        e.elevation = real(3);
        _variant_t name = rs->GetField(4L).Value();
        if (name.vt != VT_NULL && name.vt != VT_EMPTY) {
            name.ChangeType(VT_BSTR);
            e.name = tString(static_cast<std::string>(static_cast<_bstr_t>(name)));
        }
        if ((!SweepHas(e.northing) || !SweepHas(e.easting)) && !SweepHas(e.elevation)) continue;
        points.push_back(std::move(e));
    }
    // The columns hold the database's units; the separations are in metres, as the query
    // parameters hand them over. In metres the easting order may run the other way (eastings
    // that increase westward): the points are put in it again, those without an easting first.
    tADO units;
    for (tPointSweepEntry& e : points) {
        if (SweepHas(e.northing)) units.DBToSI(sftNorthing, e.northing);
        if (SweepHas(e.easting)) units.DBToSI(sftEasting, e.easting);
        if (SweepHas(e.elevation)) units.DBToSI(sftElevation, e.elevation);
    }
    std::stable_sort(points.begin(), points.end(), [](const tPointSweepEntry& a, const tPointSweepEntry& b) {
        if (SweepHas(a.easting) != SweepHas(b.easting)) return !SweepHas(a.easting);
        return SweepHas(a.easting) && a.easting < b.easting;
    });
}

void tPointProximity::PrepareQueryTables(const char* queryName, int count, const _variant_t* values)
{
    if (!queryName || !tAccessContext::Current()) return;
    std::vector<tPointSweepEntry> list;
    if (std::strcmp(queryName, "App_PointsWithDuplicateCoordinates") == 0) {
        SweepWriter out("DELETE FROM TempID", "INSERT INTO TempID (Handle) VALUES (?)", 1);
        LoadPointsByEasting(list);
        const double d = kSweepDefault;
        Sweep(list, d, [&](size_t p, size_t o) {
            if (o > p && SweepFar(list[p], list[o], d)) return false;
            double h = 0, v = 0;
            if (SweepHorizontal(list[p], list[o], h) && h < d * d && (!SweepVertical(list[p], list[o], v) || v * v < d * d)) {
                out.Add(list[p].id);
                return false;
            }
            return true;
        });
    }
    if (std::strcmp(queryName, "Select_Points with different names within distance") == 0) {
        SweepWriter out("DELETE FROM TempID", "INSERT INTO TempID (Handle) VALUES (?)", 1);
        double s = count >= 1 ? SweepParameter(values[0]) : kSweepDefault;
        LoadPointsByEasting(list);
        Sweep(list, s, [&](size_t p, size_t o) {
            if (list[p].name == list[o].name) return true;
            if (o > p && SweepFar(list[p], list[o], s)) return false;
            double h = 0;
            if (SweepHorizontal(list[p], list[o], h) && h < s * s) {
                out.Add(list[p].id);
                return false;
            }
            return true;
        });
    }
    if (std::strcmp(queryName, "Report(Point)_Point comparison") == 0) {
        SweepWriter out("DELETE FROM TempPairID", "INSERT INTO TempPairID (FirstID, SecondID) VALUES (?, ?)", 2);
        double h = kSweepDefault, v = kSweepDefault;
        if (count >= 2) {
            h = SweepParameter(values[0]);
            v = SweepParameter(values[1]);
        }
        LoadPointsByEasting(list);
        Sweep(list, h, [&](size_t p, size_t o) {
            if (o > p && SweepFar(list[p], list[o], h)) return false;
            double distance = 0, vertical = 0;
            if (SweepHorizontal(list[p], list[o], distance) && SweepVertical(list[p], list[o], vertical) &&
                distance < h * h && vertical * vertical < v * v)
                out.Add(list[p].id, list[o].id);
            return true;
        });
    }
}
