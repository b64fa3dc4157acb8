// The observables database engine's own file: the database image that an open reads. An input
// that begins as a SQLite file is that file; any other input describes the image's rows (below),
// which are written into a file of the image's tables, so that the fuzzer works on the rows and
// not on SQLite's pages. An image that opens is walked through every record type, set and key,
// changed, written at close and opened again.
#include "baseline-engine/nardo/nardo.h"
#include "fuzz/FuzzTarget.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz_nardo_image {

const int kTypes[] = {10000, 10001, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015};
const int kSets[] = {20000, 20001, 20003, 20004, 20005, 20006, 20007, 20008, 20009,
                     20010, 20011, 20012, 20013, 20015, 20016, 20017, 20018};
const int kKeys[] = {1008, 4000, 5000, 11000, 11031, 13020};

// The rows' description, read front to back: a tag byte, then by tag % 4
//   0  meta row with an integer value: name (a length byte and the bytes), value (8 bytes)
//   1  meta row with a text value: name, value (a length byte and the bytes)
//   2  record row: type (4 bytes), first (8 bytes), addresses and images (each a 16-bit length
//      and the bytes)
//   3  member row: set (4 bytes), owner (8 bytes), members (a 16-bit length and the bytes)
// all integers little-endian; a row cut short by the end of the input is left out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool More() const { return p_ < end_; }
    bool Integer(int bytes, long long& value)
    {
        if (end_ - p_ < bytes) return false;
        unsigned long long v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<unsigned long long>(p_[i]) << (8 * i);
        p_ += bytes;
        value = bytes == 8 ? static_cast<long long>(v) : bytes == 4 ? static_cast<std::int32_t>(v) : static_cast<long long>(v);
        return true;
    }
    bool Bytes(int lengthBytes, std::string& out)
    {
        long long n = 0;
        if (!Integer(lengthBytes, n) || end_ - p_ < n) return false;
        out.assign(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(n));
        p_ += n;
        return true;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

bool WriteRows(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    sqlite3* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(s);
        return false;
    }
    sqlite3_exec(s, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; CREATE TABLE meta(name, value); "
                    "CREATE TABLE record(type, first, addresses, images); CREATE TABLE member(set_id, owner, members)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* meta = nullptr;
    sqlite3_stmt* record = nullptr;
    sqlite3_stmt* member = nullptr;
    sqlite3_prepare_v2(s, "INSERT INTO meta VALUES(?1, ?2)", -1, &meta, nullptr);
    sqlite3_prepare_v2(s, "INSERT INTO record VALUES(?1, ?2, ?3, ?4)", -1, &record, nullptr);
    sqlite3_prepare_v2(s, "INSERT INTO member VALUES(?1, ?2, ?3)", -1, &member, nullptr);
    Reader in(data, size);
    for (int rows = 0; in.More() && rows < 4096; ++rows) {
        long long tag = 0, a = 0, b = 0;
        std::string x, y;
        if (!in.Integer(1, tag)) break;
        sqlite3_stmt* st = nullptr;
        switch (tag % 4) {
        case 0:
            if (!in.Bytes(1, x) || !in.Integer(8, a)) break;
            st = meta;
            sqlite3_bind_text(st, 1, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, a);
            break;
        case 1:
            if (!in.Bytes(1, x) || !in.Bytes(1, y)) break;
            st = meta;
            sqlite3_bind_text(st, 1, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, y.data(), static_cast<int>(y.size()), SQLITE_TRANSIENT);
            break;
        case 2:
            if (!in.Integer(4, a) || !in.Integer(8, b) || !in.Bytes(2, x) || !in.Bytes(2, y)) break;
            st = record;
            sqlite3_bind_int64(st, 1, a);
            sqlite3_bind_int64(st, 2, b);
            sqlite3_bind_blob(st, 3, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 4, y.data(), static_cast<int>(y.size()), SQLITE_TRANSIENT);
            break;
        default:
            if (!in.Integer(4, a) || !in.Integer(8, b) || !in.Bytes(2, x)) break;
            st = member;
            sqlite3_bind_int64(st, 1, a);
            sqlite3_bind_int64(st, 2, b);
            sqlite3_bind_blob(st, 3, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
            break;
        }
        if (!st) break;
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(meta);
    sqlite3_finalize(record);
    sqlite3_finalize(member);
    sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr);
    return sqlite3_close(s) == SQLITE_OK;
}

int Open(NardoTask& task, const std::string& folder)
{
    int rc = nardo_begin_task(&task);
    if (rc) return rc;
    nardo_activity_file((folder + "/obs.taf").c_str(), &task);
    nardo_user_identity("40721", &task);
    static const char* const suffixes[] = {"d01", "d02", "k01", "d11", "d12", "k11", "k12"};
    for (int i = 0; i < 7; ++i)
        if ((rc = nardo_bind_file("mcdb027", i, (folder + "/obs." + suffixes[i]).c_str(), &task))) return rc;
    return nardo_open("mcdb027", "o", &task);
}

// Every record of every type read and written back, every set's members walked from each
// owner, every key walked and each value found again; then a record made and removed.
void Walk(NardoTask& task)
{
    std::vector<std::uint8_t> image(4096), value(64);
    std::vector<NardoAddress> owners;
    int steps = 0;
    for (int type : kTypes)
        for (int rc = nardo_first_record(type, 0, &task); rc == 0 && steps < 20000; rc = nardo_next_record(0, &task), ++steps) {
            NardoAddress a = 0;
            nardo_current_address(&a, 0, &task);
            owners.push_back(a);
            if (nardo_read(image.data(), 0, &task) == 0) nardo_write(image.data(), 0, &task);
        }
    for (int set : kSets) {
        for (std::size_t i = 0; i < owners.size() && i < 64; ++i) {
            if (nardo_set_owner(set, owners[i], 0, &task) != 0) continue;
            for (int rc = nardo_first_member(set, 0, &task); rc == 0 && steps < 40000; rc = nardo_next_member(set, 0, &task), ++steps) {
                nardo_owner_of_current(set, 0, &task);
                nardo_set_owner(set, owners[i], 0, &task);
            }
            for (int rc = nardo_last_member(set, 0, &task); rc == 0 && steps < 60000; rc = nardo_prev_member(set, 0, &task), ++steps) {
            }
        }
    }
    for (int key : kKeys)
        for (int rc = nardo_key_last(key, 0, &task); rc == 0 && steps < 80000; rc = nardo_key_prev(key, 0, &task), ++steps) {
            if (nardo_key_read(value.data(), &task) == 0) nardo_key_find(key, value.data(), 0, &task);
        }
    // A record made, connected under the system, and removed again.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(nardo_record_size(10000)), 0x11);
    if (nardo_create(10000, file.data(), 0, &task) == 0) {
        nardo_connect(20000, 0, &task);
        nardo_disconnect_delete(0, &task);
    }
    for (std::size_t i = 0; i < owners.size() && i < 16; ++i)
        if (nardo_make_current(owners[i], 0, &task) == 0) nardo_disconnect_delete(0, &task);
}

}  // namespace fuzz_nardo_image

SUITE_FUZZ_TARGET(nardo_image)
{
    using namespace fuzz_nardo_image;
    const suite_fuzz::RunFolder run("nardo");
    const std::string& folder = run.Path();
    const std::string image = folder + "/obs.d01";
    static const char kSqlite[] = "SQLite format 3";
    if (size >= sizeof kSqlite && std::memcmp(data, kSqlite, sizeof kSqlite) == 0) {
        run.Write("obs.d01", std::string(reinterpret_cast<const char*>(data), size));
    } else if (!WriteRows(image, data, size)) {
        return 0;
    }
    NardoTask task{};
    if (Open(task, folder) == 0) {
        Walk(task);
        // What the close wrote opens again.
        if (nardo_close(&task) == 0) {
            nardo_end_task(&task);
            NardoTask again{};
            if (Open(again, folder) != 0) __builtin_trap();
            Walk(again);
            nardo_close(&again);
            nardo_end_task(&again);
            return 0;
        }
    }
    nardo_end_task(&task);
    return 0;
}
