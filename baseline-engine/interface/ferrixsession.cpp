// The host's session calls.
#include "baseline-engine/interface/ferrixsession.h"

#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/util/enginelog.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ferrixsession_impl {

// Builds up a session block step by step: each call checks its pointers, then appends a record to
// one of the block's lists, which come into being with their first entry. Data files live in one
// shared list, and kinematic bases and rovers refer to them by index, so a file is looked up or
// registered before it is linked. A base must be declared before its rovers. Failures are traced,
// and calls without a result report them in no other way.
constexpr const char* kSessionsModule = "FERRIXSES";

void sesTrace(int line) { trace_error(kSessionsModule, line); }

// The list is taken by reference, so one created here lands directly in the owner's field. The
// result is null when the list or the entry could not be made; the caller then still owns whatever
// the entry points to.
template <class T>
T* sesAppend(DArray*& list, const T& entry)
{
    if (!list) {
        list = darray_new(0);
        if (!list) return nullptr;
    }
    return static_cast<T*>(darray_append(list, const_cast<T*>(&entry), sizeof entry, 1));
}

// A copy of at most max bytes of the fixed field (which need not be terminated), cut at a
// character boundary, into a new buffer of size bytes.
char* sesCopyField(const char* field, std::size_t fieldSize, std::size_t max, std::size_t size)
{
    const std::size_t n = strnlen(field, fieldSize);
    // The extra zeroed byte ends the text, because a field filled to its last byte has no NUL and
    // bch_copy_cut is given no source length.
    char* terminated = static_cast<char*>(std::calloc(n + 1, 1));
    char* out = static_cast<char*>(std::calloc(size, 1));
    // Either allocation may fail alone, so the other buffer is released and the caller sees only a
    // full copy or null.
    if (terminated && out) {
        std::memcpy(terminated, field, n);
        bch_copy_cut(out, max, terminated);
    } else {
        std::free(out);
        out = nullptr;
    }
    std::free(terminated);
    return out;
}

void sesCopyFixed(char* out, std::size_t outSize, const char* field, std::size_t fieldSize)
{
    const std::size_t n = strnlen(field, fieldSize);
    std::string text(field, n);
    // One byte less than the buffer is allowed for text, which keeps room for the terminator: a
    // 256-byte buffer takes at most 255 bytes.
    bch_copy_cut(out, outSize - 1, text.c_str());
}

bool sesSameFile(const char* a, const char* b)
{
    // Equal text matches even when the file doesn't exist; differently spelled paths match only if
    // both can be examined.
    if (std::strcmp(a, b) == 0) return true;
    struct stat sa {}, sb {};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The file's index, registering it with the key when it is new; -1 on failure.
std::int32_t sesRegister(FerrixSession* session, const char* path, std::int32_t key)
{
    const std::int32_t found = ferrix_session_find_file(session, path);
    // A file already listed keeps its first key; the key passed now is ignored.
    if (found >= 0) return found;
    return ferrix_SessionAddFile(session, path, key);
}

}  // namespace ferrixsession_impl

using namespace ferrixsession_impl;

std::int32_t ferrix_session_find_file(const FerrixSession* session, const char* path)
{
    if (!session || !path || !session->files) return -1;
    // The first match wins, so if ferrix_SessionAddFile listed a file twice, the lower index is
    // the one found.
    for (std::int32_t i = 0; i < session->files->count; ++i) {
        const auto* f = static_cast<const FerrixSessionFile*>(session_entry(session->files, i));
        if (f && f->fileName && sesSameFile(f->fileName, path)) return i;
    }
    return -1;
}

FerrixSession* ferrix_CreateSession()
{
    auto* session = static_cast<FerrixSession*>(std::calloc(1, sizeof(FerrixSession)));
    if (!session) sesTrace(__LINE__);
    return session;
}

void ferrix_DeleteSession(FerrixSession* session)
{
    if (!session) return sesTrace(__LINE__);
    // Releases what the block holds; the block itself is freed after it.
    session_free_block(session);
    std::free(session);
}

void ferrix_SessionSetName(FerrixSession* session, const char* name)
{
    if (!session || !name) return sesTrace(__LINE__);
    bch_copy_cut(session->name, SESSION_NAME_MAX, name);
}

std::int32_t ferrix_SessionAddFile(FerrixSession* session, const char* path, std::int32_t key)
{
    if (!session || !path) return sesTrace(__LINE__), -1;
    FerrixSessionFile entry{};
    entry.fileName = text_dup(path);
    entry.id = key;
    // On success the list entry owns the path copy, so it is freed here only when the append
    // fails.
    if (!entry.fileName || !sesAppend(session->files, entry)) {
        std::free(entry.fileName);
        return sesTrace(__LINE__), -1;
    }
    // The new entry is the last one: the first file added gives count 1 and index 0.
    return session->files->count - 1;
}

void ferrix_SessionCreateFieldSession(FerrixSession* session)
{
    if (!session) return sesTrace(__LINE__);
    if (session->fieldSessions) return;
    const FerrixFieldSession field{};
    if (!sesAppend(session->fieldSessions, field)) sesTrace(__LINE__);
}

