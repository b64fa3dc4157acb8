/*
 * Reads a survey file record by record, gathers the records into solution blocks and writes each
 * finished block to the project. ImportFile sets up the tables and the writer, then passes each
 * record to HandleRecord, which fills the state of the open block. A header record that opens a
 * block first closes the one before it through CloseBlock, and the end of the file closes the
 * last. Static and kinematic blocks share the member state, which ResetBlocks clears between them.
 * Failures travel as a false return with failure_ set, or as exceptions that ImportFile turns into
 * the same text.
 */
#include "survey/imports/ssf/tSSXFileImportFilter.h"

#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace ssx_import {

// String resource numbers, resolved through LoadStr when they are needed.
constexpr unsigned kProgressCaption = 50405;
constexpr unsigned kName = 50406;
constexpr unsigned kDescription = 50407;
constexpr unsigned kFileFilter = 50408;
constexpr unsigned kFileType = 50409;
constexpr unsigned kFailed = 50498;
constexpr unsigned kProgressText = 1011;
// Longest station name kept, in bytes; HandleRecord cuts longer ones.
constexpr std::size_t kNameLength = 255;

// A failure of the file: the import takes its failure path with the reason.
class tSSXFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

KodrinClient* Client()
{
    // The subsystem's client is asked for only once an instance exists; without one the internal
    // client serves.
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// Reads a record's image into its memory record through the engine's codec.
template <class Record>
void Decode(std::int16_t type, const unsigned char* data, int length, Record& record)
{
    // Nothing ties type to Record at compile time, so each caller must pair them correctly.
    // Records that carry text or an array need their buffer pointer and capacity set before the
    // call. A nonzero result becomes an exception, which ends the import with the record's type in
    // the message.
    if (ssf_record_in(type, data, length, &record, sizeof record) != 0)
        throw tSSXFailure("record " + std::to_string(type) + " cannot be read");
}

// The page cache of the project's connection, made large enough for one file's rows and their
// indexes while the file is imported (the default spills changed pages to the journal long before
// the commit), and put back as it was.
class tImportPageCache {
public:
    tImportPageCache()
    {
        tAccessContext* c = tAccessContext::Current();
        // Without a current context or connection the object stays inert and the destructor has
        // nothing to put back.
        if (!c || !c->Connection()) return;
        connection_ = c->Connection();
        try {
            ado::Statement size(connection_, "PRAGMA cache_size");
            if (!size.Step()) return;
            before_ = size.ColumnInt(0);
            size.Reset();
            // SQLite takes a negative cache_size as KiB and a positive one as pages, so -65536
            // asks for 64 MiB whatever the page size. The value in before_ may have either sign
            // and is written back unchanged.
            ado::Statement(connection_, "PRAGMA cache_size = -65536").Execute();
            // Set only after the new size has been accepted. A database error before this point is
            // swallowed, because the import can run with the earlier cache size.
            set_ = true;
        } catch (const _com_error&) {
        }
    }
    ~tImportPageCache()
    {
        if (!set_) return;
        // An exception must not leave the destructor, which may run while another one is
        // unwinding.
        try {
            ado::Statement(connection_, "PRAGMA cache_size = " + std::to_string(before_)).Execute();
        } catch (const _com_error&) {
        }
    }
    tImportPageCache(const tImportPageCache&) = delete;
    tImportPageCache& operator=(const tImportPageCache&) = delete;

private:
    // Held so that the size is restored on the connection it was changed on, even if the current
    // context has changed by then.
    ado::ConnectionPtr connection_;
    std::int64_t before_ = 0;
    bool set_ = false;
};

} // namespace ssx_import

using namespace ssx_import;

tSSXFileImportFilter::tSSXFileImportFilter() = default;

tSSXFileImportFilter::~tSSXFileImportFilter()
{
    KillProgressBar();
}

tString tSSXFileImportFilter::FilterName(unsigned) { return LoadStr(kName); }
tString tSSXFileImportFilter::FilterDescription(unsigned) { return LoadStr(kDescription); }
tString tSSXFileImportFilter::CommonDialogFileFilter(unsigned) { return LoadStr(kFileFilter); }
tString tSSXFileImportFilter::GetFileType() { return LoadStr(kFileType); }

// Without a progress bar there is nothing to press, so the answer is 0.
int tSSXFileImportFilter::CancelRequested() { return bar_ && bar_->CancelPressed() ? 1 : 0; }

