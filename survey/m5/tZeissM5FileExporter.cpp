/*
 * Writes points as fixed-width text lines made of an address, an information field and three value
 * blocks. The constructor clones the length converters and loads the options. Export then calls
 * Prepare, which turns the display settings and options into unit, decimals and block layout, and
 * hands the rows one by one to WritePoint. WritePoint relies on that state and on the running
 * address, so Prepare has to come before the first row. A skipped row still counts as success;
 * false from WritePoint means the stream refused bytes and ends the loop.
 */
#include "survey/m5/tZeissM5FileExporter.h"

#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileFilter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"
#include "survey/m5/tZeissM5Format.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace m5export {

constexpr unsigned kProgressTitle = 311;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kSkipped = 61408;
constexpr unsigned kNotCreated = 61420;
constexpr unsigned kTooManyPoints = 61421;

// Takes the survey subsystem's client when that subsystem exists and the internal one otherwise.
// Export tests the result for null before using it.
KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Replaces the first occurrence of the mark; a text without the mark comes back unchanged.
std::string Replaced(std::string text, const char* mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, std::strlen(mark), value);
    return text;
}

// Builds 23 characters: identifier 2, blank, value 14 right-justified, blank, unit 4, bar. Three
// empty strings give 22 blanks and the bar, so a missing value keeps the columns. The widths are
// minimums, so a longer value would widen the block; WritePoint refuses those beforehand.
std::string Block(const char* identifier, const std::string& value, const std::string& unit)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%-2s %14s %-4s|", identifier, value.c_str(), unit.c_str());
    return buffer;
}

} // namespace m5export

// The function-local static is one hook shared by all exporters. It starts empty, so Export tests
// it before calling.
std::function<void(tProgressBar&)>& tZeissM5FileExporter::ProgressWatch()
{
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

tZeissM5FileExporter::tZeissM5FileExporter()
{
    // The order fixes the converter slots: WritePoint formats northing with slot 0, easting with 1
    // and elevation with 2.
    const int types[3] = {70, 69, 71};
    for (int i = 0; i < 3; ++i) {
        const auto* registered =
            tTypeConversionLibrary::GetLibrary()->LengthCvtr(static_cast<tSurveyFieldTypes>(types[i]));
        if (!registered) continue;
        try {
            // Prepare later changes units and decimals, so the exporter works on its own clone
            // instead of the library's registered converter. The unit text is switched off because
            // the unit has a column of its own.
            converters_[i].reset(registered->Clone());
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(converters_[i]->Component())) length->PutShowUnits(false);
        } catch (...) {
            // A converter that throws during set-up is dropped; Format then takes its plain
            // conversion for that slot.
            converters_[i].reset();
        }
    }
    // The options are read once, here. Changes made through Options() before Export still count,
    // since Prepare and WritePoint read options_ afresh.
    tZeissM5FileOptions::Load(options_, -1);
}

tZeissM5FileExporter::~tZeissM5FileExporter() = default;

void tZeissM5FileExporter::Prepare()
{
    const tDisplaySettings* display = tDisplaySettings::Global();
    int units = display ? static_cast<int>(display->CoordinateUnits()) : 0;
    // Units other than 0, 9, 1 and 7 fall back to metres in both the number and the label, so the
    // two agree.
    if (units == 0 || units == 9) unit_ = "m";
    else if (units == 1 || units == 7) unit_ = "ft";
    else {
        units = 0;
        unit_ = "m";
    }
    int places = display ? const_cast<tDisplaySettings*>(display)->CoordinateOptions().decimalPlaces : 3;
    // 0 or 1 places become 1, while 2 stays 2. The upper limits that follow are 3 places for
    // instrument 0 and 4 for instrument 1; instrument 2 has none.
    if (places < 2) places = 1;
    if (options_.Instrument == 0 && places > 3) places = 3;
    if (options_.Instrument == 1 && places > 4) places = 4;
    decimals_ = places;
    for (auto& converter : converters_)
        if (converter)
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(converter->Component())) {
                length->PutUnits(units);
                length->PutDecimalPlaces(places);
            }
    units_ = units;
    // WritePoint increments before use, so the first line of each export gets address 1.
    address_ = 0;
    // First block, second block (identifier indices) and whether the first carries the easting.
    switch (options_.CoordinateOrder) {
    // Orders 0 and 4 write the same identifiers and differ in which value goes first; orders 1 and
    // 5 form the same kind of pair. Changing eastFirst_ alone therefore exchanges northing and
    // easting under unchanged identifiers.
    case 0: blockType_[0] = 4; blockType_[1] = 5; eastFirst_ = 1; break;
    case 1: blockType_[0] = 5; blockType_[1] = 4; eastFirst_ = 0; break;
    case 3: blockType_[0] = 1; blockType_[1] = 2; eastFirst_ = 1; break;
    case 4: blockType_[0] = 4; blockType_[1] = 5; eastFirst_ = 0; break;
    case 5: blockType_[0] = 5; blockType_[1] = 4; eastFirst_ = 1; break;
    // Takes order 2 and any number without a case of its own.
    default: blockType_[0] = 2; blockType_[1] = 1; eastFirst_ = 0; break;
    }
}

