#pragma once
// Opening a road: by name, from the Open Road dialog or from the main form's recent roads, and
// the recent road list of the project; and the road list that the road forms offer.
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

#include <string>
#include <vector>

inline constexpr int TextRoadNotOpened = 20328;
inline constexpr int TextReadingRoads = 10007;

// The road last opened since the program started (0: none).
int& RememberedRoad();
// The names of the roads 1..255 that have a name and a road definition (the remembered road
// also without one), in road number order; road is the road to preselect: the remembered road,
// else the job's default road. Always true.
bool FillRoadNameList(bool showMessage, std::vector<std::string>& list, int& road);
// The roads 1..255 with a road definition and a non-empty name.
int CountNamedRoads();

// The project's recent roads: most recent first, at most 9, each name once (case counts).
void AddRecentRoad(const std::string& name);
void RemoveRecentRoad(const std::string& name);

// Closes the open road and opens the first road 1..255 whose name is exactly name and that has a
// road definition; true when one was found (a road whose definition cannot be read leaves no road
// open).
bool OpenRoadByName(const std::string& name);
// A recent road chosen in the main form, by the road's name (the main form takes it from the
// item's caption).
void OpenRecentRoad(const std::string& name);

class TOpenRoadForm : public TPellamForm {
    VCL_CLASS(TOpenRoadForm)
public:
    explicit TOpenRoadForm(TComponent* owner);
    TResLabel* RoadNameLabel = nullptr;
    TComboBox* RoadNameBox = nullptr;
    TResButton* OkBut = nullptr;
    TResButton* CancelBut = nullptr;

    void FormShow(TObject* sender);
    void OkButClick(TObject* sender);
};
void RegisterOpenRoadForm();

// The Open Road command; true when a road was opened.
bool OpenRoadCommand();
