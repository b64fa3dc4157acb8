// The data collector record writer: record base, registry and current record, the text file and
// the field formats.
#include "road/exchange/dc/DcWriter.h"

#include "road/exchange/dc/DcRecords.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/display/MessageBoxes.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dcw {

namespace dcwriter_detail {

// The decimals are held to 0 to 30, so even the largest double, with its 309 integer digits, fits
// the buffer.
std::string FixedText(int decimals, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, std::min(decimals, 30)), value);
    return buffer;
}

// A name of the file system found without regard to ASCII case when the exact one is missing.
std::string FoundWithoutCase(const std::string& path)
{
    namespace fs = std::filesystem;
    // With the error code form a missing or unreadable folder raises no exception; the path is
    // then returned as given.
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec))
        return path;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // Only the last part of the path is matched without case. If several names differ just in
    // case, the first one the folder lists is taken.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (CompareText(it->path().filename().string(), p.filename().string()) == 0)
            return (p.has_parent_path() ? folder / it->path().filename() : it->path().filename()).string();
    }
    return path;
}

} // namespace dcwriter_detail

// ---- record base

DcRecordObject::DcRecordObject(int kind, const char* code) : kind_(kind), code_(code) {}

void DcRecordObject::Kill() { DQMShowError(std::string("Child should implement, ") + "Kill"); }

// Returns the record to its state before any setter. The field values themselves are not touched
// by this base version, only the set flags registered through Track.
void DcRecordObject::Init()
{
    derivation = "XD";
    derivationChanged = false;
    pending = false;
    for (bool* f : flags_)
        *f = false;
}

// Unlike Init it keeps the derivation code, and the field values stay as well, so the next line
// can build on them.
void DcRecordObject::ClearChanges()
{
    pending = false;
    derivationChanged = false;
    for (bool* f : flags_)
        *f = false;
}

std::string DcRecordObject::Format() { return std::string(); }

std::string DcRecordObject::EmptyText() { return std::string(); }

void DcRecordObject::Write()
{
    if (!pending)
        return;
    // Format can throw when a number does not fit; the changes are then still marked, because they
    // are cleared only after the line has gone out.
    const std::string line = Format();
    // A version without the record writes nothing: readers take an empty line for a bad record.
    if (!line.empty()) {
        TDcWriterState& s = DcWriterState();
        if (s.lineSink)
            s.lineSink(line);
        else
            DefaultLineSink(line);
    }
    ClearChanges();
}

void DcRecordObject::MakeCurrent() { SetCurrentDcRecord(kind_, this); }

bool DcRecordObject::Parse(const std::string&) { return false; }

// A second derivation marks the start of the next record: calling this twice in a row writes the
// first line before the new code is stored. The new record is pending even if no field follows.
void DcRecordObject::SetDerivation(const std::string& code)
{
    MakeCurrent();
    if (derivationChanged)
        Write();
    derivation = TruncStr(code, 2);
    derivationChanged = true;
    pending = true;
}

// Writes out a pending record whatever was changed in it. The new code does not mark the record
// pending, so on its own it produces no line.
void DcRecordObject::SetDerivationKeepPending(const std::string& code)
{
    MakeCurrent();
    if (pending)
        Write();
    derivation = TruncStr(code, 2);
}

void DcRecordObject::StoreText(DcField<std::string>& field, const std::string& value, int room)
{
    Store(field, TruncStr(value, room));
}

// Keeps pointers to the set flags of the fields, so the fields must live as long as the record.
void DcRecordObject::Track(std::initializer_list<bool*> flags) { flags_.insert(flags_.end(), flags); }

// Expects the two character code, then the two character derivation: "29KI" passes for code "29"
// and yields "KI". A rejected line leaves the record unchanged.
bool DcRecordObject::ParseStart(const std::string& line)
{
    if (line.size() < 4 || line.compare(0, 2, code_) != 0 || LineTooLong(*this, line))
        return false;
    const std::string d = line.substr(2, 2);
    if (d != derivation)
        derivationChanged = true;
    derivation = d;
    return true;
}

// ---- text file

TDcTextFile::~TDcTextFile() { Abandon(); }

void TDcTextFile::Assign(const std::string& name)
{
    // Any output not yet closed is dropped before the name changes, since its temporary file
    // belongs to the old name.
    Abandon();
    name_ = CompareText(name, "NUL") == 0 ? std::string("/dev/null") : dcwriter_detail::FoundWithoutCase(name);
}

