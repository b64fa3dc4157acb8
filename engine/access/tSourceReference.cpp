/*
 * Wraps one row of the source reference table and answers questions about its type and file, with
 * static calls that add, change and search rows. An object points either at its own copy, read by
 * id, or at the caller's row; with neither, the queries give neutral answers. File locations pass
 * through PathToURL before they are stored and through URLToPath when they are read, both working
 * from the current project folder. An object refreshes the availability flag in memory only;
 * UpdateFileAvailabilities stores it.
 */
#include "engine/access/tSourceReference.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/base/TempHeap.h"
#include "platform/mfc/Prompter.h"

#include <cstring>
#include <filesystem>

namespace {

const char kSourceUrlPrefix[] = "file:\\";

bool SourceVisibleFileType(int t) { return (t >= 1 && t <= 10) || (t >= 100 && t <= 104); }
bool SourceHiddenFileType(int t) { return t >= 30 && t <= 32; }
bool SourceFileType(int t) { return SourceVisibleFileType(t) || SourceHiddenFileType(t); }

tString SourceProjectFolder()
{
    tAccessContext* c = tAccessContext::Current();
    return c ? c->ProjectFolder() : tString();
}

tString SourceFileNamePart(const tString& path) { return tString(std::filesystem::path(path.str()).filename().string()); }

// Keeps at most 255 bytes and zeroes the rest, so the field is always terminated: a text of 300
// bytes loses its last 45.
void SourceCopyText(char (&destination)[256], const tString& text)
{
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, text.GetString(), strnlen(text.GetString(), 255));
}

// Appends a row whose Url may have been cut; a cut Url is told to the user, the row is written.
long SourceAppendFileRow(tSourceReferenceTbl& row, const tString& url)
{
    SourceCopyText(row.Url, url);
    tAccessTable table(ttSourceReference);
    long id = table.Append(&row);
    if (url != tString(row.Url)) {
        std::string text = LoadStr(2159);
        size_t at = text.find("%1");
        if (at != std::string::npos) text.replace(at, 2, url.str());
        AfxMessageBox(text.c_str());
    }
    return id;
}

}   // namespace

tSourceReference::tSourceReference(long id) : id_(id)
{
    if (id != 0) {
        tAccessTable table(ttSourceReference);
        // row_ stays null when the read finds nothing, while ID() still answers the id asked for.
        if (table.Read(id, &own_)) row_ = &own_;
    }
    RefreshAvailability();
}

// Only the pointer is kept, so the caller's row has to outlive this object.
tSourceReference::tSourceReference(tSourceReferenceTbl* row) : id_(row ? row->ExternalFileReferenceID : 0), row_(row)
{
    RefreshAvailability();
}

tSourceReference::~tSourceReference() = default;

// Both constructors come through here, and a virtual call made during construction runs this
// class's FullPath, not an override. A row that is no file has an empty path, so its flag becomes
// 0.
void tSourceReference::RefreshAvailability()
{
    if (!row_) return;
    tString path = FullPath();
    std::error_code ec;
    unsigned char exists = !path.IsEmpty() && std::filesystem::exists(path.str(), ec) ? 1 : 0;
    if (exists != (row_->fFileIsAvailable ? 1 : 0)) row_->fFileIsAvailable = exists;
}

// Without a row the answer equals the real type 0, so callers that test for 0 treat a missing row
// and a digital level row alike.
tSourceType tSourceReference::SourceType() const { return row_ ? static_cast<tSourceType>(row_->Type) : stDigitalLevel; }
bool tSourceReference::SourceIsFerrix() const { return row_ && row_->Type == 32; }
bool tSourceReference::SourceIsAdjustment() const { return row_ && row_->Type == 50; }
bool tSourceReference::SourceIsAdjustedForCalibration() const { return row_ && row_->Type == 54; }
bool tSourceReference::SourceIsEdit() const { return row_ && row_->Type == 150; }
bool tSourceReference::SourceIsFile() const { return row_ && SourceFileType(row_->Type); }
bool tSourceReference::SourceIsVisibleFile() const { return row_ && SourceVisibleFileType(row_->Type); }
bool tSourceReference::SourceIsHiddenFile() const { return row_ && SourceHiddenFileType(row_->Type); }
bool tSourceReference::SourceIsDATFile() const { return row_ && row_->Type == 2; }
bool tSourceReference::SourceIsDCFile() const { return row_ && row_->Type == 1; }
bool tSourceReference::FileIsAvailable() const { return row_ && row_->fFileIsAvailable != 0; }

