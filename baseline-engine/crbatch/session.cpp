// Processing sessions: blocks, the session list and the session file reader.
#include "baseline-engine/crbatch/session.h"

#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/userutil.h"
#include "base/taldrun/Taldrun.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace session_impl {

// Turns a text file of statements into a list of session blocks, and copies and frees those
// blocks. After session_init has built the word table and the list, session_read_file adds an
// empty block and passes each recognised line to its handler. Handlers add to the last block, or
// to the last station, segment or field session in it, so the order of statements carries meaning.
// Shared flags tell whether a statement has been accepted yet and whether a kinematic base is
// collecting rovers. Blocks hold raw pointers, so copying and freeing must visit the inner lists.
constexpr const char* kSessionModule = "session";
constexpr int kSessionEcho = 9;
constexpr std::int16_t kSessionDefaultClass = 240;

using SessionHandler = int (*)(const char* word, const char* args);

// Module-wide state, shared by the reader and the statement handlers. The handlers get no block as
// argument: they find their target through the session list kept here.
struct SessionState {
    HTab* statements = nullptr;
    DArray* sessions = nullptr;
    // 1 from the start of a read until a handler has succeeded. It lets a leading Session
    // statement name the block already added instead of adding another.
    int firstStatement = 0;
    // 1 while plain File statements are to join the latest kinematic base as rovers. Handlers
    // other than File's set it back to 0.
    int baseOpen = 0;
};
SessionState sessionState;

// Serves both the hash table built in session_init and the plain scan in session_file_check, so a
// new statement needs an entry here alone.
constexpr struct {
    const char* word;
    SessionHandler handler;
} kSessionStatements[] = {{"File", session_file_stmt},
                   {"Station", session_station_stmt},
                   {"Position", session_position_stmt},
                   {"Segment", session_segment_stmt},
                   {"Antenna", session_antenna_stmt},
                   {"Vector", session_vector_stmt},
                   {"Session", session_session_stmt},
                   {"FieldSession", session_fieldsession_stmt},
                   {"Baseline", session_baseline_stmt},
                   {"RefSeed", session_refseed_stmt}};

// For internal failures: leaves a trace entry but no text for the user, so the reader reports just
// the statement and its line number.
int sessionFail(int line)
{
    trace_error(kSessionModule, line);
    return -1;
}

// For errors in the input: the text is kept by the command error module, where session_read_file
// picks it up and adds it to its own message.
int sessionUserError(const std::string& text)
{
    cmd_error_set(text.c_str());
    return -1;
}

// The cast is unchecked, so T must be the type the list was filled with. Null for an index out of
// range.
template <class T>
T* sessionAt(DArray* list, std::int32_t index)
{
    return static_cast<T*>(session_entry(list, index));
}

// For an empty list the index becomes -1, which session_entry answers with null, so callers need
// one null test for both missing and empty lists.
template <class T>
T* sessionLast(DArray* list)
{
    return list ? sessionAt<T>(list, list->count - 1) : nullptr;
}

// The block statements act on: the last one of the list.
FerrixSession* sessionLastBlock() { return sessionLast<FerrixSession>(sessionState.sessions); }

// Appends a copy of the entry to the list, which is created when missing; the copy or null.
template <class T>
T* sessionAppendTo(DArray*& list, const T& entry)
{
    // The caller's pointer is set as soon as the list exists, so it may be left with an empty list
    // when the append then fails.
    if (!list) {
        list = darray_new(0);
        if (!list) return nullptr;
    }
    return static_cast<T*>(darray_append(list, const_cast<T*>(&entry), sizeof entry, 1));
}

// A copy of at most max bytes of the text (cut at a character boundary) in a buffer of size
// bytes (at least max + 1); null when memory is short.
char* sessionDupCut(const char* text, std::size_t max, std::size_t size = 0)
{
    if (!text) return nullptr;
    // With size 0 the buffer fits the cut text: 5 characters with max 20 take 6 bytes. A given
    // size is kept whatever the text's length.
    if (size == 0) size = std::min(std::strlen(text), max) + 1;
    char* copy = static_cast<char*>(std::calloc(size, 1));
    if (copy) bch_copy_cut(copy, std::min(max, size - 1), text);
    return copy;
}

// The argument text split into sessionTokens (quotes honoured).
std::vector<std::string> sessionTokens(const char* args)
{
    std::vector<std::string> out;
    if (!args) return out;
    // The tokenizer works inside the buffer and keeps its position between calls, hence the
    // private copy and the reset after the loop.
    std::string buffer(args);
    for (char* t = text_next_token(buffer.data()); t; t = text_next_token(nullptr)) out.emplace_back(t);
    text_tokenizer_reset_state();
    return out;
}

// Asks for at least one digit on top of the character test, so a lone sign or point does not pass
// as a number.
bool sessionIsDecimal(const std::string& token)
{
    return !token.empty() && !text_is_blank(token.c_str()) && text_is_decimal(token.c_str()) &&
           token.find_first_of("0123456789") != std::string::npos;
}

