#pragma once
// The automation class through which the desktop and the CAD subsystem drive the road link
// program ("Corvane.Pellam"): Execute on a project location, CloseProject, CanCloseProject and
// RefreshUnits. And the ROADPTS point file that Execute loads into the plan display.
#include "platform/com/Dispatch.h"

#include <string>

inline constexpr CLSID CLSID_OlePellam_v40 = MakeGuid("{E2EA51A6-4A37-11D5-8E6A-00105A746F61}");
inline constexpr IID IID_IOlePellam_v40 = MakeGuid("{E2EA51A4-4A37-11D5-8E6A-00105A746F61}");
inline constexpr GUID LIBID_Vesqor = MakeGuid("{E2EA51A3-4A37-11D5-8E6A-00105A746F61}");
inline constexpr const char* OlePellamProgID = "Corvane.Pellam";

class TOlePellam_v40 : public DispatchObject<IDispatch> {
public:
    TOlePellam_v40();
    ~TOlePellam_v40() override;
};

// The members, as the object calls them (tests call them directly too).
bool PellamExecute(const std::string& projectLocation);
bool PellamCloseProject();
bool PellamCanCloseProject();
void PellamRefreshUnits();

// Puts the class into the process's class table (the class factory).
HRESULT RegisterOlePellamClass();
void UnregisterOlePellamClass();
// Installs the class as a local server of the program at programPath (HKCR).
bool RegisterOlePellamServer(const std::string& programPath);
bool UnregisterOlePellamServer();

// Called when the last automation object is released (the program started by automation ends
// unless its window is visible). Empty: nothing.
void SetLastAutomationObjectReleased(std::function<void()> handler);

// One point of a ROADPTS line.
struct TRoadPoint {
    double north = 0, east = 0, height = 0;
    std::string name;
};
// The longest line the reader takes.
inline constexpr std::size_t RoadPointsMaxLine = 255;
// Reads one line: northing, easting, elevation and name separated by commas ("?" the null value;
// an empty or missing elevation is null; the name at most 20 characters). False for a line that
// is too long, lacks a field or holds a number that is none or out of range.
bool ParseRoadPointLine(const std::string& line, TRoadPoint& point);
// Loads the data folder's ROADPTS file into the plan model through the display's entries. Answers
// the number of points added; a line that does not parse stops the loading with text 20325 (the
// points before it stay). A missing file adds nothing.
int LoadRoadPoints(const std::string& dataFolder);