std::string tSSXFileImportFilter::JoinTexts(const std::vector<std::string>& items)
{
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Trailing spaces are cut after each item is added, so padded texts join cleanly: "A  "
        // and "B " give "A, B". An empty list gives an empty string.
        joined += items[i];
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
        if (i + 1 < items.size()) joined += ", ";
    }
    return joined;
}

std::string tSSXFileImportFilter::EventName(int number, int value)
{
    // Number 12 with value 3 gives "E12<3>"; with value 0 or below it gives "E12".
    return value >= 1 ? "E" + std::to_string(number) + "<" + std::to_string(value) + ">" : "E" + std::to_string(number);
}

void tSSXFileImportFilter::NewProgressBar()
{
    // The bar is owned through a raw pointer, so an earlier one is ended and deleted before the
    // pointer is overwritten. path_ must already be set, since it goes into the caption.
    KillProgressBar();
    // The range of 100 matches the percentages ImportFile reports.
    bar_ = new tProgressBar(LoadStr(kProgressCaption) + path_ + tString(" "), 100, tDuration(-1.0), 1, LoadStr(kProgressText));
    bar_->ShowProgress();
}

void tSSXFileImportFilter::KillProgressBar()
{
    // Safe to call repeatedly: the pointer is cleared after the delete, and a missing bar is
    // ignored.
    if (!bar_) return;
    bar_->KillProgress();
    delete bar_;
    bar_ = nullptr;
}

void tSSXFileImportFilter::ResetBlocks()
{
    // Returns to the state in which no block is open. The contents of stats_, summary_ and stage_
    // are left alone, because their has flags decide whether they count. blockOrdinal_ is also
    // kept, as it numbers the solutions through the whole file.
    staticActive_ = false;
    header_ = SsfSolution{};
    stations_.clear();
    vectors_.clear();
    stationsWith114_ = stationsWith115_ = stationsWith237_ = 0;
    vectorsWith117_ = vectorsWith118_ = vectorsWith121_ = vectorsWith139_ = 0;
    has113_ = has234_ = has235_ = false;
    kinematic_ = false;
    kinematicHeader_ = SsfPointSolution{};
    antennas_.clear();
    kinematicTexts_.clear();
    positions_.clear();
    events_.clear();
    positionCapacity_ = eventCapacity_ = 0;
    stationRows_.clear();
}

bool tSSXFileImportFilter::StaticBlockComplete() const
{
    // A block of 3 stations has 2 vectors, so it needs three records each of 114 and 115 and two
    // each of 117, 118 and 121. Antennas (237) and ratios (139) may be absent and are not checked.
    const int count = static_cast<int>(stations_.size());
    const int vectors = static_cast<int>(vectors_.size());
    return count >= 2 && stationsWith114_ == count && stationsWith115_ == count && vectorsWith117_ == vectors &&
           vectorsWith118_ == vectors && vectorsWith121_ == vectors;
}

// Writes the open block, if there is one, and clears the state; with none open it succeeds. It
// must run before a new header is decoded, because both kinds of block reuse the same members.
bool tSSXFileImportFilter::CloseBlock()
{
    if (kinematic_) {
        // Stays true if the write returns false or throws. ImportFile reads it afterwards to tell
        // a block broken off midway from a failure between writes.
        writingBlock_ = true;
        if (!WriteKinematicBlock()) {
            failure_ = "cancelled";
            return false;
        }
        writingBlock_ = false;
    } else if (staticActive_) {
        // A block is written only when every station and vector its header counts is whole.
        if (!StaticBlockComplete()) {
            // writingBlock_ is still false here, so an incomplete block fails the import without
            // taking back the blocks written before it.
            failure_ = "solution " + std::to_string(blockOrdinal_) + " is incomplete";
            return false;
        }
        writingBlock_ = true;
        WriteStaticBlock();
        writingBlock_ = false;
    }
    ResetBlocks();
    return true;
}

