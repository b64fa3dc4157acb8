/*
 * Files imported raw data under the open project's folder. FullRawDataDirectory finds and creates
 * the target folder; DoMoveCopy then moves a file there from the check-in folder, or copies it
 * from elsewhere, and answers the path where the file now is. On failure that is the path passed
 * in, so callers can go on using the answer.
 */
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"

#include "engine/access/tAccessContext.h"
#include "engine/base/tOSDirectory.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether `path` lies in `folder` itself (not below it).
bool rawInFolder(const fs::path& path, const std::string& folder)
{
    // An empty name means no folder: with no check-in folder given, a file is copied and its
    // source stays.
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) return false;
    const fs::path b = fs::weakly_canonical(fs::path(folder), ec);
    return !ec && a == b;
}

// A name in the folder that no file has yet: the name itself, or with " (2)", " (3)", ...
fs::path rawFreeName(const fs::path& folder, const fs::path& name)
{
    // If "a.txt" is taken, "a (2).txt" is tried next, keeping the extension last.
    fs::path candidate = folder / name;
    for (int k = 2; fs::exists(candidate) && k < 10000; ++k)
        candidate = folder / (name.stem().string() + " (" + std::to_string(k) + ")" + name.extension().string());
    return candidate;
}

} // namespace

int tFileImportFilter::FullRawDataDirectory(std::string& folder, tImportReporter* reporter)
{
    // The project open here; else the one the desktop names.
    std::string project;
    if (const tAccessContext* context = tAccessContext::Current()) project = context->ProjectFolder().GetString();
    if (project.empty()) project = tOSDirectory::CurrentProject().GetString();
    std::error_code ec;
    const fs::path made = fs::path(project) / "Data Files" / "Corvane Files";
    bool ok = !project.empty();
    if (ok) {
        // The return value would be false for a folder that already exists, so success is judged
        // by the error code and the test after it.
        fs::create_directories(made, ec);
        ok = !ec && fs::is_directory(made, ec);
    }
    if (!ok) {
        if (reporter) reporter->Error("The project's raw data folder is not available.");
        return 0;
    }
    // Set on success only; a failed call leaves the caller's string alone.
    folder = made.string();
    return 1;
}

std::string tFileImportFilter::DoMoveCopy(const std::string& rawFolder, const std::string& checkinFolder,
                                          const std::string& file, const std::string& original,
                                          tImportReporter* reporter)
{
    const fs::path source(file);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        if (reporter) reporter->Error("The file " + file + " is missing and was not filed.");
        return file;
    }
    // A file already in place is not filed again, which would give it a second, numbered name.
    if (rawInFolder(source, rawFolder)) return file;
    const fs::path name = fs::path(original.empty() ? file : original).filename();
    const fs::path target = rawFreeName(fs::path(rawFolder), name);
    if (rawInFolder(source, checkinFolder)) {
        fs::rename(source, target, ec);
        if (!ec) return target.string();
        ec.clear(); // another file system: copied below, then removed
    }
    // Copied under a temporary name and renamed into place, so that no half file is ever filed.
    const fs::path temporary = target.string() + ".part";
    // Overwriting lets a leftover temporary file be replaced.
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        if (reporter) reporter->Error("The file " + file + " could not be filed in " + rawFolder + ": " + ec.message());
        return file;
    }
    // Removed only once the copy has its final name. A failed removal is not reported, since the
    // file has been filed.
    if (rawInFolder(source, checkinFolder)) fs::remove(source, ec);
    return target.string();
}
