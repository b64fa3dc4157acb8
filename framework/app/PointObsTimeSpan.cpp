/*
 * Answers span queries through one process-wide source function; pairs are read from the database
 * and answered by intersecting two single queries.
 */
#include "framework/app/PointObsTimeSpan.h"

#include "engine/access/tAccessTable.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

tPointObsSpanSource& spanSource()
{
    static tPointObsSpanSource source;
    return source;
}

} // namespace

tPointObsSpanSource SetPointObsSpanSource(tPointObsSpanSource source)
{
    std::swap(spanSource(), source);
    return source;
}

int PointObsTimeSpan(long pointObsID, double& start, double& end)
{
    // Working on locals keeps the caller's start and end untouched on every failure, including
    // non-finite or reversed spans from the source.
    if (!spanSource() || pointObsID <= 0) return 0;
    double s = 0, e = 0;
    if (!spanSource()(pointObsID, s, e) || !std::isfinite(s) || !std::isfinite(e) || e < s) return 0;
    start = s;
    end = e;
    return 1;
}

int PointObsPairTimeSpan(long pairID, double& start, double& end)
{
    tPointObsPairTbl pair{};
    if (pairID <= 0 || !tAccessTable(ttPointObsPair).Read(pairID, &pair)) return 0;
    double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
    if (!PointObsTimeSpan(pair.PtObsID1, s1, e1) || !PointObsTimeSpan(pair.PtObsID2, s2, e2)) return 0;
    // Spans 100–200 and 150–300 share 150–200; spans that only touch, 100–200 and 200–300, still
    // succeed with the single instant 200.
    const double s = std::max(s1, s2), e = std::min(e1, e2);
    if (e < s) return 0;
    start = s;
    end = e;
    return 1;
}
