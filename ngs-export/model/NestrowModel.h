#pragma once
// The export data model of the Blue Book export control: the baselines of one export with their
// occupations, points, equipment and vectors, grouped into sessions, as the record readers fill
// them and the pages and writers read them. Records are plain values; copying one copies all of it.
//
// Times are 32-bit UTC seconds since 1970; lengths and heights are metres.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nestrow {

using tUtcSeconds = std::int32_t;

// The type value of an antenna of catalogue type 0 (so that it stays distinct from "none").
inline constexpr std::int32_t kAntennaTypeZero = -9999999;

// The type value stored for an antenna catalogue type, and back.
inline std::int32_t AntennaTypeValue(std::int32_t antennaType) { return antennaType == 0 ? kAntennaTypeZero : -antennaType; }
inline std::int32_t AntennaTypeOfValue(std::int32_t value) { return value == kAntennaTypeZero ? 0 : -value; }

struct CPointData {
    std::string name;
    double latitude = 0.0;
    double longitude = 0.0;
    double ellipsoidHeight = 0.0;
    double elevation = 0.0;
    std::int32_t pointId = 0;
    bool hasCoordinates = false;   // the coordinates file gave the WGS 84 values above
    bool hasElevation = true;      // false when the project holds no elevation for the point
};

// The identifiers of GPS Equipment Info rows merged into one list entry.
class CEquipmentIdList {
public:
    // Adds the id unless held; answers the position of the id found, or the new count.
    int Add(std::int32_t id);
    bool Holds(std::int32_t id) const;
    void Empty() { ids_.clear(); }
    // The first id modulo 1000; 0 for an empty list.
    int Number() const { return ids_.empty() ? 0 : static_cast<int>(ids_.front() % 1000); }
    const std::vector<std::int32_t>& Ids() const { return ids_; }

private:
    std::vector<std::int32_t> ids_;
};

struct CEquipmentInfo {
    std::int32_t infoId = 0;
    std::int32_t type = 0;               // > 0 receiver type, < 0 negated antenna type, 0 none
    std::string text1;                   // receiver: maker; antenna: catalogue text of kind 2
    std::string modelName;
    std::string serialNumber;
    std::string text4;                   // antenna: catalogue text of kind 10
    std::string text5;                   // antenna: catalogue text of kind 8
    std::array<std::uint8_t, 136> receiverRecord{};   // receiver catalogue record of the type
    // The second receiver record: the four texts the "*70*" record writes, each as long as its
    // columns there and ended by a zero: 3, 18, 22 and 8 characters from bytes 0, 4, 23 and 46.
    std::array<std::uint8_t, 60> receiverRecord2{};
    // Tail: in the receiver and antenna lists the merged ids; in an occupation's receiver the CDB id.
    CEquipmentIdList idList;
    std::int32_t cdbId = 0;

    // Text 1, the model, and the serial number in brackets.
    std::string EquipmentKey() const { return text1 + " " + modelName + " [" + serialNumber + "]"; }
    // The n-th text (0..3) of the second receiver record.
    std::string ReceiverText2(int n) const;
    // Puts the n-th text (0..3) into the second receiver record, cut to its room.
    void SetReceiverText2(int n, const std::string& text);
};

struct CAntennaSetup {
    CEquipmentInfo equipment;
    double height = 0.0;
    std::int32_t setupId = 0;
};

struct CSegment {
    tUtcSeconds start = 0;
    tUtcSeconds stop = 0;
    std::int32_t segmentId = 0;
};

struct CPointObs {
    CPointData point;
    CEquipmentInfo receiver;
    CAntennaSetup antennaSetup;
    CSegment segment;
    std::int32_t pointObsId = 0;
};

struct CProcessingRun {
    tUtcSeconds timeOfRun = 0;
    std::int32_t processingRunId = 0;
};

struct CSolution {
    std::int32_t solutionType = 0;
    std::int32_t solutionFrequency = 0;
    std::int32_t solutionId = 0;
};

struct CVectorQuality {
    double covXX = 0.0, covXY = 0.0, covXZ = 0.0, covYY = 0.0, covYZ = 0.0, covZZ = 0.0;
    std::int32_t vectorId = 0;
};

struct CVector {
    tUtcSeconds start = 0;
    tUtcSeconds stop = 0;
    double dx = 0.0, dy = 0.0, dz = 0.0;
    std::int32_t processorType = 0;
    CProcessingRun processingRun;
    CSolution solution;
    CVectorQuality quality;
    std::int32_t vectorId = 0;
};

struct CPointObsPair {
    CPointObs from;
    CPointObs to;
    CVector vector;
    std::int32_t pairId = 0;
};

// One occupation of a session as the session information page lists it: the station's name (the
// page's text), which end of which baseline it is, and the occupation code the B file gave it.
struct CSessionOccupation {
    std::string stationName;
    int baseline = -1;          // index into the session's baselines
    bool toEnd = false;         // the baseline's to occupation, else its from occupation
    std::string occupationCode;
};

class CSession {
public:
    std::vector<CSessionOccupation> occupations;
    std::vector<CPointObsPair> baselines;

    // Whether a baseline's span overlaps the span of every baseline already in the session.
    bool OverlapsSession(const CPointObsPair& pair) const;
    tUtcSeconds EarliestStart() const;
    tUtcSeconds LatestStop() const;
    // The occupation a session occupation stands for.
    const CPointObs& Occupation(const CSessionOccupation& occ) const;
    CPointObs& Occupation(const CSessionOccupation& occ);
    // The occupation code stored for the first occupation of the station; empty when none.
    std::string GetOccupationText(const std::string& stationName) const;
    // One occupation per distinct station of the session's baselines, in baseline order (from end
    // first). The session information page's default list.
    void BuildOccupations();
};

struct CPointInfoRow {
    std::string name;
    double localLatitude = 0.0, localLongitude = 0.0;
    double wgsLatitude = 0.0, wgsLongitude = 0.0;
    double ellipsoidHeight = 0.0, wgsHeight = 0.0;
};

struct CPointInfoTable {
    std::vector<CPointInfoRow> rows;
    std::string fileName;

    // The WGS 84 latitude, longitude and height of the first row of that name whose local
    // position and height agree (1e-11 degrees, 0.0001 m); false when none does.
    bool FindPointInfo(const std::string& name, double latitude, double longitude, double height, double& wgsLatitude,
                       double& wgsLongitude, double& wgsHeight) const;
};

// The first entry of the list whose ids hold the id, by its number; 0 when none.
int ResolveEquipmentId(const std::vector<CEquipmentInfo>& list, std::int32_t id);

}  // namespace nestrow
