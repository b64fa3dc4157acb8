#pragma once
// Road names and numbers: the checks of a new road's name, the free road number, and the unique
// name an imported road is given.
#include <string>
#include <vector>

inline constexpr int MaxRoadNameLength = 16;
inline constexpr int MaxRoadNumber = 255;

// Language texts of the name checks.
inline constexpr int TextRoadNameTooLong = 20120;
inline constexpr int TextRoadNameForbidden = 22046;
inline constexpr int TextRoadNameExists = 20324;
inline constexpr int TextNoFreeRoadNumber = 23164;

// True when no road in names matches name, case ignored.
bool RoadNameIsNew(const std::string& name, const std::vector<std::string>& names);

enum class TRoadNameCheck { Ok, Empty, TooLong, Forbidden, Exists };
// The New Road dialog's checks in their order. The name is trimmed of spaces first; a name that is
// too long is cut to 16 characters (the dialog shows it so and waits for OK again).
TRoadNameCheck CheckNewRoadName(std::string& name, const std::vector<std::string>& names);
// The language text of a refusal, 0 for none.
int RoadNameCheckText(TRoadNameCheck check);

// The smallest road number from 1 for which the project folder holds none of "RDEF", "RVAL",
// "NATXS" and the centre-line file "RDCL"; false when every number to 255 is taken.
bool FindFreeRoadNumber(int& number);

// The name an imported road gets among names: the name cut to 16 characters when it is new, else
// the base, "-" and a counter from 1, cut to 16; past 50 the base is cut to 13 and counting starts
// again at 1.
std::string UniqueImportedRoadName(const std::string& name, const std::vector<std::string>& names);