// A whole token as an integer; false for anything else.
bool sessionInteger(const std::string& token, long* value)
{
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // strtol reports overflow through errno, which is why it is cleared first. The end pointer
    // must reach the terminator: "12" passes, "12a" does not.
    const long v = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = v;
    return true;
}

// Overflow needs no errno test here: strtod then returns an infinity, which the finite test
// rejects along with "inf" and "nan" as input.
bool sessionReal(const std::string& token, double* value)
{
    if (token.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool sessionEchoOn() { return batch_echo_on() != 0; }

// Frees the texts of the entry, not the entry itself, which may live in a list or on the stack.
void sessionFreeFile(FerrixSessionFile* f)
{
    std::free(f->fileName);
    std::free(f->dcFileName);
    std::free(f->extraName);
    f->fileName = f->dcFileName = f->extraName = nullptr;
}

// Frees the list and its entries but nothing the entries point to; inner texts and lists must be
// released before.
void sessionFreeArray(DArray*& list)
{
    if (list) darray_free(list);
    list = nullptr;
}

// Duplicates the list (null stays null); false when memory runs out.
bool sessionDuplicate(DArray* from, DArray*& to)
{
    // Set before the test, so the target is null both for a null source and after a failure; the
    // return value tells the two apart.
    to = nullptr;
    if (!from) return true;
    to = darray_duplicate(from);
    return to != nullptr;
}

}  // namespace session_impl

using namespace session_impl;

// Bounds-checked access by index that leaves the list's current position unchanged. The pointer
// refers to the stored entry, so writing through it changes the list.
void* session_entry(DArray* list, std::int32_t index)
{
    if (!list || index < 0 || index >= list->count || !list->entries[index]) return nullptr;
    return list->entries[index]->data;
}

// ---- the session list

int session_init()
{
    // May be called again: the word table is rebuilt, while an existing session list is kept with
    // its blocks.
    htab_destroy(sessionState.statements);
    sessionState.statements = htab_create(101, HTAB_TEXT_NOCASE);
    if (!sessionState.statements) return sessionFail(__LINE__);
    // Stores the bytes of the handler pointer as the entry's data; session_read_file copies them
    // back out before the call.
    for (const auto& s : kSessionStatements)
        if (htab_insert(sessionState.statements, s.word, &s.handler, static_cast<std::int32_t>(sizeof s.handler), nullptr) != 0)
            return sessionFail(__LINE__);
    if (!sessionState.sessions) {
        sessionState.sessions = darray_new(0);
        if (!sessionState.sessions) return sessionFail(__LINE__);
    }
    return 0;
}

// Each block's inner lists go first, because freeing the outer array would lose the pointers to
// them. Afterwards session_append and session_read_file fail until session_init has run again.
void session_free_all()
{
    htab_destroy(sessionState.statements);
    sessionState.statements = nullptr;
    if (sessionState.sessions) {
        for (std::int32_t i = 0; i < sessionState.sessions->count; ++i) session_free_block(sessionAt<FerrixSession>(sessionState.sessions, i));
        darray_free(sessionState.sessions);
        sessionState.sessions = nullptr;
    }
}

// Besides freeing, puts the two parser flags back to 0, which session_free_all does not do.
void session_reset_state()
{
    session_free_all();
    sessionState = SessionState{};
}

int session_count() { return sessionState.sessions ? sessionState.sessions->count : 0; }

FerrixSession* session_first()
{
    if (!sessionState.sessions) return nullptr;
    return static_cast<FerrixSession*>(darray_seek(sessionState.sessions, DA_FIRST));
}

FerrixSession* session_next()
{
    if (!sessionState.sessions) return nullptr;
    return static_cast<FerrixSession*>(darray_seek(sessionState.sessions, DA_NEXT));
}

// Follows the list's current index, not the last block that the statement handlers write to. Null
// while that index is negative.
FerrixSession* session_current()
{
    if (!sessionState.sessions || sessionState.sessions->current < 0) return nullptr;
    return sessionAt<FerrixSession>(sessionState.sessions, sessionState.sessions->current);
}

const char* session_name(const FerrixSession* block) { return block ? block->name : nullptr; }

// Copies the block's record but not the lists it points to. On success the session list owns them
// and the caller must not free them; on failure they stay the caller's.
int session_append(const FerrixSession* block)
{
    if (!block) return sessionFail(__LINE__);
    if (!sessionState.sessions) return sessionFail(__LINE__);
    FerrixSession copy = *block;
    // Ends the name within its array even if the caller filled it to the last byte.
    copy.name[SESSION_NAME_MAX] = '\0';
    if (!darray_append(sessionState.sessions, &copy, sizeof copy, 1)) return sessionFail(__LINE__);
    return 0;
}

// Builds a block with one data file without reading a session file. The session list must exist
// already.
int session_new_single(const char* dataFileName, const char* sessionName)
{
    if (!dataFileName || !sessionName) return sessionFail(__LINE__);
    FerrixSession block{};
    bch_copy_cut(block.name, SESSION_NAME_MAX, sessionName);
    FerrixSessionFile file{};
    file.fileName = text_dup(dataFileName);
    if (!file.fileName || !sessionAppendTo(block.files, file)) {
        // The file's text has no owner yet when the append fails, so it is freed apart from the
        // list.
        std::free(file.fileName);
        sessionFreeArray(block.files);
        return sessionFail(__LINE__);
    }
    // Until the append succeeds the block still owns the file list, so a failure must free it
    // here.
    if (session_append(&block) != 0) {
        session_free_block(&block);
        return -1;
    }
    return 0;
}

// Makes a deep copy in two passes: first the lists are duplicated with their entries, then each
// inner text or list is replaced by one of the copy's own. The caller frees the result with
// session_free_block and then free.
FerrixSession* session_copy_block(const FerrixSession* block)
{
    if (!block) return nullptr;
    auto* copy = static_cast<FerrixSession*>(std::calloc(1, sizeof(FerrixSession)));
    if (!copy) return sessionFail(__LINE__), nullptr;
    std::memcpy(copy->name, block->name, sizeof copy->name);
    copy->values[0] = block->values[0];
    copy->values[1] = block->values[1];
    // The chain stops at the first failure, leaving later lists null from calloc. Lists duplicated
    // before that still share pointers with the source, so the loops below must run even when ok
    // is false.
    bool ok = sessionDuplicate(block->files, copy->files) && sessionDuplicate(block->stations, copy->stations) &&
              sessionDuplicate(block->segments, copy->segments) && sessionDuplicate(block->initVectors, copy->initVectors) &&
              sessionDuplicate(block->results, copy->results) && sessionDuplicate(block->kinematicBases, copy->kinematicBases) &&
              sessionDuplicate(block->fieldSessions, copy->fieldSessions) && sessionDuplicate(block->obsEdits, copy->obsEdits);
    // The duplicated entries still point to the source's texts and inner lists: give the copy its
    // own before anything can be freed. An entry whose copy failed is left null.
    if (copy->files) {
        for (std::int32_t i = 0; i < copy->files->count; ++i) {
            auto* f = sessionAt<FerrixSessionFile>(copy->files, i);
            char* names[3] = {f->fileName, f->dcFileName, f->extraName};
            // Cleared before the test of ok. Otherwise the clean-up at the end would free texts
            // that belong to the source block.
            f->fileName = f->dcFileName = f->extraName = nullptr;
            if (!ok) continue;
            f->fileName = names[0] ? text_dup(names[0]) : nullptr;
            f->dcFileName = names[1] ? text_dup(names[1]) : nullptr;
            f->extraName = names[2] ? text_dup(names[2]) : nullptr;
            if ((names[0] && !f->fileName) || (names[1] && !f->dcFileName) || (names[2] && !f->extraName)) ok = false;
        }
    }
    if (copy->segments) {
        for (std::int32_t i = 0; i < copy->segments->count; ++i) {
            auto* s = sessionAt<FerrixSessionSegment>(copy->segments, i);
            char* name = s->fileName;
            // Becomes null after any earlier failure as well, which cuts the tie to the source's
            // text in the remaining entries.
            s->fileName = (ok && name) ? text_dup(name) : nullptr;
            if (name && !s->fileName) ok = false;
        }
    }
    if (copy->initVectors) {
        for (std::int32_t i = 0; i < copy->initVectors->count; ++i) {
            auto* v = sessionAt<FerrixInitVector>(copy->initVectors, i);
            // The buffer size follows the kind of vector, not the length of the text: file vectors
            // get room for a full path, others for a station name.
            const std::size_t size = v->kind == INIT_VECTOR_FILES ? SESSION_PATH_MAX + 1 : SESSION_STATION_MAX + 1;
            char* ends[2] = {v->from, v->to};
            v->from = v->to = nullptr;
            if (!ok) continue;
            v->from = sessionDupCut(ends[0], size - 1, size);
            v->to = sessionDupCut(ends[1], size - 1, size);
            if ((ends[0] && !v->from) || (ends[1] && !v->to)) ok = false;
        }
    }
    if (copy->kinematicBases) {
        for (std::int32_t i = 0; i < copy->kinematicBases->count; ++i) {
            auto* b = sessionAt<FerrixKinematicBase>(copy->kinematicBases, i);
            DArray* rovers = b->rovers;
            // The rover list is detached first for the same reason as the texts above; a failed
            // duplicate leaves it null.
            b->rovers = nullptr;
            if (ok && !sessionDuplicate(rovers, b->rovers)) ok = false;
        }
    }
    if (copy->fieldSessions) {
        for (std::int32_t i = 0; i < copy->fieldSessions->count; ++i) {
            auto* f = sessionAt<FerrixFieldSession>(copy->fieldSessions, i);
            DArray* lists[3] = {f->seeds, f->baselines, f->hostBaselines};
            f->seeds = f->baselines = f->hostBaselines = nullptr;
            if (ok && !(sessionDuplicate(lists[0], f->seeds) && sessionDuplicate(lists[1], f->baselines) &&
                        sessionDuplicate(lists[2], f->hostBaselines)))
                ok = false;
        }
    }
    // By now each pointer in the copy is its own or null, so freeing it leaves the source
    // untouched.
    if (!ok) {
        session_free_block(copy);
        std::free(copy);
        return sessionFail(__LINE__), nullptr;
    }
    return copy;
}

// Takes over the list: the texts of each entry, then the array. The caller's pointer is left
// dangling and has to be cleared there.
void session_free_files(DArray* files)
{
    if (!files) return;
    for (std::int32_t i = 0; i < files->count; ++i) sessionFreeFile(sessionAt<FerrixSessionFile>(files, i));
    darray_free(files);
}

void session_free_stations(DArray* stations)
{
    if (stations) darray_free(stations);
}

void session_free_segments(DArray* segments)
{
    if (!segments) return;
    for (std::int32_t i = 0; i < segments->count; ++i) std::free(sessionAt<FerrixSessionSegment>(segments, i)->fileName);
    darray_free(segments);
}

void session_free_init_vectors(DArray* vectors)
{
    if (!vectors) return;
    for (std::int32_t i = 0; i < vectors->count; ++i) {
        auto* v = sessionAt<FerrixInitVector>(vectors, i);
        std::free(v->from);
        std::free(v->to);
    }
    darray_free(vectors);
}

void session_free_results(DArray* results)
{
    if (results) darray_free(results);
}

// The rover lists hang off the entries, so they are released before the array that holds the
// entries.
void session_free_bases(DArray* bases)
{
    if (!bases) return;
    for (std::int32_t i = 0; i < bases->count; ++i) sessionFreeArray(sessionAt<FerrixKinematicBase>(bases, i)->rovers);
    darray_free(bases);
}

void session_free_fields(DArray* fields)
{
    if (!fields) return;
    for (std::int32_t i = 0; i < fields->count; ++i) {
        auto* f = sessionAt<FerrixFieldSession>(fields, i);
        sessionFreeArray(f->seeds);
        sessionFreeArray(f->baselines);
        sessionFreeArray(f->hostBaselines);
    }
    darray_free(fields);
}

// Releases what the block owns but not the block record, which may be on the stack, in the session
// list or from calloc.
void session_free_block(FerrixSession* block)
{
    if (!block) return;
    session_free_files(block->files);
    session_free_stations(block->stations);
    session_free_segments(block->segments);
    session_free_init_vectors(block->initVectors);
    session_free_results(block->results);
    session_free_bases(block->kinematicBases);
    session_free_fields(block->fieldSessions);
    sessionFreeArray(block->obsEdits);
    // The helpers above take the lists by value and cannot clear them. Nulling here lets the block
    // be freed a second time without effect; the edit list was already nulled by its own call.
    block->files = block->stations = block->segments = block->initVectors = block->results = nullptr;
    block->kinematicBases = block->fieldSessions = nullptr;
}

void session_skip_file_checks() { batch_set_skip_file_checks(1); }

// ---- the session file

int session_read_file(const char* path)
{
    if (!path) return sessionFail(__LINE__);
    // session_init must have run; neither the table nor the list is created on demand.
    if (!sessionState.statements || !sessionState.sessions) return sessionFail(__LINE__);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return sessionFail(__LINE__);
    const bool echo = sessionEchoOn();
    if (echo) log_printf(kSessionEcho, "%s\n", bch_text(SESSION_TEXT_READING).c_str());
    // The block is added before any line is read, so statements that come before a Session
    // statement have a target. It stays in the list if a later statement fails.
    FerrixSession empty{};
    if (!darray_append(sessionState.sessions, &empty, sizeof empty, 1)) {
        std::fclose(file);
        return sessionFail(__LINE__);
    }
    sessionState.firstStatement = 1;

    std::string message;
    std::string line;
    int lineCount = 0;
    // Ends at the end of the file, at an end mark or at the first failing statement. Blank lines
    // count too, so the number in the message is the line's place in the file.
    while (message.empty() && bch_read_line(file, line)) {
        ++lineCount;
        if (bch_is_end_mark(line)) break;
        if (bch_is_blank(line)) continue;
        line = bch_trim_left(line);
        // The first space or tab splits the line into word and arguments. A word standing alone
        // gives empty arguments, which the handler receives as null.
        const std::size_t cut = line.find_first_of(" \t");
        const std::string word = bch_trim(line.substr(0, cut));
        const std::string args = cut == std::string::npos ? std::string() : bch_trim(line.substr(cut));
        HTabEntry* e = htab_find(sessionState.statements, word.c_str(), nullptr);
        // Lines with an unknown word are skipped without an error, and they do not count as a
        // first statement.
        if (!e) continue;
        SessionHandler handler = nullptr;
        std::memcpy(&handler, e->data, sizeof handler);
        // The word as spelled in the table, so "file" in the input appears as "File" in echo and
        // messages.
        const char* tableWord = static_cast<const char*>(e->key);
        // Clears the text of an earlier error, so that one set by this handler is the only one
        // that can end up in the message.
        cmd_error_clear();
        if (handler(tableWord, args.empty() ? nullptr : args.c_str()) != 0) {
            message = bch_text(SESSION_TEXT_STATEMENT, tableWord, lineCount);
            // Handlers that return a bare -1 or fail internally set no text; the message then
            // names just the statement and line.
            if (cmd_error_is_set()) message += std::string(":\n  ") + cmd_error_text();
            break;
        }
        // Reached after success alone, so a Session statement further down opens a new block.
        sessionState.firstStatement = 0;
    }
    if (echo) log_printf(kSessionEcho, "\n");
    std::fclose(file);
    if (!message.empty()) return sessionUserError(message);
    return 0;
}

// Tells whether a line before the end mark starts with a known statement word, with letter case
// ignored. It uses the constant table and so works before session_init; arguments are not checked.
// A null or unreadable path gives 0.
int session_file_check(const char* path)
{
    if (!path) return 0;
    std::FILE* file = std::fopen(path, "r");
    if (!file) return 0;
    std::string line;
    int found = 0;
    while (!found && bch_read_line(file, line)) {
        if (bch_is_end_mark(line)) break;
        line = bch_trim_left(line);
        const std::string word = line.substr(0, line.find_first_of(" \t\r\n\v\f"));
        for (const auto& s : kSessionStatements)
            if (bch_equal_nocase(word, s.word)) found = 1;
    }
    std::fclose(file);
    return found;
}

// ---- statements

int session_file_stmt(const char* word, const char* args)
{
    // Adds a data file: the name first, then in any place ID=number, and by position BASE or a
    // data collector name, and an extra name.
    if (!word || !args) return sessionFail(__LINE__);
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    const std::vector<std::string> t = sessionTokens(args);
    if (t.empty()) return sessionUserError(bch_text(SESSION_TEXT_FILE_NAME));
    long id = 0;
    bool base = false;
    const std::string* dc = nullptr;
    const std::string* extra = nullptr;
    // BASE is a keyword until a collector name is taken. "a.obs BASE x" makes a base with extra
    // name x, while "a.obs dc BASE" makes no base and takes BASE as the extra name. Once base is
    // set no collector name is accepted, and tokens left over after the extra name are ignored.
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (text_starts_with_nocase(t[i].c_str(), "ID=")) {
            // Text that does not start with a number gives id 0.
            id = std::strtol(t[i].c_str() + 3, nullptr, 10);
        } else if (!dc && bch_equal_nocase(t[i], "BASE")) {
            base = true;
        } else if (!dc && !base) {
            dc = &t[i];
        } else if (!extra) {
            extra = &t[i];
        }
    }
    FerrixSessionFile entry{};
    entry.id = static_cast<std::int32_t>(id);
    entry.fileName = text_dup(t[0].c_str());
    entry.dcFileName = dc ? text_dup(dc->c_str()) : nullptr;
    entry.extraName = extra ? text_dup(extra->c_str()) : nullptr;
    // On success the list entry shares these text pointers with the local record, so they must not
    // be freed here; the echo further down still reads them.
    if (!entry.fileName || (dc && !entry.dcFileName) || (extra && !entry.extraName) || !sessionAppendTo(block->files, entry)) {
        sessionFreeFile(&entry);
        return sessionFail(__LINE__);
    }
    // Bases and rovers refer to files by index in the block's file list, not by the id given in
    // the statement.
    const std::int32_t number = block->files->count - 1;
    if (base) {
        const FerrixKinematicBase kb{number, nullptr};
        if (!sessionAppendTo(block->kinematicBases, kb)) return sessionFail(__LINE__);
        sessionState.baseOpen = 1;
    } else if (sessionState.baseOpen) {
        // For the files a BASE, b, c the base has index 0 and its rovers become 1 and 2. A Station
        // statement between b and c would end the group and leave c out.
        auto* kb = sessionLast<FerrixKinematicBase>(block->kinematicBases);
        if (!kb || !sessionAppendTo(kb->rovers, number)) return sessionFail(__LINE__);
    }
    if (sessionEchoOn())
        log_printf(kSessionEcho, "\t%-10s: %7lu %20s %20s %20s\n", word, static_cast<unsigned long>(entry.id),
                   entry.fileName, entry.dcFileName ? entry.dcFileName : "", entry.extraName ? entry.extraName : "");
    return 0;
}

