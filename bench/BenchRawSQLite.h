#pragma once
// The yardstick of the editing benchmarks: the same row updates made straight through SQLite on the
// benchmark's project database (the project closed), in one transaction, with the connection
// settings the project's own connection uses.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <string>

// The settings ado::Connection::Open gives every project connection (platform/ado/Connection.cpp),
// for the peers that open their own connection: a peer compares like with like only with the same
// journal, synchronisation and page cache.
inline void ApplyProjectConnectionSettings(sqlite3* db)
{
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; "
                 "PRAGMA case_sensitive_like=OFF; PRAGMA cache_size=-16384;",
                 nullptr, nullptr, nullptr);
}

class BenchRawSQLite {
public:
    explicit BenchRawSQLite(const std::string& database)
    {
        if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        ApplyProjectConnectionSettings(db_);
    }
    ~BenchRawSQLite() { sqlite3_close(db_); }
    BenchRawSQLite(const BenchRawSQLite&) = delete;
    BenchRawSQLite& operator=(const BenchRawSQLite&) = delete;

    bool Open() const { return db_ != nullptr; }
    bool Exec(const std::string& sql) { return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

    // One transaction: the statement prepared once and run for each id 1 .. count, bind filling
    // its parameters (the id is given).
    bool EachRow(const std::string& sql, long count, const std::function<void(sqlite3_stmt*, long)>& bind)
    {
        sqlite3_stmt* statement = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        bool ok = Exec("BEGIN");
        for (long id = 1; ok && id <= count; ++id) {
            bind(statement, id);
            ok = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        return Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    }

private:
    sqlite3* db_ = nullptr;
};