bool tSSXFileImportFilter::HandleRecord(std::int16_t type, const unsigned char* data, int length)
{
    // Static records count only while a static block is open. Those of a skipped solution, or
    // standing before any header, are passed over without error.
    const bool inStatic = staticActive_ && !kinematic_;
    // Sets the reason and returns false, so that a case can return its result directly.
    auto tooMany = [&](const char* what) {
        failure_ = std::string("more ") + what + " than solution " + std::to_string(blockOrdinal_) + " counts";
        return false;
    };
    switch (type) {
    case SSF_SOLUTION: {
        if (!CloseBlock()) return false;
        // Counted before the inProject test, so skipped solutions have numbers too and messages
        // give the position in the file.
        ++blockOrdinal_;
        Decode(type, data, length, header_);
        // CloseBlock has already cleared staticActive_, so leaving here makes the station and
        // vector records that follow be ignored until the next header.
        if (header_.inProject == 0) {
            header_ = SsfSolution{};
            return true;
        }
        if (header_.stations < 2) {
            failure_ = "solution " + std::to_string(blockOrdinal_) + " has fewer than two stations";
            return false;
        }
        // The tables get their full size at once and are filled by arrival order: the n-th record
        // of each type belongs to the n-th station or vector. Each type has its own counter, so
        // the types may be interleaved.
        stations_.assign(static_cast<std::size_t>(header_.stations), Station{});
        // One vector fewer than stations: 4 stations give 3 vectors.
        vectors_.assign(static_cast<std::size_t>(header_.stations - 1), VectorEntry{});
        staticActive_ = true;
        kinematic_ = false;
        has113_ = has234_ = has235_ = false;
        return true;
    }
    case SSF_SOLUTION_STATS:
        // The first record of its type in a block wins and later ones are ignored. The flag is set
        // after the decode, so a record that cannot be read does not count as present. The next
        // two cases work alike.
        if (!has113_) Decode(type, data, length, stats_), has113_ = true;
        return true;
    case SSF_SOLUTION_SUMMARY:
        if (!has234_) Decode(type, data, length, summary_), has234_ = true;
        return true;
    case SSF_STAGE_STATS:
        if (!has235_) Decode(type, data, length, stage_), has235_ = true;
        return true;
    case SSF_STATION: {
        if (!inStatic) return true;
        if (stationsWith114_ >= static_cast<int>(stations_.size())) return tooMany("stations");
        Station& s = stations_[static_cast<std::size_t>(stationsWith114_)];
        // One byte longer than the capacity given to the codec, so the zeroed buffer keeps a
        // terminator.
        char name[SSF_MAX_DATA + 1] = {};
        s.record.name = name;
        s.record.nameCapacity = SSF_MAX_DATA;
        Decode(type, data, length, s.record);
        // The name ends at its stated length or at the first zero byte, whichever comes first; a
        // negative length gives an empty name.
        s.name.assign(name, strnlen(name, static_cast<std::size_t>(std::max<int>(0, s.record.nameLength))));
        if (s.name.size() > kNameLength) s.name.resize(kNameLength);
        // The buffer is local to this case, so the stored record must not keep pointing at it.
        s.record.name = nullptr;
        ++stationsWith114_;
        return true;
    }
    case SSF_STATION_XYZ:
        if (!inStatic) return true;
        if (stationsWith115_ >= static_cast<int>(stations_.size())) return tooMany("station positions");
        Decode(type, data, length, stations_[static_cast<std::size_t>(stationsWith115_++)].position);
        return true;
    case SSF_VECTOR:
        if (!inStatic) return true;
        if (vectorsWith117_ >= static_cast<int>(vectors_.size())) return tooMany("vectors");
        Decode(type, data, length, vectors_[static_cast<std::size_t>(vectorsWith117_++)].stations);
        return true;
    case SSF_VECTOR_COMPONENTS:
        if (!inStatic) return true;
        if (vectorsWith118_ >= static_cast<int>(vectors_.size())) return tooMany("vector components");
        Decode(type, data, length, vectors_[static_cast<std::size_t>(vectorsWith118_++)].components);
        return true;
    case SSF_COVARIANCE: {
        if (!inStatic) return true;
        if (vectorsWith121_ >= static_cast<int>(vectors_.size())) return tooMany("covariances");
        // Room for as many 8-byte terms as the largest record could hold. The terms are copied
        // into the vector's entry below, since this array ends with the case.
        double values[SSF_MAX_DATA / 8] = {};
        SsfCovariance record{};
        record.values = values;
        record.capacity = SSF_MAX_DATA / 8;
        Decode(type, data, length, record);
        // A symmetric 3 by 3 matrix has six distinct terms, so fewer cannot describe a vector's
        // covariance.
        if (record.count < 6) {
            failure_ = "a covariance of solution " + std::to_string(blockOrdinal_) + " has fewer than six terms";
            return false;
        }
        vectors_[static_cast<std::size_t>(vectorsWith121_++)].covariance.assign(values, values + record.count);
        return true;
    }
    case SSF_RATIO:
        if (!inStatic) return true;
        if (vectorsWith139_ >= static_cast<int>(vectors_.size())) return tooMany("vector ratios");
        Decode(type, data, length, vectors_[static_cast<std::size_t>(vectorsWith139_)].ratio);
        // Marks the ratio as read, since this record is optional and its absence does not make the
        // block incomplete.
        vectors_[static_cast<std::size_t>(vectorsWith139_++)].hasRatio = true;
        return true;
    case SSF_KINEMATIC_EPOCH: {
        if (!kinematic_) return true;
        // The header's epoch count is an upper limit here; one record beyond it fails the file.
        if (positions_.size() >= positionCapacity_) return tooMany("kinematic positions");
        SsfKinematicEpoch record{};
        Decode(type, data, length, record);
        positions_.push_back(record);
        return true;
    }
    case SSF_EVENT_EPOCH: {
        if (!kinematic_) return true;
        if (events_.size() >= eventCapacity_) return tooMany("events");
        EventEntry entry;
        if (length < 2) throw tSSXFailure("record 220 cannot be read");
        // The kind is read ahead of the decode to choose the branch; memcpy avoids relying on the
        // alignment of data.
        std::int16_t kind = 0;
        std::memcpy(&kind, data, 2);
        // Of the kinds the import leaves out only the kind is kept.
        if (kind >= 0 && kind <= 4)
            Decode(type, data, length, entry.record);
        else
            entry.record.version = kind;
        // Kinds outside 0 to 4 get an entry too. It keeps the event count right and gives the
        // texts that follow their own event to attach to, not the one before.
        events_.push_back(std::move(entry));
        return true;
    }
    case 221: {
        // The event text has no entry in the engine's codec: an 8-byte head with the text's
        // length at 6, the text at 8.
        if (!kinematic_) return true;
        // A text carries over to the latest event, so one must exist.
        if (events_.empty()) {
            failure_ = "an event text comes before any event of solution " + std::to_string(blockOrdinal_);
            return false;
        }
        if (length < 8) throw tSSXFailure("record 221 cannot be read");
        std::uint16_t n = 0;
        std::memcpy(&n, data + 6, 2);
        // The stated length is held to the bytes present: a 20-byte record claiming 40 characters
        // yields at most 12. A zero byte ends the text earlier, and a record of exactly 8 bytes
        // adds an empty text.
        const int size = std::min<int>(n, length - 8);
        events_.back().texts.emplace_back(reinterpret_cast<const char*>(data + 8),
                                          strnlen(reinterpret_cast<const char*>(data + 8), static_cast<std::size_t>(size)));
        return true;
    }
    case SSF_ANTENNA: {
        if (!kinematic_ && !inStatic) return true;
        SsfAntenna antenna{};
        Decode(type, data, length, antenna);
        // The byte before the method byte holding 2 marks the method as not given.
        if (antenna.version != 0 && antenna.method == 2) antenna.point = static_cast<std::int8_t>(-1);
        // A kinematic block collects its antennas in a list without a limit, while a static block
        // gives the n-th antenna to the n-th station.
        if (kinematic_) {
            antennas_.push_back(antenna);
        } else {
            if (stationsWith237_ >= static_cast<int>(stations_.size())) return tooMany("antennas");
            stations_[static_cast<std::size_t>(stationsWith237_++)].antenna = antenna;
        }
        return true;
    }
    case SSF_POINT_SOLUTION: {
        if (!CloseBlock()) return false;
        ++blockOrdinal_;
        // CloseBlock has just cleared the static state, so from here kinematic_ alone directs the
        // records.
        Decode(type, data, length, kinematicHeader_);
        kinematic_ = true;
        has113_ = has234_ = has235_ = false;
        antennas_.clear();
        kinematicTexts_.clear();
        positions_.clear();
        events_.clear();
        // The tables grow with their records, up to the counts the header gives.
        positionCapacity_ = kinematicHeader_.epochCount;
        eventCapacity_ = kinematicHeader_.eventCount;
        source_[0] = 1;
        source_[1] = 1;
        return true;
    }
    case SSF_STATION_TEXT: {
        if (!kinematic_ && !inStatic) return true;
        char text[SSF_MAX_DATA + 1] = {};
        SsfStationText record{};
        record.text = text;
        record.capacity = SSF_MAX_DATA;
        Decode(type, data, length, record);
        // Bounded by the decoded length and by the first zero byte.
        std::string item(text, strnlen(text, record.length));
        if (kinematic_) {
            kinematicTexts_.push_back(std::move(item));
        } else {
            // A text belongs to the station record read last, which is entry stationsWith114_ - 1:
            // after two station records it goes to index 1. Texts must therefore follow their
            // station.
            if (stationsWith114_ == 0) {
                failure_ = "a station text comes before any station of solution " + std::to_string(blockOrdinal_);
                return false;
            }
            stations_[static_cast<std::size_t>(stationsWith114_ - 1)].texts.push_back(std::move(item));
        }
        return true;
    }
    // Record types without a case are skipped, so they do not stop an import.
    default:
        return true;
    }
}

