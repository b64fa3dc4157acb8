#include "survey/export/tDTMFileExporter.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Prompter.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <unistd.h>

namespace dtm_export {

constexpr unsigned kPrepareText = 1122;
constexpr unsigned kWriteText = 311;
constexpr unsigned kTitle = 1011;
constexpr unsigned kNotAGrid = 615;
constexpr unsigned kNotCreated = 616;

KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

} // namespace dtm_export

// ---- the text file -------------------------------------------------------------------------------

tDTMTextFile::~tDTMTextFile() { Discard(); }

int tDTMTextFile::Open(const tString& path)
{
    Discard();
    target_ = path.str();
    if (target_.empty()) return 0;
    temporary_ = target_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        return 0;
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        Discard();
        return 0;
    }
    failed_ = false;
    return 1;
}

void tDTMTextFile::Discard()
{
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

int tDTMTextFile::Close()
{
    if (!stream_) return 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (closed && !failed_ && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        return 1;
    }
    Discard();
    return 0;
}

void tDTMTextFile::WriteLine(const char* text)
{
    if (stream_ && std::fprintf(stream_, "%s\r\n", text) < 0) failed_ = true;
}

void tDTMTextFile::WriteLong(long value)
{
    if (stream_ && std::fprintf(stream_, "%ld\r\n", value) < 0) failed_ = true;
}

void tDTMTextFile::WriteReal(double value, int decimals)
{
    if (!stream_) return;
    const int n = IsNullDouble(value) ? std::fprintf(stream_, "\r\n") : std::fprintf(stream_, "%.*f\r\n", decimals, value);
    if (n < 0) failed_ = true;
}

// ---- the exporter --------------------------------------------------------------------------------

tDTMFileExporter::tDTMFileExporter(tString path, int selectedOnly, tString name)
    : path_(std::move(path)), selectedOnly_(selectedOnly), name_(std::move(name))
{
}

tDTMFileExporter::~tDTMFileExporter()
{
    if (progress_) progress_->KillProgress();
    progress_.reset();
    file_.Discard();
    Kodrin::ResetStatusBarMessage();
}

std::function<void(tProgressBar&)>& tDTMFileExporter::ProgressWatch()
{
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

long tDTMFileExporter::Total() const
{
    KodrinClient* client = dtm_export::Client();
    if (!client) return 0;
    if (selectedOnly_) {
        tSelectionSet* selection = client->TheSelectionSet();
        return selection ? selection->GetSize() : 0;
    }
    tTableQuery* query = client->TableQuery();
    return query ? query->RecordCount(query->PointTableID()) : 0;
}

void tDTMFileExporter::Advance(long by)
{
    count_ += by;
    if (!progress_) return;
    progress_->CountComplete(count_);
    if (auto& watch = ProgressWatch()) watch(*progress_);
}

bool tDTMFileExporter::Cancelled() const { return progress_ && progress_->CancelPressed(); }

bool tDTMFileExporter::ForEachPoint(const std::function<bool(double, double, double)>& visit,
                                    const std::function<void()>& step)
{
    KodrinClient* client = dtm_export::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query) return true;
    tZorPointRS points;
    // The whole table is walked once, start to end, and never written.
    if (selectedOnly_)
        points.OpenTable(3);
    else
        points.OpenForwardOnly();
    bool going = true;
    if (selectedOnly_) {
        tSelectionSet* selection = client->TheSelectionSet();
        const long pointTable = query->PointTableID();
        const int n = selection ? selection->GetSize() : 0;
        for (int i = 0; i < n && going && !Cancelled(); ++i) {
            const tRecordHandle handle = selection->GetAt(i);
            if (tTableQuery::TableID(handle.viewID) == tTableQuery::TableID(pointTable) && points.SeekByHandle(handle.recordID)) {
                const tZorPointTbl& row = points.RowData();
                going = visit(row.Northing, row.Easting, row.Elevation);
            }
            step();
        }
    } else {
        for (points.MoveFirst(); going && !points.IsEOF() && !Cancelled(); points.MoveNext()) {
            const tZorPointTbl& row = points.RowData();
            going = visit(row.Northing, row.Easting, row.Elevation);
            step();
        }
    }
    points.Close();
    return !Cancelled();
}

bool tDTMFileExporter::CheckAxis(const std::set<double>& values, int& count, double& spacing, double& origin)
{
    if (values.empty()) return false;
    double smallest = 1e308, largest = -1e308;
    bool anyGap = false;
    double previous = 1e308;
    for (double v : values) {
        Advance(1);
        if (!IsNullDouble(previous) && !IsNullDouble(v)) {
            const double gap = v - previous;
            if (gap < smallest) smallest = gap;
            if (gap > largest) largest = gap;
            anyGap = true;
        }
        previous = v;
    }
    const double first = *values.begin(), last = *values.rbegin();
    if (IsNullDouble(first) || IsNullDouble(last) || !anyGap) return false;
    const double d = last - first;
    const double f = std::floor(d / smallest);
    if (largest / smallest > 2.1 || f < 1 || d / f - smallest > 0.005) return false;
    count = static_cast<int>(f) + 1;
    spacing = smallest;
    origin = first;
    return true;
}

int tDTMFileExporter::Prepare()
{
    using namespace dtm_export;
    const long n = Total();
    progress_ = std::make_unique<tProgressBar>(LoadStr(kTitle), 4 * n, tDuration(-1.0), 1, LoadStr(kPrepareText));
    progress_->ShowProgress();
    count_ = 0;
    northings_.clear();
    eastings_.clear();
    bool ok = ForEachPoint(
        [this](double north, double east, double) {
            long extra = 0;
            extra += northings_.insert(north).second ? 0 : 1;
            extra += eastings_.insert(east).second ? 0 : 1;
            if (extra) Advance(extra);
            return true;
        },
        [this] { Advance(2); });
    bool cancelled = !ok;
    if (ok) {
        ok = !Cancelled() && CheckAxis(northings_, rows_, rowSpacing_, firstNorthing_);
        ok = ok && !Cancelled() && CheckAxis(eastings_, columns_, columnSpacing_, firstEasting_);
        cancelled = Cancelled();
        if (!ok && !cancelled) AfxMessageBox(LoadStr(kNotAGrid), MB_OK);
    }
    prepared_ = ok && !cancelled ? 1 : 0;
    progress_->KillProgress();
    progress_.reset();
    count_ = 0;
    return prepared_;
}

int tDTMFileExporter::Write()
{
    using namespace dtm_export;
    if (!prepared_) return 0;
    const long n = Total();
    progress_ = std::make_unique<tProgressBar>(LoadStr(kTitle), 2 * n, tDuration(-1.0), 1, LoadStr(kWriteText));
    progress_->ShowProgress();
    // One place per cell; the first point in a cell wins.
    cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0.0);
    filled_.assign(cells_.size(), 0);
    const bool placed = ForEachPoint(
        [this](double north, double east, double elevation) {
            if (IsNullDouble(north) || IsNullDouble(east)) return true;
            // Truncation: with the smallest gap as spacing every quotient is at least its row.
            const long row = static_cast<long>((north - firstNorthing_) / rowSpacing_);
            const long column = static_cast<long>((east - firstEasting_) / columnSpacing_);
            if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return true;
            const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
            if (!filled_[cell]) {
                filled_[cell] = 1;
                cells_[cell] = elevation;
            }
            return true;
        },
        [this] { Advance(1); });
    int result = 0;
    if (!placed) {
        cells_.clear();
        filled_.clear();
    } else if (!file_.Open(path_)) {
        AfxMessageBox(LoadStr(kNotCreated), MB_OK);
    } else {
        tTolvarWorldCoord origin(-1L);
        double originNorth = firstNorthing_, originEast = firstEasting_;
        if (origin.Transformer()) {
            origin.AsNEE(tNEE(firstNorthing_, firstEasting_, kNullDouble), kNullDouble);
            const tNEE turned = origin.AsOrientatedNEE();
            if (!IsNullDouble(turned.North()) && !IsNullDouble(turned.East())) {
                originNorth = turned.North();
                originEast = turned.East();
            }
        }
        file_.WriteLine("DTM 1.0");
        file_.WriteLine(name_.GetString());
        file_.WriteLong(columns_);
        file_.WriteLong(rows_);
        file_.WriteReal(originNorth, 3);
        file_.WriteReal(originEast, 3);
        file_.WriteLine("0.0");
        file_.WriteReal(columnSpacing_, 3);
        file_.WriteReal(rowSpacing_, 3);
        size_t cell = 0;
        for (long r = 0; r < rows_; ++r)
            for (long c = 0; c < columns_; ++c, ++cell) {
                if (filled_[cell])
                    file_.WriteReal(cells_[cell], 3);
                else
                    file_.WriteLine("");
                Advance(1);
            }
        result = file_.Close();
        if (!result) AfxMessageBox(LoadStr(kNotCreated), MB_OK);
    }
    progress_->KillProgress();
    progress_.reset();
    return result;
}
