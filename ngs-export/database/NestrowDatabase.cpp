/*
 * Turns a project database and a coordinates file into sessions of baselines with their stations,
 * equipment and occupations. The coordinates must be read before the project, because each point
 * looks itself up among the coordinate rows. ReadProject takes the units, selects pair ids,
 * follows each pair down to its observations, points, setups, segments and vector, and groups the
 * pairs by overlapping time. A reader that meets a database error shows one message and returns
 * false; the readers above pass that on silently, and ReadProject drops the pair.
 */
#include "ngs-export/database/NestrowDatabase.h"

#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "ngs-export/model/BlueBookFormat.h"
#include "platform/ado/Ado.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/FileReplace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <fstream>

namespace nestrow {

namespace nestrowdatabase_detail {

// A reader failure: the message is shown once by the innermost reader.
struct tShown {};

// A null or empty column reads as an empty text; Int and Real give 0 in the same case. Readers
// therefore see a missing reference as id 0.
std::string Text(const ado::RecordsetPtr& rs, const char* name)
{
    _variant_t v = rs->GetField(name).Value();
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return {};
    return static_cast<_bstr_t>(v).str();
}

std::int32_t Int(const ado::RecordsetPtr& rs, const char* name)
{
    _variant_t v = rs->GetField(name).Value();
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return 0;
    // The value goes through 64 bits and is then cut to 32, so an id stored as a large unsigned
    // number keeps its low bits and may turn negative.
    return static_cast<std::int32_t>(static_cast<long long>(v));
}

double Real(const ado::RecordsetPtr& rs, const char* name)
{
    _variant_t v = rs->GetField(name).Value();
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return 0.0;
    return static_cast<double>(v);
}

// Opens the first row of "prefix<id>;"; raises when there is none.
ado::RecordsetPtr FirstRow(const std::shared_ptr<ado::Connection>& c, const std::string& prefix, std::int32_t id)
{
    // A missing connection is raised as a database error, so it takes the same catch and message
    // in the readers as a failed query.
    if (!c) throw _com_error(ado::AdoResult(ado::adErrObjectClosed));
    auto rs = ado::Recordset::Create();
    // The id is written as unsigned, the counterpart of the cut in Int: an id held as -1 is looked
    // up as 4294967295.
    rs->Open(prefix + std::to_string(static_cast<std::uint32_t>(id)) + ";", c, ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText);
    // A dangling id therefore ends in the reader's catch, like any other database error.
    if (rs->EndOfFile()) throw _com_error(ado::AdoResult(ado::adErrNoCurrentRecord));
    return rs;
}

void Message(const char* format, std::int32_t id)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, static_cast<int>(id));
    AfxMessageBox(buf);
}

// Removes blanks only; tabs and carriage returns stay. A text of nothing but blanks becomes empty.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Columns count from 1. A short line gives what it has: from a line of 40 characters, a field at
// 33 of width 32 is the last 8, and a field at 65 is empty.
std::string Field(const std::string& line, size_t first, size_t width)
{
    return first - 1 < line.size() ? line.substr(first - 1, width) : std::string();
}

}  // namespace nestrowdatabase_detail

// ---- Catalogues ------------------------------------------------------------------------------------
bool tNestrowCatalogues::AntennaName(int antennaType, std::string& name)
{
    char buf[44] = {};
    // The catalogue calls return 0 for success. On failure the caller's name is left untouched, so
    // the caller has to clear it beforehand.
    if (TaldrunNameOfType(static_cast<std::int16_t>(antennaType), buf) != 0) return false;
    name = buf;
    return true;
}