tImportResult tSSXFileImportFilter::ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&,
                                               tFileImportProgress*, tImportReporter* reporter, tSelectionSet* importSet)
{
    tImportReporter fallback;
    // May point at the local fallback, so the member is cleared before this function returns.
    reporter_ = reporter ? reporter : &fallback;
    importSet_ = importSet;
    path_ = file;
    failure_.clear();
    stopped_ = false;
    writingBlock_ = false;
    blockOrdinal_ = 0;
    ResetBlocks();
    NewProgressBar();

    std::string extension = std::filesystem::path(file.str()).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
    // The extension was raised to upper case, so ".ssk" matches as well. A kinematic header later
    // overwrites both values.
    source_[0] = extension == ".SSK" ? 1 : 0;
    source_[1] = extension == ".SSK" ? 6 : 4;

    // A copy, so that the caller's set can be restored if the rows it refers to are taken back.
    const tSelectionSet setBefore = importSet_ ? *importSet_ : tSelectionSet();
    std::FILE* in = std::fopen(file.str().c_str(), "rb");
    bool ok = in != nullptr;
    if (!ok) failure_ = "the file cannot be opened";
    // Kept until the file's rows are committed or rolled back.
    std::optional<tImportPageCache> pageCache;
    try {
        if (ok) {
            std::fseek(in, 0, SEEK_END);
            const long size = std::ftell(in);
            std::fseek(in, 0, SEEK_SET);
            KodrinClient* client = Client();
            // Without a client the antenna group is left empty.
            antennaGroup_ = client ? client->AntennaGroup() : tString();
            pageCache.emplace();
            writer_ = std::make_unique<tImportWriter>(1, nullptr);
            methodRS_ = std::make_unique<tAntennaMethodRS>();
            setupRS_ = std::make_unique<tAntennaSetupRS>();
            obsRS_ = std::make_unique<tPointObsRS>();
            pairRS_ = std::make_unique<tPointObsPairRS>();
            // The row positions and lookup maps belong to one file and must not carry over from an
            // earlier import on the same filter.
            pairCurrent_ = 0;
            obsByPoint_.clear();
            methodsFound_.clear();
            obsTable_ = std::make_unique<tAccessTable>(ttPointObs);
            pairTable_ = std::make_unique<tAccessTable>(ttPointObsPair);
            obsPointColumn_ = obsTable_->ColumnIndex("PointID");
            pairTargetColumn_ = pairTable_->ColumnIndex("PtObsID2");
            // A negative index means that the column was not found. The exception is caught below
            // and its text becomes the failure reason.
            if (obsPointColumn_ < 0 || pairTargetColumn_ < 0)
                throw std::runtime_error("the project's occupation tables lack their link columns");
            solutionRS_ = std::make_unique<tSolutionRS>();
            qualityRS_ = std::make_unique<tVectorQualityRS>();
            eventRS_ = std::make_unique<tEventPropertiesRS>();
            pointRS_ = std::make_unique<tZorPointRS>();
            // The point table is opened separately, because it is opened with its name index.
            for (tViewRS* rs : std::initializer_list<tViewRS*>{methodRS_.get(), setupRS_.get(), obsRS_.get(), pairRS_.get(),
                                                               solutionRS_.get(), qualityRS_.get(), eventRS_.get()})
                rs->OpenTable(3);
            pointRS_->OpenWithNameIndex();
            AllocMatrix(&covariance_, 3, 3);
            AllocMatrix(&neu_, 3, 3);

            unsigned char data[SSF_MAX_DATA];
            long records = 0;
            while (ok) {
                std::int16_t type = 0, length = 0;
                // The offset before the read tells a clean end from a cut one. In a 1000-byte
                // file, a failed read at 1000 is the end, while one at 990 is a damaged record.
                const long at = std::ftell(in);
                if (ssf_read_record(in, data, SSF_MAX_DATA, &type, &length) != 0) {
                    // The end of the file is the end of the records only at a record boundary.
                    if (at != size || std::ferror(in)) {
                        failure_ = "record " + std::to_string(records + 1) + " is damaged";
                        ok = false;
                    }
                    break;
                }
                ++records;
                // True when exactly one side holds: a first record that is no header, or a header
                // in any later place.
                if ((records == 1) != (type == SSF_POSITION_HEADER)) {
                    failure_ = records == 1 ? "the file does not begin with its header" : "a second file header";
                    ok = false;
                    break;
                }
                // Guarantees a bar for the PercentComplete call below, which uses the pointer
                // unchecked.
                if (!bar_) NewProgressBar();
                if (CancelRequested()) {
                    failure_ = "cancelled";
                    ok = false;
                    break;
                }
                // Multiplying by 100.0 keeps the sum in floating point, which avoids long overflow
                // on big files and integer division: byte 250 of 1000 gives 25.
                if (size > 0) bar_->PercentComplete(static_cast<long>(std::ftell(in) * 100.0 / size));
                // False ends the loop, with the reason already in failure_.
                ok = HandleRecord(type, data, length);
            }
            // An empty file leaves the loop with ok still true, because offset 0 equals its size.
            if (ok && records == 0) {
                failure_ = "the file holds no record";
                ok = false;
            }
            // No header follows the last block to close it, so it is written here, and within the
            // try so that a write error is caught.
            if (ok) ok = CloseBlock();
        }
    } catch (const tSSXFailure& failure) {
        failure_ = failure.what();
        ok = false;
    } catch (const _com_error& error) {
        failure_ = error.ErrorMessage();
        ok = false;
    } catch (const std::exception& error) {
        failure_ = error.what();
        ok = false;
    }
    // Reached after exceptions too, since the catches above do not rethrow.
    if (in) std::fclose(in);
    KillProgressBar();
    ResetBlocks();
    // The blocks written before a failure stay; a block whose writing was broken off takes the
    // whole file back with it, since its rows would stand as a partial solution.
    bool keepWritten = ok || !writingBlock_;
    try {
        if (writer_) {
            if (keepWritten)
                writer_->Finish();
            else
                writer_->Abandon();
        }
    } catch (const _com_error& error) {
        failure_ = error.ErrorMessage();
        ok = false;
        // A failed finish counts as nothing written, so the selection set is restored below.
        keepWritten = false;
    }
    for (tViewRS* rs : std::initializer_list<tViewRS*>{methodRS_.get(), setupRS_.get(), obsRS_.get(), pairRS_.get(),
                                                       solutionRS_.get(), qualityRS_.get(), eventRS_.get(), pointRS_.get()})
        if (rs && rs->IsOpen()) rs->Close();
    methodRS_.reset();
    setupRS_.reset();
    obsRS_.reset();
    pairRS_.reset();
    obsTable_.reset();
    pairTable_.reset();
    obsByPoint_.clear();
    methodsFound_.clear();
    solutionRS_.reset();
    qualityRS_.reset();
    eventRS_.reset();
    pointRS_.reset();
    writer_.reset();
    // Tested because a failure during setup can come before the matrices are allocated.
    if (covariance_.data) FreeMatrix(&covariance_);
    if (neu_.data) FreeMatrix(&neu_);
    if (!ok) {
        // Restored only when the rows were taken back; blocks that stay in the project stay in the
        // set.
        if (importSet_ && !keepWritten) *importSet_ = setBefore;
        // The user who cancelled the plane's question stopped the import: nothing failed.
        if (!stopped_)
            reporter_->Error(std::string(LoadStr(kFailed)) + file.str() + (failure_.empty() ? "" : " (" + failure_ + ")"), -1, -1);
    }
    reporter_ = nullptr;
    importSet_ = nullptr;
    // Success gives 0, a stop by the user kImportStop, and other failures 2, including those where
    // earlier blocks were kept.
    return ok ? 0 : stopped_ ? kImportStop : 2;
}

void InstallSSXImportSeams()
{
    // Registers a factory in slot 6; each call makes a fresh filter, so imports started through it
    // share no state of the filter.
    tSurveySeams::Current().importRow[6] = []() -> std::unique_ptr<tFileFilter> {
        return std::make_unique<tSSXFileImportFilter>();
    };
}
