#pragma once
// New roads: the New Road dialog, and the creation step that the dialog and the road imports
// share (it also adds an entry to the open road's road table).
#include "road/editor/EditorSeams.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

#include <string>
#include <vector>

// Language texts of road creation.
inline constexpr int TextImportedRoadName = 20430;
inline constexpr int TextFirstSurfaceItem = 23187;

// The road import under way while CreateRoad runs (the imports set it and read the failure).
struct TRoadImportState {
    TRoadImportKind kind = TRoadImportKind::None;
    std::string name;     // the imported road's name (data collector files)
    bool failed = false;  // the horizontal reading failed
};
TRoadImportState& RoadImportState();

// The names of the job's roads that have a road definition, as the road information gives them.
std::vector<std::string> JobRoadNames();
// Stores a road's name in the road information (empty: the road has none).
void StoreRoadInfoName(int road, const std::string& name);

// With newRoad, makes a road under the first free road number (false after text 23164 when none
// is free); else adds the first free road table entry 1..75 to the open road (road condition 16
// when none is free, and nothing is added). During an import the horizontal reading runs and the
// imported road gets a unique name.
bool CreateRoad(bool newRoad);

class TNewRoadForm : public TPellamForm {
    VCL_CLASS(TNewRoadForm)
public:
    explicit TNewRoadForm(TComponent* owner);
    TResGroupBox* RoadDetails = nullptr;
    TTextEdit* RoadName = nullptr;
    TChainageEdit* StartChainage = nullptr;
    TComboBox* DTMSurfaceList = nullptr;
    TResButton* OKButton = nullptr;
    TResButton* Button2 = nullptr;

    void FormShow(TObject* sender);
    void OKButtonClick(TObject* sender);
};

void RegisterNewRoadForm();

// The New Road command: the dialog shown modally; true when a road was created.
bool NewRoadCommand();