std::string tNestrowCatalogues::AntennaText(const std::string& name, int kind)
{
    std::int16_t type = 0;
    // The name must be known to the catalogue for every kind, even for kind 8, which only hands
    // the same name back.
    if (name.empty() || TaldrunTypeOfName(name.c_str(), kTaldrunByNumber, &type) != 0) return {};
    tTaldrunAntennaRecord r;
    r.typeNumber = type;
    switch (kind) {
    case 2:
        if (TaldrunAntennaOfType(type, &r) != 0) return {};
        return r.code;
    case 8: return name;
    case 10:
        // When this lookup fails the given name itself serves, cut to 20 characters.
        if (TaldrunFindAntenna("RINEX", kTaldrunByNumber, &r) != 0) return name.substr(0, 20);
        return r.name;
    default: return {};
    }
}

double tNestrowCatalogues::CorrectHeight(double measured, int antennaType, int method)
{
    double vertical = measured;
    // If the catalogue cannot convert the height for this antenna and method, the measured value
    // is used as it is.
    if (TaldrunVerticalHeight(measured, &vertical, static_cast<std::int16_t>(antennaType),
                              static_cast<std::int16_t>(method)) != 0)
        return measured;
    return vertical;
}

bool tNestrowCatalogues::ReceiverRecords(int type, CEquipmentInfo& info)
{
    tMirfexReceiverRecord r;
    // An unknown receiver type returns here, before anything in info has been changed.
    if (MirfexReceiverOfType(static_cast<std::int16_t>(type), &r) != 0) return false;
    info.receiverRecord.fill(0);
    // Copied through a 16-bit variable so that exactly two bytes go to the start of the record.
    std::int16_t t = r.typeNumber;
    std::memcpy(info.receiverRecord.data(), &t, 2);
    // Texts cut to their places, each ending in a zero (the records were zero-filled).
    auto put = [](std::uint8_t* at, const std::string& text, size_t room) {
        // At most room - 1 bytes are copied, so the last byte of each place stays zero: a name
        // longer than 21 characters is cut at 21.
        std::memcpy(at, text.data(), std::min(text.size(), room - 1));
    };
    put(info.receiverRecord.data() + 10, r.name, 22);
    // The maker's place starts at 10 + 22 = 32, directly behind the name; a change to one width
    // has to move the other.
    put(info.receiverRecord.data() + 32, r.maker, 104);
    info.receiverRecord2.fill(0);
    // Only the last three digits of the type are kept: 11 gives "11", and 2011 would give "11"
    // too.
    const std::string texts[4] = {std::to_string(type % 1000), r.maker, r.name, ""};
    for (int i = 0; i < 4; ++i) info.SetReceiverText2(i, texts[i]);
    info.text1 = r.maker;
    return true;
}

// ---- Connection ------------------------------------------------------------------------------------
CNestrowDatabase::CNestrowDatabase() = default;
// Closing here also balances the CoInitialize of OpenDatabase for an owner that did not close the
// database itself.
CNestrowDatabase::~CNestrowDatabase() { CloseDatabase(); }

// The selection and the sessions are only ever appended to while a project is read, so without
// this a second read would hold each baseline twice. Units, coordinate rows and the connection are
// kept.
void CNestrowDatabase::ResetData()
{
    sessions.clear();
    receivers.clear();
    antennas.clear();
    selectedBaselines.clear();
}

bool CNestrowDatabase::OpenDatabase()
{
    // A successful open keeps this initialisation until CloseDatabase; a failed one gives it back
    // in the catch.
    if (FAILED(CoInitialize(nullptr))) return false;
    connection_.reset();
    try {
        auto c = ado::Connection::Create();
        c->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + databasePath);
        // Stored only after Open has succeeded, so a connection that is set is one that was
        // opened, which is what IsOpen reports.
        connection_ = c;
    } catch (const _com_error&) {
        CoUninitialize();
        AfxMessageBox(("Unable to open database: " + databasePath).c_str());
        return false;
    }
    return true;
}

bool CNestrowDatabase::CloseDatabase()
{
    // Without a connection there is no initialisation to give back either, so a second call does
    // nothing.
    if (!connection_) return true;
    try {
        connection_->Close();
    } catch (const _com_error&) {
    }
    // The connection is released before COM is shut down for the thread, not after it.
    connection_.reset();
    CoUninitialize();
    return true;
}

