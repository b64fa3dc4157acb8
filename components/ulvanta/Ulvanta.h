#pragma once
// The raw GPS data objects: a receiver data file (".dat") and its companions read into a group of
// surveys, each with its occupations (segment, point observation, station, antenna set-up), its
// satellites (tracked spans and ephemerides), its events and its met records. The import walks,
// reviews and writes these objects; every record begins with a long id into which the importer
// writes the id of the row it made. Records are mutable.
//
// Times are seconds since 1970-01-01 on the GPS time scale (a GPS week w and seconds s of week
// give 315964800 + 604800 w + s); kUlvantaNull (1e308) marks no value. Texts are UTF-8.
//
// The file is read with the baseline engine's record stream (an EphioTable of the group's own)
// and its decoders; the data collector notes cut the file into occupations through the engine's
// note segmenter, as the engine's own segment builder cuts it. A file without notes is one static
// occupation over all its epochs.
//
// What the records hold (the mapping of the file onto the objects):
//   survey        one per file; kind 1 (static) unless a ROVING, FORCEROV or CONTIN note occurs
//                 (kind 2, kinematic)
//   CDB record    the file's name, first and last epoch (edit times the same), the ".met" beside
//                 the file (any letter case; empty when there is none), settings[0] the most
//                 frequent epoch interval in seconds (the logging rate), settings[1] 0,
//                 values[0] the receiver's type code, values[1] the number of satellites
//                 tracked, flags[0] 1 when a satellite block carries L2, flags[1] 1 when one
//                 carries the L2 code, flags[2] met records present, flags[3] events present,
//                 flags[4] ephemerides present
//   receiver      record 5/2: type through the receiver catalogue (an old code below 10 becomes
//                 its current type), text1 the type's name in the receiver catalogue (empty for
//                 a type it does not hold), text2 the serial number (the record's name field),
//                 text3 the firmware ("%.2f" of the version); no 5/2 record: no receiver
//   data collector the first COLLINFO note (type 0, text1 its first text, text2 its second,
//                 text3 its third); none: GetDataCollType answers kUlvantaNoDataCollector
//   occupation    one per segment that holds an epoch; its times are its first and last epoch
//   segment type  by the segmenter's closing kind (kUlvantaSegmentTypes below)
//   station       from the segment's STATION or POINT note (a CONTINFO note in moving work),
//                 else, for stationary work, the 5/0 reference name; shortName the 5/0 code; note
//                 the STATION or POINT note's text. No name: no station
//   position      LOADSTN note of the segment: latitude, longitude (degrees), height as keyed in,
//                 source kUlvantaKeyedIn, quality 200; else the segment's last navigated position
//                 (type 101, or type 11 of kind 4), else the 5/0 reference position: source 0,
//                 quality kUlvantaNavigated; none: null coordinates, source 0, quality 0
//   antenna       SETANT note (height text, antenna type through the antenna catalogue's short
//                 codes) or AUTOANT note (height, method character V or ? vertical 0, S slant 1,
//                 R reference 2) in force for the segment, else the 5/0 antenna height with type
//                 -1 and method -1; start and stop the segment's
//   point obs     time the segment's start, observation type 1, import default 1
//   satellites    "PRN" and the number in three columns; one tracked span per run of consecutive
//                 epochs that hold the satellite (code 1 dual-frequency else 0, count1 epochs,
//                 count2 L1 loss-of-lock marks, flag1 L1 phase seen, flag2 L2 phase seen)
//   ephemerides   the ".eph" beside the file when it holds any, else the file's type 21 and
//                 type 3 records, each (satellite, week, toe, IODE) once
//   events        type 19 subtypes 0, 2 and 4 (kind 0, 2, 4) and 7 (kind 1: code the first
//                 byte, value the 16-bit value); their time on the week of the epochs
//   met records   type 15: the time (value 13, ms of week) and the values 0 to 12
//
// Failure: constructing a group throws a std::int16_t code:
//   44 the file cannot be opened
//   45 not a raw data file (no valid record header within the first 4096 bytes, or no epoch)
//   47 out of memory
// A missing or unreadable companion is no error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr double kUlvantaNull = 1e308;
inline constexpr double kUlvantaGpsEpoch = 315964800.0;   // 1980-01-06 in seconds since 1970
inline constexpr double kUlvantaWeek = 604800.0;

