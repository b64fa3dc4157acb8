/*
 * Saves a record database to an SQLite file and reads it back. Saving numbers the records by their
 * place in memory, turns the shared pointers between them into those numbers, and puts named
 * values and point pairs into tables of their own. Loading goes the other way in passes: first the
 * bare records, then the pointers, then values and pairs, with checks at each step so that a bad
 * row ends the load with a message instead of a half-filled result. Column order, reference order
 * and numbering from 1 are agreements between the two directions, so a change to one needs the
 * same change in the other.
 */
#include "geodesy/csdb/CsdStore.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csdb {

namespace {

// The mark of our files (application_id) and the schema version (user_version). Version 2 added
// the sites' calibration point pairs; files of version 1 hold none and are read as they are.
constexpr int kCsdApplicationId = 0x43534442;  // "CSDB"
// LoadDatabase accepts this number and 1. When it is raised, the number it replaces has to be
// added to that check, or existing files are refused.
constexpr int kCsdSchemaVersion = 2;

// The reference columns declare no foreign keys; LoadDatabase checks them itself. In a value row
// either real or text is filled, and the other stays NULL. The key (record, name) means that a
// name present in both reals and texts of one record makes the save fail.
const char* const kCsdSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE record(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, name TEXT NOT NULL,"
    " export_name TEXT NOT NULL, note TEXT NOT NULL, hidden INTEGER NOT NULL, system_number INTEGER NOT NULL,"
    " site_flag INTEGER NOT NULL, ellipsoid INTEGER, datum INTEGER, geoid INTEGER, zone_group INTEGER,"
    " zone INTEGER);"
    "CREATE TABLE value(record INTEGER NOT NULL, name TEXT NOT NULL, real REAL, text TEXT,"
    " PRIMARY KEY(record, name));"
    "CREATE TABLE point_pair(record INTEGER NOT NULL, position INTEGER NOT NULL, name1 TEXT NOT NULL,"
    " name2 TEXT NOT NULL, c1 REAL NOT NULL, c2 REAL NOT NULL, c3 REAL NOT NULL, c4 REAL NOT NULL,"
    " c5 REAL NOT NULL, c6 REAL NOT NULL, flag INTEGER NOT NULL, code INTEGER NOT NULL,"
    " PRIMARY KEY(record, position));";

// Owns one connection. Declare it before the statements that use it: destruction runs in reverse,
// and sqlite3_close refuses with SQLITE_BUSY while a statement is still open.
class CsdDb {
public:
    ~CsdDb() { close(); }
    sqlite3* db = nullptr;
    // Returns the close result, which the destructor can't report. The pointer is cleared, so a
    // second call, such as the one from the destructor, does nothing and gives SQLITE_OK.
    int close()
    {
        int rc = SQLITE_OK;
        if (db)
            rc = sqlite3_close(db);
        db = nullptr;
        return rc;
    }
    // A failed open normally still yields a handle that carries the error text; it stays null only
    // when SQLite could not allocate one.
    std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Owns one prepared statement. Test rc before use: after a failed prepare s is null, which
// sqlite3_finalize accepts. Copying is disabled because two owners would finalize the same
// statement twice.
class CsdStmt {
public:
    CsdStmt(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~CsdStmt() { sqlite3_finalize(s); }
    CsdStmt(const CsdStmt&) = delete;
    CsdStmt& operator=(const CsdStmt&) = delete;
    sqlite3_stmt* s = nullptr;
    int rc;
};

bool csdExec(sqlite3* db, const char* sql, std::string* error)
{
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (error)
        *error = msg ? msg : sqlite3_errmsg(db);
    // The message is allocated by SQLite and is released here after being copied; a null pointer
    // is allowed.
    sqlite3_free(msg);
    return false;
}

// Callers write "return csdSetError(...), false", where the comma operator drops the void result
// and returns the second value. A null error means the caller wants no message.
void csdSetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

void csdBindText(sqlite3_stmt* s, int i, const std::string& t)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because callers pass temporaries such
    // as ToUtf8(...) that are gone before the step. An empty string has a non-null data(), so it
    // is stored as empty text and not as NULL, which the NOT NULL columns would reject.
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

std::string csdColumnText(sqlite3_stmt* s, int i)
{
    const unsigned char* t = sqlite3_column_text(s, i);
    // The length is asked for after the text, since fetching the text may convert the value. NULL
    // becomes an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

bool csdFsyncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string csdFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // "a.csd" gives ".", "/a.csd" gives "/", and "/d/a.csd" gives "/d".
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool csdWriteInto(sqlite3* db, const Database& data, std::string* error)
{
    // Both settings must come before BEGIN, as they can't be changed inside a transaction. Without
    // a journal there is no rollback, so on failure SaveDatabase discards the whole temporary
    // file; it also does the one flush to disk itself.
    if (!csdExec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", error))
        return false;
    const std::string head = "PRAGMA application_id=" + std::to_string(kCsdApplicationId) +
                             "; PRAGMA user_version=" + std::to_string(kCsdSchemaVersion) + ";";
    if (!csdExec(db, head.c_str(), error) || !csdExec(db, "BEGIN", error) || !csdExec(db, kCsdSchema, error))
        return false;
    {
        CsdStmt meta(db, "INSERT INTO meta(key, value) VALUES('data_version', ?)");
        if (meta.rc != SQLITE_OK)
            return csdSetError(error, sqlite3_errmsg(db)), false;
        sqlite3_bind_int(meta.s, 1, data.DataVersion());
        if (sqlite3_step(meta.s) != SQLITE_DONE)
            return csdSetError(error, sqlite3_errmsg(db)), false;
    }
    // All ids are assigned before the first row is written, so a record may refer to one that
    // comes later: the record at index 4 is stored as 5 wherever it is used. Lookup is by address,
    // so an equal copy of a record does not count as being in the database.
    std::map<const Record*, std::int64_t> ids;
    for (std::size_t i = 0; i < data.Records().size(); ++i)
        ids[data.Records()[i].get()] = static_cast<std::int64_t>(i + 1);
    CsdStmt rec(db, "INSERT INTO record(id, kind, name, export_name, note, hidden, system_number, site_flag,"
                    " ellipsoid, datum, geoid, zone_group, zone) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    CsdStmt val(db, "INSERT INTO value(record, name, real, text) VALUES(?,?,?,?)");
    CsdStmt pair(db, "INSERT INTO point_pair(record, position, name1, name2, c1, c2, c3, c4, c5, c6, flag, code)"
                     " VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    if (rec.rc != SQLITE_OK || val.rc != SQLITE_OK || pair.rc != SQLITE_OK)
        return csdSetError(error, sqlite3_errmsg(db)), false;
    for (std::size_t i = 0; i < data.Records().size(); ++i) {
        const Record& r = *data.Records()[i];
        const std::int64_t id = static_cast<std::int64_t>(i + 1);
        sqlite3_reset(rec.s);
        // Resetting keeps old bindings. Without this, an absent reference would inherit the id
        // bound for the preceding record.
        sqlite3_clear_bindings(rec.s);
        sqlite3_bind_int64(rec.s, 1, id);
        sqlite3_bind_int(rec.s, 2, r.kind);
        csdBindText(rec.s, 3, ToUtf8(r.name));
        csdBindText(rec.s, 4, r.exportName);
        csdBindText(rec.s, 5, ToUtf8(r.note));
        sqlite3_bind_int(rec.s, 6, r.hidden ? 1 : 0);
        sqlite3_bind_int(rec.s, 7, r.systemNumber);
        sqlite3_bind_int(rec.s, 8, r.siteFlag ? 1 : 0);
        // The order follows parameters 9 to 13 of the insert, ellipsoid first and zone last, and
        // matches slots and wantFamily in LoadDatabase.
        const RecordPtr* refs[5] = {&r.ellipsoid, &r.datum, &r.geoid, &r.zoneGroup, &r.zone};
        for (int k = 0; k < 5; ++k) {
            if (!*refs[k])
                continue;
            auto it = ids.find(refs[k]->get());
            if (it == ids.end()) {
                csdSetError(error, "record \"" + ToUtf8(r.name) + "\" refers to a record outside the database");
                return false;
            }
            sqlite3_bind_int64(rec.s, 9 + k, it->second);
        }
        if (sqlite3_step(rec.s) != SQLITE_DONE)
            return csdSetError(error, sqlite3_errmsg(db)), false;
        for (const auto& [name, v] : r.reals) {
            sqlite3_reset(val.s);
            // Clearing leaves text NULL here and real NULL in the next loop; the loader tells
            // numbers from texts by that.
            sqlite3_clear_bindings(val.s);
            sqlite3_bind_int64(val.s, 1, id);
            csdBindText(val.s, 2, name);
            sqlite3_bind_double(val.s, 3, v);
            if (sqlite3_step(val.s) != SQLITE_DONE)
                return csdSetError(error, sqlite3_errmsg(db)), false;
        }
        for (const auto& [name, t] : r.texts) {
            sqlite3_reset(val.s);
            sqlite3_clear_bindings(val.s);
            sqlite3_bind_int64(val.s, 1, id);
            csdBindText(val.s, 2, name);
            csdBindText(val.s, 4, ToUtf8(t));
            if (sqlite3_step(val.s) != SQLITE_DONE)
                return csdSetError(error, sqlite3_errmsg(db)), false;
        }
        // Pairs are written for sites only, because the loader refuses a pair on any other family.
        // Kind 8194 is 0x2002, and masked with 0x3F00 it gives 0x2000, the site family.
        const std::size_t pairCount = r.FamilyCode() == kFamilySite ? r.pointPairs.size() : 0;
        for (std::size_t k = 0; k < pairCount; ++k) {
            const PointPair& p = r.pointPairs[k];
            // No clearing is needed here, as all twelve parameters are bound again for each pair.
            sqlite3_reset(pair.s);
            sqlite3_bind_int64(pair.s, 1, id);
            sqlite3_bind_int64(pair.s, 2, static_cast<std::int64_t>(k + 1));
            csdBindText(pair.s, 3, ToUtf8(p.name1));
            csdBindText(pair.s, 4, ToUtf8(p.name2));
            for (int c = 0; c < 6; ++c)
                sqlite3_bind_double(pair.s, 5 + c, p.c[c]);
            sqlite3_bind_int(pair.s, 11, p.flag ? 1 : 0);
            sqlite3_bind_int(pair.s, 12, p.code);
            if (sqlite3_step(pair.s) != SQLITE_DONE)
                return csdSetError(error, sqlite3_errmsg(db)), false;
        }
    }
    return csdExec(db, "COMMIT", error);
}

}  // namespace

bool SaveDatabase(const Database& data, const std::string& path, std::string* error)
{
    if (path.empty())
        return csdSetError(error, "no file name"), false;
    // The temporary name shares the target's folder, and so its file system, which rename
    // requires. mkstemp replaces the X characters in place and creates the file readable by its
    // owner only, hence the mode change below.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return csdSetError(error, "cannot create a file in " + csdFolderOf(path) + ": " + std::strerror(errno)), false;
    // The new file takes the mode of the one it replaces, else the usual one for documents.
    struct stat old {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    ::close(fd);
    bool ok = false;
    {
        CsdDb db;
        // Opened without the create flag, since mkstemp has already made the file; SQLite treats
        // an empty file as a new database.
        if (sqlite3_open_v2(temp.c_str(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            csdSetError(error, db.message());
        else
            ok = csdWriteInto(db.db, data, error);
        // Closed explicitly, so that a failing close stops the save before the flush and rename.
        if (db.close() != SQLITE_OK)
            ok = false;
    }
    // The contents must reach the disk before the rename, or a crash could leave the target name
    // on an incomplete file.
    if (ok && !csdFsyncPath(temp)) {
        csdSetError(error, std::string("cannot flush ") + temp + ": " + std::strerror(errno));
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        csdSetError(error, "cannot replace " + path + ": " + std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    // Flushes the folder entry changed by the rename. The result is ignored because the new file
    // is already in place.
    csdFsyncPath(csdFolderOf(path));
    return true;
}

std::unique_ptr<Database> LoadDatabase(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return csdSetError(error, "cannot open " + path), nullptr;
    CsdDb db;
    if (sqlite3_open_v2(path.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return csdSetError(error, "cannot open " + path + ": " + db.message()), nullptr;
    const std::string notOurs = path + " is not a coordinate system database";
    int appId = 0, version = 0;
    {
        // Opening does not read the file yet, so content that is not SQLite first shows up as an
        // error here.
        CsdStmt a(db.db, "PRAGMA application_id");
        if (a.rc != SQLITE_OK || sqlite3_step(a.s) != SQLITE_ROW)
            return csdSetError(error, notOurs + ": " + db.message()), nullptr;
        appId = sqlite3_column_int(a.s, 0);
        CsdStmt v(db.db, "PRAGMA user_version");
        if (v.rc != SQLITE_OK || sqlite3_step(v.s) != SQLITE_ROW)
            return csdSetError(error, notOurs + ": " + db.message()), nullptr;
        version = sqlite3_column_int(v.s, 0);
    }
    if (appId != kCsdApplicationId)
        return csdSetError(error, notOurs), nullptr;
    if (version != kCsdSchemaVersion && version != 1)
        return csdSetError(error, path + " has an unknown schema version " + std::to_string(version)), nullptr;
    {
        // quick_check returns the single row "ok" or else rows describing problems, so the first
        // row decides.
        CsdStmt q(db.db, "PRAGMA quick_check");
        if (q.rc != SQLITE_OK || sqlite3_step(q.s) != SQLITE_ROW || csdColumnText(q.s, 0) != "ok")
            return csdSetError(error, path + " is damaged"), nullptr;
    }
    auto out = std::make_unique<Database>();
    {
        CsdStmt m(db.db, "SELECT value FROM meta WHERE key='data_version'");
        if (m.rc != SQLITE_OK || sqlite3_step(m.s) != SQLITE_ROW)
            return csdSetError(error, path + " is damaged: no data version"), nullptr;
        out->SetDataVersion(static_cast<std::int16_t>(sqlite3_column_int(m.s, 0)));
    }
    CsdStmt rs(db.db, "SELECT id, kind, name, export_name, note, hidden, system_number, site_flag, ellipsoid, datum,"
                      " geoid, zone_group, zone FROM record ORDER BY id");
    if (rs.rc != SQLITE_OK)
        return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
    std::map<std::int64_t, RecordPtr> byId;
    // Runs parallel to out->Records(): refs[i] holds the ids for record i until all records exist
    // and can be linked.
    std::vector<std::array<std::int64_t, 5>> refs;
    int rc;
    while ((rc = sqlite3_step(rs.s)) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(rs.s, 0);
        const std::int32_t kind = sqlite3_column_int(rs.s, 1);
        if (!IsKnownKind(kind))
            return csdSetError(error, path + " holds a record of unknown kind " + std::to_string(kind)), nullptr;
        const int number = sqlite3_column_int(rs.s, 6);
        // Checked before narrowing to 16 bits, where 40000 would turn into -25536. The value -1
        // marks a record that is not a system record.
        if (number != -1 && (number < 1 || number > 32767))
            return csdSetError(error, path + " holds a bad system number " + std::to_string(number)), nullptr;
        auto r = std::make_shared<Record>(kind);
        r->name = ToUtf16(csdColumnText(rs.s, 2));
        r->exportName = csdColumnText(rs.s, 3);
        r->note = ToUtf16(csdColumnText(rs.s, 4));
        r->hidden = sqlite3_column_int(rs.s, 5) != 0;
        r->systemNumber = static_cast<std::int16_t>(number);
        r->siteFlag = sqlite3_column_int(rs.s, 7) != 0;
        std::array<std::int64_t, 5> ref{};
        // Saved ids start at 1, which leaves 0 free to mean no reference.
        for (int k = 0; k < 5; ++k)
            ref[static_cast<std::size_t>(k)] =
                sqlite3_column_type(rs.s, 8 + k) == SQLITE_NULL ? 0 : sqlite3_column_int64(rs.s, 8 + k);
        byId[id] = r;
        out->Records().push_back(r);
        refs.push_back(ref);
    }
    // The loop also ends on a read error, so anything but SQLITE_DONE means the rows are
    // incomplete.
    if (rc != SQLITE_DONE)
        return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
    static const std::int32_t wantFamily[5] = {kFamilyEllipsoid, kFamilyDatum, kFamilyGeoid, kFamilyZoneGroup,
                                               kFamilyZone};
    for (std::size_t i = 0; i < refs.size(); ++i) {
        Record& r = *out->Records()[i];
        RecordPtr* slots[5] = {&r.ellipsoid, &r.datum, &r.geoid, &r.zoneGroup, &r.zone};
        for (int k = 0; k < 5; ++k) {
            const std::int64_t id = refs[i][static_cast<std::size_t>(k)];
            if (id == 0)
                continue;
            auto it = byId.find(id);
            // The target must exist and be of the slot's family: kind 517 (0x205) masks to 0x200
            // and fits the datum slot, while an ellipsoid, kind 256, is refused there.
            if (it == byId.end() || it->second->FamilyCode() != wantFamily[k])
                return csdSetError(error, path + " is damaged: a reference names no record of its kind"), nullptr;
            *slots[k] = it->second;
        }
    }
    // No ordering is needed, because the values go into maps keyed by name.
    CsdStmt vs(db.db, "SELECT record, name, real, text FROM value");
    if (vs.rc != SQLITE_OK)
        return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
    while ((rc = sqlite3_step(vs.s)) == SQLITE_ROW) {
        auto it = byId.find(sqlite3_column_int64(vs.s, 0));
        if (it == byId.end())
            return csdSetError(error, path + " is damaged: a value of no record"), nullptr;
        const std::string name = csdColumnText(vs.s, 1);
        if (sqlite3_column_type(vs.s, 3) != SQLITE_NULL)
            it->second->texts[name] = ToUtf16(csdColumnText(vs.s, 3));
        else
            it->second->reals[name] = sqlite3_column_double(vs.s, 2);
    }
    if (rc != SQLITE_DONE)
        return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
    // Files of version 1 have no point_pair table, so preparing this query on them would fail.
    if (version >= 2) {
        CsdStmt ps(db.db, "SELECT record, position, name1, name2, c1, c2, c3, c4, c5, c6, flag, code FROM point_pair"
                          " ORDER BY record, position");
        if (ps.rc != SQLITE_OK)
            return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
        while ((rc = sqlite3_step(ps.s)) == SQLITE_ROW) {
            auto it = byId.find(sqlite3_column_int64(ps.s, 0));
            // Rows arrive sorted by position, so each must be one more than the pairs already
            // held. Positions 1, 2, 4 fail at the third row, where 3 is expected.
            if (it == byId.end() || it->second->FamilyCode() != kFamilySite ||
                sqlite3_column_int64(ps.s, 1) != static_cast<std::int64_t>(it->second->pointPairs.size() + 1))
                return csdSetError(error, path + " is damaged: a point pair of no site"), nullptr;
            PointPair p;
            p.name1 = ToUtf16(csdColumnText(ps.s, 2));
            p.name2 = ToUtf16(csdColumnText(ps.s, 3));
            for (int c = 0; c < 6; ++c)
                p.c[c] = sqlite3_column_double(ps.s, 4 + c);
            p.flag = sqlite3_column_int(ps.s, 10) != 0;
            const int code = sqlite3_column_int(ps.s, 11);
            // Checked before narrowing to 8 bits, where 256 would turn into 0.
            if (code < 0 || code > 255)
                return csdSetError(error, path + " is damaged: a bad point pair use code"), nullptr;
            p.code = static_cast<std::uint8_t>(code);
            it->second->pointPairs.push_back(std::move(p));
        }
        if (rc != SQLITE_DONE)
            return csdSetError(error, path + " is damaged: " + db.message()), nullptr;
    }
    return out;
}

std::uint64_t FileWriteTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    // 100-ns units between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kEpochDelta = 116444736000000000ull;
    // Seconds count as 10,000,000 units each, and nanoseconds are divided by 100, dropping the
    // remainder: 1 s and 250 ns after 1970 give 116444736000000000 + 10000000 + 2 =
    // 116444736010000002.
    return kEpochDelta + static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 10000000ull +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100u;
}

}  // namespace csdb