bool TDcTextFile::Rewrite() { return Open(false); }

bool TDcTextFile::Append() { return Open(true); }

// Output goes to a temporary file beside the target, and Close renames it into place. Until then
// an existing file keeps its content, and a failed or abandoned export does not damage it.
bool TDcTextFile::Open(bool append)
{
    Abandon();
    if (name_.empty())
        return false;
    // The null device is written directly; going through a rename would try to replace the device
    // itself.
    if (name_ == "/dev/null") {
        file_ = std::fopen(name_.c_str(), "wb");
        return file_ != nullptr;
    }
    std::string pattern = name_ + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // The mask can be read only by setting it, so it is put back at once. mkstemp creates a file
    // private to its owner, and the mask is needed to give it the permissions of an ordinary new
    // file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Set before fdopen so that Abandon can remove the temporary file if that fails.
    temp_ = pattern;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        Abandon();
        return false;
    }
    // Appending copies the old content into the temporary file first, so new lines follow it and
    // the original is still replaced in one step.
    if (append) {
        std::FILE* old = std::fopen(name_.c_str(), "rb");
        if (!old) {
            // Appending to a file that is not there starts it; any other failure is one.
            if (errno != ENOENT) {
                Abandon();
                return false;
            }
        } else {
            char buffer[65536];
            std::size_t n = 0;
            bool ok = true;
            while (ok && (n = std::fread(buffer, 1, sizeof buffer, old)) > 0)
                ok = std::fwrite(buffer, 1, n, file_) == n;
            // A read count of 0 means either the end or an error; only ferror tells them apart,
            // and a partial copy must not replace the original.
            ok = ok && !std::ferror(old);
            std::fclose(old);
            if (!ok) {
                Abandon();
                return false;
            }
        }
    }
    return true;
}

void TDcTextFile::Write(const std::string& text, bool lineEnd)
{
    if (!file_)
        throw EInOutError("File not open: " + name_);
    // The hook receives the text without its line end and before any byte is written.
    if (DcWriterState().fileWriteHook)
        DcWriterState().fileWriteHook(text);
    bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    if (ok && lineEnd)
        ok = std::fwrite("\r\n", 1, 2, file_) == 2;
    if (!ok)
        throw EInOutError("Cannot write " + name_);
}

bool TDcTextFile::Close()
{
    if (!file_)
        return false;
    // Buffered data may fail to reach the disk only now, so both flush and close must succeed
    // before the rename replaces the target.
    bool ok = std::fflush(file_) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    // Without a temporary file the output was the null device and there is nothing to rename.
    if (temp_.empty())
        return ok;
    if (ok)
        ok = std::rename(temp_.c_str(), name_.c_str()) == 0;
    if (!ok)
        std::remove(temp_.c_str());
    temp_.clear();
    return ok;
}

// Harmless to repeat, and without effect after Close, because both the handle and the temporary
// name are cleared there.
void TDcTextFile::Abandon()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty())
        std::remove(temp_.c_str());
    temp_.clear();
}

// ---- writer state

TDcWriterState& DcWriterState()
{
    static TDcWriterState state;
    return state;
}

TDcTextFile& GetDcTextFile()
{
    static TDcTextFile file;
    return file;
}

// The open output is dropped, not completed. The state must be replaced before DcWriterInit, which
// returns early while it still finds a filled registry.
void ResetDcWriter()
{
    GetDcTextFile().Abandon();
    DcWriterState() = TDcWriterState{};
    DcWriterInit();
}

void DefaultLineSink(const std::string& line) { GetDcTextFile().Write(line); }

void SetDcLineSink(std::function<void(const std::string& line)> sink) { DcWriterState().lineSink = std::move(sink); }

namespace dcwriter_detail {
void WriterStateInit()
{
    TDcWriterState& s = DcWriterState();
    if (s.initialised)
        return;
    s.initialised = true;
    s.registry.clear();
    s.currentKind = 0;
    s.current = nullptr;
    s.lineSink = nullptr;
    // Version 0 selects the short form with numbers 10 wide until a real version is set.
    ApplyFormatVersion(0);
}
} // namespace dcwriter_detail

