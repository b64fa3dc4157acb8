#pragma once
// tDTMFileExporter: spot heights on a regular grid written as a "DTM 1.0" terrain model file. The
// grid is read off the points: their distinct northings give the rows and their distinct eastings
// the columns, which must be evenly spaced (a missing row or column is allowed); each point's
// elevation goes into its cell, the first point of a cell winning. The file is written to a
// temporary file beside its name and renamed into place when complete.
#include "engine/base/tString.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class tProgressBar;

// The text file of the terrain model: every line ends in CR LF.
class tDTMTextFile {
public:
    ~tDTMTextFile();
    int Open(const tString& path);
    // Closes the stream; 1 when every write and the close succeeded and the file stands under its
    // name, 0 (and no file) otherwise.
    int Close();
    void Discard();
    void WriteLine(const char* text);
    void WriteLong(long value);
    // An empty line for the null real, else the value with the decimals.
    void WriteReal(double value, int decimals);

private:
    std::FILE* stream_ = nullptr;
    std::string target_;
    std::string temporary_;
    bool failed_ = false;
};

class tDTMFileExporter {
public:
    tDTMFileExporter(tString path, int selectedOnly, tString name);
    ~tDTMFileExporter();
    tDTMFileExporter(const tDTMFileExporter&) = delete;
    tDTMFileExporter& operator=(const tDTMFileExporter&) = delete;

    // The grid analysis; nonzero when the points form a usable grid and the user did not stop.
    int Prepare();
    // Places the points and writes the file; 0 at once when not prepared.
    int Write();
    void SetName(tString name) { name_ = std::move(name); }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    double ColumnSpacing() const { return columnSpacing_; }
    double RowSpacing() const { return rowSpacing_; }

    // For tests: sees each progress window after every step (a test presses Cancel from here).
    static std::function<void(tProgressBar&)>& ProgressWatch();

private:
    // Calls the visitor with the northing, easting and elevation of each point to use; stops when
    // the visitor answers false. The step is called once per point or selection entry.
    bool ForEachPoint(const std::function<bool(double, double, double)>& visit, const std::function<void()>& step);
    long Total() const;
    bool CheckAxis(const std::set<double>& values, int& count, double& spacing, double& origin);
    void Advance(long by);
    bool Cancelled() const;

    tString path_;
    int selectedOnly_ = 0;
    tString name_;
    int prepared_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    double firstNorthing_ = 1e308;
    double firstEasting_ = 1e308;
    double columnSpacing_ = 1e308;
    double rowSpacing_ = 1e308;
    std::set<double> northings_;
    std::set<double> eastings_;
    std::vector<double> cells_;
    std::vector<char> filled_;
    std::unique_ptr<tProgressBar> progress_;
    long count_ = 0;
    tDTMTextFile file_;
};