// Without arguments a station with empty names is added. The optional second token is the new
// name; both are cut to the station name length.
int session_station_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    FerrixSessionStation station{};
    if (args) {
        const std::vector<std::string> t = sessionTokens(args);
        if (t.empty()) return sessionUserError(bch_text(SESSION_TEXT_STATION_NAME));
        bch_copy_cut(station.name, SESSION_STATION_MAX, t[0].c_str());
        if (t.size() > 1) bch_copy_cut(station.newName, SESSION_STATION_MAX, t[1].c_str());
    }
    if (!sessionAppendTo(block->stations, station)) return sessionFail(__LINE__);
    if (sessionEchoOn()) log_printf(kSessionEcho, "\t%-10s: %20s %20s\n", word, station.name, station.newName);
    return 0;
}

// Gives the last station of the block its position. The checks come before any write, so a
// rejected statement leaves the station as it was.
int session_position_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    double latitude = 0, longitude = 0, height = 0;
    // Reads the three numbers from the raw text; the tokens made afterwards serve for the optional
    // fourth value, the quality class, which must be a whole integer.
    if (std::sscanf(args, " %lf %lf %lf ", &latitude, &longitude, &height) < 3) return -1;
    long qualityClass = kSessionDefaultClass;
    const std::vector<std::string> t = sessionTokens(args);
    if (t.size() > 3 && !sessionInteger(t[3], &qualityClass)) return -1;
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    auto* station = sessionLast<FerrixSessionStation>(block->stations);
    if (!station) return sessionUserError(bch_text(SESSION_TEXT_NO_STATION));
    // Written as a negated range so that NaN, for which each comparison is false, is rejected too.
    if (!(latitude >= -90.0 && latitude <= 90.0)) return sessionUserError(bch_text(SESSION_TEXT_LATITUDE));
    // Accepts both signed and 0 to 360 degree longitudes; exactly -180 is refused while 180 and
    // 360 pass.
    if (!(longitude > -180.0 && longitude <= 360.0)) return sessionUserError(bch_text(SESSION_TEXT_LONGITUDE));
    // The class is narrowed to 16 bits in the conversion call below, hence the range test on the
    // wider value.
    if (!std::isfinite(height) || qualityClass < INT16_MIN || qualityClass > INT16_MAX) return -1;
    // Decimal degrees as seconds of arc of the degree-minute-second form.
    const DmsAngle lat{0, 0, latitude * 3600.0};
    // A longitude of 8.25 degrees is passed as 0 degrees, 0 minutes and 29700 seconds.
    const DmsAngle lon{0, 0, longitude * 3600.0};
    StationPosition position{};
    if (mcdbqry_station_position(&position, &lat, &lon, height, static_cast<std::int16_t>(qualityClass)) != 0)
        return sessionUserError(bch_text(SESSION_TEXT_LATITUDE));
    station->position = position;
    // Set together with the position, so the flag is not raised for a station whose conversion
    // failed.
    station->positionGiven = 1;
    if (sessionEchoOn()) log_printf(kSessionEcho, "\t%-10s: %14.9f %14.9f %14.3f\n", word, latitude, longitude, height);
    return 0;
}