bool CNestrowDatabase::IsOpen() const { return connection_ != nullptr; }

// The three units come from the settings that ReadProject reads first; a record read earlier would
// be converted with whatever units were set before.
double CNestrowDatabase::DistToMetres(double v) const { return ConvertToMetres(v, distanceUnit); }
double CNestrowDatabase::CoordToMetres(double v) const { return ConvertToMetres(v, coordinateUnit); }
double CNestrowDatabase::HeightToMetres(double v) const { return ConvertToMetres(v, heightUnit); }

// ---- Record readers --------------------------------------------------------------------------------
bool CNestrowDatabase::ReadPointObsPair(CPointObsPair& pair, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    // Id 0 is what a null reference reads as. It is refused without a message.
    if (id == 0) return false;
    std::int32_t from, to, vector;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [Point Obs Pair] WHERE PointObsPairID=", id);
        from = Int(rs, "PtObsID1");
        to = Int(rs, "PtObsID2");
        vector = Int(rs, "VectorID");
        // The ids are copied out and the recordset is closed before the readers below open their
        // own on the same connection.
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read PointObsPairID = %0d", id);
        return false;
    }
    // No message here: the reader that failed has already shown its own, naming the record that is
    // missing.
    if (!ReadPointObs(pair.from, from) || !ReadPointObs(pair.to, to) || !ReadVector(pair.vector, vector))
        return false;
    // The id is set last, so it is filled in only on a pair that was read completely.
    pair.pairId = id;
    return true;
}

bool CNestrowDatabase::ReadPointObs(CPointObs& obs, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    std::int32_t point, cdb, setup, segment;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [Point Obs] WHERE PointObservationID=", id);
        point = Int(rs, "PointID");
        cdb = Int(rs, "CDB ID");
        setup = Int(rs, "AntennaSetup ID");
        segment = Int(rs, "Segment ID");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read PointObsID = %0d", id);
        return false;
    }
    // The point and the segment are required, while a receiver or antenna setup with id 0 is
    // accepted and stays as it was.
    if (!ReadStationPoint(obs.point, point) || !ReadReceiverCDB(obs.receiver, cdb) ||
        !ReadAntennaSetup(obs.antennaSetup, setup) || !ReadSegment(obs.segment, segment))
        return false;
    obs.pointObsId = id;
    return true;
}

bool CNestrowDatabase::ReadStationPoint(CPointData& point, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM Point WHERE PointID=", id);
        // Trimmed as the names of the coordinate rows are, so that padding cannot prevent a match.
        point.name = Trim(Text(rs, "Name"));
        // The project database keeps latitudes and longitudes in degrees, as the coordinates file
        // has them: the stored values are looked up unchanged.
        double lat = Real(rs, "Latitude"), lon = Real(rs, "Longitude");
        // Converted first, because the heights of the coordinate rows are held in metres as well.
        double h = HeightToMetres(Real(rs, "EllipsoidHeight"));
        point.hasCoordinates =
            pointInfo.FindPointInfo(point.name, lat, lon, h, point.latitude, point.longitude, point.ellipsoidHeight);
        // A missing elevation is empty or the null real; it is kept apart from a height of 0.
        _variant_t elevation = rs->GetField("Elevation").Value();
        point.hasElevation = elevation.vt != VT_NULL && elevation.vt != VT_EMPTY && Real(rs, "Elevation") < 1e307;
        point.elevation = point.hasElevation ? HeightToMetres(Real(rs, "Elevation")) : 0.0;
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read PointID = %0d", id);
        return false;
    }
    bool replaced = false;
    // The brackets are replaced only after the lookup above, since the coordinates file still has
    // the original name. "Site(1)" is looked up as such and then becomes "Site[1]".
    for (char& c : point.name) {
        if (c == '(') c = '[', replaced = true;
        else if (c == ')') c = ']', replaced = true;
    }
    // A point is read again for each observation on it, so the flag keeps the notice to a single
    // showing.
    if (replaced && !nameNoticeShown) {
        AfxMessageBox("Parenthesis '()' are not allowed in station names.\nThey have been replaced by brackets '[]'.");
        nameNoticeShown = true;
    }
    point.pointId = id;
    return true;
}

