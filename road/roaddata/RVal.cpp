#include "road/roaddata/RVal.h"

#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RunTime.h"

#include "platform/win/CodePage.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

double TRValRecord::DoubleAt(int offset) const
{
    double v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

std::int16_t TRValRecord::Int16At(int offset) const
{
    std::int16_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

void TRValRecord::SetDoubleAt(int offset, double v) { std::memcpy(bytes + offset, &v, sizeof v); }
void TRValRecord::SetInt16At(int offset, std::int16_t v) { std::memcpy(bytes + offset, &v, sizeof v); }

namespace {

constexpr std::uint8_t RValFailed = 255;
constexpr int RValMostElements = 32766;

struct TRValFileState {
    std::unique_ptr<TRecordFile> file;
    bool writing = false;
};

TRValFileState& RValFile()
{
    static TRValFileState state;
    return state;
}

struct TRValStore {
    TPagedArrayHandle handle = 0;  // 0 not loaded, 255 failed
    int count = 0;
    int firstStation = -1, firstString = -1, firstEquation = -1;
    int station = -1, string = -1, equation = -1;
};

TRValStore& RStore()
{
    static TRValStore store;
    return store;
}

bool RValLoaded() { return RStore().handle != 0 && RStore().handle != RValFailed; }

TRValElement GetEl(int n)
{
    std::uint8_t raw[RValElementSize];
    PagedArrayGet(RStore().handle, n, raw);
    TRValElement e;
    std::memcpy(e.record.bytes, raw, 149);
    std::memcpy(&e.next, raw + 149, 2);
    std::memcpy(&e.child, raw + 151, 2);
    std::memcpy(&e.routeElement, raw + 153, 2);
    std::memcpy(&e.super, raw + 155, 2);
    return e;
}

void PutEl(int n, const TRValElement& e)
{
    std::uint8_t raw[RValElementSize];
    std::memcpy(raw, e.record.bytes, 149);
    std::memcpy(raw + 149, &e.next, 2);
    std::memcpy(raw + 151, &e.child, 2);
    std::memcpy(raw + 153, &e.routeElement, 2);
    std::memcpy(raw + 155, &e.super, 2);
    PagedArrayPut(RStore().handle, n, raw);
}

bool CopyEl(int n, TRValRecord& out)
{
    if (n <= 0) return false;
    out = GetEl(n).record;
    return true;
}

void Append(int& first, int& last, int n)
{
    if (first <= 0) {
        first = n;
    } else {
        TRValElement p = GetEl(last);
        p.next = static_cast<std::int16_t>(n);
        PutEl(last, p);
    }
    last = n;
}

// Reads the file into the store; false (with the error shown) when it fails.
bool LoadRValStore()
{
    TRValStore& s = RStore();
    const std::string path = RoadDataFileName(GetCurrentRoadIndex(), "RVAL");
    TRecordFile file(RValRecordSize);
    if (!file.Reset(FoundRoadFile(path))) {
        if (file.IoResult() != IoFileNotFound) RoadError(1, path);
        return false;
    }
    TNatXSHeader xs;
    if (!ReadNatXSHeader(xs)) return false;
    const auto& line = RoadDataSeams().ShowMessageText;
    if (line) line(LoadLangString(10022) + "...");
    struct ClearAtReturn {
        const std::function<void(const std::string&)>& line;
        ~ClearAtReturn()
        {
            if (line) line(std::string());
        }
    } clearLine{line};
    TRValRecord first;
    if (!file.Read(first.bytes)) {
        RoadError(1, LoadLangString(RValReadText));
        return false;
    }
    if (first.bytes[3] != 0) {
        RoadError(105, std::string());
        return false;
    }
    const int room = xs.sectionCount > 0 ? xs.sectionCount : 1;
    if (!PagedArrayCreate(s.handle, room, RValElementSize, "RDVAXSBA:1")) {
        s.handle = 0;
        RoadError(2, LoadLangString(RValTableText));
        return false;
    }
    int lastStation = -1, lastString = -1, lastEquation = -1;
    int routeElement = 0, pending = 0, latestSuper = 0;
    for (TRValRecord rec = first;;) {
        const int kind = rec.Kind();
        const bool kept = kind == 3 || kind == 6 || kind == 14 || kind == 18 || kind == 19 || kind == 20 ||
                          (kind == 10 && rec.Int16At(1) == 0);
        if (kept) {
            if ((kind == 19 || kind == 20) && lastStation <= 0) {
                // A string at a station before any station record.
                RoadError(3, LoadLangString(RValReadText));
                return false;
            }
            if (s.count + 1 > RValMostElements) {
                RoadError(2, LoadLangString(RValTableText));
                return false;
            }
            const int n = ++s.count;
            TRValElement e;
            e.record = rec;
            switch (kind) {
            case 3: Append(s.firstEquation, lastEquation, n); break;
            case 6: Append(s.firstString, lastString, n); break;
            case 10:
                if (routeElement == 0)
                    routeElement = n;
                else
                    pending = n;
                break;
            case 14: latestSuper = n; break;
            case 18:
                e.routeElement = static_cast<std::int16_t>(routeElement);
                e.super = static_cast<std::int16_t>(latestSuper);
                if (pending != 0) {
                    routeElement = pending;
                    pending = 0;
                    if (rec.DoubleAt(4) > GetEl(routeElement).record.DoubleAt(3) + 0.001)
                        e.routeElement = static_cast<std::int16_t>(routeElement);
                }
                Append(s.firstStation, lastStation, n);
                break;
            default: {
                // Under the last station, in offset order.
                TRValElement st = GetEl(lastStation);
                const double offset = rec.DoubleAt(3);
                if (st.child <= 0 || offset <= GetEl(st.child).record.DoubleAt(3) + 0.001) {
                    e.next = st.child > 0 ? st.child : 0;
                    st.child = static_cast<std::int16_t>(n);
                    PutEl(lastStation, st);
                } else {
                    int after = st.child;
                    for (int guard = s.count; guard > 0; --guard) {
                        const TRValElement a = GetEl(after);
                        if (a.next <= 0 || GetEl(a.next).record.DoubleAt(3) >= offset - 0.001) break;
                        after = a.next;
                    }
                    TRValElement a = GetEl(after);
                    e.next = a.next;
                    a.next = static_cast<std::int16_t>(n);
                    PutEl(after, a);
                }
                break;
            }
            }
            PutEl(n, e);
        }
        if (file.AtEnd()) break;
        if (!file.Read(rec.bytes)) {
            RoadError(1, LoadLangString(RValReadText));
            return false;
        }
    }
    s.station = s.string = s.equation = -1;
    return true;
}

} // namespace

bool OpenRValFile(int road, bool read)
{
    CloseRValFile();
    TRValFileState& f = RValFile();
    f.file = std::make_unique<TRecordFile>(RValRecordSize);
    f.writing = !read;
    const std::string path = FoundRoadFile(RoadDataFileName(road, "RVAL"));
    if (!read) {
        if (!f.file->Rewrite(path)) {
            RValFileError(0, f.file->IoResult());
            return false;
        }
        return true;
    }
    if (!f.file->Reset(path)) {
        RValFileError(0, f.file->IoResult());
        return false;
    }
    TRValRecord first;
    if (!f.file->Read(first.bytes)) {
        RValFileError(0, f.file->IoResult());
        return false;
    }
    const int version = first.Int16At(1);
    if (version != 13 && version != 12) {
        RValFileError(1, 0);
        return false;
    }
    return f.file->SeekRecord(0);
}

bool ReadRValRecord(TRValRecord& record)
{
    TRValFileState& f = RValFile();
    if (!f.file || f.writing || f.file->AtEnd()) return false;
    if (!f.file->Read(record.bytes)) {
        RValFileError(0, f.file->IoResult());
        return false;
    }
    return true;
}

bool WriteRValRecord(const TRValRecord& record)
{
    TRValFileState& f = RValFile();
    if (!f.file || !f.writing) return false;
    if (!f.file->Write(record.bytes)) {
        RValFileError(0, f.file->IoResult());
        return false;
    }
    return true;
}

bool SeekRValRecord(long n)
{
    TRValFileState& f = RValFile();
    if (!f.file) return false;
    if (!f.file->SeekRecord(n)) {
        RValFileError(0, f.file->IoResult());
        return false;
    }
    return true;
}

bool CloseRValFile()
{
    TRValFileState& f = RValFile();
    if (!f.file) return true;
    bool ok = true;
    if (f.writing) {
        ok = f.file->Commit();
        if (!ok) {
            const int code = f.file->IoResult();
            f.file.reset();
            RValFileError(0, code);
            return false;
        }
        // The store reloads the new file.
        ReleaseRValStore();
    }
    f.file.reset();
    return ok;
}

void DiscardRValFile() { RValFile().file.reset(); }

void RValFileError(int kind, int code)
{
    const std::string text = kind == 0 ? FormatLangMessage(LoadLangString(20576), {RuntimeErrorText(code)}, false)
                                       : LoadLangString(8598);
    RoadDataShowError(text);
    // The file is closed; one being written keeps the old file in place.
    RValFile().file.reset();
}

bool EnsureRValStoreLoaded()
{
    TRValStore& s = RStore();
    if (RValLoaded()) return true;
    if (s.handle == RValFailed) return false;
    if (!LoadRValStore()) {
        ReleaseRValStore();
        RStore().handle = RValFailed;
        return false;
    }
    return true;
}

void ReleaseRValStore()
{
    TRValStore& s = RStore();
    if (RValLoaded()) PagedArrayFree(s.handle);
    s = TRValStore{};
}

int RValStoreState() { return RStore().handle; }

bool FindRValStation(TRValRecord& out, double x)
{
    if (!EnsureRValStoreLoaded()) return false;
    TRValStore& s = RStore();
    if (s.firstStation <= 0) return false;
    int n = s.station > 0 ? s.station : s.firstStation;
    if (GetEl(n).record.DoubleAt(4) > x + 0.001) n = s.firstStation;
    for (int guard = s.count; guard > 0; --guard) {
        const TRValElement e = GetEl(n);
        if (!(e.record.DoubleAt(4) < x - 0.001) || e.next <= 0) break;
        n = e.next;
    }
    s.station = n;
    s.string = -1;
    out = GetEl(n).record;
    return std::fabs(out.DoubleAt(4) - x) <= 0.001;
}

bool FirstRValStation(TRValRecord& out)
{
    if (!EnsureRValStoreLoaded() || RStore().firstStation <= 0) return false;
    RStore().station = RStore().firstStation;
    RStore().string = -1;
    return CopyEl(RStore().station, out);
}

bool FirstRValString(TRValRecord& out)
{
    TRValStore& s = RStore();
    if (!RValLoaded() || s.station <= 0) return false;
    const int child = GetEl(s.station).child;
    s.string = child > 0 ? child : -1;
    return CopyEl(s.string, out);
}

bool NextRValString(TRValRecord& out)
{
    TRValStore& s = RStore();
    if (!RValLoaded() || s.station <= 0) return false;
    if (s.string <= 0) return FirstRValString(out);
    const int next = GetEl(s.string).next;
    if (next <= 0) return false;
    s.string = next;
    return CopyEl(next, out);
}

bool FirstRValEquation(TRValRecord& out)
{
    if (!EnsureRValStoreLoaded()) return false;
    RStore().equation = RStore().firstEquation;
    return CopyEl(RStore().equation, out);
}

bool NextRValEquation(TRValRecord& out)
{
    if (!EnsureRValStoreLoaded()) return false;
    TRValStore& s = RStore();
    if (s.equation <= 0) return false;
    const int next = GetEl(s.equation).next;
    s.equation = next > 0 ? next : -1;
    return CopyEl(s.equation, out);
}

bool RValStationRouteElement(TRValRecord& out)
{
    if (!RValLoaded() || RStore().station <= 0) return false;
    return CopyEl(GetEl(RStore().station).routeElement, out);
}

bool RValStationSuperRecord(TRValRecord& out)
{
    TRValStore& s = RStore();
    if (!RValLoaded() || s.station <= 0) return false;
    const int super = GetEl(s.station).super;
    if (super <= 0) return false;
    const TRValRecord rec = GetEl(super).record;
    if (rec.bytes[25] == 0 || rec.bytes[25] == 9) {
        out = rec;
        return true;
    }
    for (int back = super - 1, fwd = super + 1; back >= 1 || fwd <= s.station; --back, ++fwd) {
        if (back >= 1) {
            const TRValRecord b = GetEl(back).record;
            if (b.Kind() == 14 && b.bytes[25] == 0) {
                out = b;
                return true;
            }
        }
        if (fwd <= s.station) {
            const TRValRecord f = GetEl(fwd).record;
            if (f.Kind() == 14 && f.bytes[25] == 9) {
                out = f;
                return true;
            }
        }
    }
    return false;
}

bool FindRValStringRecord(int slot, TRValRecord& out)
{
    if (!EnsureRValStoreLoaded()) return false;
    TRValStore& s = RStore();
    int n = s.firstString;
    for (int guard = s.count; n > 0 && guard > 0; --guard) {
        const TRValElement e = GetEl(n);
        if (e.record.Int16At(1) == slot) {
            out = e.record;
            return true;
        }
        n = e.next;
    }
    return false;
}

bool RValStringName(int slot, std::string& name)
{
    TRValRecord r;
    if (!FindRValStringRecord(slot, r)) return false;
    const int len = r.bytes[3] < 16 ? r.bytes[3] : 16;
    name = win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(r.bytes + 4), static_cast<size_t>(len)));
    return true;
}

bool RValStringVerticalReference(int slot, int& reference)
{
    TRValRecord r;
    if (!FindRValStringRecord(slot, r)) return false;
    reference = r.Int16At(27);
    return true;
}

bool GetRValElement(int n, TRValElement& out)
{
    if (!EnsureRValStoreLoaded() || n < 1 || n > RStore().count) return false;
    out = GetEl(n);
    return true;
}

double RValDisplayStation(double x)
{
    TRValRecord eq;
    bool have = false;
    double trueStation = 0, equationStation = 0;
    for (bool more = FirstRValEquation(eq); more; more = NextRValEquation(eq)) {
        if (eq.DoubleAt(1) > x) break;
        have = true;
        trueStation = eq.DoubleAt(1);
        equationStation = eq.DoubleAt(9);
    }
    if (have && x >= trueStation) return x + (equationStation - trueStation);
    return x;
}