enum : std::int16_t {
    kUlvantaCannotOpen = 44,
    kUlvantaNotRawData = 45,
    kUlvantaNoMemory = 47,
};

// Position sources of a station: a known position (the crew loaded or keyed it in).
inline constexpr int kUlvantaLoaded = 15;
inline constexpr int kUlvantaKeyedIn = 16;
inline constexpr int kUlvantaControl = 50;
// The quality code of a position the receiver navigated.
inline constexpr std::int16_t kUlvantaNavigated = 80;
// How far into a file the first record header must lie.
inline constexpr int kUlvantaHeaderWindow = 4096;
// The data collector type of a survey without a data collector.
inline constexpr const char* kUlvantaNoDataCollector = "No data collector";

// The project's segment type for each closing kind of the note segmenter (0 to 5: end of file,
// static, stationary in kinematic work, roving, start/end of observation, continuous kinematic):
// 1 and 2 static occupations, 3 and 4 kinematic, 4 the roving end of a pair, 5 never paired.
inline constexpr int kUlvantaSegmentTypes[6] = {1, 1, 3, 4, 2, 5};
int UlvantaSegmentType(int closingKind);

// GPS week and seconds of week as seconds since 1970; and back.
double UlvantaTime(int week, double secondsOfWeek);

struct a_segment_t {
    long id;
    double start, editStart, stop, editStop;
    int segmentType;
};

struct a_pointobs_t {
    long id;
    double time;
    int obsType;
    unsigned char importDefault;
};

struct a_antsetup_t {
    long id;
    double start, stop;
    int antennaType;
    double antennaHeight;
    int method;
};

struct a_antmethod_t {
    long id;
    int method;
};

struct a_point_t {
    long id;
    char shortName[17];
    char name[200];
    char note[256];
    double latitude, longitude, height;   // degrees, metres
    std::int16_t quality;
};

struct a_cdb_t {
    long id;
    char fileName[256];
    double start, stop, editStart, editStop;
    char metFileName[256];
    float settings[2];
    std::int16_t values[2];
    unsigned char flags[5];   // two tri-state bytes, then three flags
};

struct a_rxc_t {
    long id;
    int type;
    char text1[22];
    char text2[30];
    char text3[30];
};

// A satellite's tracked span.
struct gpsobinfo_t {
    long id;
    std::int16_t startWeek;
    double startSeconds;
    std::int16_t stopWeek;
    double stopSeconds;
    std::int16_t code, count1, count2, count3;
    int flag1, flag2;
    std::int16_t count4, count5;
    int flags[8];
};

// A broadcast ephemeris: week, toe, toc, IODE, IODC, health, two flags (healthy, read from the
// ".eph"), then e, i0, Omega0, A (sqrt A squared, metres), omega, M0, af0.
struct ephinfo_t {
    long id;
    std::int16_t week;
    double toe, toc;
    std::int16_t iode, iodc, health;
    int flag1, flag2;
    double values[7];
};

struct a_evt_t {
    long id;
    double time;
    int kind;
    int value;
    std::int16_t code;
};

struct a_met_t {
    double time;
    double values[13];
};

// What the validation of an object found (0: nothing).
enum : int { kUlvantaValid = 0, kUlvantaNoEpochs = 1, kUlvantaReversedTimes = 2, kUlvantaNoPosition = 4 };

// The receiver of the group's validation messages.
class UlvantaReporter {
public:
    virtual ~UlvantaReporter() = default;
    virtual void Warning(const std::string& text) = 0;
};

class Cdgroupobj;
class Cdoccobj;
struct BroadcastEphemeris;

struct tSegmentTbl;
struct tPointObsTbl;

class Cdataobj {
public:
    virtual ~Cdataobj() = default;
    int GetValidation() const { return validation_; }
    // What the validation found, in words ("" when nothing).
    std::string GetValidationString() const;
    void SetValidation(int flags) { validation_ = flags; }

