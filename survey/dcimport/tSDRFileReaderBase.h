#pragma once
// tSDRFileReaderBase: the reader of data collector files, the base of every reader of the
// subsystem. It reads a file line by line, builds each record's structure with the field readers
// below, collects the lines that belong to a record (a following B6 note, a group of 58, 59, 60,
// 62 and C6 records, a run of stake-out records) and calls the virtual handler of the record's
// kind. Every handler is empty here; derived readers override the ones they need.
//
// Line source. The file is read as bytes: a carriage return before a line feed is dropped and a
// Ctrl-Z (0x1A) ends the data, so CRLF and LF files read alike. A line holds at most 1023 bytes
// (the rest of a longer line is read as the next line); a line that begins with 0x02 is dropped
// and one that begins with 0x03 ends the data. Empty and blank lines are skipped wherever a line is
// read, and so is a line without a record code (blank, or with a character outside the scheme).
//
// Fields are cut by byte (their widths count bytes of a Windows-1252 file); each text field is then
// turned into UTF-8. Numbers are read the C library's way (the longest number at the start of the
// field) whatever the process locale. Values are turned into metres, radians, kelvin and
// millimetres of mercury at once; a real field without a number reads as the null real (1e308).
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tSDRRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class tFileImportProgress;
template <class T> class tTypedConverterBase;

// The line number and record kind being read, shared by every reader of the process: readers are
// used one after the other, and messages of any of them name the line being read.
struct tSDRReaderState {
    std::int32_t lineNumber = 0;
    std::int32_t recordKind = 0;

    static tSDRReaderState& Global();
    void Reset() { *this = tSDRReaderState(); }
};

namespace sdr_reader_detail {
// The state itself, constant-initialised so that it is there before any reader of any static
// initialiser; reached through Global.
extern constinit tSDRReaderState gReaderState;
} // namespace sdr_reader_detail

inline tSDRReaderState& tSDRReaderState::Global() { return sdr_reader_detail::gReaderState; }

class tSDRFileReaderBase {
public:
    static constexpr int kLineBufferSize = 1024;

    tSDRFileReaderBase();
    explicit tSDRFileReaderBase(tFileImportProgress* progress);
    tSDRFileReaderBase(const tSDRFileReaderBase&) = delete;
    tSDRFileReaderBase& operator=(const tSDRFileReaderBase&) = delete;
    virtual ~tSDRFileReaderBase();

    // Opens the file and checks that it begins with a header record; the file stays open either
    // way (Close closes it).
    virtual bool Open(const tString& path);
    // Closes an open file and calls OnEndOfFile; nothing when no file is open.
    virtual void Close();
    // Reads every record of the open file and closes it. False when reading was cancelled in the
    // progress window or the header named a version the reader does not know.
    virtual bool ReadAll();
    // Reads and handles one record; false at the end of the data.
    virtual bool ReadRecord();

    // Where the file ends inside a record: the bytes after its last line end (with no end of
    // text mark after them) are the last line, but not a whole record, and are not read as one.
    // Line 0 when the file ends with a whole line. Set while the file is read.
    struct tCutRecord {
        std::int32_t line = 0;   // the line the bytes begin (1 the first)
        std::int64_t byte = 0;   // their position in the file (0 the first byte)
        std::string text;
    };
    const tCutRecord& CutRecord() const { return cut_; }
    // Where the file ends without a line end after a whole record: its last line has every field
    // its kind's layout reads (a note or long text at its end may be of any length), and it is read
    // as a record; but the file may have been cut inside its last field. Line 0 when the file ends
    // with a line end, or inside a record (CutRecord). Set while the file is read.
    const tCutRecord& UnendedRecord() const { return unended_; }

