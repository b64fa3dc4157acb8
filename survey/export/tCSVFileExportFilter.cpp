/*
 * Writes points as comma-separated text at the moment the device connection asks for the file. The
 * constructor settles the device file name, the axis order and three length converters; ExportFile
 * stores the options and starts the upload, handing itself over as the producer. ProduceUploadFile
 * then walks either the selection or the point table, passes the points through WritePointLine and
 * FormatValue, and answers with a path. That path stays empty unless the whole file was written,
 * closed and renamed.
 */
#include "survey/export/tCSVFileExportFilter.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/macros/tMacros.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/win/WaitCursor.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cctype>
#include <unistd.h>

namespace csv_export {

constexpr unsigned kFilterName = 61316;
constexpr unsigned kDialogFilter = 61317;
constexpr unsigned kDescription = 61318;
constexpr unsigned kNameTable = 355;
constexpr unsigned kNameField = 426;
constexpr unsigned kProjectName = 50318;
constexpr unsigned kProgressTitle = 311;
constexpr unsigned kProgressText = 1011;

KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

bool EndsInCsv(const std::string& name)
{
    // For a three-character name, size() - 4 would wrap round and substr would throw. "SITE.CSV"
    // gives the tail ".csv" and passes.
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".csv";
}

} // namespace csv_export

tCSVFileExportFilter::tCSVFileExportFilter()
{
    using namespace csv_export;
    std::string code = std::string("[") + LoadStr(kNameTable) + "." + LoadStr(kNameField) + "]";
    KodrinClient* client = Client();
    tMacros* macros = client ? client->Macro() : nullptr;
    std::string name = macros ? macros->Substitute(tString(code.c_str()), static_cast<const tSurveyPacket*>(nullptr), 0).str()
                              : std::string();
    if (name.empty()) name = LoadStr(kProjectName);
    if (!EndsInCsv(name)) name += ".csv";
    deviceName_ = tString(name.c_str());
    if (const tDisplaySettings* settings = tDisplaySettings::Global()) eastBeforeNorth_ = settings->PutEastBeforeNorth() != 0;
    // The order fixes the slot numbers that WritePointLine hands to FormatValue: 0 easting, 1
    // northing, 2 elevation.
    const int types[3] = {69, 70, 71};
    for (int i = 0; i < 3; ++i) {
        const auto* registered = tTypeConversionLibrary::GetLibrary()->LengthCvtr(static_cast<tSurveyFieldTypes>(types[i]));
        if (!registered) continue;
        try {
            // A clone is taken because the show-units setting here and the units set in
            // ProduceUploadFile would otherwise change the library's registered converter.
            converters_[i].reset(registered->Clone());
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(converters_[i]->Component())) length->PutShowUnits(false);
        } catch (...) {
            // An empty slot is allowed: FormatValue then falls back to tConvert::Real.
            converters_[i].reset();
        }
    }
}

// The header only declares tTypedConverterBase, and unique_ptr needs the full type to delete it,
// so the destructor is defined here.
tCSVFileExportFilter::~tCSVFileExportFilter() = default;

std::unique_ptr<tCSVFileExportFilter> tCSVFileExportFilter::Create() { return std::make_unique<tCSVFileExportFilter>(); }

tString tCSVFileExportFilter::FilterName(unsigned) { return LoadStr(csv_export::kFilterName); }
tString tCSVFileExportFilter::FilterDescription(unsigned) { return LoadStr(csv_export::kDescription); }
tString tCSVFileExportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(csv_export::kDialogFilter); }

int tCSVFileExportFilter::GetFiles(unsigned, tArrayOfStrings& files)
{
    files.RemoveAll();
    files.Add(tString("dummy.csv"));
    return 1;
}

int tCSVFileExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // ProduceUploadFile receives no options and reads m_nSelectedOnly from this copy, so the copy
    // must be made before Upload. With null options the former ones stay in force.
    if (options) options_ = *options;
    tDravel dravel;
    const int result = dravel.Upload(kUploadCommaSeparatedPoints, deviceName_, this);
    tOSFile::Delete(fileName);
    return result;
}

tString tCSVFileExportFilter::LocalFileName(const tString& deviceName)
{
    tString path = tOSFile::Join(tOSDirectory::CurrentProjectSubDir("Export"), deviceName);
    tOSFile::GetUniqueName(path);
    if (!csv_export::EndsInCsv(path.str())) path += ".csv";
    return path;
}