    // The deleted mark the timeline's delete, exclude and remove edits set (memory).
    int IsDeleted() const { return deleted_; }
    virtual void MarkAsDeleted() { deleted_ = 1; }
    virtual void UnDelete() { deleted_ = 0; }
    // Project side: the surveyor's delete toggle written to the object's row (an occupation's
    // or event's Point Obs and a baseline's Point Obs Pair ObservationStatus 1 or 0); nonzero
    // when a row was written. A tracked span writes its disable flags instead (SetAllFlags);
    // other objects keep the mark in memory.
    int WriteDeleted(int deleted);
    // Whether the object is selected in the timeline: OnSelect when a drawing object of it is
    // selected (keepOthers: the earlier selection stays), OnDeselect when it leaves the
    // selection, SetSelect to set the mark directly.
    int IsSelected() const { return selected_; }
    virtual void SetSelect(int selected) { selected_ = selected ? 1 : 0; }
    // Both tell the object's group, which writes the project's selection set.
    virtual void OnSelect(int keepOthers);
    virtual void OnDeselect();
    // The group the object belongs to (set by the project side when it reads the object).
    void SetGroup(Cdgroupobj* group) { group_ = group; }
    Cdgroupobj* GetGroup() const { return group_; }

protected:
    Cdgroupobj* group_ = nullptr;
    int validation_ = kUlvantaValid;
    int deleted_ = 0;
    int selected_ = 0;
};

// The observables a tracked span's disable flags name: flags[0..4] of its record (the GPS Flags
// row's fFlag3..fFlag7, the edit flags the baseline session reads: L1 code = L1 P or L1 C/A, L2
// code, L1 phase, L2 phase; the row's flags are yes/no columns). While the used window excludes
// the span, every one of them is set and the surveyor's own choice is kept in count5 (the
// FlagCount5 column, which the import leaves 0): kUlvantaExcludedMark with bit k for observable
// k, so that it survives reopening the project and comes back when the window takes the span in.
enum : int {
    kUlvantaL1Phase = 0,
    kUlvantaL2Phase = 1,
    kUlvantaL1PCode = 2,
    kUlvantaL1CACode = 3,
    kUlvantaL2Code = 4,
    kUlvantaObservables = 5,
    kUlvantaExcludedMark = 0x20,
};

class Cdgpsobj : public Cdataobj {
public:
    gpsobinfo_t* GetData(int) { return &data_; }
    // The span's first and last epoch (seconds since 1970, GPS scale).
    double GetStartTime(int) const { return UlvantaTime(data_.startWeek, data_.startSeconds); }
    double GetStopTime(int) const { return UlvantaTime(data_.stopWeek, data_.stopSeconds); }
    // Whether the observable (kUlvantaL1Phase ...) is disabled; whether any is.
    int IsDisabled(int observable) const
    {
        return observable >= 0 && observable < kUlvantaObservables && data_.flags[observable] != 0;
    }
    int IsAnyDisabled() const;
    // The surveyor's own disable flags as bits (bit k observable k), kept apart while excluded.
    int OwnDisabledMask() const;
    // Whether the used window excludes the span (its own flags are kept apart).
    int IsExcludedByWindow() const { return (data_.count5 & kUlvantaExcludedMark) != 0 ? 1 : 0; }

    // Project side (write 1: the GPS Flags row at once; 0: memory). The first or last epoch.
    void SetStartTime(double time, int write);
    void SetStopTime(double time, int write);
    // Every observable disabled (1) or enabled (0); one observable.
    void SetAllFlags(int disabled, int write);
    void SetDisabled(int observable, int disabled, int write);
    // The used window takes the span out (1: every observable disabled, the surveyor's flags
    // kept) or in again (0: the kept flags come back). Nothing when already in that state.
    void SetExcludedByWindow(int excluded, int write);
    // Reads the GPS Flags row again; 0 when it is gone (memory unchanged).
    int RefreshData();
    // Deletes the GPS Flags row; nonzero when a row was deleted.
    int DeleteDB();

    gpsobinfo_t data_{};
};

class Cdephobj : public Cdataobj {
public:
    ephinfo_t* GetData() { return &data_; }
    // The ephemeris time (toe on its week).
    double GetEphTime() const { return UlvantaTime(data_.week, data_.toe); }
    // The clock's epoch (toc on the ephemeris week).
    double GetEpoch() const { return UlvantaTime(data_.week, data_.toc); }
    int GetGPSWeek() const { return data_.week; }
    long GetEphID() const { return data_.id; }
    int GetHealth() const { return data_.health; }
    // What the receiver's records do not carry: the range accuracy (9999: not known), the
    // anti-spoofing flag and the accuracy alert.
    double GetURA() const { return ura_; }
    int GetASFlag() const { return asFlag_; }
    int GetURAalert() const { return uraAlert_; }
    ephinfo_t data_{};
    double ura_ = 9999;
    int asFlag_ = 0;
    int uraAlert_ = 0;
};

