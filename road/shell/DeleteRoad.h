#pragma once
// The Delete Road dialog: one road of the project chosen, confirmed, and its files, its plan
// entities and (on a second confirmation) the template library of its name removed. The road open
// in the editor cannot be deleted.
#include "road/shell/units/PellamForms.h"

class TButton;
class TComboBox;

class TDeleteRoad : public TPellamForm {
    VCL_CLASS(TDeleteRoad)
public:
    explicit TDeleteRoad(TComponent* owner);
    TComboBox* RoadList = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    void FormShow();
    void OKClick();
    // The road that was deleted (0 when none).
    int DeletedRoad() const { return deleted_; }

private:
    int deleted_ = 0;
};
