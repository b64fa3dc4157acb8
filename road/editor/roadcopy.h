#pragma once
// The Save As dialog of the open road: the road keeps its number and its unsaved changes and is
// saved under the new name; what was last saved under the old name moves to another road number
// and keeps the old name. A road of the new name is replaced after a question.
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

inline constexpr int TextSaveAsSameName = 20467;
inline constexpr int TextSaveAsReplace = 20468;

class TCopyRoad : public TPellamForm {
    VCL_CLASS(TCopyRoad)
public:
    explicit TCopyRoad(TComponent* owner);
    TResLabel* Label2 = nullptr;
    TEdit* NewRoad = nullptr;
    TComboBox* ExistRoad = nullptr;  // its selected item: the open road's name
    TResButton* OkBut = nullptr;
    TResButton* CancelBut = nullptr;

    void OkButClick(TObject* sender);
};
void RegisterCopyRoadForm();

// The Save As command on the open road; true when it was saved under a new name.
bool SaveRoadAsCommand();