bool CNestrowDatabase::ReadReceiverCDB(CEquipmentInfo& receiver, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    // An observation without a receiver is valid, so id 0 succeeds and leaves the receiver as it
    // is.
    if (id == 0) return true;
    std::int32_t equipment;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [CDB] WHERE CDBID=", id);
        equipment = Int(rs, "GPSReceiverEquipmentID");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read CDBID = %0d", id);
        return false;
    }
    if (!ReadEquipmentRow(receiver, equipment)) return false;
    receiver.cdbId = id;
    return true;
}

bool CNestrowDatabase::ReadEquipmentRow(CEquipmentInfo& info, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [GPS Equipment Info] WHERE GPSEquipmentInfoID=", id);
        info.type = Int(rs, "Type");
        info.modelName = Text(rs, "ModelName");
        info.serialNumber = Text(rs, "SerialName");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read EquipmentInfo = %0d", id);
        return false;
    }
    // The sign of the type decides: above 0 is a receiver, below 0 an antenna, and 0 gets no
    // catalogue texts. A catalogue that does not know the model does not fail the row.
    if (info.type > 0) {
        tNestrowCatalogues::ReceiverRecords(info.type, info);
    } else if (info.type < 0) {
        info.text1 = tNestrowCatalogues::AntennaText(info.modelName, 2);
        info.text4 = tNestrowCatalogues::AntennaText(info.modelName, 10);
        info.text5 = tNestrowCatalogues::AntennaText(info.modelName, 8);
    }
    info.infoId = id;
    return true;
}

bool CNestrowDatabase::ReadProcessingRun(CProcessingRun& run, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [Processing Run] WHERE ProcessingRunID=", id);
        run.timeOfRun = GpsSecondsToUtc(static_cast<std::int64_t>(Real(rs, "TimeOfRun")));
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read ProcessingRunID = %0d", id);
        return false;
    }
    run.processingRunId = id;
    return true;
}

bool CNestrowDatabase::ReadAntennaSetup(CAntennaSetup& setup, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return true;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [Antenna Setup] WHERE [Antenna Setup].AntennaSetupID=", id);
        setup.height = DistToMetres(Real(rs, "Antenna Height"));
        int type = Int(rs, "Antenna Type");
        // This equipment is described by its type alone and not by an equipment row, so it has no
        // serial number or row id.
        setup.equipment.serialNumber.clear();
        setup.equipment.infoId = 0;
        // Cleared first because AntennaName leaves the name alone when the type is unknown; a name
        // from an earlier read would otherwise remain.
        setup.equipment.modelName.clear();
        tNestrowCatalogues::AntennaName(type, setup.equipment.modelName);
        setup.equipment.type = AntennaTypeValue(type);
        setup.equipment.text1 = tNestrowCatalogues::AntennaText(setup.equipment.modelName, 2);
        int method = Int(rs, "AntennaINIMethodID");
        // The height is already in metres here. A negative method leaves it as measured, while a
        // null method reads as 0 and is passed to the catalogue.
        if (method >= 0) setup.height = tNestrowCatalogues::CorrectHeight(setup.height, type, method);
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read AntennaSetupId = %0d", id);
        return false;
    }
    setup.setupId = id;
    return true;
}

