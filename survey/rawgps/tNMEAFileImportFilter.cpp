/*
 * Imports a log of NMEA sentences into the project, one file at a time, each through its own
 * reader and database writer. The reader opens the file, parses it line by line and hands each
 * good position to the writer, which stores a point with its geographic or grid coordinates.
 * Closing the reader commits the file's rows and abandoning it rolls them back; both release the
 * writer, so whichever comes first settles the file. The filter turns the outcome into the
 * framework's result code and keeps a count of positions over the whole run.
 */
#include "survey/rawgps/tNMEAFileImportFilter.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/schema/tTableRows.h"
#include "platform/com/ComBase.h"

#include <cstring>
#include <new>

namespace nmea_import {

constexpr unsigned kFilterName = 898, kFilterDescription = 899, kFileDialogFilter = 1432, kFileType = 50362;
constexpr unsigned kPointDescription = 1183;
constexpr unsigned kBadLine = 1184;       // %1 the line number, %2 the line
constexpr unsigned kNothingImported = 2162;  // %1 the file, %2 the filter's name
constexpr unsigned kWriteFailed = 58800;  // %1 the file, %2 the database's reason

// Lines are read in pieces of at most this many characters; a longer line goes on as the next.
constexpr int kLineLength = 1023;

// Fills a message from the string table; a message without %2 can leave the second text out.
tString Formatted(unsigned id, const tString& first, const tString& second = tString())
{
    return tString(LoadStr(id)).Replace("%1", first).Replace("%2", second);
}

// Cuts the text to 255 bytes. strncpy adds no terminator when the source fills the space, so the
// last byte is set by hand.
void CopyText(char (&field)[256], const char* text)
{
    std::strncpy(field, text, 255);
    field[255] = '\0';
}

// "%H%M%S": hours, minutes and whole seconds of the day, two digits each.
std::string PointName(const tTimeOfDay* time)
{
    // A position without a time gives an empty name. Otherwise 13:05:09.7 is 47109 whole seconds,
    // which gives 13, 785 % 60 = 5 and 9, so "130509".
    if (!time || time->IsNull()) return std::string();
    const long seconds = static_cast<long>(time->AsDuration().Seconds());
    char text[16];
    std::snprintf(text, sizeof text, "%02ld%02ld%02ld", (seconds / 3600) % 100, seconds / 60 % 60, seconds % 60);
    return text;
}

// Falls back to the general message of the error code when the error has no description;
// ImportFile takes an empty text to mean that nothing failed.
std::string Reason(const _com_error& e)
{
    const tString description = static_cast<const char*>(e.Description());
    return description.IsEmpty() ? std::string(e.ErrorMessage()) : description.str();
}

} // namespace nmea_import

// ---- the filter

tFileImportFilter* tNMEAFileImportFilter::Create() { return new (std::nothrow) tNMEAFileImportFilter(); }

tString tNMEAFileImportFilter::FilterName(unsigned) { return tString(LoadStr(nmea_import::kFilterName)); }
tString tNMEAFileImportFilter::FilterDescription(unsigned) { return tString(LoadStr(nmea_import::kFilterDescription)); }
tString tNMEAFileImportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(nmea_import::kFileDialogFilter)); }
tString tNMEAFileImportFilter::GetFileType() { return tString(LoadStr(nmea_import::kFileType)); }

// Must run before the first ImportFile of a run, since the count is added to from file to file.
int tNMEAFileImportFilter::PrepareFiles(tArrayOfStrings&, int, std::vector<tImportReporter*>&, tArrayOfStrings&)
{
    positionsWritten_ = 0;
    return 1;
}

tImportResult tNMEAFileImportFilter::ImportFile(unsigned i, tString& file, unsigned, tFileImportFilterOptions&,
                                                tFileImportProgress* progress, tImportReporter* reporter,
                                                tSelectionSet* importSet)
{
    using namespace nmea_import;
    // Stays false when the file does not open, when the progress display answers 0 to the titles,
    // or when reading is cancelled.
    bool result = false;
    {
        // The reader lives only in this block, so its file is closed and its writer settled before
        // the import set is counted below.
        tNMEAFileReader reader(progress, reporter);
        std::string failure;
        try {
            if (reader.Open(importSet, file) && (!progress || progress->Titles(file.str(), reader.FileSize()) != 0))
                result = reader.Read();
            // Also reached after a cancel, so the positions read up to then are committed. The
            // run's count grows only once the commit has gone through.
            reader.Close();
            positionsWritten_ += reader.Written();
        } catch (const _com_error& e) {
            failure = Reason(e);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            // The database refused a row or the commit: nothing of this file stays.
            reader.Abandon();
            result = false;
            if (reporter) reporter->Error(Formatted(kWriteFailed, file, tString(failure)).str(), -1, -1);
        }
    }
    // Asked before the check for an empty import, so a user who cancels early is not also told
    // that nothing was imported.
    if (progress && progress->CancelPressed()) return 1;
    // Nothing imported in the whole run so far: the run's set is empty (without a set, no
    // position was written by this filter since the run began).
    if (importSet ? importSet->Count() == 0 : positionsWritten_ == 0) {
        result = false;
        if (reporter) reporter->Error(Formatted(kNothingImported, file, FilterName(i)).str(), -1, -1);
    }
    return result ? 0 : 2;
}

// ---- the database writer

tNMEADBWriter::tNMEADBWriter(tSelectionSet* importSet, tImportReporter*)
    : writer_(std::make_unique<tImportWriter>(0, importSet))
{
}

