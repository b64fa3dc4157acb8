#pragma once
// tSDRFileWriter: writes data collector (DC) files one record structure at a time. Each record
// becomes one fixed-width line in the dialect that the last header record announced (narrow
// "SDR2" lines, wide "SDR33" lines, or field software lines with long notes), lengths and angles
// converted into the header's units, every line ending in CR LF.
//
// The file is written to a temporary file beside the target and renamed into place by Close only
// when every write succeeded; Discard (or a failed write) leaves the target as it was. In append
// mode the temporary file starts as a copy of the existing target. A value that does not fit its
// field (a point number wider than the narrow point field, a real whose integer part is wider
// than its field) is not cut: the record fails, and ErrorText names the point and the value.
//
// The SDMS attribute writer derives from it and replaces WriteRecord and the three field
// primitives, so every field of a derived writer comes out through its own primitives.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tSDRRecords.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

template <class T> class tTypedConverterBase;

class tSDRFileWriter {
public:
    static constexpr int kLineLength = 300;

    explicit tSDRFileWriter(int append);
    tSDRFileWriter(const tSDRFileWriter&) = delete;
    tSDRFileWriter& operator=(const tSDRFileWriter&) = delete;
    // A file still open is discarded: a writer that was not closed wrote nothing under its name.
    virtual ~tSDRFileWriter();

    // Starts the file: 1 when the temporary file beside the path could be made (in append mode
    // with the target's bytes copied into it), 0 otherwise.
    virtual int Open(const tString& path);
    // Formats one record and writes its line; 0 when no file is open, when the record does not
    // fit its fields or its structure is not that of its kind, or when the write failed.
    virtual int WriteRecord(tSDR_BaseRecord* record);
    // Ends the file: flushes and closes the temporary file and renames it into place. 1 when the
    // file now stands under its name with every line written; 0 (and no file left behind, the
    // target unchanged) otherwise. Nothing to do, and 1, when no file is open. Calls OnClosed.
    virtual int Close();
    virtual void OnClosed() {}
    // The 20-character attribute and feature names of records 87 to 92 and 96.
    virtual void WriteAttributeName(const tString& text);
    // A real field of the width (0: the dialect's width).
    virtual void WriteReal(double value, int width = 0);
    // A text field of the width (0: 16), left-justified or right-justified.
    virtual void WriteText(const tString& text, int width = 0, int leftJustify = 1);

    // Drops the file being written: the temporary file is removed and the target stays as it was.
    void Discard();
    bool IsOpen() const { return stream_ != nullptr; }
    // Why the last failing record or Close failed; empty when nothing failed.
    const tString& ErrorText() const { return error_; }
    // True once a write, a field or the close failed since Open.
    bool Failed() const { return failed_; }

    // The dialect and units in force.
    const tSDRRecordCode00& Header() const { return header_; }
    bool NewFormat() const { return newFormat_; }
    bool LongNotes() const { return longNotes_; }
    bool WideNumbers() const { return wideNumbers_; }
    bool LongPointIds() const { return longPointIds_; }
    int RealWidth() const { return wideNumbers_ ? 16 : 10; }
    void SetZoneOrientation(const tZoneOrientation& zone) { zone_ = zone; }

    // For tests: the stream fails once this many bytes have been written since Open (negative:
    // never), as a full disk would.
    void FailAfterBytes(long bytes) { failAfter_ = bytes; }

protected:
    // The field writers; each writes at the cursor and moves it on by its width.
    void PutChars(const char* text, int width);
    void WriteSubCode(const tString& subCode);
    void WriteCode(const tString& code);
    void WritePoint(const tSDRPointId& id);
    void WriteLength(double value, int width = 0);
    void WriteAngle(double value, int width = 0);
    void WriteDegrees(double value);
    void WriteAzimuth(double value);
    void WriteCoordinates(double north, double east, double elevation, bool fixedOrder);
    void WriteInt(long value, int digits);
    void WriteDigit(int value);
    void WriteFlag(long value);
    void WriteDate(double value);
    void WriteTime(double value);
    void WriteText100(const tString& text);
    void WriteThousandths(double value);
    void WriteRealOrNines(double value);
    void WriteGPSTime(const tGPSTime& time);
    // Marks the record being formatted as failed, with the reason.
    void FieldError(const std::string& what);
    // The line so far, and its start for a new record.
    void StartLine();
    std::string_view Line() const { return std::string_view(line_, static_cast<std::size_t>(cursor_)); }

    // Writes the assembled line (with its CR LF) to the stream; false when the write failed.
    bool PutLine();

private:
    bool FormatFields(tSDR_BaseRecord* record);
    void WriteHeaderFields(tSDRRecordCode00& header);
    void SetDialect();
    void ReleaseTemporary();

    std::FILE* stream_ = nullptr;
    char line_[kLineLength + 3] = {};
    int cursor_ = 0;
    bool lineFailed_ = false;
    tSDRRecordCode00 header_;
    bool newFormat_ = false;
    bool longNotes_ = false;
    bool wideNumbers_ = false;
    bool longPointIds_ = false;
    bool notePending_ = false;
    tString noteText_;
    int append_ = 0;
    std::unique_ptr<tTypedConverterBase<double>> dateConverter_;
    std::unique_ptr<tTypedConverterBase<double>> timeConverter_;
    tZoneOrientation zone_;
    std::string target_;
    std::string temporary_;
    tString error_;
    bool failed_ = false;
    long written_ = 0;
    long failAfter_ = -1;
    // The point of the record being formatted, for the error text.
    tString currentPoint_;
};