// Adds a segment given by file name, GPS week and seconds, with an optional new station name and
// host occupation id. A later Antenna statement refers to the segment added last.
int session_segment_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    // As long as the whole argument text with its terminator, so the unbounded %s cannot write
    // past the end.
    std::string name(std::strlen(args) + 1, '\0');
    int week = 0;
    double seconds = 0;
    if (std::sscanf(args, " %s %d %lf ", name.data(), &week, &seconds) < 3) return -1;
    name.resize(std::strlen(name.c_str()));
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    FerrixSessionSegment segment{};
    segment.time.week = static_cast<std::int16_t>(week);
    segment.time.seconds = seconds;
    // Starting values for what the statement may leave out. The antenna fields match those
    // session_antenna_stmt starts from.
    segment.hostOccupation = -1;
    segment.antenna.antenna_type = -1;
    segment.antenna.height_method = 255;
    segment.antenna.setup_code = 255;
    const std::vector<std::string> t = sessionTokens(args);
    // NOCHANGE holds the place of the station name so that an occupation id can follow; the new
    // name then stays empty.
    if (t.size() > 3 && !bch_equal_nocase(t[3], "NOCHANGE")) bch_copy_cut(segment.newStation, SESSION_STATION_MAX, t[3].c_str());
    if (t.size() > 4) {
        long id = 0;
        // A token that is not a whole integer is passed over, leaving -1, and does not fail the
        // statement.
        if (sessionInteger(t[4], &id)) segment.hostOccupation = static_cast<std::int32_t>(id);
    }
    segment.fileName = text_dup(name.c_str());
    if (!segment.fileName || !sessionAppendTo(block->segments, segment)) {
        std::free(segment.fileName);
        return sessionFail(__LINE__);
    }
    if (sessionEchoOn()) {
        log_printf(kSessionEcho, "\t%-10s: %20s %4d %9.2f", word, segment.fileName, week, seconds);
        if (segment.newStation[0]) log_printf(kSessionEcho, " %s", segment.newStation);
        if (segment.hostOccupation > 0) log_printf(kSessionEcho, " %ld", static_cast<long>(segment.hostOccupation));
        log_printf(kSessionEcho, "\n");
    }
    return 0;
}