std::string tZeissM5FileExporter::Format(int which, double value) const
{
    // An empty string stands for a missing value; WritePoint turns it into a blank block.
    if (IsNullDouble(value)) return std::string();
    tString text;
    bool ok = false;
    if (converters_[which]) {
        try {
            ok = converters_[which]->ToString(value, text);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) {
        char buffer[64];
        // Reached when the slot has no converter or the converter failed or threw. It uses the
        // units_ and decimals_ set by Prepare, so 12.34567 in metres with 3 places gives 12.346.
        const double shown = tLengthConverter::UnitToUnit(value, luMeters, static_cast<tLengthUnits>(units_));
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals_, shown);
        text = buffer;
    }
    return tConvert::UserToStandardPunctuation(text).str();
}

bool tZeissM5FileExporter::PointInformation(const std::string& name, const std::string& code,
                                            const std::string& description, std::string& field) const
{
    field.assign(m5format::kInfoWidth, ' ');
    if (options_.IgnoreAlphaPoints && !name.empty()) {
        // The name may hold digits, blanks, points, hyphens and # signs, and must end in a digit.
        // So 12-3 passes, while A12 and 12. are refused. An empty name is not tested.
        if (name.find_first_not_of("0123456789 .-#") != std::string::npos) return false;
        const char last = name.back();
        if (last == ' ' || last == '.' || last == '-' || last == '#') return false;
    }
    // Start positions count from 1: start 15 with 13 characters covers characters 15 to 27. Parts
    // are laid over the field in the order name, code, description, so a later part overwrites an
    // earlier one where they overlap.
    auto place = [&field](int start, const std::string& text) {
        const std::size_t at = static_cast<std::size_t>(start - 1);
        if (at >= field.size()) return;
        field = field.substr(0, at) + text + (at + text.size() < field.size() ? field.substr(at + text.size()) : "");
    };
    if (options_.IDStart > 0 && options_.IDWidth > 0) {
        const std::size_t w = static_cast<std::size_t>(options_.IDWidth);
        // A name that is too long keeps its end, so 10023 in a width of 4 becomes 0023. Code and
        // description keep their beginning instead.
        std::string t = name.size() > w ? name.substr(name.size() - w) : name;
        // Instrument 0 gets the name right-justified, the others left-justified.
        if (t.size() < w) t = options_.Instrument == 0 ? std::string(w - t.size(), ' ') + t : t + std::string(w - t.size(), ' ');
        place(options_.IDStart, t);
    }
    if (options_.CodeStart > 0 && options_.CodeWidth > 0) {
        const std::size_t w = static_cast<std::size_t>(options_.CodeWidth);
        std::string t = code.size() > w ? code.substr(0, w) : code + std::string(w - code.size(), ' ');
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values, which accented letters can have.
        if (options_.Instrument == 0)
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        place(options_.CodeStart, t);
    }
    if (options_.DescStart > 0 && options_.DescWidth > 0) {
        const std::size_t w = static_cast<std::size_t>(options_.DescWidth);
        std::string t = description.size() > w ? description.substr(0, w) : description + std::string(w - description.size(), ' ');
        place(options_.DescStart, t);
    }
    // A layout that runs past the field would shift the blocks; the field keeps its width.
    field.resize(m5format::kInfoWidth, ' ');
    return true;
}

bool tZeissM5FileExporter::WritePoint(std::FILE* file, const tZorPointTbl& row)
{
    // Counted before any test, so the skipped count is a part of this number in Export's closing
    // message.
    ++examined_;
    // A point is dropped here when all three values are missing. With at least one present it is
    // written, and the missing ones become blank blocks.
    if (IsNullDouble(row.Northing) && IsNullDouble(row.Easting) && IsNullDouble(row.Elevation)) {
        ++skipped_;
        return true;
    }
    const std::string north = Format(0, row.Northing), east = Format(1, row.Easting), height = Format(2, row.Elevation);
    std::string field;
    // A value wider than its column would shift the blocks after it.
    if (north.size() > 14 || east.size() > 14 || height.size() > 14 ||
        !PointInformation(row.Name, row.FeatureCode, row.Description, field)) {
        ++skipped_;
        return true;
    }
    // Incremented after the tests, so skipped points leave no gap in the addresses.
    ++address_;
    char address[16];
    // Address 7 is written as 00007 for instrument 0 and as four blanks and a 7 for the others.
    std::snprintf(address, sizeof address, options_.Instrument == 0 ? "%05d" : "%5d", address_);
    char head[96];
    // The digit is checked again here because the options can be changed through Options() after
    // loading. A two-digit number would widen the line.
    const int marking = options_.MarkingsNumber >= 0 && options_.MarkingsNumber <= 9 ? options_.MarkingsNumber : 1;
    std::snprintf(head, sizeof head, "For M5|Adr %5s|PI%1d %27s|", address, marking, field.c_str());
    std::string line = head;
    const std::string& first = eastFirst_ ? east : north;
    const std::string& second = eastFirst_ ? north : east;
    const std::string* values[2] = {&first, &second};
    for (int b = 0; b < 2; ++b)
        line += values[b]->empty() ? m5export::Block("", "", "")
                                   : m5export::Block(m5format::kValueTypes[blockType_[b]].identifier, *values[b], unit_);
    line += height.empty() ? m5export::Block("", "", "")
                           : m5export::Block(options_.ElevationType ? "Z" : "El", height, unit_);
    // The stream is opened in binary mode, so the carriage return and line feed go out as written
    // here.
    line += " \r\n";
    // A full count may mean the bytes reached the stream's buffer and not yet the disk, so Export
    // also tests fclose.
    return std::fwrite(line.data(), 1, line.size(), file) == line.size();
}