class Cdevtobj : public Cdataobj {
public:
    a_evt_t* GetData() { return &data_; }
    double GetEventTime(int) const { return data_.time; }
    a_evt_t data_{};
};

class Cdsvobj : public Cdataobj {
public:
    // "PRN" and the satellite number in three columns.
    const char* GetSVID() const { return id_.c_str(); }
    // The satellite number (0 when the id holds none).
    int GetPRN() const;
    // Project side: a copy of the tracked span appended to the satellite's list; with write 1
    // the copy gets a GPS Flags row of its own at once (the source's row copied, or a new row of
    // the satellite's survey when the source has none). The copy, or null for no source.
    Cdgpsobj* AddGPSObjCopy(const Cdgpsobj* source, int write);
    std::string id_;
    // The CDB row id of the survey the satellite belongs to (project side; 0 otherwise).
    long cdbId_ = 0;
    std::vector<std::unique_ptr<Cdgpsobj>> tracking;
    std::vector<std::unique_ptr<Cdephobj>> ephemerides;
};

class Cdstatobj : public Cdataobj {
public:
    a_point_t* GetPointData() { return &point_; }
    // The id of the station's Point row.
    long GetStatdbID(int) const { return point_.id; }
    // The station's id (its point name).
    std::string GetStationID(int) const { return point_.name; }
    int GetPositionSource() const { return positionSource_; }
    // Project side: the occupation (when given) lets go of the point: its Point Obs row's
    // PointID becomes 0 and its position solutions go; then the Point row is deleted when no
    // row refers to it any more (other observations, coordinates, lines and set-ups keep it).
    // Nonzero when the Point row was deleted.
    int RemoveDBEntry(Cdoccobj* leaving);
    // Project side: reads the Point row again (names, feature code, and the position when it is
    // the keyed-in one, not a position solution's); 0 when the row is gone (memory unchanged).
    int RefreshData();
    // The station's short name (its point name). With write, the station's Point row takes the
    // name too; a name that is empty or that another point of the project has is refused (0), as
    // two points of one name could no longer be told apart.
    int SetStatShortName(const char* name, int write);
    a_point_t point_{};
    int positionSource_ = 0;
};

class Cdantobj : public Cdataobj {
public:
    a_antsetup_t* GetSetupData() { return &setup_; }
    a_antmethod_t* GetMethodData() { return &method_; }
    long GetAntsetupID() const { return setup_.id; }
    double GetAntStartTime(int) const { return setup_.start; }
    short GetAntHeightMeasType(short) const { return static_cast<short>(method_.method); }
    double GetAntHeight(int) const { return setup_.antennaHeight; }
    // The height measurement method as a word: "Vertical" (0), "Slant" (1), "Reference" (2),
    // else "Unknown".
    std::string GetAntMethodString(int, int, int) const
    {
        static const char* const names[] = {"Vertical", "Slant", "Reference"};
        return method_.method >= 0 && method_.method <= 2 ? names[method_.method] : "Unknown";
    }
    // Project side: with write 1 the Antenna Setup row is written at once; 0 changes memory.
    void SetAntHeight(double height, int write);
    void SetAntHeightMeasMethod(int method, int write);
    void SetAntType(int type, int write);
    // Project side: reads the Antenna Setup row again; 0 when it is gone (memory unchanged).
    int RefreshData();
    a_antsetup_t setup_{};
    a_antmethod_t method_{};
};

