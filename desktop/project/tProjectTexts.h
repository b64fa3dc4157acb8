#pragma once
// The texts of project management by number, from the application's resource library, and their
// numbered inserts (%1, %2, ...).
#include "platform/mfc/CString.h"

#include <initializer_list>
#include <string>

namespace project_texts {

constexpr unsigned kOpenedStatus = 180;
constexpr unsigned kRoadLinkRefusesProject = 181;
constexpr unsigned kClosingStatus = 186;
constexpr unsigned kRoadLinkRefusesClose = 187;
constexpr unsigned kCannotExit = 221;
constexpr unsigned kTempDatabaseExists = 1118;
constexpr unsigned kUndoWith = 1119;
constexpr unsigned kUndoPlain = 1120;
constexpr unsigned kNotAProject = 1121;
constexpr unsigned kOpeningStatus1 = 1122;
constexpr unsigned kOpeningStatus2 = 1124;
constexpr unsigned kOpeningStatus3 = 1125;
constexpr unsigned kCompacting = 1132;
constexpr unsigned kRedoWith = 1140;
constexpr unsigned kRedoPlain = 1149;
// The compaction question (the shell's resource library already uses 1131 for its recent
// selection set caption).
constexpr unsigned kCompactQuestion = 1151;

CString Text(unsigned id);
CString Format(unsigned id, std::initializer_list<std::string> inserts);
CString FormatText(const CString& pattern, std::initializer_list<std::string> inserts);

}  // namespace project_texts
