#pragma once
// The observables database's own engine: a network-model store of typed records with stable
// 32-bit addresses, owner/member sets kept in order, keys over fields of the record images, and the
// currency (current record, per set a current owner and member, per key a position) that the
// record modules move through.
//
// Every call takes the task block last; calls on records also take the database number (always 0)
// before it. Status 0 is success; NARDO_END_OF_SET ends a member walk, NARDO_NOT_FOUND a key
// search or a walk over a record type, NARDO_DUPLICATE refuses a record whose unique key value is
// held by another. Negative statuses are failures.
//
// The schema "mcdb027" is built in: record types 10000, 10001 and 10004 to 10015 with fixed image
// sizes, sets 20000 to 20018 and the keys 1008, 4000, 5000, 11000, 11031 and 13020. A key's value,
// as given to a find and read back by nardo_key_read, is its fields packed one after the other as
// they lie in the image (little-endian integers, characters as they are).
//
// Records, sets and keys live in memory while the database is open. The image of the whole
// database is the SQLite file bound to file number 0; it is written at close and by nardo_empty
// into a temporary file beside it and renamed over it. The activity file is held with an exclusive
// lock while the database is open, so a second opener of the same database is refused.
#include <cstdint>

extern "C" {

// The task block; nardo_begin_task fills it and nardo_end_task empties it.
struct NardoTask {
    struct NardoState* state;
};

typedef std::uint32_t NardoAddress;

enum NardoStatus {
    NARDO_OK = 0,
    NARDO_END_OF_SET = 1,      // a member walk went past the first or last member
    NARDO_NOT_FOUND = 2,       // key find, key walk or record type walk found nothing
    NARDO_DUPLICATE = 3,       // a unique key value exists already; nothing was changed
    NARDO_ALREADY_OPEN = -1,   // binding or opening while the database is open
    NARDO_BAD_FILE = -36,      // a file number, database name or path that cannot be bound
    NARDO_NO_TASK = -2,        // the task was not begun, or was begun twice
    NARDO_NOT_OPEN = -3,       // no database is open
    NARDO_NO_CURRENT = -4,     // no current record (or owner or member) to act on
    NARDO_BAD_ARGUMENT = -5,   // unknown record type, set or key, or a record of the wrong type
    NARDO_BAD_ADDRESS = -6,    // no live record at the address
    NARDO_HAS_MEMBERS = -7,    // the record still owns members: not deleted
    NARDO_CONNECTED = -8,      // the record is connected to a set (delete), or already is (connect)
    NARDO_NOT_CONNECTED = -9,  // the record is not a member of the set
    NARDO_LOCKED = -10,        // another session holds the database
    NARDO_DAMAGED = -11,       // the database file is not a database of this schema, or damaged
    NARDO_IO_ERROR = -12,      // a file could not be created, written or renamed
    NARDO_BAD_IDENTITY = -13,  // the user identity is not five digits
};

// Ordinals 1, 135, 2.
int nardo_begin_task(NardoTask* task);
int nardo_release_task(NardoTask* task);
int nardo_end_task(NardoTask* task);

// Ordinals 28, 29, 30: the schema folder (recorded; the schema is built in), the data folder,
// a further data path (accepted and ignored).
int nardo_schema_folder(const char* folder, NardoTask* task);
int nardo_data_folder(const char* folder, NardoTask* task);
int nardo_data_path(const char* folder, NardoTask* task);
// Ordinals 31, 32: the activity file's path; the user identity, five digits.
int nardo_activity_file(const char* path, NardoTask* task);
int nardo_user_identity(const char* identity, NardoTask* task);
// Ordinals 138, 121: accepted and ignored.
int nardo_system_folder(const char* folder, NardoTask* task);
int nardo_buffers(int pages, int files, NardoTask* task);
// Whether the image written at close and by nardo_empty is synced to the disk before it is renamed
// into place (nonzero, the default), or only written (0: a scratch database that its user removes
// after use; a failed write or rename still fails the call).
int nardo_sync_writes(int sync, NardoTask* task);

// Ordinal 86: binds file number 0 to 6 of database "mcdb027" to a path, before the open.
int nardo_bind_file(const char* database, int fileNumber, const char* path, NardoTask* task);
// Ordinal 72: opens database "mcdb027" (mode "o"). File 0 holds the records; a missing or empty
// file 0 opens an empty database. Bound files that are missing are created empty.
int nardo_open(const char* database, const char* mode, NardoTask* task);
// Ordinal 3: writes the database image and closes. A failed write is answered, and the file on
// disk keeps its previous image.
int nardo_close(NardoTask* task);
// Closes without writing the image, for a database whose file set is removed next: the file on
// disk keeps what it held.
int nardo_discard(NardoTask* task);
// Ordinal 50: deletes every record but the system record, and writes the image (an empty file 0,
// which holds the empty database already, is left as it is).
int nardo_empty(int db, NardoTask* task);

// Ordinals 9, 11.
int nardo_current_address(NardoAddress* address, int db, NardoTask* task);
int nardo_make_current(NardoAddress address, int db, NardoTask* task);
// Ordinals 15, 17: the set's current member. Setting it also makes the member's owner the set's
// current owner.
int nardo_get_member(int set, NardoAddress* address, int db, NardoTask* task);
int nardo_set_member(int set, NardoAddress address, int db, NardoTask* task);
// Ordinals 19, 21: the set's current owner. A new owner has no current member yet.
int nardo_get_owner(int set, NardoAddress* address, int db, NardoTask* task);
int nardo_set_owner(int set, NardoAddress address, int db, NardoTask* task);
// Ordinal 99: the current record's owner in the set becomes current owner and current record (the
// record becomes the set's current member).
int nardo_owner_of_current(int set, int db, NardoTask* task);
// Ordinal 100: set B's current member becomes set A's current owner.
int nardo_member_to_owner(int setA, int setB, int db, NardoTask* task);
// Ordinal 102: the current record becomes the set's current owner.
int nardo_current_to_owner(int set, int db, NardoTask* task);
// Ordinals 103, 104: the set's current member; its current owner becomes the current record.
int nardo_member_to_current(int set, int db, NardoTask* task);
int nardo_owner_to_current(int set, int db, NardoTask* task);
// Ordinals 41, 43, 42, 44: members of the set's current owner, in connect order; the member found
// becomes current member and current record. NARDO_END_OF_SET past either end (and for no member).
// Without a current member, next starts at the first and previous at the last.
int nardo_first_member(int set, int db, NardoTask* task);
int nardo_next_member(int set, int db, NardoTask* task);
int nardo_last_member(int set, int db, NardoTask* task);
int nardo_prev_member(int set, int db, NardoTask* task);
// Ordinals 77, 35: the records of one type in address order; the record found becomes current.
int nardo_first_record(int recordType, int db, NardoTask* task);
int nardo_next_record(int db, NardoTask* task);
// Ordinals 82, 85: the current record's image (its type's size).
int nardo_read(void* buffer, int db, NardoTask* task);
int nardo_write(const void* buffer, int db, NardoTask* task);
// Ordinal 39: a new record from its image; it becomes current.
int nardo_create(int recordType, const void* buffer, int db, NardoTask* task);
// Ordinal 6: connects the current record at the end of the set under the current owner; it becomes
// the current member.
int nardo_connect(int set, int db, NardoTask* task);
// Ordinal 38: disconnects the set's current member. "Next member" then gives the member that
// followed it, "previous member" the one before.
int nardo_disconnect(int set, int db, NardoTask* task);
// Ordinals 33, 34: deletes the current record, which must be connected to no set; or disconnects
// it from every set first. A record that owns members is not deleted.
int nardo_delete(int db, NardoTask* task);
int nardo_disconnect_delete(int db, NardoTask* task);
// Ordinal 56: exact find of a key value (the first of equal values); the record becomes current.
// NARDO_NOT_FOUND leaves the key position where the value would stand.
int nardo_key_find(int key, const void* value, int db, NardoTask* task);
// Ordinals 62, 63: the next and previous entry from the key position (from the ends without one).
int nardo_key_next(int key, int db, NardoTask* task);
int nardo_key_prev(int key, int db, NardoTask* task);
// Ordinal 59: the last entry of the key; NARDO_NOT_FOUND when the key is empty.
int nardo_key_last(int key, int db, NardoTask* task);
// Ordinal 64: the value at the key position of the key used last.
int nardo_key_read(void* value, NardoTask* task);

// The image size of a record type of the schema; 0 for an unknown type.
int nardo_record_size(int recordType);

} // extern "C"