class Cdoccobj : public Cdataobj {
public:
    a_segment_t* GetSegData() { return &segment_; }
    a_pointobs_t* GetObsData() { return &obs_; }
    // The station, or null.
    Cdstatobj* GetStatInfo() { return station_.get(); }
    Cdantobj* GetAntInfo() { return &antenna_; }
    // The id of the occupation's Segment row.
    long GetOccID(int) const { return segment_.id; }
    // The check flag: the segment type (1 to 5).
    int GetCkFlag() const { return segment_.segmentType; }
    // Gives the occupation station data when it has none (an unnamed point; the argument is not
    // used); the station.
    Cdstatobj* AddStationData(int);
    // Drops the station data (memory).
    void RemoveStationData() { station_.reset(); }
    // Project side: with write 1 the Segment row's type is written at once.
    void SetCkFlag(int type, int write);
    // Project side: the rows of an occupation made in the timeline (inserted, or the part a cut
    // leaves) in the CDB row: its antenna set-up, its Segment and its Point Obs of type 1 on the
    // station's point (none without a station). The model's rows, when given, lend what memory
    // does not hold (the set-up's method by file, the observation's source). With copySolutions
    // (the part a cut leaves of the model) the model observation's Position Solution rows are
    // copied onto the new observation, so that its station keeps the navigated position. The ids
    // go into the records; nonzero when the rows were written.
    int WriteNewRows(long cdbId, const Cdoccobj* model, int copySolutions = 0);
    // Project side: reads the Segment row (times and type) and the antenna set-up again; 0 when
    // the segment row is gone (memory unchanged).
    int RefreshData();
    // Project side: selector 1 the outer interval (the segment's Start/StopTime), 0 the inner
    // (EditStart/EditStopTime); with write 1 the Segment row is written at once.
    double GetStartTime(int selector) const { return selector ? segment_.start : segment_.editStart; }
    double GetStopTime(int selector) const { return selector ? segment_.stop : segment_.editStop; }
    void SetStartTime(double time, int selector, int write);
    void SetStopTime(double time, int selector, int write);
    // Project side: deletes the occupation's rows (its point observation and position
    // solutions; its antenna set-up and segment when no other observation uses them; its
    // station's point when no row refers to it any more). Nonzero when its observation was
    // deleted.
    int RemoveDBEntry();

    a_segment_t segment_{};
    a_pointobs_t obs_{};
    std::unique_ptr<Cdstatobj> station_;
    Cdantobj antenna_;
    bool importFlag = false;
    bool storedFlag = false;
};

class Cdsurvobj : public Cdataobj {
public:
    a_cdb_t* GetCDBData() { return &cdb_; }
    // Null when the file names no receiver.
    a_rxc_t* GetRXCData() { return hasReceiver_ ? &receiver_ : nullptr; }
    a_rxc_t* GetDCData() { return hasDataCollector_ ? &dataCollector_ : nullptr; }
    long GetCDBID() const { return cdb_.id; }
    // The receiver's serial number (its name in the file); empty without a receiver.
    std::string GetSerialNo(int) const { return hasReceiver_ ? std::string(receiver_.text2) : std::string(); }
    // The receiver type's name in the receiver catalogue; empty when unknown or without receiver.
    std::string GetReceiverType(int) const;
    // The data collector's name; kUlvantaNoDataCollector when there is none.
    std::string GetDataCollType(int) const;
    // The file name; with a nonzero flag without its folder.
    std::string GetDataFileName(short withoutFolder) const;
    // Validates the survey and what it holds; the survey's validation flags.
    int CheckObjectValidation(int);
    // Project side: with 0 the file span (Start/StopTime), with 1 the used window
    // (EditStart/EditStopTime) of the CDB row.
    double GetStartTime(int used) const { return used ? cdb_.editStart : cdb_.start; }
    double GetStopTime(int used) const { return used ? cdb_.editStop : cdb_.stop; }
    // The used window; with write 1 the CDB row is written at once.
    void SetStartTime(double time, int write);
    void SetStopTime(double time, int write);
    // The synchronisation rate (the smallest epoch interval in seconds, DataValue1) and the
    // elevation mask (degrees, DataValue2); with write 1 the CDB row is written at once.
    float GetSyncRate(int) const { return cdb_.settings[0]; }
    float GetElevMask(int) const { return cdb_.settings[1]; }
    void SetSyncRate(float rate, int write);
    void SetElevMask(double mask, int write);
    // The name the CDB row gives the file (Name), the file's own name when it gives none. A new
    // name changes the row; the file read stays the one the import referred to.
    std::string GetDataName() const;
    void SetDataFileName(const std::string& name, int write);
    // Project side: reads the CDB row's file span and used window again; 0 when it is gone.
    int RefreshData();
    // Project side: deletes the file's CDB row and every row that depends on it, in one undoable
    // action (joining one in progress): its segments, point observations (occupations and
    // events) with their position solutions and event properties, tracking flags, ephemerides
    // and kinematic initialisations, and the baselines that use one of its observations (their
    // Point Obs Pair, Vector and solution rows: a vector whose observations are gone cannot be
    // processed or checked again). Antenna set-ups only its observations used go too, and its
    // stations' points when no row refers to them any more. The ids of the deleted pairs go into
    // pairs. Nonzero when the CDB row is gone.
    int RemoveDBEntry(std::vector<long>* pairs = nullptr);
    // The occupation or event leaves the file's lists (memory; the rows are the caller's).
    // Nonzero when it was the file's.
    int RemoveOcc(Cdoccobj* occupation);
    // Project side: reads the occupation of the Segment row (its point observation, antenna
    // set-up and station) and puts it before the first occupation that does not start earlier,
    // or last; null when the segment holds no occupation. A caller that has the segment's point
    // observation row already gives it (it is not looked for then).
    Cdoccobj* AddOccupationFromKodrin(const tSegmentTbl& segment, const tPointObsTbl* observation = nullptr);
    int RemoveEvent(Cdevtobj* event);
    // The almanac for a plan from the time t (seconds since 1970, GPS scale): per satellite the
    // broadcast ephemeris whose toe lies nearest t, from the ".eph" beside the file and the
    // file's own type 21 and type 3 records, in satellite order. The number of ephemerides; 0
    // when the file cannot be read or holds none.
    int GetAlmanac(double t, std::vector<BroadcastEphemeris>& almanac) const;
    // The times of the file's epochs (seconds since 1970, GPS scale), in the file's order, read
    // from the raw data file once and kept; empty when the file cannot be read. A receiver that
    // steps its clock logs its epochs a little off its rate's whole steps: these are the times
    // an occupation can start and end at.
    const std::vector<double>& GetEpochs() const;
    // The file's epoch nearest t; t itself when the file gives no epoch.
    double NearestEpoch(double t) const;

