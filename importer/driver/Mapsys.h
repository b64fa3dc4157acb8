#pragma once
// The job list of a data collector's mapsys system: a "mapsys" folder at the root of the file
// system holding "sys.dat" (the job counter) and "current.job" (the current job's entry).
#include <string>

namespace tessaly {

// The folder that holds the mapsys folder: "/" unless set (tests set a folder of their own).
void SetMapsysRoot(const std::string& root);
std::string MapsysFolder();

// Whether the mapsys folder holds sys.dat.
bool MapsysPresent();

// Takes the next job number of the mapsys system and enters the job `jobName` in its job list.
// True with `jobFile` the job's data collector file (the folder of the job list's first line,
// "SDR", the five-digit number, a point and the extension of its second line); false with an
// empty `jobFile` when any file cannot be read or written, and then sys.dat and current.job are as
// they were. The new job list replaces current.job in one rename.
bool NextMapsysJobName(std::string& jobFile, const std::string& jobName);

// The rename that puts the new job list in place (tests make it fail).
extern int (*MapsysRename)(const char* from, const char* to);

} // namespace tessaly
