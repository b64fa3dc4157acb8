#pragma once
// The editor's places on disk: its own folder, its settings file "Hobrin.ini" beside the program,
// and the shared files folder of the suite (named in the registry) with its configuration folder.
// Tests point the program folder at a folder of their own.
#include <string>

namespace hobrin {

// The folder of the running program, without a trailing separator.
std::string ProgramFolder();
// Replaces the program folder (empty: the running program's own again).
void SetProgramFolder(const std::string& folder);
std::string SettingsFile();
// The value "SharedFilesLocation" of HKEY_LOCAL_MACHINE\Software\Corvane\Share; empty when the
// key or the value is missing or longer than 259 bytes.
std::string SharedFilesFolder();
// The shared files folder joined with "Config".
std::string SharedConfigFolder();
// folder and name with one separator between them; an empty folder gives the name alone.
std::string JoinPath(const std::string& folder, const std::string& name);
bool IsExistingFile(const std::string& path);
// The path made full (the current folder in front of a relative one, "." and ".." taken out);
// the path unchanged when that fails or the full path has 260 characters or more.
std::string AbsolutePath(const std::string& path);
// Copies a file through a temporary file renamed over the target; false when anything fails
// (the target is then as it was).
bool CopyFileSafely(const std::string& from, const std::string& to);

}  // namespace hobrin