bool CNestrowDatabase::ReadSegment(CSegment& segment, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM Segment WHERE Segment.SegmentID=", id);
        // Stored times are GPS seconds and are cut to whole seconds before the conversion:
        // 796435200, midnight of 2 April 2005 GPST, becomes 23:59:47 UTC on 1 April.
        segment.start = GpsSecondsToUtc(static_cast<std::int64_t>(Real(rs, "EditStartTime")));
        segment.stop = GpsSecondsToUtc(static_cast<std::int64_t>(Real(rs, "EditStopTime")));
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read SegmentID = %0d", id);
        return false;
    }
    segment.segmentId = id;
    return true;
}

bool CNestrowDatabase::ReadVector(CVector& vector, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    std::int32_t run, solution;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM Vector WHERE Vector.VectorID=", id);
        vector.start = GpsSecondsToUtc(static_cast<std::int64_t>(Real(rs, "StartTime")));
        vector.stop = GpsSecondsToUtc(static_cast<std::int64_t>(Real(rs, "StopTime")));
        vector.processorType = Int(rs, "ProcessorType");
        // The components use the coordinate unit, which is set separately from the distance and
        // height units.
        vector.dx = CoordToMetres(Real(rs, "DeltaX"));
        vector.dy = CoordToMetres(Real(rs, "DeltaY"));
        vector.dz = CoordToMetres(Real(rs, "DeltaZ"));
        run = Int(rs, "ProcessingRunID");
        solution = Int(rs, "SolutionID");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read VectorID = %0d", id);
        return false;
    }
    // The quality row is found by the vector's own id, not by a reference in the vector row. A
    // vector without one is refused, which drops its baseline.
    if (!ReadProcessingRun(vector.processingRun, run) || !ReadSolution(vector.solution, solution) ||
        !ReadVectorQuality(vector.quality, id))
        return false;
    vector.vectorId = id;
    return true;
}

bool CNestrowDatabase::ReadSolution(CSolution& solution, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM Solution WHERE SolutionID=", id);
        solution.solutionType = Int(rs, "SolutionType");
        solution.solutionFrequency = Int(rs, "SolutionFrequency");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read SolutionID = %0d", id);
        return false;
    }
    solution.solutionId = id;
    return true;
}

bool CNestrowDatabase::ReadVectorQuality(CVectorQuality& q, std::int32_t id)
{
    using namespace nestrowdatabase_detail;
    if (id == 0) return false;
    try {
        auto rs = FirstRow(connection_, "SELECT * FROM [Vector Quality] WHERE VectorID=", id);
        // The six values are the upper triangle of a symmetric 3 by 3 matrix; the lower half is
        // not stored.
        q.covXX = Real(rs, "CovarianceXX");
        q.covXY = Real(rs, "CovarianceXY");
        q.covXZ = Real(rs, "CovarianceXZ");
        q.covYY = Real(rs, "CovarianceYY");
        q.covYZ = Real(rs, "CovarianceYZ");
        q.covZZ = Real(rs, "CovarianceZZ");
        rs->Close();
    } catch (const _com_error&) {
        Message("Unable to read VectorID = %0d", id);
        return false;
    }
    q.vectorId = id;
    return true;
}