// Takes a height, then optionally an antenna name and a method letter, and gives them to the last
// segment. The set-up is built aside and stored at the end, so an error keeps the segment's
// previous one.
int session_antenna_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    const std::vector<std::string> t = sessionTokens(args);
    if (t.empty() || !sessionIsDecimal(t[0])) return sessionUserError(bch_text(SESSION_TEXT_ANTENNA_HEIGHT));
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    auto* segment = sessionLast<FerrixSessionSegment>(block->segments);
    if (!segment) return sessionUserError(bch_text(SESSION_TEXT_NO_SEGMENT));
    const float height = static_cast<float>(std::strtod(t[0].c_str(), nullptr));
    const bool echo = sessionEchoOn();
    // The echo line is written piece by piece as tokens are accepted, so each later error exit
    // ends it with a line break first.
    if (echo) log_printf(kSessionEcho, "\t%-10s: %7.3f", word, static_cast<double>(height));
    AntennaSetup setup{};
    setup.antenna_type = -1;
    setup.height_method = 255;
    setup.setup_code = 255;
    setup.height = height;
    char name[SESSION_ANTENNA_NAME_MAX + 1] = {};
    if (t.size() > 1) {
        bch_copy_cut(name, SESSION_ANTENNA_NAME_MAX, t[1].c_str());
        if (echo) log_printf(kSessionEcho, " %20s", name);
        std::int16_t type = -1;
        int code = -1;
        // The full name is tried first. The code lookup follows for names of at most two
        // characters, so a longer unknown name goes straight to the error.
        if (TaldrunTypeOfName(name, kTaldrunByNumber, &type) == 0)
            code = type;
        else if (std::strlen(name) <= 2)
            code = TaldrunTypeOfCode(name);
        if (code < 0) {
            if (echo) log_printf(kSessionEcho, "\n");
            return sessionUserError(bch_text(SESSION_TEXT_ANTENNA_NAME, name));
        }
        setup.antenna_type = static_cast<std::int16_t>(code);
    }
    if (t.size() > 2) {
        // Just the first character counts: "V" or "v" selects method 2 with code 0, and "3"
        // selects method 1 with code 3. An empty quoted token yields the terminator and is
        // refused.
        const char letter = t[2][0];
        if (echo) log_printf(kSessionEcho, " %c", letter);
        if (letter == 'V' || letter == 'v') {
            setup.height_method = 2;
            setup.setup_code = 0;
        } else if (letter >= '0' && letter <= '9') {
            setup.height_method = 1;
            setup.setup_code = static_cast<std::uint8_t>(letter - '0');
        } else {
            if (echo) log_printf(kSessionEcho, "\n");
            return sessionUserError(bch_text(SESSION_TEXT_METHOD));
        }
    }
    if (echo) log_printf(kSessionEcho, "\n");
    segment->antenna = setup;
    segment->antennaGiven = 1;
    return 0;
}

