#pragma once
// The files an export writes beside their targets and renames onto them only when the export is
// complete: until then an earlier file at the target stays as it was, and a file given up is
// removed, so that a failed or cancelled export leaves nothing of its own behind.
#include "engine/base/tString.h"

#include <memory>
#include <vector>

// Creates the file exclusively: the path as given, or when another export holds that name the
// first free variant with "-2", "-3", ... before the extension; the path receives the name taken.
// False when no file could be created.
bool CreateExclusiveFile(tString& path);

class tWorkingFile {
public:
    tWorkingFile() = default;
    // Removes a working file that was not placed.
    ~tWorkingFile();
    tWorkingFile(const tWorkingFile&) = delete;
    tWorkingFile& operator=(const tWorkingFile&) = delete;

    // Creates the empty working file "<target>.tmp" beside the target (a free variant of that name
    // when another export holds it); a working file held before is removed first. False when none
    // could be created.
    bool Create(const tString& target);
    // Renames the working file onto the target; false, with the working file removed, when that
    // failed or no working file is held.
    bool Place();
    // Removes the working file held.
    void Discard();

    bool IsHeld() const { return held_; }
    tString Target() const { return target_; }
    // The working file's path, kept after the file was placed or removed.
    tString Path() const { return path_; }

private:
    tString target_;
    tString path_;
    bool held_ = false;
};

// The working files of one data set: placed together, or all removed.
class tWorkingFileSet {
public:
    tWorkingFileSet() = default;
    tWorkingFileSet(const tWorkingFileSet&) = delete;
    tWorkingFileSet& operator=(const tWorkingFileSet&) = delete;

    // A new working file of the target (one held for it before is removed); nullptr when none
    // could be created.
    tWorkingFile* Create(const tString& target);
    // The working file held for the target, or nullptr.
    tWorkingFile* Find(const tString& target) const;
    // Renames every working file onto its target, in the order they were created. False when one
    // could not be renamed: it and the files not yet placed are removed, and failed receives its
    // target.
    bool PlaceAll(tString& failed);
    // Removes every working file held.
    void Discard();
    bool IsEmpty() const { return files_.empty(); }

private:
    std::vector<std::unique_ptr<tWorkingFile>> files_;
};
