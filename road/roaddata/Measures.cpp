#include "road/roaddata/Measures.h"

#include "road/roaddata/DesignConfig.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadRecordFile.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct TMeasuresReader {
    std::unique_ptr<TRecordFile> file;
    bool havePending = false;
    TMeasureRecord pending{};
};

TMeasuresReader& MsReader()
{
    static TMeasuresReader r;
    return r;
}

bool MsRead(TMeasureRecord& r)
{
    TMeasuresReader& m = MsReader();
    if (m.havePending) {
        r = m.pending;
        m.havePending = false;
        return true;
    }
    return m.file && m.file->IsOpen() && !m.file->AtEnd() && m.file->Read(r.data());
}

// Every record of a measures file; false when it cannot be read whole.
bool MsReadAll(const std::string& path, std::vector<TMeasureRecord>& out)
{
    TRecordFile f(MeasureRecordSize);
    if (!f.Reset(FindFileIgnoringCase(path))) return false;
    out.clear();
    TMeasureRecord r;
    while (!f.AtEnd()) {
        if (!f.Read(r.data())) return false;
        out.push_back(r);
    }
    return true;
}

}  // namespace

double MeasureDouble(const TMeasureRecord& r, int offset)
{
    double v;
    std::memcpy(&v, r.data() + offset, 8);
    return v;
}
void SetMeasureDouble(TMeasureRecord& r, int offset, double v) { std::memcpy(r.data() + offset, &v, 8); }

TMeasureRecord MakeMeasuresHeader(double first, double last)
{
    TMeasureRecord h{};
    h[0] = 0;
    SetMeasureDouble(h, 1, MeasuresVersion);
    SetMeasureDouble(h, 9, first);
    SetMeasureDouble(h, 17, last);
    return h;
}

TMeasureRecord MakeMeasureStation(double station)
{
    TMeasureRecord r{};
    r[0] = 1;
    SetMeasureDouble(r, 1, station);
    SetMeasureDouble(r, 42, 1.0);
    return r;
}

std::string MeasuresFileName(int road) { return RoadFileName(road, "MEAS"); }

int OpenMeasuresFile(int road, TMeasureRecord& header)
{
    CloseMeasuresFile();
    TMeasuresReader& m = MsReader();
    m.file = std::make_unique<TRecordFile>(MeasureRecordSize);
    if (!m.file->Reset(FindFileIgnoringCase(MeasuresFileName(road))) || !m.file->Read(header.data())) {
        CloseMeasuresFile();
        return MeasuresCannotOpen;
    }
    if (header[0] != 0) {
        CloseMeasuresFile();
        return MeasuresNoHeader;
    }
    if (MeasureDouble(header, 1) != MeasuresVersion) {
        CloseMeasuresFile();
        return MeasuresWrongVersion;
    }
    return MeasuresReady;
}

void CloseMeasuresFile() { MsReader() = TMeasuresReader{}; }

int ReadNextMeasureStation(TMeasureRecord& station, std::vector<TMeasureRecord>& measures)
{
    measures.clear();
    TMeasureRecord r;
    do {
        if (!MsRead(r)) return MeasuresEnd;
    } while (r[0] != 1);
    station = r;
    while (MsRead(r)) {
        if (r[0] == 1) {
            MsReader().pending = r;
            MsReader().havePending = true;
            break;
        }
        if (r[0] == 2) measures.push_back(r);
    }
    return MeasuresReady;
}

int SeekMeasureStation(double station)
{
    TMeasureRecord r;
    while (MsRead(r)) {
        if (r[0] != 1) continue;
        if (MeasureDouble(r, 1) >= station - 0.001) {
            MsReader().pending = r;
            MsReader().havePending = true;
            return MeasuresReady;
        }
    }
    return MeasuresEnd;
}

bool WriteMeasuresFile(int road, double first, double last, const std::vector<TMeasureRecord>& records)
{
    TRecordFile f(MeasureRecordSize);
    if (!f.Rewrite(MeasuresFileName(road))) return false;
    const TMeasureRecord h = MakeMeasuresHeader(first, last);
    bool ok = f.Write(h.data());
    for (size_t i = 0; ok && i < records.size(); ++i) ok = f.Write(records[i].data());
    return ok && f.Commit();
}

bool PrepareMeasureRange(double end, double start)
{
    const int road = GetCurrentRoadIndex();
    const std::string path = FindFileIgnoringCase(MeasuresFileName(road));
    std::vector<TMeasureRecord> all;
    TRecordFile probe(MeasureRecordSize);
    if (!probe.Reset(path)) return false;
    probe.Close();
    // A run over the whole road (the road values' first and last stations) measures it all anew.
    if (OpenRValFile(road, true)) {
        TRValRecord first;
        const bool read = ReadRValRecord(first);
        CloseRValFile();
        if (read && std::fabs(first.DoubleAt(27) - start) <= 0.1 && std::fabs(first.DoubleAt(43) - end) <= 0.1) {
            EraseFile(path);
            return true;
        }
    }
    if (!MsReadAll(path, all) || all.empty() || all[0][0] != 0) {
        EraseFile(path);
        return true;
    }
    double fileFirst = MeasureDouble(all[0], 9), fileLast = MeasureDouble(all[0], 17);
    if (MeasureDouble(all[0], 1) != MeasuresVersion || (start <= fileFirst && end >= fileLast)) {
        EraseFile(path);
        return true;
    }
    if (start < fileFirst && end < fileLast) fileFirst = end;
    if (start > fileFirst && end > fileLast) fileLast = start;
    // The stations outside the range by 0.0001 or more, each with its measures.
    std::vector<TMeasureRecord> kept;
    bool keeping = false;
    for (size_t i = 1; i < all.size(); ++i) {
        const TMeasureRecord& r = all[i];
        if (r[0] == 1) {
            const double x = MeasureDouble(r, 1);
            keeping = x <= start - 0.0001 || x >= end + 0.0001;
        }
        if (keeping) kept.push_back(r);
    }
    if (!WriteMeasuresFile(road, fileFirst, fileLast, kept)) EraseFile(path);
    return true;
}

int ReadMaxMeasuresFactor()
{
    std::int16_t factor = 5;
    if (OpenDesignConfig()) {
        DesignConfigInt16("MaxMeasuresFactor", factor);
        CloseDesignConfig();
    }
    if (factor <= 0) factor = 1;
    if (factor > 20) factor = 20;
    return factor;
}

int LoadQuantityList(std::vector<std::pair<std::string, int>>& quantities)
{
    quantities.clear();
    TQuantityRecord r;
    for (int n = 1; ReadQuantity(n, r); ++n) quantities.emplace_back(LibraryRecordName(r.data()), n);
    return quantities.empty() ? MeasuresNoQuantities : MeasuresReady;
}