// Adds an initialisation vector between two stations: both names, then three components. All five
// tokens are required, and further ones are ignored.
int session_vector_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    const std::vector<std::string> t = sessionTokens(args);
    if (t.size() < 5) return -1;
    double d[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string& n = t[static_cast<std::size_t>(2 + i)];
        if (!sessionIsDecimal(n) || !sessionReal(n, &d[i])) return -1;
    }
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    FerrixInitVector vector{};
    vector.kind = INIT_VECTOR_STATIONS;
    // Both names get buffers of the full station name size, the same size session_copy_block gives
    // them for this kind of vector.
    vector.from = sessionDupCut(t[0].c_str(), SESSION_STATION_MAX, SESSION_STATION_MAX + 1);
    vector.to = sessionDupCut(t[1].c_str(), SESSION_STATION_MAX, SESSION_STATION_MAX + 1);
    vector.dx = d[0];
    vector.dy = d[1];
    vector.dz = d[2];
    // Both texts pass to the list on success. On failure either may be null, which free accepts.
    if (!vector.from || !vector.to || !sessionAppendTo(block->initVectors, vector)) {
        std::free(vector.from);
        std::free(vector.to);
        return sessionFail(__LINE__);
    }
    if (sessionEchoOn())
        log_printf(kSessionEcho, "\t%-10s: %20s %20s %12.3f %12.3f %12.3f\n", word, vector.from, vector.to, d[0], d[1], d[2]);
    return 0;
}