bool tSourceReference::SourceMayHaveSurveyObservations() const
{
    if (!row_) return false;
    switch (row_->Type) {
    case 0: case 1: case 2: case 5: case 6: case 8: case 9: case 10: case 32: case 101: case 102: case 103: return true;
    default: return false;
    }
}

tSourceAdjustedType tSourceReference::SourceNetworkAdjustedType() const
{
    if (!row_) return satNotAdjusted;
    if (row_->Type == 50) return satAdjusted;
    if (row_->Type == 54 || row_->Type == 57) return satCalibrationAdjusted;
    return satNotAdjusted;
}

tString tSourceReference::FullPath() const
{
    return row_ && SourceFileType(row_->Type) ? URLToPath(tString(row_->Url)) : tString();
}

// Empty when the availability flag is 0, even if the Url names a file.
tString tSourceReference::FileName() const { return FileIsAvailable() ? SourceFileNamePart(FullPath()) : tString(); }

tString tSourceReference::Description() const { return row_ ? tString(row_->Description) : tString(); }

// Undoes PathToURL: with the project folder /jobs/a, "file:\in/x.dc" becomes /jobs/a/in/x.dc.
// Repeated prefixes are all removed, and a full path is not joined to the folder.
tString tSourceReference::URLToPath(const tString& url)
{
    std::string text = url.str();
    const size_t n = std::strlen(kSourceUrlPrefix);
    while (text.compare(0, n, kSourceUrlPrefix) == 0) text.erase(0, n);
    // A location without a path names no file.
    if (text.empty()) return tString();
    std::filesystem::path path(text);
    if (!path.is_absolute()) path = std::filesystem::path(SourceProjectFolder().str()) / path;
    std::error_code ec;
    // With no project folder a relative path is completed from the working directory; if that
    // fails, the joined path is used instead.
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return tString((ec ? path : absolute).lexically_normal().string());
}

tString tSourceReference::PathToURL(const tString& path)
{
    tString url(kSourceUrlPrefix);
    tString folder = SourceProjectFolder();
    if (!folder.IsEmpty() && path.Find(folder) >= 0) {
        // A path under the project folder is stored relative to it, so the Url still fits after
        // the folder has been moved. lexically_relative gives an empty path when it finds no
        // relation, and the full path is stored then.
        std::filesystem::path relative = std::filesystem::path(path.str()).lexically_relative(folder.str());
        url += relative.empty() ? path : tString(relative.string());
    } else {
        url += path;
    }
    return url;
}

void tSourceReference::SourcesOfType(tSourceType type, std::vector<long>& ids)
{
    ids.clear();
    tAccessTable table(ttSourceReference);
    tSourceReferenceTbl row{};
    table.ForEachWhere(3, type, &row, [&] {
        ids.push_back(row.ExternalFileReferenceID);
        return true;
    });
}

long tSourceReference::NewSourceReference(const tString& description, tSourceType type, int reuse)
{
    tAccessTable table(ttSourceReference);
    tSourceReferenceTbl row{};
    long found = 0;
    if (reuse) {
        table.ForEachRow(&row, [&] {
            if (row.Type == type && std::strncmp(row.Description, description.GetString(), 256) == 0)
                found = row.ExternalFileReferenceID;
            // Ends the walk at the first row that matches type and description, so of several
            // duplicates the first one met is reused.
            return found == 0;
        });
        if (found) return found;
    }
    tSourceReferenceTbl fresh{};
    SourceCopyText(fresh.Description, description);
    fresh.Type = type;
    return table.Append(&fresh);
}

// path gives the stored Url, namePath only the name shown in the description: prefix "Import" and
// namePath /tmp/x.dc give "Import (x.dc)".
long tSourceReference::NewFileReference(const tString& path, const tString& prefix, tSourceType type,
                                        const tString& namePath)
{
    tString url = PathToURL(path);
    tString description = prefix;
    if (description.IsEmpty() || description.str().back() != ' ') description += " ";
    description += "(" + SourceFileNamePart(namePath) + ")";
    tSourceReferenceTbl row{};
    SourceCopyText(row.Description, description);
    row.Type = type;
    return SourceAppendFileRow(row, url);
}

