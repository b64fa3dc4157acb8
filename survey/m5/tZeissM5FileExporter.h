#pragma once
// The M5 job file writer: one point line per point of the project (or of the current selection,
// in its order), the point's name, code and description placed in the information field by the
// options, its northing, easting and elevation in the three value blocks in the options'
// coordinate order. The file is written beside its name and renamed into place once complete, so
// that a cancelled or failed export leaves no file and an older one stays.
#include "engine/base/tString.h"
#include "survey/m5/tZeissM5FileOptions.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

struct tExportOptions;
struct tZorPointTbl;
template <class T>
class tTypedConverterBase;
class tProgressBar;

class tZeissM5FileExporter {
public:
    tZeissM5FileExporter();
    virtual ~tZeissM5FileExporter();
    tZeissM5FileExporter(const tZeissM5FileExporter&) = delete;
    tZeissM5FileExporter& operator=(const tZeissM5FileExporter&) = delete;

    // 1 when the file was written; 0 when it was not (cancelled, or refused with a message).
    virtual int Export(tString fileName, tExportOptions* request);
    virtual tZeissM5FileOptions* Options() { return &options_; }
    // Writes the line of one point row, or counts it as skipped; false when the file refused it.
    virtual bool WritePoint(std::FILE* file, const tZorPointTbl& row);

    // The information field of a point (false: refused by the alpha points rule).
    bool PointInformation(const std::string& name, const std::string& code, const std::string& description,
                          std::string& field) const;
    // Units, decimals and block layout from the display settings and the options.
    void Prepare();

    int Skipped() const { return skipped_; }
    int Examined() const { return examined_; }

    // Called with the export's progress bar after each record (tests press Cancel through it).
    static std::function<void(tProgressBar&)>& ProgressWatch();

    // The most lines an export writes: a longer address would shift the columns of its line.
    static constexpr int kMaxPoints = 99999;

private:
    std::string Format(int which, double value) const;

    std::unique_ptr<tTypedConverterBase<double>> converters_[3];  // north, east, height
    int address_ = 0;
    int blockType_[2] = {2, 1};
    std::string unit_ = "m";
    int eastFirst_ = 0;
    int decimals_ = 3;
    int units_ = 0;
    tZeissM5FileOptions options_;
    int skipped_ = 0;
    int examined_ = 0;
};
