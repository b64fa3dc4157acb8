/*
 * Reserves a file under a free name on disk, lets a caller fill it through its path, then renames
 * it onto the target or deletes it. held_ says whether there is still a file to delete: creation
 * sets it, placing and discarding clear it, and the destructor relies on it. The set owns its
 * files by target, so a pointer it returned ends with the entry that is replaced, placed or
 * discarded.
 */
#include "cad/gis-writers/tWorkingFile.h"

#include "engine/base/tOSFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

bool CreateExclusiveFile(tString& path)
{
    const std::string wanted = path.GetString();
    const std::string::size_type slash = wanted.rfind('/');
    const std::string::size_type dot = wanted.rfind('.');
    // A dot inside a folder name is no extension: "a.b/c" has its dot before the slash and becomes
    // "a.b/c-2".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? wanted.substr(0, dot) : wanted;
    const std::string extension = hasExtension ? wanted.substr(dot) : std::string();
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? wanted : stem + "-" + std::to_string(n) + extension;
        // O_EXCL makes the test and the creation one step, so two exports cannot both take a name.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            path = tString(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// ---- tWorkingFile --------------------------------------------------------------------------------

tWorkingFile::~tWorkingFile() { Discard(); }

bool tWorkingFile::Create(const tString& target)
{
    Discard();
    target_ = target;
    path_ = target + ".tmp";
    held_ = CreateExclusiveFile(path_);
    return held_;
}

bool tWorkingFile::Place()
{
    if (!held_)
        return false;
    if (std::rename(path_.GetString(), target_.GetString()) != 0) {
        Discard();
        return false;
    }
    held_ = false;
    return true;
}

void tWorkingFile::Discard()
{
    if (held_)
        tOSFile::Delete(path_);
    held_ = false;
}

// ---- tWorkingFileSet -----------------------------------------------------------------------------

tWorkingFile* tWorkingFileSet::Create(const tString& target)
{
    // Erasing first deletes the old working file, which frees its ".tmp" name for the new one.
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if ((*it)->Target() == target) {
            files_.erase(it);
            break;
        }
    }
    auto file = std::make_unique<tWorkingFile>();
    if (!file->Create(target))
        return nullptr;
    files_.push_back(std::move(file));
    return files_.back().get();
}

tWorkingFile* tWorkingFileSet::Find(const tString& target) const
{
    for (const auto& file : files_)
        if (file->Target() == target)
            return file.get();
    return nullptr;
}

bool tWorkingFileSet::PlaceAll(tString& failed)
{
    bool placed = true;
    for (const auto& file : files_) {
        if (placed && !file->Place()) {
            placed = false;
            failed = file->Target();
        }
        // Does nothing for a file just placed; after a failure it removes the rest.
        file->Discard();
    }
    files_.clear();
    return placed;
}

void tWorkingFileSet::Discard() { files_.clear(); }