void DcWriterInit()
{
    TDcWriterState& s = DcWriterState();
    // Both conditions are needed: WriterShutdown empties the registry but leaves the state
    // initialised, and the records must then be registered again.
    if (s.initialised && !s.registry.empty())
        return;
    RefreshDCUnitCache();
    dcwriter_detail::WriterStateInit();
    RegisterAllDcRecords();
    s.noTemplateText = LoadLangString(DcNoTemplateText);
    s.interpolatedTemplateText = LoadLangString(DcInterpolatedTemplateText);
}

void RegisterRecord(int kind, DcRecordObject* record)
{
    // Makes sure the state is set up first; a later setup would clear the registry and lose this
    // entry.
    dcwriter_detail::WriterStateInit();
    TDcWriterState& s = DcWriterState();
    s.registry.insert(s.registry.begin(), {kind, record});
}

// A change of kind writes the previous record. Staying with the same kind writes nothing here, so
// consecutive records of one kind rely on their setters to write the earlier one.
void SetCurrentDcRecord(int kind, DcRecordObject* record)
{
    TDcWriterState& s = DcWriterState();
    if (s.currentKind != 0 && s.currentKind != kind && s.current)
        s.current->Write();
    s.currentKind = kind;
    s.current = record;
}

// Ends a run of records by writing the last one. The line sink is removed too, so it must be set
// again before the next output that needs it.
void FlushCurrentRecord()
{
    TDcWriterState& s = DcWriterState();
    if (s.currentKind != 0 && s.current)
        s.current->Write();
    s.currentKind = 0;
    s.current = nullptr;
    s.lineSink = nullptr;
}

// Pending records are discarded, not written; call FlushCurrentRecord first if they are wanted.
void ResetAllRecords()
{
    for (auto& entry : DcWriterState().registry)
        entry.second->Init();
    DcWriterState().currentKind = 0;
    DcWriterState().current = nullptr;
}

void BeginNewDcFile()
{
    ResetAllRecords();
    Header().MakeCurrent();
    // Marked pending so that the header line is written even if no header field is set.
    Header().pending = true;
}

bool BeginAppendDcFile()
{
    ResetAllRecords();
    // Keeps a second header line out of a file that already begins with one.
    Header().ClearChanges();
    return true;
}

void SetHeaderVersion(int index)
{
    THeaderRecord& h = Header();
    h.MakeCurrent();
    // A version already set belongs to an earlier header, which must be written before its value
    // is replaced.
    if (h.version.set)
        h.Write();
    h.version.value = index;
    h.version.set = true;
    h.pending = true;
    DcWriterState().writerVersion = index;
    ApplyFormatVersion(index);
}

// Switches the format without marking the header pending, so no header line results, unlike
// SetHeaderVersion.
void SetWriterVersion(int index)
{
    DcWriterState().writerVersion = index;
    Header().version.value = index;
    ApplyFormatVersion(index);
}

// Derives all widths from the version index: 11 gives the short form with point ids of 4 and
// numbers of 10, 12 gives 16 for both. The field software flag starts at 14. An index above 23
// falls back to the short form.
void ApplyFormatVersion(int index)
{
    TDcWriterState& s = DcWriterState();
    s.longForm = index >= 12 && index <= 23;
    s.pointIdWidth = s.longForm ? 16 : 4;
    s.numberWidth = s.longForm ? 16 : 10;
    s.fieldSoftware = s.longForm && index > 13;
    SetDCPointNameModes(index);
}

int HeaderVersion() { return Header().version.value; }
int HeaderDistanceUnit() { return Header().distanceUnit.value; }
bool HeaderEastFirst() { return Header().eastFirst.value != 0; }

void WriterShutdown()
{
    TDcWriterState& s = DcWriterState();
    if (!s.initialised)
        return;
    FlushCurrentRecord();
    s.registry.clear();
}

std::string DcDateTimeText()
{
    const TDcWriterState& s = DcWriterState();
    const std::time_t now = s.clock ? s.clock() : std::time(nullptr);
    // In this pattern nn means minutes, as mm is the month, and the quotes keep the colon literal.
    return PadRight(FormatDateTime("dd-mmm-yy hh':'nn", now), 16);
}

// ---- field formats