// The whole argument text becomes the name, spaces and quotes included, since it is not split into
// tokens.
int session_session_stmt(const char* word, const char* args)
{
    if (!word || !args) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!sessionState.sessions) return sessionFail(__LINE__);
    // With Session as the first accepted statement, the block added by the reader gets the name.
    // After a File statement, for instance, that block stays unnamed with its file and a second
    // block begins here.
    if (sessionState.firstStatement) {
        FerrixSession* block = sessionLastBlock();
        if (!block) return sessionFail(__LINE__);
        bch_copy_cut(block->name, SESSION_NAME_MAX, args);
    } else {
        FerrixSession block{};
        bch_copy_cut(block.name, SESSION_NAME_MAX, args);
        if (!darray_append(sessionState.sessions, &block, sizeof block, 1)) return sessionFail(__LINE__);
    }
    if (sessionEchoOn()) log_printf(kSessionEcho, "%s", bch_text(SESSION_TEXT_SESSION_ECHO, word, sessionLastBlock()->name).c_str());
    return 0;
}

// Opens a field session that the following Baseline and RefSeed statements fill. Like a session
// name, its name is the untokenized argument text.
int session_fieldsession_stmt(const char* word, const char* args)
{
    if (!word || !args) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    FerrixFieldSession field{};
    bch_copy_cut(field.name, SESSION_NAME_MAX, args);
    // All three lists are created up front because Baseline and RefSeed refuse a field session
    // without them. An empty baseline list also differs from a null one for session_field_info,
    // which then does not turn to the host baselines.
    field.seeds = darray_new(0);
    field.baselines = darray_new(0);
    field.hostBaselines = darray_new(0);
    if (!field.seeds || !field.baselines || !field.hostBaselines || !sessionAppendTo(block->fieldSessions, field)) {
        sessionFreeArray(field.seeds);
        sessionFreeArray(field.baselines);
        sessionFreeArray(field.hostBaselines);
        return sessionFail(__LINE__);
    }
    if (sessionEchoOn()) log_printf(kSessionEcho, "%s", bch_text(SESSION_TEXT_FIELD_ECHO, word, field.name).c_str());
    return 0;
}