std::string tCSVFileExportFilter::Quoted(const std::string& text)
{
    // The text A "B" comes out as "A ""B""", and an empty text as "".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

tString tCSVFileExportFilter::FormatValue(int which, double value) const
{
    // A null coordinate leaves its field empty while the commas around it stay, so the later
    // fields keep their place.
    if (IsNullDouble(value)) return tString();
    tString text;
    bool ok = false;
    if (converters_[which]) {
        try {
            ok = converters_[which]->ToString(value, text);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) text = tConvert::Real(value);
    // Numbers go into the line unquoted, so a decimal comma left in the text would split one field
    // into two.
    return tConvert::UserToStandardPunctuation(text);
}

// A point 12 with northing 100.5, easting 200.25, null elevation and code TREE can give
// "12",100.5,200.25,,"TREE" and with eastBeforeNorth_ set "12",200.25,100.5,,"TREE". Only the two
// plane coordinates change places.
bool tCSVFileExportFilter::WritePointLine(std::FILE* stream, const tZorPointTbl& point)
{
    const tString north = FormatValue(1, point.Northing), east = FormatValue(0, point.Easting);
    const tString elevation = FormatValue(2, point.Elevation);
    const tString& first = eastBeforeNorth_ ? east : north;
    const tString& second = eastBeforeNorth_ ? north : east;
    const std::string line = Quoted(point.Name) + "," + first.str() + "," + second.str() + "," + elevation.str() + "," +
                             Quoted(point.FeatureCode) + "\r\n";
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size();
}

void tCSVFileExportFilter::ProduceUploadFile(tString deviceName, long, tString& outPath, tString&, int)
{
    using namespace csv_export;
    outPath = tString();
    const tString local = LocalFileName(deviceName);
    const win::WaitCursorScope wait;
    const tDisplaySettings* settings = tDisplaySettings::Global();
    // The units are set anew for each file, because the display setting may have changed since the
    // constructor made the converters.
    const long units = settings ? static_cast<long>(settings->CoordinateUnits()) : 0;
    for (auto& converter : converters_)
        if (converter)
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(converter->Component())) length->PutUnits(units);

    // Written beside its name and renamed into place once complete.
    std::string temporary = local.str() + ".XXXXXX";
    // mkstemp overwrites the six X characters in place, so temporary names the real file from here
    // on. Being in the target's folder, it can be renamed without crossing file systems.
    const int fd = ::mkstemp(temporary.data());
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return;
    }
    bool ok = true;
    KodrinClient* client = Client();
    if (options_.m_nSelectedOnly) {
        tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        const int count = selection ? selection->GetSize() : 0;
        tProgressBar progress(LoadStr(kProgressTitle), count, tDuration(-1.0), 1, LoadStr(kProgressText));
        progress.ShowProgress();
        for (int i = 0; i < count && ok; ++i) {
            const tRecordHandle handle = selection->GetAt(i);
            if (handle.TableType() == ttPoint && query) {
                tZorPointTbl row{};
                if (query->RowData(ttPoint, handle.recordID, &row)) ok = WritePointLine(stream, row);
            }
            // Records that are not points, or whose row cannot be read, write no line but still
            // count, so the bar reaches its end.
            progress.CountComplete(i + 1);
        }
        progress.KillProgress();
    } else {
        // Walked once, start to end, never written: forward only and read only.
        constexpr long kForwardOnlyCursor = 0, kReadOnlyLock = 1, kTableDirect = 512;
        tZorPointRS points;
        points.Open(nullptr, kForwardOnlyCursor, kReadOnlyLock, kTableDirect);
        // A forward-only set does not know its count: the progress takes the table's.
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        const long total = query ? query->RecordCount(query->PointTableID()) : 0;
        tProgressBar progress(LoadStr(kProgressTitle), total, tDuration(-1.0), 1,
                              LoadStr(kProgressText));
        progress.ShowProgress();
        long done = 0;
        for (points.MoveFirst(); ok && !points.IsEOF(); points.MoveNext()) {
            ok = WritePointLine(stream, points.RowData());
            progress.CountComplete(++done);
        }
        points.Close();
        progress.KillProgress();
    }
    // fclose stands first so that the stream is closed even after a failed write. It also flushes
    // the buffer, so a full disk may show up only here.
    ok = std::fclose(stream) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), local.str().c_str()) == 0) {
        outPath = local;
        return;
    }
    ::unlink(temporary.c_str());
}