    a_cdb_t cdb_{};
    a_rxc_t receiver_{};
    a_rxc_t dataCollector_{};
    bool hasReceiver_ = false;
    bool hasDataCollector_ = false;
    int kind = 1;
    std::string path_;
    std::vector<std::unique_ptr<Cdoccobj>> occupations;
    std::vector<std::unique_ptr<Cdsvobj>> satellites;
    std::vector<std::unique_ptr<Cdevtobj>> events;
    std::vector<a_met_t> met;

private:
    mutable std::vector<double> epochs_;
    mutable bool epochsRead_ = false;
};

// A baseline between two stations, by the ids of their Point rows, with its processed vector
// when it has one.
class Cdblobj : public Cdataobj {
public:
    // The id of the baseline's Point Obs Pair row.
    long GetBaselineID() const { return id_; }
    long id_ = 0;
    long Getfromstat() const { return fromStation_; }
    long Gettostat() const { return toStation_; }
    long fromStation_ = 0;
    long toStation_ = 0;

    // The processed vector: its east, north and up components at the from station (metres), its
    // length, the solution's ratio, reference variance and RMS, its type (tSolutionType, 0 for
    // none), how it was processed (0 static, 1 kinematic; -1 not processed) and its span (seconds
    // since 1970, GPS scale). All kUlvantaNull (times too) while the pair has no vector; the RDOP
    // is not kept in the project, so it stays kUlvantaNull.
    bool HasVector() const { return processor_ >= 0; }
    double Getde() const { return de_; }
    double Getdn() const { return dn_; }
    double Getdu() const { return du_; }
    double Getdistance() const { return distance_; }
    double Getratio() const { return ratio_; }
    double Getrdop() const { return rdop_; }
    double Getrefvar() const { return refvar_; }
    double Getrms() const { return rms_; }
    int Getsolution() const { return solution_; }
    int Getprocessor() const { return processor_; }
    double GetStartTime() const { return start_; }
    double GetStopTime() const { return stop_; }
    double de_ = kUlvantaNull, dn_ = kUlvantaNull, du_ = kUlvantaNull, distance_ = kUlvantaNull;
    double ratio_ = kUlvantaNull, rdop_ = kUlvantaNull, refvar_ = kUlvantaNull, rms_ = kUlvantaNull;
    int solution_ = 0;
    int processor_ = -1;
    double start_ = kUlvantaNull, stop_ = kUlvantaNull;
};

