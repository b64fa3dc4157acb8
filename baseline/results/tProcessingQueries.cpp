/*
 * Answers single questions about segments, occupations, pairs, vectors, raw files and points from
 * the project database, and reads and writes two display options. Lookups by id mostly go through
 * FromRow, which opens a record set for one row and closes it again, while CountOf counts the rows
 * of a statement. Longer answers chain such steps, for example from a vector to its pair, the
 * pair's occupations and their segments. An id of 0 stands for no row, so a failed step can be
 * passed on as the next id and still ends in the empty answer.
 */
#include "baseline/results/tProcessingQueries.h"

#include "engine/base/TempHeap.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tProjCfg.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// Our own number: the data engine's table, on the same resource chain, gives 50427 to a field
// method, so that number would read as one here.
constexpr unsigned kMoreThanOneOccupation = 59243;

// A stored option text: the decimal number at its start (after blanks and a sign), 0 when none.
int OptionValue(const tString& text)
{
    // The number is reduced to 0 or 1: "2" and "-1" both give 1, while "yes" has no leading number
    // and gives 0.
    return std::atoi(text.GetString()) != 0 ? 1 : 0;
}

// What `read` takes from the row of that id (`none` without one, or for id 0), that one row read
// for the one question.
template <class RS, class T, class Read>
T FromRow(long id, T none, Read read)
{
    // Id 0 is answered without opening a record set, which lets callers chain lookups without
    // testing each id.
    if (id == 0) return none;
    RS rs;
    rs.OpenByHandle(id);
    // The reader's result is held by value before Close, so a reader must return a copy of what it
    // needs and not a pointer into the row.
    const T value = rs.GetMatchingData() ? read(rs.RowData()) : none;
    rs.Close();
    return value;
}

// Rows of a statement with one id parameter.
template <class RS>
long CountOf(const char* sql, long id)
{
    RS rs;
    const _variant_t value(id);
    rs.OpenWithValues(sql, 1, &value);
    long n = 0;
    // The count is made by stepping through the rows, so its cost grows with their number.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) ++n;
    rs.Close();
    return n;
}

} // namespace

tProcessingDisplayOptions ReadDisplayOptions()
{
    tProcessingDisplayOptions options;
    tString text;
    // The default set by the structure survives when Get answers false, because the option is
    // assigned only on success.
    if (tProjCfg::Get("FerrixCtrl", "DisplayDlgOnStartup", text)) options.displayDialogOnStartup = OptionValue(text);
    text.Empty();
    if (tProjCfg::Get("FerrixCtrl", "AlertOnCompletion", text)) options.alertOnCompletion = OptionValue(text);
    return options;
}

int WriteDisplayOptions(const tProcessingDisplayOptions& options)
{
    tProjCfg::Put("FerrixCtrl", "DisplayDlgOnStartup", options.displayDialogOnStartup);
    tProjCfg::Put("FerrixCtrl", "AlertOnCompletion", options.alertOnCompletion);
    return 1;
}

// The second occupation is tested first and wins when both are kinematic: kinds 3 and 4 give end
// 0, kinds 3 and 1 give end 1. As end is also 0 when neither is, the caller must look at the
// return value before using it.
bool tStaticBaselineRow::KinematicEnd(std::uint8_t& end) const
{
    const auto kinematic = [](std::int32_t kind) { return kind == 3 || kind == 4; };
    end = 0;
    if (kinematic(ints[5])) return true;
    if (kinematic(ints[4])) {
        end = 1;
        return true;
    }
    return false;
}

void OpenSegmentOccupations(tPointObsRS& occupations, std::int32_t segmentID)
{
    const _variant_t value(static_cast<long>(segmentID));
    // The statement has no ORDER BY, so which occupation comes first is up to the database.
    occupations.OpenWithValues("SELECT * FROM [Point Obs] WHERE [Point Obs].[Segment ID]=?", 1, &value);
}

void CloseOccupations(tPointObsRS& occupations) { occupations.Close(); }

std::int32_t FirstOccupationID(tPointObsRS& occupations)
{
    occupations.MoveFirst();
    return occupations.IsEOF() ? 0 : occupations.RowData().PointObservationID;
}