// Plans a baseline in the last field session: from station, to station, GPS week and seconds. The
// time is what session_field_info later uses to choose among the stations' overlapping spans.
int session_baseline_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    const std::vector<std::string> t = sessionTokens(args);
    if (t.empty()) return sessionUserError(bch_text(SESSION_TEXT_BASELINE_FROM));
    if (t.size() < 2) return sessionUserError(bch_text(SESSION_TEXT_BASELINE_TO));
    long week = -1;
    double seconds = -1;
    // The week must fit 16 bits, and the seconds must lie within one week of 7 * 86400 = 604800,
    // that end excluded: 604799.5 passes, 604800 belongs to the next week.
    if (t.size() < 4 || !sessionInteger(t[2], &week) || week < 0 || week > INT16_MAX || !sessionReal(t[3], &seconds) ||
        !(seconds >= 0.0 && seconds < 604800.0))
        return sessionUserError(bch_text(SESSION_TEXT_BASELINE_TIME));
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    // Null when no FieldSession statement came before in this block; that is reported as an
    // internal failure, without a text for the user.
    auto* field = sessionLast<FerrixFieldSession>(block->fieldSessions);
    if (!field || !field->baselines) return sessionFail(__LINE__);
    FieldSessionBaseline baseline{};
    bch_copy_cut(baseline.from, SESSION_STATION_MAX, t[0].c_str());
    bch_copy_cut(baseline.to, SESSION_STATION_MAX, t[1].c_str());
    baseline.time.week = static_cast<std::int16_t>(week);
    baseline.time.seconds = seconds;
    if (!sessionAppendTo(field->baselines, baseline)) return sessionFail(__LINE__);
    return 0;
}

// Records that a station is to become the reference of another field session. The names are merely
// stored here; session_seed_references looks them up, so the target field session may be defined
// later in the block.
int session_refseed_stmt(const char* word, const char* args)
{
    if (!word) return sessionFail(__LINE__);
    sessionState.baseOpen = 0;
    if (!args) return -1;
    const std::vector<std::string> t = sessionTokens(args);
    if (t.empty()) return sessionUserError(bch_text(SESSION_TEXT_SEED_STATION));
    if (t.size() < 2) return sessionUserError(bch_text(SESSION_TEXT_SEED_FIELD));
    FerrixSession* block = sessionLastBlock();
    if (!block) return sessionFail(__LINE__);
    // The seed is kept with the field session it comes from, not with the one it names.
    auto* field = sessionLast<FerrixFieldSession>(block->fieldSessions);
    if (!field || !field->seeds) return sessionFail(__LINE__);
    FieldSessionSeed seed{};
    bch_copy_cut(seed.station, SESSION_STATION_MAX, t[0].c_str());
    bch_copy_cut(seed.fieldSession, SESSION_NAME_MAX, t[1].c_str());
    if (!sessionAppendTo(field->seeds, seed)) return sessionFail(__LINE__);
    return 0;
}