std::string FormatDcReal(int width, int decimals, double value, const char* record, const char* field)
{
    // Tested first, because the null marker stands for an empty field and must not be printed or
    // refused as a number.
    if (value == DcNull)
        return FormatRealField(width, decimals, value);
    // The number in fixed notation cut to the field, without rounding; a number whose integer part
    // (with its sign) does not fit stops the export, since cutting it would write another number.
    if (std::isfinite(value)) {
        const std::string text = dcwriter_detail::FixedText(std::max(0, decimals), value);
        const std::size_t point = text.find('.');
        const std::size_t integer = point == std::string::npos ? text.size() : point;
        // With a width of 10 and 6 decimals, 1234.5 becomes "1234.500000" and is cut to
        // "1234.500000" less its last digit. An 11 digit integer part falls through to the
        // exception, as do infinities and NaN.
        if (width >= 0 && integer <= static_cast<std::size_t>(width))
            return PadRight(text.substr(0, static_cast<std::size_t>(width)), width);
    }
    throw EUserAbort(FormatLangMessage(LoadLangString(DcFieldOverflowText),
                                       {dcwriter_detail::FixedText(3, value), field, record}, true));
}

std::string FormatDcReal(double value, int decimals, const char* record, const char* field)
{
    return FormatDcReal(DcWriterState().numberWidth, decimals, value, record, field);
}

std::string FormatDcRealMost(double value, const char* record, const char* field)
{
    const int w = DcWriterState().numberWidth;
    // Asking for as many decimals as the field is wide always produces too many digits, so the cut
    // fills the field: 12.5 in width 10 gives "12.5000000".
    return FormatDcReal(w, w, value, record, field);
}

std::string FormatDcInteger(std::int32_t value, int width) { return FormatIntegerField(value, width); }

std::string FormatDcName(const std::string& text) { return PadText16(TruncStr(text, 16)); }

std::string FormatDcNote(const std::string& text) { return PadText60(TruncStr(text, 60)); }

// Codes count from 0 and digits from 1, so code 2 gives "3"; the result is a digit only for codes
// 0 to 8.
std::string UnitDigit(int code) { return std::string(1, static_cast<char>('1' + code)); }

std::string PointId(const TDCPointName& id)
{
    // The short form has room for the point number only; a name is not written.
    if (!DcWriterState().longForm)
        return FormatIntegerField(id.number, 4);
    return FormatPointNameField(id);
}

std::string FormatCoordinatePair(double north, double east, const char* record)
{
    if (HeaderEastFirst())
        return FormatDcReal(east, 6, record, "east") + FormatDcReal(north, 6, record, "north");
    return FormatDcReal(north, 6, record, "north") + FormatDcReal(east, 6, record, "east");
}

// Both infinities become a field of nines, so the sign of a vertical slope is lost here, while
// FlaggedValueField keeps it.
std::string LimitedValueField(double value, const char* record, const char* field)
{
    const int w = DcWriterState().numberWidth;
    if (value == DcInfinity || value == -DcInfinity)
        return std::string(static_cast<std::size_t>(w), '9');
    if (value == DcNull)
        return std::string(static_cast<std::size_t>(w), ' ');
    return FormatDcRealMost(value, record, field);
}

// The leading digit tells the kind of value, making the field one character wider than a plain
// number. Plus and minus infinity and null carry blanks after the digit, so a reader must look at
// the digit first.
std::string FlaggedValueField(double value, const char* record, const char* field)
{
    const std::string blank(static_cast<std::size_t>(DcWriterState().numberWidth), ' ');
    if (value == 0)
        return "0" + FormatDcRealMost(0, record, field);
    if (value == DcInfinity)
        return "1" + blank;
    if (value == -DcInfinity)
        return "2" + blank;
    if (value == DcNull)
        return "5" + blank;
    return "3" + FormatDcRealMost(value, record, field);
}

// An empty name means no template and "*" an interpolated one; both put their language text in the
// name field, so only the leading digit tells them from a template with such a name.
std::string FlaggedTemplateName(const std::string& name)
{
    if (name.empty())
        return "1" + FormatDcName(DcWriterState().noTemplateText);
    if (name == "*")
        return "2" + FormatDcName(DcWriterState().interpolatedTemplateText);
    return "0" + FormatDcName(name);
}

bool LineTooLong(const DcRecordObject& record, const std::string& line)
{
    const int limit = DcWriterState().longForm ? record.longLimit : record.shortLimit;
    // A line exactly as long as the limit is accepted.
    return static_cast<int>(line.size()) > limit;
}

} // namespace dcw