// ---- Selection, baselines, sessions ----------------------------------------------------------------
// A baseline joins the first session it overlaps, so the pairs are read in a fixed order, by their
// vector's start and then by id, whatever index the database chooses to answer with.
int CNestrowDatabase::SelectBaselines()
{
    // A restored selection comes from the saved file alone, so neither the processing runs nor the
    // selection set are consulted.
    if (restore) return ReadSavedSelection();
    try {
        auto query = [&](const std::string& sql) {
            auto rs = ado::Recordset::Create();
            rs->Open(sql, connection_, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
            return rs;
        };
        if (!connection_) return -2;
        {
            auto rs = query("SELECT * FROM [Processing Run];");
            bool none = rs->EndOfFile();
            rs->Close();
            // A project that was never processed is told apart from a database that cannot be
            // read: -1 here, -2 below, and ReadProject has a message for each.
            if (none) return -1;
        }
        // Set 0 counts as present if it has any row, whichever table the row names. If none of its
        // rows names a pair, the selection ends up empty.
        auto set = query("SELECT * FROM   [Selection set data]WHERE (([Selection set data].[Selection set name ID])=0);");
        bool empty = set->EndOfFile();
        set->Close();
        if (empty) {
            // Without a selection set all pairs are taken. The flag later decides which message
            // ReadProject shows if no session results.
            selectionFlag = false;
            // In the order the rows are stored.
            auto rs = query("SELECT [PointObsPairID] FROM [Point Obs Pair] ORDER BY rowid;");
            for (; !rs->EndOfFile(); rs->MoveNext())
                selectedBaselines.push_back(nestrowdatabase_detail::Int(rs, "PointObsPairID"));
            rs->Close();
        } else {
            auto rs = query("SELECT [Selection set data].[Record ID]FROM   [Selection set data]"
                            "WHERE ((([Selection set data].[Table name])=\"Point Obs Pair\")"
                            "AND    (([Selection set data].[Selection set name ID])=0)) "
                            "ORDER BY [Selection set data].rowid;");  // in the order the set was saved
            for (; !rs->EndOfFile(); rs->MoveNext())
                selectedBaselines.push_back(nestrowdatabase_detail::Int(rs, "Record ID"));
            rs->Close();
        }
    } catch (const _com_error&) {
        return -2;
    }
    return 0;
}

// The units are read first, since the record readers convert with them. Then the pairs are
// selected, read and grouped, and the sessions are put in order. False means that a message has
// been shown and no usable sessions are ready.
bool CNestrowDatabase::ReadProject()
{
    using namespace nestrowdatabase_detail;
    try {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT * FROM [Database setting] ORDER BY DatabaseSettingID;", connection_, ado::adOpenForwardOnly, ado::adLockReadOnly,
                 ado::adCmdText);
        for (; !rs->EndOfFile(); rs->MoveNext()) {
            std::string name = Text(rs, "Name");
            // Called only for the three names below, so the values of other settings are not
            // interpreted.
            auto value = [&] { return static_cast<int>(NumberAtStart(Text(rs, "Value"))); };
            if (name == "Dist units") distanceUnit = value();
            else if (name == "Coord units") coordinateUnit = value();
            else if (name == "Height units") heightUnit = value();
        }
        // An error in this table is not reported: the units keep the values they have, and the
        // selection goes on.
        rs->Close();
    } catch (const _com_error&) {
    }
    switch (SelectBaselines()) {
    case 0: break;
    case -1: AfxMessageBox("Only baselines processed in the current project can be exported."); return false;
    case -2: AfxMessageBox("Unable to access database."); return false;
    case -3: AfxMessageBox("Unable to read saved information file."); return false;
    default: AfxMessageBox("An unknown error has occurred."); return false;
    }
    size_t count = selectedBaselines.size();
    std::vector<CPointObsPair> pairs;
    size_t steps = 0;
    for (size_t i = 0; i < selectedBaselines.size();) {
        ++steps;
        CPointObsPair pair;
        // The index stays where it is after a drop, because the next id moves into the gap: with
        // 1, 2, 3 and a failing 2, index 1 then holds 3. SaveSelection later writes only the ids
        // that remain.
        if (!ReadPointObsPair(pair, selectedBaselines[i])) {
            // The dropped baseline takes a step of its own as well.
            selectedBaselines.erase(selectedBaselines.begin() + static_cast<std::ptrdiff_t>(i));
            ++steps;
            continue;
        }
        ++i;
        pairs.push_back(std::move(pair));
        // The callback is optional. A return of false cancels the whole read before any session
        // has been built.
        if (progress && !progress(steps, count)) {
            AfxMessageBox("Operation Cancelled by User.");
            return false;
        }
    }
    // The baselines join sessions in the order they were selected; the sessions are then ordered
    // by their start.
    for (auto& pair : pairs) {
        auto it = std::find_if(sessions.begin(), sessions.end(),
                               [&](const CSession& s) { return s.OverlapsSession(pair); });
        // A baseline that overlaps no session opens a new one, which receives it at once, so no
        // session stays empty.
        if (it == sessions.end()) it = sessions.insert(sessions.end(), CSession());
        it->baselines.push_back(std::move(pair));
    }
    if (!sessions.empty() && !sessions.front().baselines.empty()) {
        // Exchange sort by earliest start: starts of 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
        for (size_t i = 0; i + 1 < sessions.size(); ++i)
            for (size_t j = i + 1; j < sessions.size(); ++j)
                if (sessions[i].EarliestStart() > sessions[j].EarliestStart()) std::swap(sessions[i], sessions[j]);
        // Occupations are built once the baselines are complete and the sessions are in their
        // final order; a baseline added later would not be covered.
        for (auto& s : sessions) s.BuildOccupations();
        return true;
    }
    AfxMessageBox(selectionFlag ? "No post processed baselines selected."
                                : "Only baselines processed in the current project can be exported.");
    return false;
}

