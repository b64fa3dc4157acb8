#pragma once
// The import of the baseline engine's result files: static ".SSF" files and kinematic ".SSK"
// files. The file is read record by record through the engine's framing and record codec; the
// records of one solution are gathered into a block, and each complete block is written into the
// project (stations, set-ups, occupations, solutions, GPS vectors with their quality; for a
// kinematic block its base, every position and every event). A file is one transaction: a file
// that cannot be read to its end leaves the project as it was.
#include "baseline-engine/crssf/ssfrec.h"
#include "framework/plan/tFileFilter.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tImportWriter.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/MatrixRoutines.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class tProgressBar;

class tSSXFileImportFilter : public tFileImportFilter {
public:
    tSSXFileImportFilter();
    ~tSSXFileImportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    tString GetFileType() override;
    tString ShortFileTypeName() override { return "SSF - SSK"; }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(6); }
    int FilterCategory() override { return 0; }
    int ImportFlagA() override { return 1; }
    // 0 when the whole file was read and every block written; 2 on any failure or a cancel, with
    // one error line and nothing of the file left in the project.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;

    // A station's text items (records 239) or an event's (records 221) joined into one
    // description: trailing blanks of the text so far removed after each item, ", " between.
    static std::string JoinTexts(const std::vector<std::string>& items);
    // The name of a kinematic event's point: "E<number><<value>>" for a value of 1 or more, else
    // "E<number>".
    static std::string EventName(int number, int value);

protected:
    // Nonzero once the user asked to stop (the progress bar's Cancel).
    virtual int CancelRequested();

private:
    struct Station {
        SsfStation record{};
        std::string name;
        SsfStationXyz position{};
        SsfAntenna antenna{};
        std::vector<std::string> texts;
    };
    struct VectorEntry {
        SsfVector stations{};
        SsfVectorComponents components{};
        std::vector<double> covariance;
        SsfRatio ratio{};
        bool hasRatio = false;
    };
    struct EventEntry {
        SsfEventEpoch record{};
        std::vector<std::string> texts;
    };
    // What the writers keep of the rows of a station.
    struct StationRows {
        long pointID = 0;
        long pointObsID = 0;
        long setupID = 0;
        double setupStart = 0.0;
        double setupEnd = 0.0;
    };
    // The values of the block's solution row and the scale of its covariances.
    struct SolutionValues {
        tSolutionTbl row{};
        double scale = 1.0;
    };

    // One record of the file; false takes the failure path (the reason in `failure_`).
    bool HandleRecord(std::int16_t type, const unsigned char* data, int length);
    bool CloseBlock();
    bool StaticBlockComplete() const;
    void ResetBlocks();
    void NewProgressBar();
    void KillProgressBar();

    // The writers (the rows go into the project's open transaction).
    void WriteStaticBlock();
    bool WriteKinematicBlock();
    // A project whose plane has no origin yet is offered the reference station of the file's
    // first baseline (or its kinematic base) as its origin before that station's point is
    // written; a Cancel stops the import.
    void OfferPlaneOrigin(const std::string& name, const double xyz[3]);
    SolutionValues Solution(const VectorEntry* vector) const;
    long FindOrCreateSolution(const tSolutionTbl& row, long pairID, bool search);
    long AntennaMethod(std::int32_t method, const double offsets[3], const std::string& name);
    long AntennaSetup(long methodID, std::int32_t method, double start, double end, std::int32_t type, double height);
    long Point(const std::string& name, const std::string& description, const tString& secondText, bool search,
               bool& existed);
    long PointObs(long pointID, double time, std::int32_t status, long setupID, std::int32_t type, bool search);
    void WgsCoordinate(long pointID, const double xyz[3], bool search);
    long Pair(long firstObsID, long secondObsID, unsigned char enabled, bool search, bool& existed);
    // Puts the pair set on the pair's row; false when it is not there.
    bool SeekPair(long pairID);
    // The vector with its quality from the base position; true when it was written (false: an
    // equal vector was there).
    void Vector(long pairID, long solutionID, double start, double end, std::int32_t source1, std::int32_t source2,
                const double base[3], const double components[3], const double covariance[6], double scale,
                double qualityReal, bool search);
    std::string AntennaName(std::int16_t type);
    void Select(int table, long id);

    tProgressBar* bar_ = nullptr;
    tSelectionSet* importSet_ = nullptr;
    tImportReporter* reporter_ = nullptr;
    tString path_;
    std::string failure_;
    bool writingBlock_ = false;  // a block writer is at work: a failure now leaves part of its block
    bool stopped_ = false;
    int blockOrdinal_ = 0;
    std::int32_t source_[2] = {0, 4};

    // The static block.
    bool staticActive_ = false;
    SsfSolution header_{};
    std::vector<Station> stations_;
    std::vector<VectorEntry> vectors_;
    int stationsWith114_ = 0, stationsWith115_ = 0, stationsWith237_ = 0;
    int vectorsWith117_ = 0, vectorsWith118_ = 0, vectorsWith121_ = 0, vectorsWith139_ = 0;
    // The solution-level records, once per block.
    bool has113_ = false, has234_ = false, has235_ = false;
    SsfSolutionStats stats_{};
    SsfSolutionSummary summary_{};
    SsfStageStats stage_{};

    // The kinematic block.
    bool kinematic_ = false;
    SsfPointSolution kinematicHeader_{};
    std::vector<SsfAntenna> antennas_;
    std::vector<std::string> kinematicTexts_;
    std::vector<SsfKinematicEpoch> positions_;
    std::uint32_t positionCapacity_ = 0;
    std::vector<EventEntry> events_;
    std::uint32_t eventCapacity_ = 0;

    // The import's record sets and writer, open for the whole file.
    std::unique_ptr<tImportWriter> writer_;
    std::unique_ptr<tAntennaMethodRS> methodRS_;
    std::unique_ptr<tAntennaSetupRS> setupRS_;
    std::unique_ptr<tPointObsRS> obsRS_;
    std::unique_ptr<tPointObsPairRS> pairRS_;
    long pairCurrent_ = 0;   // the pair row pairRS_ is on (0: not known)
    // The searches for occupations and pairs already there.
    std::unique_ptr<tAccessTable> obsTable_;
    std::unique_ptr<tAccessTable> pairTable_;
    int obsPointColumn_ = 0;
    int pairTargetColumn_ = 0;
    // The occupations of the points searched so far, in id order.
    struct ObsKey {
        double time;
        std::int32_t status;
        long id;
    };
    std::unordered_map<long, std::vector<ObsKey>> obsByPoint_;
    // The antenna method rows found by their values so far.
    struct MethodFound {
        std::int32_t method;
        double offsets[3];
        long id;
    };
    std::vector<MethodFound> methodsFound_;
    std::unique_ptr<tSolutionRS> solutionRS_;
    std::unique_ptr<tVectorQualityRS> qualityRS_;
    std::unique_ptr<tEventPropertiesRS> eventRS_;
    std::unique_ptr<tZorPointRS> pointRS_;
    tString antennaGroup_;
    Matrix covariance_{};
    Matrix neu_{};
    std::vector<StationRows> stationRows_;
};

// Fills the survey library's row of the result file import.
void InstallSSXImportSeams();
