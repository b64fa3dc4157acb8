#pragma once
// The BRV job writer: one point block per point of the project (or of the current selection, in
// its order) with its name, code, northing, easting and elevation, in the length unit and the
// national character set of the Kestrum file options, northing and easting in the orientation of
// the secondary coordinate system when one is enabled. The file is written beside its name and
// renamed into place once complete.
#include "engine/base/tString.h"
#include "engine/units/tConvert.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct tExportOptions;
struct tZorPointTbl;
template <class T>
class tTypedConverterBase;

class tBRVExporter {
public:
    tBRVExporter();
    virtual ~tBRVExporter();
    tBRVExporter(const tBRVExporter&) = delete;
    tBRVExporter& operator=(const tBRVExporter&) = delete;

    // 1 when the file was written; 0 when not (nothing is left at the name then).
    int Export(tString fileName, tExportOptions* options);
    // The block of one point; false when the file refused it or the point was left out (its name
    // or code would read back as further items).
    bool WritePoint(std::FILE* file, const tZorPointTbl& row, int region, int lengthUnit);

    // Points left out of the last export: names or codes holding "=", and selected points whose
    // row could not be read.
    const std::vector<std::string>& LeftOut() const { return leftOut_; }
    int Unreadable() const { return unreadable_; }

    // Asked before each write with the number of bytes written so far; answering true makes the
    // write fail (tests of a full disk).
    static std::function<bool(std::size_t written)>& WriteFault();

private:
    bool Put(std::FILE* file, const std::string& text);
    std::string Format(int which, double value) const;

    std::unique_ptr<tTypedConverterBase<double>> converters_[3];  // north, east, elevation
    tConvert::tUserPunctuation punctuation_;  // taken at the start of each export
    std::vector<std::string> leftOut_;
    int unreadable_ = 0;
    bool failed_ = false;
    std::size_t written_ = 0;
};
