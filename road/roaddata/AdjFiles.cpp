/*
 * Keeps one pair of fixed-size record files in a single shared block, which OpenAdjFiles fills and
 * CloseAdjFiles empties, committing what was written. The first byte of a record gives its type: 0
 * header, 1 station, 2 quantity, 3 boundary point; the values follow from byte 1. A pair is open
 * in one direction: the read routines refuse one being written, and the write routines refuse one
 * being read.
 */
#include "road/roaddata/AdjFiles.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RunTime.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// For kind 4 the acf pointer stays null, so code that uses it has to test it first.
struct TAdjPair {
    std::unique_ptr<TRecordFile> acf, adj;
    int kind = 0;
    bool writing = false;
    // The boundary being written: its start and the point written last.
    TSectionPoint start, previous;
    // Says whether previous holds a point yet; it must be false when a new boundary begins, or its
    // first point could be dropped as a repeat of the last area's.
    bool havePrevious = false;
};

// A null pointer here is what "no pair open" means to the other routines.
std::unique_ptr<TAdjPair>& AfPair()
{
    static std::unique_ptr<TAdjPair> pair;
    return pair;
}

// Kinds 2 and 4 both give 'Q', so they name the same ADJ file.
char AfLetter(int kind)
{
    switch (kind) {
    case 1: return 'D';
    case 3: return 'V';
    case 5: return 'C';
    default: return 'Q';
    }
}

// A null file gives false, which is how a quantity for the ACF fails under kind 4.
template <int N> bool AfWrite(TRecordFile* f, const std::uint8_t (&record)[N]) { return f && f->IsOpen() && f->Write(record); }

template <int N> void AfHeader(std::uint8_t (&r)[N], double start, double end)
{
    std::memset(r, 0, N);
    const std::int16_t version = AdjFileVersion;
    // The fields are packed without padding, so they are copied bytewise instead of through a
    // struct: version at 1, start at 3, end at 11.
    std::memcpy(r + 1, &version, 2);
    std::memcpy(r + 3, &start, 8);
    std::memcpy(r + 11, &end, 8);
}

// The header of a file being read: its stations, or the version refused.
bool AfReadHeader(TRecordFile& f, int size, double& start, double& end)
{
    // Sized for the longer ACF record, the buffer has room for an ADJ header as well.
    std::uint8_t r[AcfRecordSize] = {};
    if (!f.Read(r)) return false;
    (void)size;
    std::int16_t version;
    std::memcpy(&version, r + 1, 2);
    // Refusing comes before the stations are copied, so start and end keep their values.
    if (r[0] != 0 || version != AdjFileVersion) {
        std::string a = LoadLangString(11839);
        if (!a.empty()) a[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
        ShowRoadError(a + " " + LoadLangString(6502) + ": " + LoadLangString(11840));
        return false;
    }
    std::memcpy(&start, r + 3, 8);
    std::memcpy(&end, r + 11, 8);
    return true;
}

}  // namespace

std::string AdjFileName(const std::string& prefix, int kind, int road)
{
    return RoadProjectFolder() + prefix + AfLetter(kind) + FourDigitNumber(road);
}

// With create, start and end go into the headers; otherwise they are replaced by the stations
// read.
bool OpenAdjFiles(int road, bool create, double& start, int kind, double& end)
{
    // A pair still open is finished first, and committed if it was being written.
    CloseAdjFiles();
    auto pair = std::make_unique<TAdjPair>();
    pair->kind = kind;
    pair->writing = create;
    const bool withAcf = kind != 4;
    if (withAcf) pair->acf = std::make_unique<TRecordFile>(AcfRecordSize);
    pair->adj = std::make_unique<TRecordFile>(AdjRecordSize);
    bool ok = true;
    if (create) {
        std::uint8_t a[AcfRecordSize], j[AdjRecordSize];
        AfHeader(a, start, end);
        AfHeader(j, start, end);
        if (withAcf) ok = pair->acf->Rewrite(AdjFileName("ACF", kind, road)) && pair->acf->Write(a);
        ok = ok && pair->adj->Rewrite(AdjFileName("ADJ", kind, road)) && pair->adj->Write(j);
    } else {
        double s = start, e = end;
        if (withAcf) ok = pair->acf->Reset(FindFileIgnoringCase(AdjFileName("ACF", kind, road))) &&
                          AfReadHeader(*pair->acf, AcfRecordSize, s, e);
        if (ok) {
            start = s;
            end = e;
        }
        // The ADJ header is read last, so its stations are the ones returned; if it fails, those
        // of the ACF remain.
        ok = ok && pair->adj->Reset(FindFileIgnoringCase(AdjFileName("ADJ", kind, road))) &&
             AfReadHeader(*pair->adj, AdjRecordSize, s, e);
        if (ok) {
            start = s;
            end = e;
        }
    }
    // The block stays until CloseAdjFiles, also after a failure.
    AfPair() = std::move(pair);
    return ok;
}

