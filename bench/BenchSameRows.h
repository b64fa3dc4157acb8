#pragma once
// The yardstick "of same rows": the rows a benchmark's case wrote, every column as the engine gave
// them, read back from its project and inserted again raw (one prepared statement a table, one
// transaction, the project connection's settings) into a new template database, in the same run.
#include "BenchRawSQLite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// The rows a case added to one table, kept as the engine gave them, to be inserted again raw.
struct AddedRows {
    std::string table;
    std::string insert;                 // every column, the id included
    int columns = 0;
    std::vector<unsigned char> kinds;   // SQLITE_INTEGER, ... per value, row after row
    std::vector<sqlite3_int64> numbers; // a whole number, or a real's bits
    std::vector<std::string> texts;
    long rows = 0;
};

// The rows of the tables past the highest id each has in a new template database; a table without
// such rows only when it is one of keptEmpty (its statement is prepared all the same).
inline std::vector<AddedRows> ReadAddedRows(const std::filesystem::path& imported, const std::filesystem::path& fresh,
                                            const std::vector<std::string>& tables,
                                            const std::vector<std::string>& keptEmpty = {})
{
    std::vector<AddedRows> added;
    sqlite3* db = nullptr;
    sqlite3_open_v2(imported.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* before = nullptr;
    sqlite3_open_v2(fresh.c_str(), &before, SQLITE_OPEN_READONLY, nullptr);
    for (const std::string& table : tables) {
        AddedRows t;
        t.table = table;
        sqlite3_int64 last = 0;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(before, ("SELECT IFNULL(MAX(rowid), 0) FROM [" + t.table + "]").c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) last = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, ("SELECT * FROM [" + t.table + "] WHERE rowid > ? ORDER BY rowid").c_str(), -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, last);
        t.columns = sqlite3_column_count(st);
        std::string columns, marks;
        for (int c = 0; c < t.columns; ++c) {
            columns += (c ? ", [" : "[") + std::string(sqlite3_column_name(st, c)) + "]";
            marks += c ? ", ?" : "?";
        }
        t.insert = "INSERT INTO [" + t.table + "] (" + columns + ") VALUES (" + marks + ")";
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++t.rows;
            for (int c = 0; c < t.columns; ++c) {
                const int kind = sqlite3_column_type(st, c);
                t.kinds.push_back(static_cast<unsigned char>(kind));
                if (kind == SQLITE_INTEGER) {
                    t.numbers.push_back(sqlite3_column_int64(st, c));
                } else if (kind == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(st, c);
                    sqlite3_int64 bits;
                    std::memcpy(&bits, &d, sizeof bits);
                    t.numbers.push_back(bits);
                } else if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
                    const void* p = kind == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, c))
                                                        : sqlite3_column_blob(st, c);
                    t.texts.emplace_back(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c)));
                }
            }
        }
        sqlite3_finalize(st);
        if (t.rows > 0 || std::find(keptEmpty.begin(), keptEmpty.end(), t.table) != keptEmpty.end())
            added.push_back(std::move(t));
    }
    sqlite3_close(before);
    sqlite3_close(db);
    return added;
}

// Processor time of the process, for the ratios to the peers.
inline double BenchCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Inserts the rows through one prepared statement a table in one transaction, table after table;
// the processor seconds it took.
[[gnu::noinline]] inline double InsertRaw(const std::filesystem::path& database, const std::vector<AddedRows>& added, std::string& error)
{
    const double start = BenchCpuSeconds();
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ApplyProjectConnectionSettings(db);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const AddedRows& t : added) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, t.insert.c_str(), -1, &st, nullptr) != SQLITE_OK) error = sqlite3_errmsg(db);
        size_t v = 0, n = 0, x = 0;
        for (long r = 0; r < t.rows && st; ++r) {
            for (int c = 1; c <= t.columns; ++c) {
                switch (t.kinds[v++]) {
                case SQLITE_INTEGER: sqlite3_bind_int64(st, c, t.numbers[n++]); break;
                case SQLITE_FLOAT: {
                    double d;
                    std::memcpy(&d, &t.numbers[n++], sizeof d);
                    sqlite3_bind_double(st, c, d);
                    break;
                }
                case SQLITE_TEXT: {
                    const std::string& text = t.texts[x++];
                    sqlite3_bind_text(st, c, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                    break;
                }
                case SQLITE_BLOB: {
                    const std::string& bytes = t.texts[x++];
                    sqlite3_bind_blob(st, c, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
                    break;
                }
                default: sqlite3_bind_null(st, c); break;
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE && error.empty()) error = t.table + ": " + sqlite3_errmsg(db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return BenchCpuSeconds() - start;
}
