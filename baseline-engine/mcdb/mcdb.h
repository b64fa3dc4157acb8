#pragma once
// The observables database session: one database of one processing run on the embedded engine,
// with the files that travel with it (marker, phase store, ephemeris scratch file, activity file,
// the observation manager's and the estimator's work files), its folders, and the layer's error
// record, which every record module of the database sets when a step fails.
//
// The database counts as open only while the task is begun, the database is open and the file set
// is open. Module state for the engine's worker thread only.
#include <cstdint>

struct NardoTask;

// ---- error record

// Codes of the error record (the table of messages has 72 entries, codes 0 to 71).
inline constexpr std::int32_t MCDB_ERROR_CODES = 72;
inline constexpr std::int32_t MCDB_E_OPEN_FAILED = 1;      // a create's open failed; a binding failed
inline constexpr std::int32_t MCDB_E_CREATE_FAILED = 2;    // the marker could not be made; emptying failed
inline constexpr std::int32_t MCDB_E_ALREADY_OPEN = 3;     // opened twice; a binding answered -1
inline constexpr std::int32_t MCDB_E_ADDRESS = 4;          // the current record's address could not be read
inline constexpr std::int32_t MCDB_E_CURRENCY = 5;         // an address or owner could not be made current
inline constexpr std::int32_t MCDB_E_FIND = 6;             // a find or member walk failed (also its end)
inline constexpr std::int32_t MCDB_E_READ = 7;             // a record could not be read
inline constexpr std::int32_t MCDB_E_WRITE = 8;            // a record could not be created or written
inline constexpr std::int32_t MCDB_E_NO_DATABASE = 12;     // the database could not be opened
inline constexpr std::int32_t MCDB_E_BAD_FILE = 13;        // a binding answered -36
inline constexpr std::int32_t MCDB_E_CLOSE = 14;           // closing or releasing the task failed
inline constexpr std::int32_t MCDB_E_DUPLICATE = 15;       // a record's key value exists already
inline constexpr std::int32_t MCDB_E_FILE = 16;            // a file or folder could not be made or used
inline constexpr std::int32_t MCDB_E_OWNER = 17;           // a record could not become a set's owner
inline constexpr std::int32_t MCDB_E_CONNECT = 19;         // a record could not be connected to its set
inline constexpr std::int32_t MCDB_E_SET_POSITION = 20;    // a set's owner or member could not be set
inline constexpr std::int32_t MCDB_E_LIST_LENGTH = 22;     // a selection of no files
inline constexpr std::int32_t MCDB_E_MORE_THAN_COUNTED = 24;
inline constexpr std::int32_t MCDB_E_EPOCH_OWNER_CURRENT = 29;
inline constexpr std::int32_t MCDB_E_EPOCH_CURRENT = 30;
inline constexpr std::int32_t MCDB_E_EPOCH_OWNER = 31;
inline constexpr std::int32_t MCDB_E_MEMORY = 47;
inline constexpr std::int32_t MCDB_E_TASK_BEGIN = 53;
inline constexpr std::int32_t MCDB_E_TASK_BEGUN = 54;
inline constexpr std::int32_t MCDB_E_TASK_END = 55;
inline constexpr std::int32_t MCDB_E_IDENTITY = 56;
inline constexpr std::int32_t MCDB_E_COMPANION = 65;       // phase store, satellite control, map or ".r21"
inline constexpr std::int32_t MCDB_E_DELETE_SEGMENTS = 69;

// Sets the record (code, reporting module, line) and traces the module and line; every failing
// step of the database's modules calls it. The module name is kept, not copied.
void mcdb_error_set(std::int32_t code, const char* module, int line);
// Sets the record without a trace: for the expected end of a walk.
void mcdb_error_note(std::int32_t code, const char* module, int line);
void mcdb_error_clear();
// The recorded code (0: none), module (null: none) and line.
std::int32_t mcdb_last_error();
const char* mcdb_error_module();
std::int32_t mcdb_error_line();
// The resource text number of a code's message; 0 outside the table.
int mcdb_error_text_number(std::int32_t code);
// The message of a code for the log, in one static buffer: the code's text, and the recorded
// module and line when the module name is valid (present, characters 32 to 127, at most 15).
const char* mcdb_error_message(std::int32_t code);

// ---- session

// 0, or -1 with the error record set; a failed open undoes what it did.
int mcdb_open(const char* name);
// Runs every step even after a failure; -1 when any failed. 0 at once when nothing is open.
int mcdb_close();
// mcdb_close for a database whose file set is removed next (a run's scratch): neither the database
// image nor the phase store is written, the files keep what they held.
int mcdb_discard();
// 1 while the task, the database and the file set are all open.
int mcdb_is_open();
// A new, empty database with its file set, left closed. 0 or -1.
int mcdb_create(const char* name);
// Deletes the file set; -1 when the marker, the phase store file or a database file could not be
// deleted.
int mcdb_remove_files(const char* name);
// Marks the databases created and opened from now on as scratch (nonzero: a run's own database,
// removed when the run ends) or as kept (0, the default). A scratch database's image and phase
// store are written and renamed into place without being synced to the disk; a failed write still
// fails the call.
void mcdb_set_scratch(int scratch);
int mcdb_scratch();
// The engine task of the open session (null while none is begun): the record modules' handle.
NardoTask* mcdb_task();
// The name the database was opened with (empty while closed).
const char* mcdb_name();

// ---- folders and file names

// Folders are built with '/' and have no length limit of their own: a folder that is too long for
// the buffer is not cut; the call answers -1. The schema and data folders end in a separator
// (unless they are the current directory, which is empty); the precise folder has none.
int mcdb_schema_dir(char* buffer, int size);
int mcdb_data_dir(char* buffer, int size);
int mcdb_precise_dir(char* buffer, int size);
// The parent of a folder: one trailing separator dropped, then everything back to the previous
// ':', '/' or '\', then that '/' or '\' (a ':' stays). In place.
void mcdb_parent_dir(char* folder);
// "mcdb027.dbd"; -1 when the length is below 13.
int mcdb_schema_file_name(char* buffer, int length);

// The files of a database's set.
enum McdbFileKind {
    MCDB_FILE_D01 = 0,  // the seven database files, file numbers 0 to 6
    MCDB_FILE_D02,
    MCDB_FILE_K01,
    MCDB_FILE_D11,
    MCDB_FILE_D12,
    MCDB_FILE_K11,
    MCDB_FILE_K12,
    MCDB_FILE_MARKER,    // ".xcx"
    MCDB_FILE_PHASE,     // ".atd"
    MCDB_FILE_SCRATCH,   // ".r21"
    MCDB_FILE_ACTIVITY,  // ".taf"
    MCDB_FILE_OBS,       // the observation manager's epoch file
    MCDB_FILE_MOD,       // the estimator's model file
    MCDB_FILE_KINDS
};
// The name of a file of the set of database `name`: the data folder, the name's file part (the
// text after its last '/' or '\') and the file's extension; with an empty data folder the database
// files begin with "./". 0, or -1 (traced) when the data folder cannot be had or the name does not
// fit.
int mcdb_file_name(const char* name, int kind, char* buffer, int size);

// Whether the data folder's disk has room for that many bytes; the free bytes of that disk (0 when
// unknown). Both prove the folder with the probe "mcdbtest.tmp".
bool mcdb_disk_has_room(double bytes);
int mcdb_disk_free(double* bytes);

// ---- for tests
// The five-digit user identity given to the engine at open.
void mcdb_set_user_identity(const char* identity);
// Closes nothing: forgets the session and the error record (after a test's own clean-up).
void mcdb_reset_state();
