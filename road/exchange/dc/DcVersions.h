#pragma once
// The format versions of data collector files: the version table of the export settings (texts,
// codes), the writer version table of the header record, the output file and the default job
// name.
#include <string>

namespace dcw {

class TDcTextFile;

inline constexpr int DcVersionCount = 19;
inline constexpr int DcWriterVersionMax = 23;

// The version table, indexes 1 to 19; empty for other indexes.
std::string DcVersionText(int index);
// The code of the first text equal to the text (exactly); 0 when none.
int DcVersionCode(const std::string& text);
// The table index of the code; 1 for a code not in the table.
int DcVersionIndex(int code);
// The version code for a connected device's field software (version times 100).
int DcVersionFromFieldSoftware(int deviceFileKind, int fieldSoftwareVersion);
// The header text of a writer version index, padded to 16; an index outside 0 to 23 shows
// "Unknown version" and gives no text.
std::string VersionTextOfIndex(int index);

// The output file: its name (set before OpenDcFile), the current version table index (the
// largest int until set), the appending flag of the last open.
std::string& DcFileName();
bool OpenDcFile(TDcTextFile& file, int versionCode, bool append);
bool IsAppending();
int GetDcVersionIndex();
void SetDcVersionIndex(int index);
void SetDcJobName(const std::string& name);
std::string GetDcJobName();
// Back to the start values (tests).
void ResetDcOutputState();

} // namespace dcw