std::int32_t NextOccupationID(tPointObsRS& occupations)
{
    // Testing for the end before moving keeps the function at 0 when it is called again after the
    // last row, so a loop can simply run until 0.
    if (occupations.IsEOF()) return 0;
    occupations.MoveNext();
    return occupations.IsEOF() ? 0 : occupations.RowData().PointObservationID;
}

std::int32_t SegmentCDBID(std::int32_t segmentID)
{
    return FromRow<tSegmentRS>(segmentID, std::int32_t{0}, [](const tSegmentTbl& row) { return row.CDBID; });
}

// A result of 0 can mean a missing segment or a stored type of 0; the caller cannot tell them
// apart.
std::int32_t SegmentTypeOf(std::int32_t segmentID)
{
    return FromRow<tSegmentRS>(segmentID, std::int32_t{0}, [](const tSegmentTbl& row) { return row.SegmentType; });
}

tTimeSpan SegmentEditSpan(std::int32_t segmentID)
{
    return FromRow<tSegmentRS>(segmentID, tTimeSpan(), [](const tSegmentTbl& row) {
        // The row holds its edit times as total seconds, which are converted to week times for the
        // span.
        return tTimeSpan(tGPSWeekTime::FromTotalSeconds(row.EditStartTime),
                         tGPSWeekTime::FromTotalSeconds(row.EditStopTime));
    });
}

std::int32_t CDBObservationFileReference(std::int32_t cdbID)
{
    return FromRow<tCDBRS>(cdbID, std::int32_t{0}, [](const tCDBTbl& row) { return row.DatFileExtFileRefID; });
}

std::int32_t CDBOfFile(const tString& fileName)
{
    // The name is bound, never formatted into the statement: a quote in it cannot change the
    // query, and "_", "%" or "*" match only themselves. The Url matches when it is the name or
    // ends in a folder separator and the name, so "b.dat" does not find ".../ab.dat".
    if (fileName.IsEmpty()) return 0;
    // The tail comparison takes one character more than the name. For "b.dat" that is six:
    // "x/b.dat" yields "/b.dat" and matches, "x/ab.dat" yields "ab.dat" and does not. The name is
    // needed at five places, so it is bound five times.
    static const char* kSQL =
        "SELECT CDB.* FROM CDB INNER JOIN SourceReference ON CDB.DatFileExtFileRefID = "
        "SourceReference.ExternalFileReferenceID WHERE (lower(SourceReference.Url) = lower(?) OR "
        "lower(substr(SourceReference.Url, -(length(?) + 1))) = lower('\\' || ?) OR "
        "lower(substr(SourceReference.Url, -(length(?) + 1))) = lower('/' || ?))";
    const _variant_t name(fileName.GetString());
    const _variant_t values[5] = {name, name, name, name, name};
    tCDBRS files;
    files.OpenWithValues(kSQL, 5, values);
    files.MoveFirst();
    const std::int32_t id = files.IsEOF() ? 0 : files.RowData().CDBID;
    files.Close();
    return id;
}

std::int32_t PointIDByName(const tString& name)
{
    tZorPointRS points;
    // The name index has to be chosen at opening, since SeekByName searches by it.
    points.OpenWithNameIndex();
    const std::int32_t id = points.SeekByName(name) ? points.RowData().PointID : 0;
    points.Close();
    return id;
}

long PointOccupationCount(tZorPointRS& points)
{
    // The count runs on a record set of its own, so the caller's stays on its row. It must stand
    // on a valid row, as its PointID is read without a test.
    return CountOf<tPointObsRS>("SELECT * FROM [Point Obs] WHERE [Point Obs].[PointID]=?", points.RowData().PointID);
}

long VectorCountOfPair(tPointObsPairRS& pairs)
{
    return CountOf<tVectorRS>("SELECT * FROM [Vector] WHERE [Vector].[PointObsPairID]=?", pairs.RowData().PointObsPairID);
}

std::int32_t VectorPairID(std::int32_t vectorID)
{
    return FromRow<tVectorRS>(vectorID, std::int32_t{0}, [](const tVectorTbl& row) { return row.PointObsPairID; });
}