bool CNestrowDatabase::ReadEquipment()
{
    receivers.clear();
    antennas.clear();
    // The ids are collected first, so that this recordset is closed before ReadEquipmentRow opens
    // one for each row.
    std::vector<std::int32_t> ids;
    try {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT GPSEquipmentInfoID FROM [GPS Equipment Info] ORDER BY GPSEquipmentInfoID;", connection_, ado::adOpenForwardOnly,
                 ado::adLockReadOnly, ado::adCmdText);
        for (; !rs->EndOfFile(); rs->MoveNext()) ids.push_back(nestrowdatabase_detail::Int(rs, "GPSEquipmentInfoID"));
        rs->Close();
    } catch (const _com_error&) {
        AfxMessageBox("Unable to read [GPS Equipment Info]");
        return false;
    }
    for (std::int32_t id : ids) {
        CEquipmentInfo info;
        // A row that cannot be read has already been reported by its reader; it is left out and
        // the list goes on.
        if (!ReadEquipmentRow(info, id)) continue;
        if (info.type == 0) continue;
        auto& list = info.type > 0 ? receivers : antennas;
        // Rows with an equal key are one piece of equipment. The first supplies the entry, and the
        // ids of all of them gather in its list, so that any of the ids leads back to it.
        std::string key = info.EquipmentKey();
        auto it = std::find_if(list.begin(), list.end(), [&](const CEquipmentInfo& e) { return e.EquipmentKey() == key; });
        if (it != list.end()) {
            it->idList.Add(id);
        } else {
            info.idList.Empty();
            info.idList.Add(id);
            list.push_back(info);
        }
    }
    return true;
}

// Each station appears once, by name, in the order of sessions and baselines. If the same name
// occurs again, the point met first is kept.
std::vector<CPointData> CNestrowDatabase::StationList() const
{
    std::vector<CPointData> out;
    for (const auto& s : sessions)
        for (const auto& b : s.baselines)
            for (const CPointObs* o : {&b.from, &b.to})
                if (std::none_of(out.begin(), out.end(), [&](const CPointData& p) { return p.name == o->point.name; }))
                    out.push_back(o->point);
    return out;
}

// ---- Saved selection -------------------------------------------------------------------------------
bool CNestrowDatabase::SaveSelection() const
{
    std::string bytes;
    for (std::int32_t id : selectedBaselines) bytes += std::to_string(static_cast<std::uint32_t>(id)) + "\r\n";
    // The project folder carries no trailing separator, so one is added. The result tells the
    // caller whether the file was written.
    return win::replaceFileContents(projectFolder + "/PointObsPairs.sav", bytes, 0666, false).ok;
}

