#pragma once
// The export control's reading of the project database: its own connection, the project's length
// units, the selection of baselines (selection set 0, all pairs, or a saved selection), the
// baseline read with its record readers and session grouping, the equipment lists, and the
// coordinates file the host writes for the export.
//
// Failures are told to the user through the prompter, once, with the texts of the record readers
// ("Unable to read PointID = 12"), and the operation answers false.
#include "ngs-export/model/NestrowModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ado {
class Connection;
}

namespace nestrow {

// The catalogue texts the export needs of the antenna and receiver catalogues.
struct tNestrowCatalogues {
    // Antenna of a catalogue type: its name; false when the catalogue does not hold it.
    static bool AntennaName(int antennaType, std::string& name);
    // Text of an antenna name of a kind: 2 the short code, 8 the name, 10 the RINEX name (the
    // NGS antenna code).
    static std::string AntennaText(const std::string& name, int kind);
    // Vertical antenna height from the measured one for a catalogue method (unchanged on failure).
    static double CorrectHeight(double measured, int antennaType, int method);
    // Fills the receiver record (type, model text at byte 10, maker at 32) and the second record
    // (four 15-byte texts: code, maker, model, version); false for an unknown type.
    static bool ReceiverRecords(int type, CEquipmentInfo& info);
};

class CNestrowDatabase {
public:
    CNestrowDatabase();
    ~CNestrowDatabase();

    // The database and the folder the saved selection lies in.
    std::string databasePath;
    std::string projectFolder;

    // Export data.
    std::vector<CSession> sessions;
    std::vector<CEquipmentInfo> receivers;
    std::vector<CEquipmentInfo> antennas;
    std::vector<std::int32_t> selectedBaselines;
    CPointInfoTable pointInfo;

    int distanceUnit = 0, coordinateUnit = 0, heightUnit = 0;
    bool restore = false;          // the selection comes from "PointObsPairs.sav"
    bool selectionFlag = true;     // selection set 0 named the baselines
    bool nameNoticeShown = false;

    // Called after every baseline read with the steps the progress bar has taken (one per
    // baseline, two per baseline that could not be read) and the count; answers false when the
    // user cancelled. Empty: never cancelled.
    std::function<bool(size_t done, size_t count)> progress;

    void ResetData();
    bool OpenDatabase();
    bool CloseDatabase();
    bool IsOpen() const;
    const std::shared_ptr<ado::Connection>& Connection() const { return connection_; }

    bool ReadProject();
    int SelectBaselines();
    bool ReadEquipment();
    // The coordinates file; false after "Unable to read in Coordinates file".
    bool ReadPointInfo(const std::string& fileName);
    // Columns 227-258 of the coordinates file's first line, trimmed; empty when none.
    std::string GetGeoidModelName() const;

    // Saved selection ("PointObsPairs.sav" in the project folder).
    bool SaveSelection() const;
    int ReadSavedSelection();

    // Record readers, each by its key; false after its message.
    bool ReadPointObsPair(CPointObsPair& pair, std::int32_t id);
    bool ReadPointObs(CPointObs& obs, std::int32_t id);
    bool ReadStationPoint(CPointData& point, std::int32_t id);
    bool ReadReceiverCDB(CEquipmentInfo& receiver, std::int32_t id);
    bool ReadEquipmentRow(CEquipmentInfo& info, std::int32_t id);
    bool ReadProcessingRun(CProcessingRun& run, std::int32_t id);
    bool ReadAntennaSetup(CAntennaSetup& setup, std::int32_t id);
    bool ReadSegment(CSegment& segment, std::int32_t id);
    bool ReadVector(CVector& vector, std::int32_t id);
    bool ReadSolution(CSolution& solution, std::int32_t id);
    bool ReadVectorQuality(CVectorQuality& quality, std::int32_t id);

    // Distinct stations of all baselines, in baseline order.
    std::vector<CPointData> StationList() const;

    double DistToMetres(double v) const;
    double CoordToMetres(double v) const;
    double HeightToMetres(double v) const;

private:
    std::shared_ptr<ado::Connection> connection_;
};

// The unit code of a coordinates file unit suffix ("ift", "sft", ...); 0 for metres.
int CoordinateFileUnit(const std::string& field);

}  // namespace nestrow