long tSourceReference::NewAssociateFileReference(long sourceID, const tString& path, tSourceType type)
{
    tSourceReference source(sourceID);
    if (source.SourceType() == 0) return 0;
    tSourceReferenceTbl row{};
    // The associate shares the source's description, which is what lets
    // GetSourcesWithMatchingDescription find both rows.
    SourceCopyText(row.Description, source.Description());
    row.Type = type;
    return SourceAppendFileRow(row, PathToURL(path));
}

void tSourceReference::UpdateFileURL(long id, const tString& path, const tString& prefix)
{
    tAccessTable table(ttSourceReference);
    tSourceReferenceTbl row{};
    if (!table.Read(id, &row)) return;
    SourceCopyText(row.Url, PathToURL(path));
    // The prefix is joined as given, without the blank NewFileReference adds; a prefix that needs
    // one has to bring it.
    SourceCopyText(row.Description, prefix + "(" + SourceFileNamePart(path) + ")");
    table.Update(&row);
}

void tSourceReference::MoveFileA(const tString& oldPath, const tString& newPath)
{
    tString from = PathToURL(oldPath), to = PathToURL(newPath);
    tAccessTable table(ttSourceReference);
    // Matching rows are copied and written after the walk, so no row is updated while the table is
    // being read.
    std::vector<tSourceReferenceTbl> moved;
    tSourceReferenceTbl row{};
    table.ForEachRow(&row, [&] {
        if (tString(row.Url) == from) moved.push_back(row);
        return true;
    });
    for (tSourceReferenceTbl& r : moved) {
        SourceCopyText(r.Url, to);
        table.Update(&r);
    }
}

void tSourceReference::UpdateFileAvailabilities()
{
    tAccessTable table(ttSourceReference);
    std::vector<tSourceReferenceTbl> changed;
    tSourceReferenceTbl row{};
    table.ForEachRow(&row, [&] {
        if (!SourceFileType(row.Type)) return true;
        std::error_code ec;
        unsigned char exists = std::filesystem::exists(URLToPath(tString(row.Url)).str(), ec) ? 1 : 0;
        // A nonzero flag counts as 1 here, and only rows whose state differs are kept for writing,
        // so the rest cause no update.
        if (exists != (row.fFileIsAvailable ? 1 : 0)) {
            row.fFileIsAvailable = exists;
            changed.push_back(row);
        }
        return true;
    });
    for (const tSourceReferenceTbl& r : changed) table.Update(&r);
}

namespace {

// Adds to ids without clearing it first, unlike SourcesOfType, so the results of several calls can
// accumulate. The row of the id matches itself and is included. A missing row or one of type 0
// adds nothing.
void SourcesMatching(long id, std::vector<long>& ids, bool byUrl)
{
    tSourceReference source(id);
    if (source.SourceType() == 0) return;
    tAccessTable table(ttSourceReference);
    tSourceReferenceTbl of{};
    if (!table.Read(id, &of)) return;
    tSourceReferenceTbl row{};
    table.ForEachRow(&row, [&] {
        bool same = byUrl ? std::strncmp(row.Url, of.Url, 256) == 0 : std::strncmp(row.Description, of.Description, 256) == 0;
        if (same) ids.push_back(row.ExternalFileReferenceID);
        return true;
    });
}

}   // namespace

void tSourceReference::GetSourcesWithMatchingFilePath(long id, std::vector<long>& ids) { SourcesMatching(id, ids, true); }

void tSourceReference::GetSourcesWithMatchingDescription(long id, std::vector<long>& ids) { SourcesMatching(id, ids, false); }

void tSourceReference::GetSourceFiles(tSourceType type, std::vector<tSourceFile>& files)
{
    files.clear();
    if (!SourceFileType(type)) return;
    tAccessTable table(ttSourceReference);
    tSourceReferenceTbl row{};
    table.ForEachWhere(3, type, &row, [&] {
        // The name comes from the stored Url alone; unlike FileName, it is given even when the
        // file does not exist.
        files.push_back({SourceFileNamePart(URLToPath(tString(row.Url))), row.ExternalFileReferenceID});
        return true;
    });
}
