#pragma once
// The residuals and the code kinematic quality of one solution in an engine result file: their
// summaries, read once when the object is made, and iterations over the records, each through a
// file handle of the engine's own (only between Open and Close; a copy of an open reader opens
// a handle of its own).
#include "baseline/readers/tTimeSpan.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>

struct FerrixResidual;
struct FerrixResidualCursor;
struct FerrixCkQualityDatum;
struct FerrixCkQualityCursor;

// The engine's solution type (1 to 4) and frequency (1 to 6) codes; anything else is 0.
tSolutionType SolutionTypeOfCode(int code);
tSolutionFrequency SolutionFrequencyOfCode(int code);

class tResidualSeries;

class tResidualStats {
public:
    // The summary of the numbered solution (record-kind switch as the engine counts solutions);
    // empty (position below 1, zeros, null span, no path) when it has no residuals.
    tResidualStats(const tString& resultFile, int solution, int kindSwitch);
    virtual ~tResidualStats() = default;

    int SVCount() const;
    // The satellite of the n-th set bit counting from 0; 0 when there are not that many.
    int NthSV(int n) const;
    // The residuals of one satellite; no file is opened.
    tResidualSeries SeriesForSV(int satellite) const;
    bool IsEmpty() const { return position < 1; }

    tSolutionType solutionType = sotUnknown;
    tSolutionFrequency frequency = sofUnknown;
    int observableA = 0;
    int observableB = 0;
    double minimumResidual = 0.0;
    double maximumResidual = 0.0;
    double epochInterval = 0.0;
    tTimeSpan span;
    std::uint32_t mask[8] = {};  // satellites with residual records, bit 0 for satellite 1
    tString resultFile;
    long position = 0;
};

class tResidualSeries {
public:
    tResidualSeries(const tString& resultFile, long position, int observableA, int observableB, int satellite,
                    const tGPSWeekTime& base, double interval);
    tResidualSeries(const tResidualSeries& other);
    tResidualSeries& operator=(const tResidualSeries&) = delete;
    virtual ~tResidualSeries();

    // Closes any open handle and opens the result file; false when it cannot be opened.
    bool Open();
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // The engine's cursor at the first residual record; null without an open file.
    FerrixResidualCursor* First();
    // The next residual of the satellite (observable A or B); false at the end, where the engine
    // has freed the cursor and set it to null.
    bool Next(FerrixResidualCursor*& cursor, FerrixResidual& record);

    int Satellite() const { return satellite_; }
    int ObservableA() const { return observableA_; }
    int ObservableB() const { return observableB_; }

private:
    tString resultFile_;
    long position_;
    int observableA_;
    int observableB_;
    int satellite_;
    tGPSWeekTime base_;
    double interval_;
    std::FILE* file_ = nullptr;
};

class tCKQualityReader {
public:
    // The quality summary of the numbered point solution; empty when suppress is non-zero or the
    // solution has no quality records.
    tCKQualityReader(const tString& resultFile, int solution, int suppress);
    tCKQualityReader(const tCKQualityReader& other);
    tCKQualityReader& operator=(const tCKQualityReader&) = delete;
    virtual ~tCKQualityReader();

    bool Open();
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    FerrixCkQualityCursor* First();
    bool Next(FerrixCkQualityCursor*& cursor, FerrixCkQualityDatum& record);
    bool IsEmpty() const { return position < 1; }

    tSolutionType solutionType = sotUnknown;
    tSolutionFrequency frequency = sofUnknown;
    double maximumRMS = 0.0;
    double maximumRDOP = 0.0;
    double epochInterval = 0.0;
    tTimeSpan span;
    bool mixedFrequency = false;
    tString resultFile;
    long position = 0;

private:
    std::FILE* file_ = nullptr;
};
