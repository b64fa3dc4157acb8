#pragma once
// The road definition file (RDEF, 351-byte records): the open road in its edited form, written
// whole when the road is saved and read whole when it is opened, and the copy of a road's files
// under another number.
#include <cstdint>
#include <string>

inline constexpr int RoadDefVersion = 13;
inline constexpr int RoadDefIPSize = 298;
inline constexpr int RoadDefAnnotationSize = 180;
inline constexpr int RoadDefTemplateSize = 66;
inline constexpr int RoadDefRangeSize = 72;
inline constexpr int RoadDefEquationSize = 28;
inline constexpr int RoadDefSuperSize = 110;

// The file of the current road ("RDEF" + nnn in the project folder, or "RTMP" when temporary).
// Writing goes to a temporary file in the same folder that CloseRoadDefFile renames into place.
// With reportErrors an I/O error is reported as road condition 1.
bool OpenRoadDefFile(bool create, bool temporary, bool reportErrors, int road);
bool ReadRoadDefRecord(std::uint8_t record[351]);
bool WriteRoadDefRecord(const std::uint8_t record[351]);
// Finishes the file; one being written takes its name now (false, the old file kept, when that
// fails or a write failed). Closing an unfinished file removes what was written.
bool CloseRoadDefFile();
void DiscardRoadDefFile();
void RoadDefFileError(int kind, long double value);

// Writes the open road to its RDEF file; false (condition 1, the old file as it was) on a failure.
bool WriteRoadDefFile();
// Reads the current road's file into the road model; converted is set for a version-10 or -11
// file. A damaged file is refused with a road condition and leaves an empty road model.
bool ReadRoadDefFile(bool& converted);
bool SaveRoadDefinition();
bool OpenRoadDefinition();
bool RoadModified();
// Whether the open road holds changes of the user's that a save keeps: its definition is to be
// saved. Road values out of date alone (a road opened with its natural cross-sections older than
// its surfaces, or with none) are written again when a command needs them, and are no change to
// ask about when the road or the program closes.
bool RoadHasChangesToSave();
// Copies the road definition, natural surfaces and natural cross-sections of one road to
// another under a new name; the target's files are replaced only when the whole copy is made.
bool CopyRoadFiles(int fromRoad, int toRoad, const std::string& newName);
void CloseRoadIfCurrent(int road);
// Removes the earlier of two template changes of the route whose stations agree within 0.001.
void RemoveDuplicateTemplateChanges();
// The defaults of an IP record of kind 0 (horizontal), 1 (vertical) or 2 (offset) of a string.
void InitAlignmentRecord(int kind, std::uint8_t record[RoadDefIPSize], int string);

// Marks of the open road's other files: the RVAL file written only for a computation, and
// natural cross-sections computed without a request to keep them; both are erased on close.
struct TRoadFileMarks {
    bool temporaryRVal = false;
    bool temporaryNatXS = false;
};
TRoadFileMarks& RoadFileMarks();
void EraseRValIfTemporary();
void EraseNatXSIfTemporary();
// Erases a NATSU file of the current road that has no RDEF beside it.
void EraseOrphanNatSu();

// A new road from the editor; on success every file of its number but NATSU is erased.
bool NewRoadAndClearFiles();
// Erases the temporary files of the open road and tells the main form.
void DiscardRoadChanges();
// Closes the open road: with ask the user decides whether it is saved (false on Cancel); the
// definition is saved when marked for saving or forced, and with force the road values too.
// False when a save fails (the road stays marked).
bool CloseRoad(bool ask, bool force);
// Writes the road values when the road is modified or has none; false (message 20442) on failure.
bool SaveRoadIfModified();
