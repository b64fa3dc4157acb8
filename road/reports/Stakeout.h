#pragma once
// The stakeout command's run: cross-section by cross-section between two stations, the points of
// the road design that are set out in the field (the design surface outline, or the design points
// of the chosen codes), written at once to a data collector file through the stakeout point writer
// and as an HTML stakeout report; and the save-as answer of the device connection for stakeout
// files.
#include <set>
#include <string>
#include <vector>

inline constexpr unsigned StakeoutReportTitleText = 23161;
inline constexpr unsigned StakeoutSurfaceTitleText = 23162;
inline constexpr unsigned StakeoutCodesTitleText = 23163;
inline constexpr unsigned StakeoutStationText = 20424;
inline constexpr unsigned StakeoutNorthText = 3477;
inline constexpr unsigned StakeoutEastText = 3476;
inline constexpr unsigned StakeoutUnknownFileTypeText = 24271;
// A run that stopped before the end station: where, and how many points were written.
inline constexpr unsigned StakeoutStoppedText = 58950;
inline constexpr unsigned StakeoutNoFileText = 58951;

// The process-wide state of the command.
struct TStakeoutState {
    // The codes offered in the form: sorted, without duplicates.
    std::vector<std::string> codes;
    // The codes checked in the form's list.
    std::set<std::string> checkedCodes;
    bool designSurfaceMode = false;
    std::string nextPointName = "1000";
    double lastStation = 0;
    bool haveLastStation = false;
    // Set by the form's Cancel while a run is busy and cleared by the form; a run tests it between
    // cross-sections.
    bool cancel = false;
    bool busy = false;
    // The stations of the run: the form's start and end station.
    double startStation = 0;
    double endStation = 0;
    // What the last run did: points handed to the writer and accepted, the station where it
    // stopped early (when stopped), whether it reached the end station.
    int pointsWritten = 0;
    double stoppedAt = 0;
    bool completed = false;
};
TStakeoutState& StakeoutState();
void ResetStakeoutState();
// Adds a code to the offered list (sorted, a duplicate ignored, blank ignored).
void AddStakeoutCode(const std::string& code);

// The run. Output format 0: data collector records, 1: numbered-line area file; the writer version
// code selects the record forms. Report only: the collector output goes nowhere and the report to
// the road's report folder as "<job name> - Stakeout.htm", which is then shown; otherwise the
// collector file is fileName (appended to or rewritten) and no report is kept. Start name: the
// first point name ("1000" when empty). True only when every station up to the end station was
// staked; a run stopped by a missing natural cross-section or a refused point tells the user the
// station and the number of points written, keeps what was written and answers false, as does a
// cancelled run.
bool RunStakeout(int outputFormat, int versionCode, bool reportOnly, const std::string& jobName, bool append,
                 const std::string& fileName, const std::string& startName);
// The report file of a report-only run of that road.
std::string StakeoutReportFileName(const std::string& jobName);

// The device connection's save-as request for stakeout files: the file of the type code and text
// written into the temporary folder for the job name with the remembered start name, its names
// added to the list. Answers 0 with the list, or E_ABORT when cancelled or nothing was written
// (an unknown file type shows text 24271).
long StakeoutSaveAsForDevice(const std::string& tempDir, const std::string& jobName, const std::string& fileTypeText,
                             long deviceVersion, long fileTypeCode, const std::string& startName,
                             std::vector<std::string>& written);