int CNestrowDatabase::ReadSavedSelection()
{
    std::ifstream in(projectFolder + "/PointObsPairs.sav", std::ios::binary);
    // A code of its own lets ReadProject name the saved file, not the database, as the cause.
    if (!in) return -3;
    // strtol stops at the carriage return that binary reading leaves on the line. A blank line
    // gives 0, which ReadPointObsPair refuses and ReadProject then drops.
    std::string line;
    while (std::getline(in, line)) selectedBaselines.push_back(static_cast<std::int32_t>(std::strtol(line.c_str(), nullptr, 10)));
    return 0;
}

// ---- Coordinates file ------------------------------------------------------------------------------
int CoordinateFileUnit(const std::string& field)
{
    static const char* const kLetters = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";
    // The unit starts at the first letter after the number: "50.250000m" gives "m" and "12.5ift"
    // gives "ift". A field without letters has no unit and returns 0.
    size_t first = field.find_first_of(kLetters);
    if (first == std::string::npos) return 0;
    std::string unit = field.substr(first);
    static const struct {
        const char* abbr;
        int code;
    } kUnits[] = {{"ift", 1}, {"in", 2}, {"yds", 3}, {"km", 4},  {"mi", 5},  {"nm", 6},
                  {"sft", 7}, {"mm", 8}, {"Nam", 9}, {"ch", 10}, {"lk", 11}, {"cm", 12}};
    // The whole rest of the field must equal the abbreviation, upper and lower case included.
    // Metres are not in the table and come out as 0, like an unknown unit.
    for (const auto& u : kUnits)
        if (unit == u.abbr) return u.code;
    return 0;
}

bool CNestrowDatabase::ReadPointInfo(const std::string& fileName)
{
    using namespace nestrowdatabase_detail;
    // Kept because GetGeoidModelName opens the same file again; the file has to exist until then.
    pointInfo.fileName = fileName;
    // Cleared before the file is opened, so a failed read leaves no rows of an earlier file
    // behind.
    pointInfo.rows.clear();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        AfxMessageBox("Unable to read in Coordinates file\n");
        return false;
    }
    std::string line;
    int unit = 0;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The unit is taken from the first line's ellipsoid height and applies to both heights on
        // all lines.
        if (first) unit = CoordinateFileUnit(Field(line, 161, 32));
        first = false;
        CPointInfoRow row;
        row.name = Trim(Field(line, 1, 32));
        row.localLatitude = NumberAtStart(Field(line, 33, 32));
        row.localLongitude = NumberAtStart(Field(line, 65, 32));
        row.wgsLatitude = NumberAtStart(Field(line, 97, 32));
        row.wgsLongitude = NumberAtStart(Field(line, 129, 32));
        row.ellipsoidHeight = ConvertToMetres(NumberAtStart(Field(line, 161, 32)), unit);
        // This field starts at 194 and not 193, because one blank follows the 32 columns of the
        // height before it.
        row.wgsHeight = ConvertToMetres(NumberAtStart(Field(line, 194, 32)), unit);
        pointInfo.rows.push_back(row);
    }
    // The loop also ends on a read error. Only bad() tells that from the normal end of the file,
    // and a partly read file is discarded as a whole.
    if (in.bad()) {
        pointInfo.rows.clear();
        AfxMessageBox("Unable to read in Coordinates file\n");
        return false;
    }
    return true;
}

std::string CNestrowDatabase::GetGeoidModelName() const
{
    std::ifstream in(pointInfo.fileName, std::ios::binary);
    std::string line;
    // Only the first line is used, and a file that is gone or empty gives an empty name without a
    // message.
    if (!in || !std::getline(in, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The name follows the second height and its blank: 194 + 32 + 1 = 227.
    const std::string name = nestrowdatabase_detail::Trim(nestrowdatabase_detail::Field(line, 227, 32));
    // The desktop fills a field it has no value for with "None": a coordinate system without a
    // geoid model has no geoid model name.
    std::string upper = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be. Only the copy is changed, so a real model name keeps its spelling.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "NONE" ? std::string() : name;
}

}  // namespace nestrow
