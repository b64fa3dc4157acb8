#pragma once
// A test project for the GPS loop closure: points with stored positions, occupations, baselines and
// their vectors, added through the access layer.
#include "testing/RecomputeTestProject.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Wnd.h"

#include <cmath>
#include <functional>

class LoopTestProject : public RecomputeTestProject {
public:
    // A point at a local position given in degrees and metres (radians in the row; the access
    // layer stores the database's units).
    long Station(const char* name, double latDeg, double lonDeg, double height)
    {
        const long id = AddPoint(name);
        tZorPointTbl row{};
        tAccessTable(ttPoint).Read(id, &row);
        row.Latitude = latDeg * 0.017453292519943295;
        row.Longitude = lonDeg * 0.017453292519943295;
        row.EllipsoidHeight = height;
        tAccessTable(ttPoint).Update(&row);
        return id;
    }
    // The earth-centred position of a point as the project converts it.
    static tECEF Position(long point)
    {
        tZorPointTbl row{};
        KodrinClient::InternalClient()->TableQuery()->RowData(ttPoint, point, &row);
        tTolvarWorldCoord at(-1L);
        at.AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), row.Elevation);
        return at.AsECEF();
    }
    long Occupation(long point, double time = 1e9)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = time;
        return tAccessTable(ttPointObs).Append(&o);
    }
    // A baseline between new occupations of the two points.
    long Baseline(long from, long to, int status = 0)
    {
        tPointObsPairTbl pair{};
        pair.PtObsID1 = static_cast<std::int32_t>(Occupation(from));
        pair.PtObsID2 = static_cast<std::int32_t>(Occupation(to));
        pair.ObservationStatus = status;
        return tAccessTable(ttPointObsPair).Append(&pair);
    }
    // A vector of the baseline; the first vector of a baseline (or one made active) is its active one.
    // A vector may carry the earth-centred position of its from end, as processed vectors do.
    long Vector(long baseline, double dx, double dy, double dz, bool makeActive = false, int solutionType = 4,
                const tECEF* from = nullptr)
    {
        tSolutionTbl s{};
        s.SolutionType = solutionType;
        s.SolutionFrequency = 6;
        s.RMS = 0.004;
        s.Ratio = 12.5;
        s.ReferenceVariance = 1.25;
        s.StartTime = s.StopTime = 1e308;
        tVectorTbl v{};
        v.PointObsPairID = static_cast<std::int32_t>(baseline);
        v.SolutionID = static_cast<std::int32_t>(tAccessTable(ttSolution).Append(&s));
        v.StartTime = 1e9;
        v.StopTime = 1e9 + 3600;
        v.DeltaX = dx;
        v.DeltaY = dy;
        v.DeltaZ = dz;
        v.DeltaNorth = v.DeltaEast = v.DeltaUp = v.HorizontalPrecision = v.VerticalPrecision = 1e308;
        if (from) v.DeltaNorth = from->X(), v.DeltaEast = from->Y(), v.DeltaUp = from->Z();
        const long id = tAccessTable(ttVector).Append(&v);
        tPointObsPairTbl pair{};
        tAccessTable(ttPointObsPair).Read(baseline, &pair);
        if (pair.VectorID == 0 || makeActive) {
            pair.VectorID = static_cast<std::int32_t>(id);
            tAccessTable(ttPointObsPair).Update(&pair);
        }
        return id;
    }
    // A baseline with one vector: the true difference of the points plus an error.
    long Measured(long from, long to, double ex = 0, double ey = 0, double ez = 0)
    {
        const tECEF a = Position(from), b = Position(to);
        const long baseline = Baseline(from, to);
        Vector(baseline, b.X() - a.X() + ex, b.Y() - a.Y() + ey, b.Z() - a.Z() + ez);
        return baseline;
    }
};

// A front end that presses Cancel on the global progress bar (one that offers it) once the
// condition holds.
class CancellingFrontEnd : public CFrontEnd {
public:
    explicit CancellingFrontEnd(std::function<bool()> when) : when_(std::move(when)) {}
    void PumpPending() override
    {
        tProgressBar* bar = tGlobalProgress::GlobalProgress();
        if (bar && bar->CancelOffered() && when_()) bar->PressCancel();
    }

private:
    std::function<bool()> when_;
};
