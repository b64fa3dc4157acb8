#pragma once
// The reader of receiver raw data files: a file read into a raw data group, with the sessions an
// earlier import stored in the project recognised, what is offered for import decided and the
// station names and notes made ready for the writer.
#include "engine/base/tString.h"

#include <memory>
#include <string>
#include <unordered_set>

class Cdgroupobj;
class Cdsurvobj;
struct a_rxc_t;
class tCDBRS;
struct tCDBTbl;
class tImportReporter;

// Raw data times (seconds since 1970 on the GPS scale) as the project's GPS seconds (since
// 1980-01-06): the whole part of t - 315964800 plus the fraction of t; the null real stays null.
double RawGPSSeconds(double rawTime);
// The key of a segment within one survey: "%.4lf:%.4lf" of its start and its duration, in GPS
// seconds.
std::string RawSegmentKey(double gpsStart, double gpsStop);
// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t maxBytes);
// Left as it is: values reach the database as bound parameters, so a quote is stored as typed.
inline void MakeStringSQLSafe(std::string&) {}

class tDATFileReader {
public:
    tDATFileReader();
    virtual ~tDATFileReader();
    tDATFileReader(const tDATFileReader&) = delete;
    tDATFileReader& operator=(const tDATFileReader&) = delete;

    // The group read from the file, or null; every unreadable file is reported. The caller owns
    // the group.
    Cdgroupobj* Read(const tString& path, tImportReporter* reporter);
    void MarkStoredOccupations(Cdgroupobj* group);
    // Whether a CDB row holds the survey; its CDBID then goes into the survey's CDB record.
    bool FindStoredSurvey(Cdsurvobj* survey);
    bool SameEquipment(long equipmentId, const a_rxc_t* receiver);
    // Whether the stored session's row is of this recording: the same file name, or a stored
    // occupation on one of the file's stations.
    bool SameRecording(const tCDBTbl& row, Cdsurvobj* survey);

private:
    std::unique_ptr<tCDBRS> cdbRows_;
    std::unordered_set<std::string> storedSegments_;
};
