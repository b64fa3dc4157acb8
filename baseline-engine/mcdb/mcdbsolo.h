#pragma once
// A stored solution loaded in one block for the host and the reports: its summary, and per vector
// both stations with their names, antenna set-ups and ground-mark positions (modules "mcdbsolo",
// "mcsolo" and "mccdb").
//
// Callers that want the figures of a solution's detail read them from the block's summary and its
// vector entries.
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbtypes.h"

#include <cstdint>

struct LoadedVector {
    std::int32_t firstFileId;
    char firstName[24];         // NUL-terminated, at most 20 characters
    AntennaBlock firstAntenna;
    double firstXyz[3];         // ground mark
    double firstLlh[3];         // WGS-84 latitude, longitude (radians), height (metres)
    std::int32_t secondFileId;
    char secondName[24];
    AntennaBlock secondAntenna;
    double deltaXyz[3];         // second minus first
    double deltaLlh[3];
    double length;
    double covariance[9];       // of the stored vector record
};

struct LoadedSolution {
    SolutionSummary summary;
    LoadedVector* vectors;               // summary.vectorCount entries
    SolutionMatrixValues* matrixValues;  // summary.matrixValuesCount entries
    SolutionParameter* parameters;       // summary.parameterCount entries
    std::uint8_t spare[4];
};

// The solution with that id, or null (traced; an id of 0 is refused).
LoadedSolution* mcdbsolo_load(std::int32_t solutionId);
void mcdbsolo_free(LoadedSolution* solution);

// The ground-mark position of one observation file of the solution (a node of an open solution
// set): the segment's station name (21 bytes), its antenna set-up, X, Y, Z and latitude,
// longitude, height. Any output may be null. 0, or -1 when the solution has no entry of the file
// or the antenna set-up cannot be had.
int mccdb_file_position(McdbNode* solution, std::int32_t fileId, char* name, AntennaBlock* antenna, double* xyz,
                        double* llh);