void ferrix_SessionAddBaseline(FerrixSession* session, const FerrixBaselineRequest* request)
{
    if (!session || !request) return sesTrace(__LINE__);
    if (!session->fieldSessions) ferrix_SessionCreateFieldSession(session);
    // Read after the creation above, which sets this pointer.
    DArray* fields = session->fieldSessions;
    auto* field = fields ? static_cast<FerrixFieldSession*>(session_entry(fields, fields->count - 1)) : nullptr;
    if (!field) return sesTrace(__LINE__);
    FerrixSessionBaseline baseline{};
    sesCopyFixed(baseline.baseFile, sizeof baseline.baseFile, request->baseFile, sizeof request->baseFile);
    sesCopyFixed(baseline.roverFile, sizeof baseline.roverFile, request->roverFile, sizeof request->roverFile);
    baseline.start = request->start;
    baseline.end = request->end;
    baseline.firstHostId = request->firstHostId;
    baseline.secondHostId = request->secondHostId;
    baseline.flag = request->flag;
    if (!sesAppend(field->hostBaselines, baseline)) return sesTrace(__LINE__);
    // The base goes first: with an empty file list it gets index 0 and a different rover file
    // index 1. If both name the same file, the second call finds the first entry. The names come
    // from the copied baseline, so a new file entry has the same text as the baseline.
    if (sesRegister(session, baseline.baseFile, request->baseKey) < 0) return;
    sesRegister(session, baseline.roverFile, request->roverKey);
}

void ferrix_SessionAddKinematicBase(FerrixSession* session, const char* path, std::int32_t key)
{
    if (!session || !path) return sesTrace(__LINE__);
    const std::int32_t file = sesRegister(session, path, key);
    if (file < 0) return;
    // Bases are compared by file index, so another spelling of the same file's path is also
    // recognised as a repeat.
    if (DArray* bases = session->kinematicBases)
        for (std::int32_t i = 0; i < bases->count; ++i)
            if (static_cast<FerrixKinematicBase*>(session_entry(bases, i))->baseFile == file) return;
    // The rover list stays null until the first rover is attached.
    const FerrixKinematicBase base{file, nullptr};
    if (!sesAppend(session->kinematicBases, base)) sesTrace(__LINE__);
}

void ferrix_SessionAddKinematicRover(FerrixSession* session, const char* basePath, const char* roverPath,
                                     std::int32_t roverKey)
{
    if (!session || !basePath || !roverPath) return sesTrace(__LINE__);
    DArray* bases = session->kinematicBases;
    if (!bases) return;
    // Only a lookup, so an unknown base path adds no file entry.
    const std::int32_t baseFile = ferrix_session_find_file(session, basePath);
    if (baseFile < 0) return;
    FerrixKinematicBase* base = nullptr;
    for (std::int32_t i = 0; i < bases->count && !base; ++i) {
        auto* b = static_cast<FerrixKinematicBase*>(session_entry(bases, i));
        if (b->baseFile == baseFile) base = b;
    }
    if (!base) return;
    // Registered only once the base is known; a rover for an undeclared base leaves the file list
    // untouched.
    const std::int32_t rover = sesRegister(session, roverPath, roverKey);
    if (rover < 0) return;
    if (base->rovers)
        for (std::int32_t i = 0; i < base->rovers->count; ++i)
            if (*static_cast<std::int32_t*>(session_entry(base->rovers, i)) == rover) return;
    // The entry is the rover's file index, not its path. With base file 0 and rover file 1, the
    // base's list gains the value 1.
    if (!sesAppend(base->rovers, rover)) sesTrace(__LINE__);
}

void ferrix_SessionAddKinematicInitVector(FerrixSession* session, const FerrixInitVectorRequest* request)
{
    if (!session || !request) return sesTrace(__LINE__);
    FerrixInitVector vector{};
    vector.kind = request->kind;
    vector.dx = request->vector[0];
    vector.dy = request->vector[1];
    vector.dz = request->vector[2];
    // The kind decides which member of the request's union is read. The epoch is taken for files
    // only; for stations the time stays zero.
    if (request->kind == INIT_VECTOR_STATIONS) {
        constexpr std::size_t n = sizeof request->points.from;
        vector.from = sesCopyField(request->points.from, n, SESSION_STATION_MAX, SESSION_STATION_MAX + 1);
        vector.to = sesCopyField(request->points.to, n, SESSION_STATION_MAX, SESSION_STATION_MAX + 1);
    } else if (request->kind == INIT_VECTOR_FILES) {
        constexpr std::size_t n = sizeof request->files.from;
        vector.from = sesCopyField(request->files.from, n, SESSION_PATH_MAX, SESSION_PATH_MAX + 1);
        vector.to = sesCopyField(request->files.to, n, SESSION_PATH_MAX, SESSION_PATH_MAX + 1);
        vector.time = request->epoch;
    } else {
        // Nothing has been allocated yet, so leaving here needs no cleanup.
        return;
    }
    // The append is tried only with both names copied; after it the list entry owns them,
    // otherwise both are freed, and freeing a null one does nothing.
    if (!vector.from || !vector.to || !sesAppend(session->initVectors, vector)) {
        std::free(vector.from);
        std::free(vector.to);
        sesTrace(__LINE__);
    }
}

void ferrix_SessionAddObsEdit(FerrixSession* session, const FerrixObsEdit* edit)
{
    if (!session || !edit) return sesTrace(__LINE__);
    // The edit isn't compared with earlier ones, so adding the same edit twice makes two entries.
    if (!sesAppend(session->obsEdits, *edit)) sesTrace(__LINE__);
}