    // The handlers, one per record kind (see the record code table). Group records are null when
    // the group lacked them; the list holds the stake-out records that followed the record.
    virtual void OnRecordD8(tSDRRecordCodeD8& /*record*/) {}
    virtual void OnRecordD5(tSDRRecordCodeD5& /*record*/) {}
    virtual void OnRecordC7(tSDRRecordCodeC7& /*record*/) {}
    virtual void OnRecordC3(tSDRRecordCodeC3& /*record*/) {}
    virtual void OnRecordC2(tSDRRecordCodeC2& /*record*/) {}
    virtual void OnRecordC1(tSDRRecordCodeC1& /*record*/) {}
    virtual void OnRecordC0(tSDRRecordCodeC0& /*record*/) {}
    virtual void OnRecordD4(tSDRRecordCodeD4& /*record*/) {}
    virtual void OnRecord78(tSDRRecordCode78& /*record*/) {}
    virtual void OnRecord91(tSDRRecordCode91& /*record*/) {}
    virtual void OnRecord90(tSDRRecordCode90& /*record*/) {}
    virtual void OnRecord92(tSDRRecordCode92& /*record*/) {}
    virtual void OnRecord96(tSDRRecordCode96& /*record*/) {}
    virtual void OnRecord89(tSDRRecordCode89& /*record*/) {}
    virtual void OnRecord88(tSDRRecordCode88& /*record*/) {}
    virtual void OnRecord95(tSDRRecordCode95& /*record*/) {}
    virtual void OnRecord87(tSDRRecordCode87& /*record*/) {}
    virtual void OnRecord94(tSDRRecordCode94& /*record*/) {}
    virtual void OnRecord93(tSDRRecordCode93& /*record*/) {}
    virtual void OnRecord86(tSDRRecordCode86& /*record*/) {}
    virtual void OnRecordB1(tSDRRecordCodeB1& /*record*/) {}
    virtual void OnRecord73(tSDRRecordCode73& /*record*/) {}
    virtual void OnRecord72(tSDRRecordCode72& /*record*/) {}
    virtual void OnRecord71(tSDRRecordCode71& /*record*/) {}
    virtual void OnRecordC4(tSDRRecordCodeC4& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecordB7(tSDRRecordCodeB7& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord85(tSDRRecordCode85& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord80(tSDRRecordCode80& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord70(tSDRRecordCode70& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord69(tSDRRecordCode69& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord68(tSDRRecordCode68& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord11(tSDRRecordCode11& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecordD9(tSDRRecordCodeD9& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord79(tSDRRecordCode79& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord09(tSDRRecordCode09& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord09MC(tSDRRecordCode09& /*record*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord67(tSDRRecordCode67& /*record*/, tSDRRecordCode62* /*group62*/, tSDRRecordCode59* /*group59*/, tSDRRecordCode60* /*group60*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord66(tSDRRecordCode66& /*record*/, tSDRRecordCode62* /*group62*/, tSDRRecordCode59* /*group59*/, tSDRRecordCode60* /*group60*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord54(tSDRRecordCode54& /*record*/, tSDRRecordCode62* /*group62*/, tSDRRecordCode59* /*group59*/, tSDRRecordCode60* /*group60*/, tStakeOutList& /*list*/) {}
    virtual void OnRecord65(tSDRRecordCode65& /*record*/) {}
    virtual void OnRecordD0(tSDRRecordCodeD0& /*record*/) {}
    virtual void OnRecordC8(tSDRRecordCodeC8& /*record*/) {}
    virtual void OnRecord64(tSDRRecordCode64& /*record*/) {}
    virtual void OnRecord82(tSDRRecordCode82& /*record*/) {}
    virtual void OnRecord81(tSDRRecordCode81& /*record*/) {}
    virtual void OnRecord63(tSDRRecordCode63& /*record*/) {}
    virtual void OnRecordE2(tSDRRecordCodeE2& /*record*/) {}
    virtual void OnRecord61(tSDRRecordCode61& /*record*/) {}
    virtual void OnRecord57(tSDRRecordCode57& /*record*/) {}
    virtual void OnRecord56(tSDRRecordCode56& /*record*/) {}
    virtual void OnRecord53(tSDRRecordCode53& /*record*/) {}
    virtual void OnRecord50(tSDRRecordCode50& /*record*/) {}
    virtual void OnRecord74(tSDRRecordCode74& /*record*/) {}
    virtual void OnRecord49(tSDRRecordCode49& /*record*/) {}
    virtual void OnRecordB6(tSDRRecordCodeB6& /*record*/) {}
    virtual void OnRecord13(tSDRRecordCode13& /*record*/) {}
    virtual void OnRecord12(tSDRRecordCode12& /*record*/) {}
    virtual void OnRecord10(tSDRRecordCode10& /*record*/) {}
    virtual void OnRecordE1(tSDRRecordCodeE1& /*record*/) {}
    virtual void OnRecord07(tSDRRecordCode07& /*record*/) {}
    virtual void OnRecord06(tSDRRecordCode06& /*record*/) {}
    virtual void OnRecord05(tSDRRecordCode05& /*record*/) {}
    virtual void OnRecord04(tSDRRecordCode04& /*record*/) {}
    virtual void OnRecord77(tSDRRecordCode77& /*record*/) {}
    virtual void OnRecord03(tSDRRecordCode03& /*record*/) {}
    virtual void OnRecordE0(tSDRRecordCodeE0& /*record*/) {}
    virtual void OnRecord02(tSDRRecordCode02& /*record*/) {}
    virtual void OnRecordE4(tSDRRecordCodeE4& /*record*/) {}
    virtual void OnRecord75(tSDRRecordCode75& /*record*/) {}
    virtual void OnRecord01(tSDRRecordCode01& /*record*/) {}
    virtual void OnRecord00(tSDRRecordCode00& /*record*/) {}
    virtual void OnUnknownRecord(std::int32_t /*kind*/) {}
    virtual void OnEndOfFile() {}

    void SetProgress(tFileImportProgress* progress) { progress_ = progress; }
    // The zone orientation that azimuths are turned into; taken from the project when the reader
    // is made and again when ReadAll starts (tDCImportSeams::projectZoneOrientation), so that a
    // coordinate system the import adopted between the two is the one the azimuths follow.
    void SetZoneOrientation(const tZoneOrientation& orientation) { zone_ = orientation; }

    // For handlers: the kept header and job records and the format flags.
    const tSDRRecordCode00& HeaderRecord() const { return header_; }
    const tSDRRecordCode10& JobRecord() const { return job_; }
    tString FormatTag() const { return header_.formatTag; }
    bool IsLaterThanSDR1() const { return laterThanSDR1_; }
    bool IsExtendedFormat() const { return extendedFormat_; }
    bool IsOVFile() const { return ovFile_; }
    bool OVAtLeast400() const { return ov_[0]; }
    bool OVAtLeast600() const { return ov_[1]; }
    bool OVAtLeast650() const { return ov_[2]; }
    bool OVAtLeast700() const { return ov_[3]; }
    bool OVAtLeast750() const { return ov_[4]; }
    bool OVAtLeast770() const { return ov_[5]; }
    bool OVAtLeast1000() const { return ov_[6]; }
    bool OVAtLeast1070() const { return ov_[7]; }
    bool PreviousRecordWas02() const { return previousKind_ == 2; }
    bool UnsupportedVersion() const { return unsupportedVersion_; }
    bool Aborted() const { return abort_; }
    // A handler clears it to end ReadAll after the current record.
    bool KeepReading() const { return keepReading_; }
    void SetKeepReading(bool on) { keepReading_ = on; }

    static std::int32_t CurrentLineNumber() { return tSDRReaderState::Global().lineNumber; }
    static std::int32_t CurrentRecordKind() { return tSDRReaderState::Global().recordKind; }

    // The line source: the next non-blank line into the line buffer (false at the end of the
    // data), and the line just read handed out again by the next ReadLine.
    bool ReadLine()
    {
        if (pushedBack_) [[likely]] {
            // The line handed back, taken without a call: the reader looks ahead a line after
            // most records.
            pushedBack_ = false;
            cursor_ = 0;
            tSDRReaderState::Global().lineNumber = pushedLineNumber_;
            return lineLength_ > 0;
        }
        return ReadNextLine();
    }
    // The line read last is handed out again; until then the line number is that of the line
    // before it, so that a record's handler names the record's own last line and not the line
    // read ahead of it.
    void PushBackLine()
    {
        if (pushedBack_) return;
        pushedBack_ = true;
        tSDRReaderState& state = tSDRReaderState::Global();
        pushedLineNumber_ = state.lineNumber;
        state.lineNumber = lineBeforeRead_;
    }
    // Reads the first line (a header record with a two-character alphanumeric sub-code and a
    // header number of 0 to 9999) and moves the file back to its start.
    bool CheckFormat();
    // Puts a line into the buffer with the cursor at its start, as ReadLine would (cut at 1023
    // bytes); for the readers of other job formats and for tests of the field readers.
    void SetLine(std::string_view line);
    int Cursor() const { return cursor_; }
    // The line in the buffer (without its line end).
    std::string_view CurrentLine() const { return std::string_view(text_, static_cast<std::size_t>(lineLength_)); }

    // The field readers: each takes its width of bytes from the cursor (fewer where the line ends
    // first) and moves the cursor on by the full width. R is the real width (10, or 16 in
    // "SDR33" and OV files), P the point id width (4 or 16).
    // False for a line without a record code: the kind stays as it was when the two characters
    // are blank, and is that of the code as parsed when a character lies outside the scheme.
    bool ReadRecordCode(std::int32_t& kind)
    {
        // A line looked at again (read ahead and handed back): the answer kept from its first look.
        if (cursor_ == 0 && lineCode_ != kCodeUnread) {
            cursor_ = 2;
            if (lineCode_ == kCodeBlank) return false;
            kind = lineKind_;
            return lineCode_ == kCodeValid;
        }
        return ParseRecordCode(kind);
    }
    bool ReadSubCode(tString& text);
    // The text of the note records that go on from the note just read, joined to it.
    void JoinContinuedNote(tString& text);
    bool ReadText(tString& text, int width = 0);
    bool ReadQuotedText(tString& text, int width = 0);
    bool ReadName(tString& text, bool validName);
    bool ReadLongText(tString& text);
    bool ReadPointId(tSDRPointId& id);
    bool ReadInteger(std::int32_t& value, int width = 0);
    bool ReadDigit(std::int8_t& value);
    bool ReadChoice(std::int32_t& value);
    bool ReadDigitOrBlank(std::int32_t& value);
    bool ReadReal(double& value, int width = 0);
    bool ReadDistance(double& value);
    bool ReadThousandths(double& value);
    bool ReadRealOrNines(double& value);
    bool ReadAngle(double& value, int width, bool convert, bool complement);
    bool ReadConvertedAngle(double& value);
    bool ReadComplementAngle(double& value);
    bool ReadDegreesAngle(double& value);
    bool ReadAzimuth(double& value);
    // False (the real kept as read) for a grade code outside 0 to 5.
    bool ReadGrade(double& value);
    bool ReadTemperature(double& value);
    bool ReadPressure(double& value);
    bool ReadCoordinates(double& north, double& east, double& elevation);
    // What the date or time converter reports; the value stays null unless it converts.
    bool ReadDate(double& value);
    bool ReadTime(double& value);
    bool ReadGPSTime(tGPSTime& value);
    int RealFieldWidth() const { return wideReals_ ? 16 : 10; }
    int PointIdWidth() const { return widePointIds_ ? 16 : 4; }

    // Marks of ReadGrade and ReadRealOrNines for infinite values.
    static constexpr double kInfiniteValue = 9.999999e300;

protected:
    bool keepReading_ = true;
    bool abort_ = false;
    bool unsupportedVersion_ = false;
    tSDRRecordCode00 header_;
    tSDRRecordCode10 job_;

private:
    class tFieldReader;
    friend class tFieldReader;
    class tInlineFieldReader;
    friend class tInlineFieldReader;
    struct tKeptRecords;

    struct tMeasuring {};
    // A reader of no file with the format state of `reader` (its header and job records, widths and
    // flags) and the base's empty handlers: it reads a line set into it as `reader` would read it,
    // and notes how far the fields of its record reach.
    tSDRFileReaderBase(const tSDRFileReaderBase& reader, tMeasuring);

    void Initialise();
    // The open project's zone orientation, when the import seam gives one.
    void TakeProjectZoneOrientation();
    bool ReadPhysicalLine();
    // Whether the line holds every field of its record kind as this reader would read it now.
    bool IsWholeRecord(std::string_view line) const;
    // ReadLine past a line handed back: the next non-blank line of the file.
    bool ReadNextLine();
    // ReadNextLine's loop over the line source, for every line that its usual line is not.
    [[gnu::noinline]] bool ReadNextLineSlowly();
    // ReadRecordCode of a line not looked at before, or of the code at another place.
    bool ParseRecordCode(std::int32_t& kind);
    // The next block of the file into the read buffer; false at its end (or on a read error).
    bool FillBuffer();
    void DropBuffer();
    // The next field's bytes (fewer where the line ends first); the cursor moves on by the width.
    [[gnu::always_inline]] std::string_view TakeField(int width)
    {
        const int start = cursor_;
        cursor_ = std::min(cursor_ + std::max(width, 0), kLineBufferSize);
        if (start >= lineLength_) return {};
        return std::string_view(text_ + start, static_cast<std::size_t>(std::min(width, lineLength_ - start)));
    }
    // The field readers' own work, inlined where the reader's layouts and its own readers call
    // them: the real of the field (false, with the null real, when it holds none), a distance,
    // an angle, an azimuth, a text, a quoted text (made safe for the database) and a point id,
    // each as its public reader reads it.
    inline bool RealField(double& value, int width);
    // RealField of every field its usual form is not: out of line, so that the usual form stays
    // small where it is inlined.
    [[gnu::noinline]] bool RealFieldSlowly(double& value, int width);
    inline void DistanceField(double& value);
    inline void AngleField(double& value, int width, bool convert, bool complement);
    inline void AzimuthField(double& value);
    // The azimuth's turn into the zone's orientation, of an angle read (not null).
    inline void AzimuthTurned(double& result, double angle);
    inline void CoordinatesField(double& north, double& east, double& elevation);
    inline void TextField(tString& text, int width);
    inline void SubCodeField(tString& text);
    inline void QuotedTextField(tString& text, int width);
    inline void PointIdField(tSDRPointId& id);
    void ReadHeader();
    void ReadJob();
    void ReadNoteRecord();
    void ApplySettingsNote(const tString& text);
    void SetFormatFlags();
    void SetOVVersion();
    template <class R> void ReadLayout(R& record);
    // A kept record (kept_) reads the note into its own code; any other borrows the reader's
    // buffer for it until GiveBackNote.
    template <class R> void ReadFollowingNote(R& record, bool kept = false);
    template <class R> void GiveBackNote(R& record);
    void ReadGroup(tSDRRecordCode62& r62, tSDRRecordCode59& r59, tSDRRecordCode60& r60, bool found[3]);
    void ReadGroup62(std::int32_t kind, tSDRRecordCode62& record);
    void ReadStakeOut(tStakeOutList& list);
    // ReadStakeOut's reading of the lines after the record.
    void ReadStakeOutRun(tStakeOutList& list);
    bool ReadGroupNote(std::int32_t kind);
    void Dispatch(std::int32_t kind);
    template <class R> void HandleGrouped(R& record);

    std::FILE* file_ = nullptr;
    // The file is read a block at a time; lines are cut from the block. consumed_ counts the
    // bytes taken from it, the position of the next byte in the file.
    static constexpr std::size_t kReadBlockSize = 64 * 1024;
    std::unique_ptr<char[]> block_;
    std::size_t blockAt_ = 0;
    std::size_t blockEnd_ = 0;
    std::int64_t consumed_ = 0;
    bool pushedBack_ = false;
    std::int32_t lineBeforeRead_ = 0;
    std::int32_t pushedLineNumber_ = 0;
    bool dataEnded_ = false;
    tCutRecord cut_;
    tCutRecord unended_;
    // A measuring reader: where its line's record ended (its cursor when the reader first looked
    // past the line, -1 before), and whether the record's kind has a layout.
    bool measuring_ = false;
    int measuredEnd_ = -1;
    bool unknownKind_ = false;
    // With room for reads of sixteen bytes from any of its bytes.
    char line_[kLineBufferSize + 16] = {};
    // The line's text: in the read block where the line lies whole in it, else in line_;
    // NUL-terminated either way.
    const char* text_ = line_;
    int lineLength_ = 0;
    int cursor_ = 0;
    // The record code of the line in the buffer as ReadRecordCode read it from the line's start
    // (a line read ahead and handed out again is looked at by the code more than once):
    // kCodeUnread until then, else the answer and the kind it gave.
    enum : std::int8_t { kCodeUnread, kCodeValid, kCodeInvalid, kCodeBlank };
    std::int8_t lineCode_ = kCodeUnread;
    std::int32_t lineKind_ = 0;
    // Buffers lent to a record for its note (a following B6 note) or its text (a note record)
    // while the record is read and handled, so that a long text is not allocated for each record.
    std::string noteBuffer_;
    bool noteLent_ = false;
    // The records of the kinds that make up most of a job (stations, target heights, backsights,
    // points, observations, side shots, notes), made once and cleared for each line they are read
    // from, so that their strings are not made and freed for every line.
    std::unique_ptr<tKeptRecords> kept_;
    std::int32_t settingsNoteCounter_ = 0;
    bool laterThanSDR1_ = false;
    bool extendedFormat_ = false;
    bool ovFile_ = false;
    bool ov_[8] = {};
    bool wideReals_ = false;
    bool widePointIds_ = false;
    tFileImportProgress* progress_ = nullptr;
    std::int32_t previousKind_ = 0;
    tZoneOrientation zone_;
    std::unique_ptr<tTypedConverterBase<double>> dateConverter_;
    std::unique_ptr<tTypedConverterBase<double>> timeConverter_;
};

// Texts that continue on a following record: a first text ending in "-" (trailing spaces aside)
// is continued by a second text that does not begin with "-".
bool EndsWithDash(const tString& text);
bool StartsWithDash(const tString& text);
// Joins the second text to the first (without its dash, with one space between them unless
// either already has one there); false, and nothing changed, when the first does not continue.
bool JoinContinued(tString& first, const tString& second);
