#pragma once
// The project-database questions of processing: each function opens its own record set, reads and
// closes it, and answers 0, false, an empty text or an empty span when nothing is found. Also the
// two display options of processing kept in the project configuration.
#include "baseline/readers/tTimeSpan.h"
#include "engine/base/tString.h"

#include <cstdint>

class tPointObsRS;
class tPointObsPairRS;
class tZorPointRS;

// The first occupation ([Point Obs] row) of a segment; 0 when it has none.
long FirstOccupationOfSegment(long segmentID);

// The display options of processing (section "FerrixCtrl" of the project configuration).
struct tProcessingDisplayOptions {
    int displayDialogOnStartup = 1;  // "DisplayDlgOnStartup"
    int alertOnCompletion = 0;       // "AlertOnCompletion"
};
// Both options, with the defaults where a key is absent; a stored text counts as true when the
// decimal number at its start is not 0.
tProcessingDisplayOptions ReadDisplayOptions();
// Writes both as integers; answers 1.
int WriteDisplayOptions(const tProcessingDisplayOptions& options);

// A row of the stored query "App_FerrixStaticBaseline": five doubles and six ints, the fifth and
// sixth the occupation kinds of the pair's first and second occupation.
struct tStaticBaselineRow {
    double values[5] = {};
    std::int32_t ints[6] = {};
    // True when either occupation is kinematic (kind 3 or 4); end is 0 when the second one is,
    // else 1 when the first one is, and 0 when neither.
    bool KinematicEnd(std::uint8_t& end) const;
};

// The occupations of a segment: opens the record set on them; the caller reads it and ends with
// CloseOccupations.
void OpenSegmentOccupations(tPointObsRS& occupations, std::int32_t segmentID);
void CloseOccupations(tPointObsRS& occupations);
// Moves to the first or next row: its PointObservationID, or 0 when there is none.
std::int32_t FirstOccupationID(tPointObsRS& occupations);
std::int32_t NextOccupationID(tPointObsRS& occupations);

std::int32_t SegmentCDBID(std::int32_t segmentID);
std::int32_t SegmentTypeOf(std::int32_t segmentID);
// From the segment's edit start to its edit stop; the null span when the segment is not found.
tTimeSpan SegmentEditSpan(std::int32_t segmentID);
// The [SourceReference] id of the raw file's observation file.
std::int32_t CDBObservationFileReference(std::int32_t cdbID);
// The raw file whose observation file is that file: a Url equal to the name or ending in a folder
// separator and the name (compared without regard to case). The first such row.
std::int32_t CDBOfFile(const tString& fileName);
std::int32_t PointIDByName(const tString& name);
// The occupations of the point on which the record set stands.
long PointOccupationCount(tZorPointRS& points);
// The vectors of the pair on which the record set stands.
long VectorCountOfPair(tPointObsPairRS& pairs);
std::int32_t VectorPairID(std::int32_t vectorID);
// The segments of the vector's first and second occupation; 0 where not found.
void VectorEndSegments(std::int32_t vectorID, long& fromSegment, long& toSegment);
// TimeOfRun of the vector's processing run; 0.0 when not found.
double VectorRunTime(std::int32_t vectorID);
// True when the occupation exists and its sixth column (Type) is 0.
bool OccupationColumn6Clear(std::int32_t pointObservationID);
// True when the occupation exists, has a point and its segment is of type 4.
bool OccupationIsKinematicWithPoint(std::int32_t pointObservationID);
// The name of the point occupied in the raw file at the time (GPS seconds): text 59243 ("Several
// points") when the segment there has more than one occupation, empty when none.
tString PointAtTime(std::int32_t cdbID, double time);
