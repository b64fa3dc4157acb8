#pragma once
// The services under the display model and the road data code: the lock that keeps a project's
// road data folder to one running program, data, library and run file names, temporary folders
// and names, file existence, the run-time file modes and a folder search.
//
// The lock is an exclusive advisory lock (flock) on the road data folder itself, taken only when
// the folder holds "STATDAT.INI" and held while the project is open. The folder is locked rather
// than the file because "STATDAT.INI" is rewritten by rename when a setting of it is saved, which
// would drop a lock held on the file. The lock binds only copies of this program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Answers whether to try taking the lock of the folder again.
using TStationLockRetry = std::function<bool(const std::string& folder)>;
void SetStationLockRetry(TStationLockRetry retry);
// Text 20562 with the folder inside text 20563, in a box with Yes and No; Yes tries again.
bool DefaultStationLockRetry(const std::string& folder);

// Loads the unit settings, then takes the lock of the project's road data folder. False when the
// folder has no "STATDAT.INI", when another process holds it and the retry question was declined,
// and at once on any other error.
bool OpenStationDataLock();
void CloseStationDataLock();
bool StationDataLockHeld();

// Name itself when it is empty, one character long, begins with "\" or "/", or has ":" as its
// second character; else the project's road data folder followed by the name.
std::string ExpandDataPath(const std::string& name);
// Name when it contains a folder; else the "RunDir" setting (default "./") followed by the name.
std::string RunFilePath(const std::string& name);
// $TMPDIR, else /tmp, with a trailing separator.
std::string GetTempDir();
// A name for a new file in the folder (the temporary folder when empty): the prefix (at most three
// characters) and a hexadecimal number from 1 with the extension; the number grows while a file of
// the name exists. The file is not made.
std::string MakeTempFileName(const std::string& folder, const std::string& prefix, const std::string& extension);
// The file can be opened for reading.
bool FileExistsByOpen(const std::string& name);
// Paths have no short form here: the path unchanged.
std::string ShortPathName(const std::string& longPath);

// File modes: shared (read-write, deny none) 66, read-write 2. Files are opened sharing nothing on
// this system; the modes are kept for the callers that pass them around.
inline constexpr std::uint8_t FileModeShared = 66;
inline constexpr std::uint8_t FileModeReadWrite = 2;
void SetFileModeShared(std::uint8_t& mode);
void SetFileModeReadWrite(std::uint8_t& mode);
void SetRunFileModeShared();
void SetRunFileModeDefault();
std::uint8_t RunFileMode();

// The folder search on one shared search record. Name holds the mask on the first call and the
// found file's name (without folder) on return; done is true when nothing (more) was found.
void FindFileFirst(int attributes, std::string& name, bool& done);
void FindFileNext(std::string& name, bool& done);
void FindFileClose();

// The unit and format names of the program, from the language texts: the suffix "| (" + text
// 9830 in lower case + ")", text 9981, 26 short names of up to 15 characters, two names of up to
// 4 characters and the two halves of text 2 split at its first ",".
struct TUnitTexts {
    std::string Suffix;
    std::string Text9981;
    std::vector<std::string> ShortNames;
    std::string Short4[2];
    std::string Text2First, Text2Second;
};
// Filled once per run; later calls keep the texts of the first.
void LoadUnitTexts();
const TUnitTexts& UnitTexts();
// Forgets the texts (tests).
void ResetUnitTexts();