bool CloseAdjFiles(std::string* notWritten)
{
    std::unique_ptr<TAdjPair>& pair = AfPair();
    if (!pair) return true;
    bool ok = true;
    const auto failed = [&](const TRecordFile* f) {
        if (ok && notWritten) *notWritten = f->Path();
        ok = false;
    };
    // The pair belongs together: when a write to one of them failed, both keep their old files.
    if (pair->writing)
        for (TRecordFile* f : {pair->acf.get(), pair->adj.get()})
            if (f && (!f->IsOpen() || f->WriteFailed())) failed(f);
    for (TRecordFile* f : {pair->acf.get(), pair->adj.get()}) {
        if (!f || !f->IsOpen()) continue;
        // A failed commit of the ACF clears ok, so the ADJ is then closed uncommitted too.
        if (!pair->writing || !ok) f->Close();
        else if (!f->Commit()) failed(f);
    }
    pair.reset();
    return ok;
}

bool AdjFilesOpen() { return AfPair() != nullptr; }

bool ReadAcfRecord(std::uint8_t buffer[AcfRecordSize])
{
    return AfPair() && AfPair()->acf && AfPair()->acf->IsOpen() && !AfPair()->writing && AfPair()->acf->Read(buffer);
}
bool ReadAdjRecord(std::uint8_t buffer[AdjRecordSize])
{
    return AfPair() && AfPair()->adj && AfPair()->adj->IsOpen() && !AfPair()->writing && AfPair()->adj->Read(buffer);
}
// A missing file counts as at its end, so a read loop on it stops at once.
bool AcfEof() { return !AfPair() || !AfPair()->acf || !AfPair()->acf->IsOpen() || AfPair()->acf->AtEnd(); }
bool AdjEof() { return !AfPair() || !AfPair()->adj || !AfPair()->adj->IsOpen() || AfPair()->adj->AtEnd(); }
bool SeekAdj(long record)
{
    return AfPair() && AfPair()->adj && AfPair()->adj->IsOpen() && !AfPair()->writing && AfPair()->adj->SeekRecord(record);
}

bool WriteAdjStation(double station)
{
    if (!AfPair() || !AfPair()->writing) return false;
    std::uint8_t a[AcfRecordSize] = {}, j[AdjRecordSize] = {};
    a[0] = j[0] = 1;
    std::memcpy(a + 1, &station, 8);
    std::memcpy(j + 1, &station, 8);
    bool ok = true;
    if (AfPair()->kind != 4) ok = AfWrite(AfPair()->acf.get(), a);
    // The write stands before ok, so the ADJ gets its station even when the ACF write failed.
    return AfWrite(AfPair()->adj.get(), j) && ok;
}

bool WriteAcfQuantity(const std::uint8_t block[AcfBlockSize])
{
    if (!AfPair() || !AfPair()->writing) return false;
    double area;
    std::memcpy(&area, block + 51, 8);
    // Written as a negation so that a NaN area is refused too. False thus covers a skipped area as
    // well as a failed write.
    if (!(area > 0.000001)) return false;
    std::uint8_t r[AcfRecordSize] = {};
    r[0] = 2;
    std::memcpy(r + 1, block, AcfBlockSize);
    return AfWrite(AfPair()->acf.get(), r);
}

bool WriteAdjQuantity(const std::uint8_t block[AdjBlockSize])
{
    if (!AfPair() || !AfPair()->writing) return false;
    std::uint8_t r[AdjRecordSize] = {};
    r[0] = 2;
    std::memcpy(r + 1, block, AdjBlockSize);
    return AfWrite(AfPair()->adj.get(), r);
}

// A boundary can be given in several runs. Points A B C without closing, then C D A with closing,
// write A B C D: the second C repeats the previous point and the last A equals the start.
bool WriteAreaBoundary(int first, int last, const TCountedPointList& points, bool closing)
{
    if (!AfPair() || !AfPair()->writing || !AfPair()->acf) return false;
    const int step = first <= last ? 1 : -1;
    bool ok = true;
    TAdjPair& pair = *AfPair();
    if (!closing) pair.havePrevious = false;
    for (int i = first;; i += step) {
        TSectionPoint p;
        if (!CountedListGet(points, i, p)) break;
        const bool isFinal = i == last;
        if (!closing && i == first) AfPair()->start = p;
        const bool repeat = pair.havePrevious && PointsEqual(pair.previous, p);
        const bool closesOnStart = closing && isFinal && PointsEqual(p, AfPair()->start);
        if (!repeat && !closesOnStart) {
            std::uint8_t r[AcfRecordSize] = {};
            r[0] = 3;
            std::memcpy(r + 1, &p.offset, 8);
            std::memcpy(r + 9, &p.level, 8);
            ok = AfWrite(AfPair()->acf.get(), r) && ok;
            // Kept in the pair, not locally, so that the next run can drop the point where the two
            // join.
            pair.previous = p;
            pair.havePrevious = true;
        }
        if (isFinal) break;
    }
    return ok;
}