class KodrinClient;
class tCDBRS;

// What a timeline document keeps of its view in the group (memory only): the seven display
// filters, the zoom factor, the main view's scroll position and the labels of the expanded rows.
struct UlvantaViewSettings {
    int filters[7] = {};
    double zoom = 1.0;
    int scrollX = 0, scrollY = 0;
    std::vector<std::string> expandedRows;
};

class Cdgroupobj {
public:
    // An empty group, filled from the open project by the project side (below).
    Cdgroupobj();
    // Reads the file and its companions; throws a std::int16_t code (above) on failure.
    explicit Cdgroupobj(const char* fileName);
    virtual ~Cdgroupobj();
    Cdgroupobj(const Cdgroupobj&) = delete;
    Cdgroupobj& operator=(const Cdgroupobj&) = delete;

    // Validates every survey; reports each finding when a reporter is given. The number of
    // objects found wanting (level is not used).
    virtual int ValidateGroup(UlvantaReporter* reporter, int level);

    const std::string& FileName() const { return fileName_; }
    // Where the file read ends inside a record: the byte its header begins (-1 when the file ends
    // with a whole record) and the record's type. What came before it was read.
    std::int32_t CutAt() const { return cutAt_; }
    int CutType() const { return cutType_; }
    std::vector<std::unique_ptr<Cdsurvobj>> surveys;
    // The baselines that start or end at an occupation of the group's surveys (the project's
    // Point Obs Pair rows, read with the surveys).
    std::vector<std::unique_ptr<Cdblobj>> baselines;

    // The project side (components/ulvanta/project, libulvantaproject.so, over the data engine):
    // the surveys stored in the open project. Nonzero when the project could be read.
    int LoadFromKodrin(KodrinClient* client);
    // Reads the survey of the CDB row the record set stands on and appends it; null when it
    // cannot be read.
    Cdsurvobj* AddSurveyFromKodrin(tCDBRS& cdb, KodrinClient* client);
    // Reads the baselines of the group's occupations again (the project side; LoadFromKodrin
    // calls it). A pair's from end is its first observation; its deleted mark the pair's
    // ObservationStatus 1.
    void ReadBaselinesFromKodrin();
    // Drops every survey (the rows stay).
    void RemoveSurveyData();
    // Drops the one survey from the group (its rows stay); nothing when it is not the group's.
    void RemoveSurveyData(Cdsurvobj* survey);
    // The first and last epoch over all surveys' file spans (seconds since 1970, GPS scale);
    // kUlvantaNull when the group holds no survey.
    double GetStartTime() const;
    double GetStopTime() const;
    // Whether the group was read from (and writes back to) the open project.
    bool IsBoundToProject() const { return boundToProject_; }
    // Opens an undoable action named by the text; 0 when one is open already or an undo or redo
    // is being replayed. EndAction closes the action this group opened.
    int BeginUndoAction(const std::string& name);
    // False, the user told why, when the database refused to store the action's edits (the
    // project is then as it was before them).
    bool EndAction();
    KodrinClient* Client() const { return client_; }
    // An object of the group was selected or deselected: the selection hook runs (the project
    // side's UpdateSelSet), unless none is set.
    void NotifySelectionChanged()
    {
        if (selectionHook_) selectionHook_();
    }
    // The project side: the selected surveys (CDB 18), occupations (Point Obs 51), stations
    // (Point 27) and baselines (Point Obs Pair 52) become the project's selection set, which
    // publishes its change once. While suspended it only remembers that it was asked;
    // ResumeSelSet(1) then writes once.
    void UpdateSelSet();
    void SuspendSelSet() { ++selSetSuspended_; }
    void ResumeSelSet(int update);
    std::function<void()> selectionHook_;
    // The timeline document's view settings; null until a document saved them.
    UlvantaViewSettings* ViewSettings() { return viewSettings_.get(); }
    UlvantaViewSettings& MakeViewSettings();

private:
    std::string fileName_;
    std::int32_t cutAt_ = -1;
    int cutType_ = 0;
    bool boundToProject_ = false;
    KodrinClient* client_ = nullptr;
    bool actionOpen_ = false;
    int selSetSuspended_ = 0;
    bool selSetPending_ = false;
    std::unique_ptr<UlvantaViewSettings> viewSettings_;
};