void VectorEndSegments(std::int32_t vectorID, long& fromSegment, long& toSegment)
{
    // Both outputs are cleared first, so the early return leaves them defined. Later, a missing
    // occupation sets only its own side to 0.
    fromSegment = 0;
    toSegment = 0;
    const std::int32_t pairID = VectorPairID(vectorID);
    if (pairID == 0) return;
    const auto ends = FromRow<tPointObsPairRS>(pairID, std::pair<std::int32_t, std::int32_t>(0, 0),
                                               [](const tPointObsPairTbl& row) {
                                                   return std::make_pair(row.PtObsID1, row.PtObsID2);
                                               });
    const auto segmentOf = [](std::int32_t occupation) {
        return FromRow<tPointObsRS>(occupation, 0L, [](const tPointObsTbl& row) { return long(row.SegmentID); });
    };
    fromSegment = segmentOf(ends.first);
    toSegment = segmentOf(ends.second);
}

double VectorRunTime(std::int32_t vectorID)
{
    const std::int32_t runID =
        FromRow<tVectorRS>(vectorID, std::int32_t{0}, [](const tVectorTbl& row) { return row.ProcessingRunID; });
    // A vector that is not found and one without a processing run both arrive here as 0.
    if (runID == 0) return 0.0;
    return FromRow<tProcessingRunRS>(runID, 0.0, [](const tProcessingRunTbl& row) { return row.TimeOfRun; });
}

bool OccupationColumn6Clear(std::int32_t pointObservationID)
{
    // A missing occupation gives false, the same answer as a Type other than 0.
    return FromRow<tPointObsRS>(pointObservationID, false, [](const tPointObsTbl& row) { return row.Type == 0; });
}

bool OccupationIsKinematicWithPoint(std::int32_t pointObservationID)
{
    // The segment of an occupation with a point; none (0) otherwise.
    const std::int32_t segmentID = FromRow<tPointObsRS>(pointObservationID, std::int32_t{-1}, [](const tPointObsTbl& row) {
        return row.PointID != 0 ? row.SegmentID : std::int32_t{-1};
    });
    // The value -1 covers both a missing occupation and one without a point. Segment 0 passes the
    // first test but has type 0 in SegmentTypeOf, so the answer is still false.
    return segmentID != -1 && SegmentTypeOf(segmentID) == 4;
}

// Takes the first segment of the raw file whose edit span contains the time, both ends included,
// then looks at no more than two of its occupations. Two are enough to know that the point is not
// unique.
tString PointAtTime(std::int32_t cdbID, double time)
{
    tSegmentRS segments;
    const _variant_t values[3] = {_variant_t(long(cdbID)), _variant_t(time), _variant_t(time)};
    segments.OpenWithValues("SELECT * FROM [Segment] WHERE [Segment].[CDBID]=? AND [Segment].[EditStartTime]<=? AND "
                            "[Segment].[EditStopTime]>=?",
                            3, values);
    segments.MoveFirst();
    // Whether a row was found is kept apart from the id, because the record set is closed before
    // the answer is used.
    const bool found = !segments.IsEOF();
    const std::int32_t segmentID = found ? segments.RowData().SegmentID : 0;
    segments.Close();
    if (!found) return tString();

    tPointObsRS occupations;
    OpenSegmentOccupations(occupations, segmentID);
    const std::int32_t first = FirstOccupationID(occupations);
    const std::int32_t second = first ? NextOccupationID(occupations) : 0;
    CloseOccupations(occupations);
    if (second != 0) return tString(LoadStr(kMoreThanOneOccupation));
    if (first == 0) return tString();

    const std::int32_t pointID = FromRow<tPointObsRS>(first, std::int32_t{0}, [](const tPointObsTbl& row) { return row.PointID; });
    // An occupation without a point has PointID 0, for which FromRow gives the empty text.
    return FromRow<tZorPointRS>(pointID, tString(), [](const tZorPointTbl& row) { return tString(row.Name); });
}

long FirstOccupationOfSegment(long segmentID)
{
    tPointObsRS occupations;
    const _variant_t value(segmentID);
    occupations.OpenWithValues("SELECT * FROM [Point Obs] WHERE ([Point Obs].[Segment ID]=?)", 1, &value);
    occupations.MoveFirst();
    const long id = occupations.IsEOF() ? 0 : occupations.RowData().PointObservationID;
    occupations.Close();
    return id;
}