tNMEADBWriter::~tNMEADBWriter() = default;

// An exception from the commit passes through to the caller; ImportFile turns it into an error
// message.
void tNMEADBWriter::End()
{
    if (writer_) writer_->Finish();
}

void tNMEADBWriter::Abandon()
{
    if (writer_) writer_->Abandon();
}

// Stores one point with a geographic row, a grid row or both. Without a full north and east pair
// the geographic row is written; the grid row follows when the pair or an elevation is present. A
// GGA position, whose elevation the parser sets to null, therefore gets the geographic row alone.
long tNMEADBWriter::Write(const tNMEAPosition& position)
{
    using namespace nmea_import;
    // The copy still points to the time of day owned by the sentence, so the name must be made
    // while that sentence exists.
    position_ = position;
    tZorPointTbl point;
    writer_->Initialise(point);
    CopyText(point.Name, PointName(position_.timeOfDay).c_str());
    CopyText(point.Description, LoadStr(kPointDescription));

    const bool grid = position_.north != kNullDouble && position_.east != kNullDouble;
    if (!grid) {
        tLLCoordinateTbl row;
        writer_->Initialise(row);
        row.Latitude = position_.latitude;
        row.Longitude = position_.longitude;
        row.EllipsoidHeight = position_.ellipsoidHeight;
        row.Elevation = kNullDouble;
        row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = position_.quality;
        row.CSIBReference = 0;  // WGS-84
        writer_->Create(row, point);
        // Gives the point record its new id before a possible grid row, so that the second Create
        // receives a point already stored.
        point.PointID = static_cast<std::int32_t>(writer_->fPointID);
    }
    if (grid || position_.elevation != kNullDouble) {
        tNECoordinateTbl row;
        writer_->Initialise(row);
        row.Northing = position_.north;
        row.Easting = position_.east;
        row.Elevation = position_.elevation;
        row.HorizontalQuality = row.ElevationQuality = row.EllipsoidHeightQuality = position_.quality;
        writer_->Create(row, point);
    }
    return writer_->fPointID;
}

// ---- the file reader

tNMEAFileReader::tNMEAFileReader(tFileImportProgress* progress, tImportReporter* reporter)
    : reporter_(reporter), progress_(progress)
{
}

// Settles a writer that neither Close nor Abandon has released. The exception is caught because
// one leaving a destructor would end the program.
tNMEAFileReader::~tNMEAFileReader()
{
    try {
        Close();
    } catch (...) {
        // The import writer logs a commit it cannot report.
    }
    if (file_) std::fclose(file_);
}

// The writer is made before the file is opened, so it exists even when this returns false; Close
// or the destructor then ends it.
bool tNMEAFileReader::Open(tSelectionSet* importSet, const tString& fileName)
{
    writer_ = std::make_unique<tNMEADBWriter>(importSet, reporter_);
    writer_->Begin();
    if (file_) std::fclose(file_);
    file_ = tOSFile::Open(fileName.GetString(), "rt");
    fileName_ = fileName;
    written_ = 0;
    return file_ != nullptr;
}

void tNMEAFileReader::Close()
{
    if (!writer_) return;
    // Moved out of the member first: if End raises, the writer is destroyed on the way out and the
    // destructor's Close finds nothing left to commit.
    std::unique_ptr<tNMEADBWriter> writer = std::move(writer_);
    writer->End();
}

void tNMEAFileReader::Abandon()
{
    if (!writer_) return;
    std::unique_ptr<tNMEADBWriter> writer = std::move(writer_);
    writer->Abandon();
}

std::int64_t tNMEAFileReader::FileSize() const { return fileName_.IsEmpty() ? 0 : tOSFile::Size(fileName_); }

bool tNMEAFileReader::Read()
{
    if (!file_) return false;
    long lineNumber = 0;
    bool cancelled = false;
    char line[nmea_import::kLineLength + 1];
    while (!cancelled && std::fgets(line, sizeof line, file_)) {
        // Line feeds (CR LF or LF) and blanks off the end.
        std::size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r' || line[n - 1] == ' ' || line[n - 1] == '\t'))
            line[--n] = '\0';
        // Blank lines are skipped before the count, so a reported number can be lower than the one
        // a text editor shows.
        if (n == 0) continue;
        ++lineNumber;
        sentence_ = std::make_unique<tNMEASentence>(line);
        const int parsed = sentence_->Parse();
        // Result 1, a line of another kind, matches neither branch and passes without a message.
        if (parsed == 0 && writer_) {
            writer_->Write(sentence_->Values());
            ++written_;
        }
        else if (parsed == 2) ReportBadLine(lineNumber, line);
        // Released only after Write, which reads the time of day through a pointer into the
        // sentence.
        sentence_.reset();
        // The position in the file goes to the progress display as bytes read; an answer of 0 ends
        // the loop after the current line.
        if (progress_ && progress_->Progress(static_cast<std::int64_t>(std::ftell(file_))) == 0) cancelled = true;
    }
    std::fclose(file_);
    file_ = nullptr;
    return !cancelled;
}

void tNMEAFileReader::ReportBadLine(long lineNumber, const char* text)
{
    if (!reporter_) return;
    const tString number(std::to_string(lineNumber));
    reporter_->Error(nmea_import::Formatted(nmea_import::kBadLine, number, tString(text)).str(),
                     static_cast<int>(lineNumber), -1);
}
