#include "survey/jobs/tBRVExporter.h"


#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileFilter.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"
#include "platform/win/WaitCursor.h"
#include "survey/jobs/tBRVFormat.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace brvexport {

constexpr unsigned kProgressTitle = 311;
constexpr unsigned kProgressText = 1011;
constexpr unsigned kNotWritten = 61420;
constexpr unsigned kLeftOut = 61385;
constexpr unsigned kUnreadable = 61386;
const char* const kSection = "Kestrum File Options";

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

std::string Replaced(std::string text, const char* mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, std::strlen(mark), value);
    return text;
}

int Setting(const char* name, int fallback)
{
    int value = fallback;
    return tAppConfig::Get(kSection, name, value) ? value : fallback;
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

// Whether the text would end its value early: an "=" after the first character.
bool SplitsItems(const std::string& text) { return text.size() > 1 && text.find('=', 1) != std::string::npos; }

} // namespace brvexport

std::function<bool(std::size_t)>& tBRVExporter::WriteFault()
{
    static std::function<bool(std::size_t)> fault;
    return fault;
}

tBRVExporter::tBRVExporter()
{
    const int types[3] = {70, 69, 71};
    for (int i = 0; i < 3; ++i) {
        const auto* registered =
            tTypeConversionLibrary::GetLibrary()->LengthCvtr(static_cast<tSurveyFieldTypes>(types[i]));
        if (!registered) continue;
        try {
            converters_[i].reset(registered->Clone());
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(converters_[i]->Component())) length->PutShowUnits(false);
            // Northing and easting in the orientation of the secondary system (-3).
            if (auto* oriented = dynamic_cast<tTypeConverter<double, tCOMLengthConverter>*>(converters_[i].get()))
                oriented->Flag(true);
        } catch (...) {
            converters_[i].reset();
        }
    }
}

tBRVExporter::~tBRVExporter() = default;

std::string tBRVExporter::Format(int which, double value) const
{
    if (IsNullDouble(value)) return std::string();
    // The value goes out as the converter gives it, in the file's unit; a text it cannot give
    // stays as the converter leaves it.
    tString text;
    if (converters_[which]) {
        try {
            converters_[which]->ToString(value, text);
        } catch (...) {
        }
    }
    return punctuation_.ToStandard(text).str();
}

bool tBRVExporter::Put(std::FILE* file, const std::string& text)
{
    if (failed_) return false;
    if (WriteFault() && WriteFault()(written_)) {
        failed_ = true;
        errno = ENOSPC;
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        failed_ = true;
        return false;
    }
    written_ += text.size();
    return true;
}

bool tBRVExporter::WritePoint(std::FILE* file, const tZorPointTbl& row, int region, int)
{
    static const tBRVRegionTable table;
    const bool replaces = region >= 0 && region < 7;
    const std::string name = replaces ? table.ToASCII(row.Name, region) : std::string(row.Name);
    const std::string code = replaces ? table.ToASCII(row.FeatureCode, region) : std::string(row.FeatureCode);
    const std::string shownCode = brvexport::FirstCharacters(code, 16);
    if (brvexport::SplitsItems(name) || brvexport::SplitsItems(shownCode)) {
        leftOut_.push_back(row.Name);
        return false;
    }
    const std::string north = Format(0, row.Northing);
    const std::string east = Format(1, row.Easting);
    const std::string elevation = Format(2, row.Elevation);
    std::string block = "5=" + name + "\r\n";
    if (!shownCode.empty()) block += "4=" + shownCode + "\r\n";
    block += "37=" + north + "\r\n38=" + east + "\r\n";
    if (!elevation.empty()) block += "39=" + elevation + "\r\n";
    bool ascii = true;
    for (unsigned char c : block)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    return Put(file, ascii ? block : win::Utf8ToAnsiFile(block));
}

int tBRVExporter::Export(tString fileName, tExportOptions* options)
{
    using namespace brvexport;
    leftOut_.clear();
    unreadable_ = 0;
    failed_ = false;
    written_ = 0;
    const int region = Setting("Region", 8);
    const int length = Setting("Length", 0);
    punctuation_ = tConvert::tUserPunctuation::Current();
    for (auto& converter : converters_)
        if (converter)
            if (auto* c = dynamic_cast<tCOMLengthConverter*>(converter->Component())) c->PutUnits(length);

    const std::string target = fileName.str();
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        AfxMessageBox(Replaced(Replaced(LoadStr(kNotWritten), "%1", target), "%2", reason).c_str(), MB_OK);
        return 0;
    }
    win::beginWaitCursor();
    KodrinClient* client = Client();
    const bool selectedOnly = options && options->m_nSelectedOnly;
    if (selectedOnly) {
        tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        const int handles = selection ? selection->GetSize() : 0;
        tProgressBar progress(LoadStr(kProgressTitle), handles, tDuration(-1.0), 1, LoadStr(kProgressText));
        progress.ShowProgress();
        for (int i = 0; i < handles && !failed_; ++i) {
            const tRecordHandle handle = selection->GetAt(i);
            if (handle.TableType() == ttPoint) {
                tZorPointTbl row{};
                if (query && query->RowData(ttPoint, handle.recordID, &row)) WritePoint(stream, row, region, length);
                else ++unreadable_;
            }
            progress.CountComplete(i + 1);
        }
        progress.KillProgress();
    } else {
        // Every point read once, forward: the count for the progress first.
        long count = 0;
        if (tAccessContext* context = tAccessContext::Current())
            if (context->Connection()) {
                ado::RecordsetPtr rs = context->Connection()->Execute("SELECT COUNT(*) FROM Point");
                count = static_cast<long>(rs->GetField(0L).Value());
            }
        tZorPointRS points;
        points.OpenForwardOnly();
        tProgressBar progress(LoadStr(kProgressTitle), count, tDuration(-1.0), 1, LoadStr(kProgressText));
        progress.ShowProgress();
        long done = 0;
        for (points.MoveFirst(); !failed_ && !points.IsEOF(); points.MoveNext()) {
            WritePoint(stream, points.RowData(), region, length);
            progress.CountComplete(++done);
        }
        points.Close();
        progress.KillProgress();
    }
    const int writeError = failed_ ? (errno ? errno : EIO) : 0;
    const bool flushed = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
    const bool closed = std::fclose(stream) == 0;
    win::endWaitCursor();
    if (failed_ || !flushed || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(writeError ? writeError : errno);
        ::unlink(temporary.c_str());
        AfxMessageBox(Replaced(Replaced(LoadStr(kNotWritten), "%1", target), "%2", reason).c_str(), MB_OK);
        return 0;
    }
    ::chmod(target.c_str(), 0644);
    if (!leftOut_.empty()) {
        std::string names;
        for (const auto& n : leftOut_) names += (names.empty() ? "" : ", ") + n;
        AfxMessageBox(Replaced(LoadStr(kLeftOut), "%1", names).c_str(), MB_OK);
    }
    if (unreadable_ > 0) AfxMessageBox(Replaced(LoadStr(kUnreadable), "%1", std::to_string(unreadable_)).c_str(), MB_OK);
    return 1;
}