int tZeissM5FileExporter::Export(tString fileName, tExportOptions* request)
{
    using namespace m5export;
    skipped_ = examined_ = 0;
    Prepare();
    // A null request exports all points.
    const bool selectionOnly = request && request->m_nSelectedOnly;
    KodrinClient* client = Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    tZorPointRS points;
    long count = 0;
    if (selectionOnly) {
        for (int i = 0; selection && i < selection->GetSize(); ++i)
            if (selection->GetAt(i).TableType() == ttPoint) ++count;
    } else {
        points.OpenTable(3);
        count = points.GetRecordCount();
    }
    // Tested before any file is created. The count takes in points that WritePoint may later skip,
    // so 100000 candidates are refused even if fewer lines would result.
    if (count > kMaxPoints) {
        AfxMessageBox(Replaced(LoadStr(kTooManyPoints), "%1", std::to_string(count)).c_str(), MB_OK);
        return 0;
    }
    const std::string target = fileName.str();
    std::string temporary = target + ".XXXXXX";
    // mkstemp replaces the six X characters in the string itself, so temporary holds the real name
    // afterwards. It creates the file for the owner alone, which is why the mode is widened after
    // the rename.
    const int fd = ::mkstemp(temporary.data());
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        // errno is read before close and unlink, which may overwrite it.
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        AfxMessageBox(Replaced(Replaced(LoadStr(kNotCreated), "%1", target), "%2", reason).c_str(), MB_OK);
        return 0;
    }
    win::beginWaitCursor();
    bool ok = true, cancelled = false;
    if (selectionOnly) {
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        const int handles = selection ? selection->GetSize() : 0;
        tProgressBar progress(LoadStr(kProgressTitle), handles, tDuration(-1.0), 1, LoadStr(kProgressText));
        progress.ShowProgress();
        for (int i = 0; i < handles && ok; ++i) {
            const tRecordHandle handle = selection->GetAt(i);
            if (handle.TableType() == ttPoint && query) {
                tZorPointTbl row{};
                // A record that cannot be read is passed over without entering the examined count.
                // Handles of other tables still advance the progress, so the bar reaches its
                // total.
                if (query->RowData(ttPoint, handle.recordID, &row)) ok = WritePoint(stream, row);
            }
            progress.CountComplete(i + 1);
            if (ProgressWatch()) ProgressWatch()(progress);
            if (progress.CancelPressed()) {
                cancelled = true;
                break;
            }
        }
        progress.KillProgress();
    } else {
        tProgressBar progress(LoadStr(kProgressTitle), count, tDuration(-1.0), 1, LoadStr(kProgressText));
        progress.ShowProgress();
        long done = 0;
        for (points.MoveFirst(); ok && !points.IsEOF(); points.MoveNext()) {
            ok = WritePoint(stream, points.RowData());
            progress.CountComplete(++done);
            if (ProgressWatch()) ProgressWatch()(progress);
            if (progress.CancelPressed()) {
                cancelled = true;
                break;
            }
        }
        points.Close();
        progress.KillProgress();
    }
    // Closing flushes the last buffered bytes, so a full disk may show up only here. It must come
    // before the rename, or an incomplete file could take the target's place.
    const bool closed = std::fclose(stream) == 0;
    win::endWaitCursor();
    // The tests run left to right, so rename is tried only after a complete, closed and
    // uncancelled export. In the other cases the target is not touched.
    if (cancelled || !ok || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        if (!cancelled)
            AfxMessageBox(Replaced(Replaced(LoadStr(kNotCreated), "%1", target), "%2", reason).c_str(), MB_OK);
        return 0;
    }
    ::chmod(target.c_str(), 0644);
    // Skipped points do not make the export fail; the user is told how many of the examined ones
    // are missing, and the answer stays 1.
    if (skipped_ > 0) {
        std::string text = Replaced(LoadStr(kSkipped), "%1", std::to_string(skipped_));
        AfxMessageBox(Replaced(text, "%2", std::to_string(examined_)).c_str(), MB_OK);
    }
    return 1;
}
