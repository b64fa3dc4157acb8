#pragma once
// The free space of the file system that holds a folder, from the file system's own figures: no
// file is made (and removed again) to find out.
#include <string>

namespace win {

struct FolderSpace {
    bool ok = false;
    int error = 0;                      // errno of the step that failed
    unsigned long long blockSize = 0;   // the file system's fragment size, bytes
    unsigned long long freeBlocks = 0;  // fragments free to a caller without privileges
};

// An empty folder is the working folder. With `forWriting` the caller must also be allowed to
// create files in the folder (write and search permission for the effective ids; a read-only file
// system refuses), as a probe file made there would prove.
FolderSpace folderSpace(const std::string& folder, bool forWriting);

} // namespace win
