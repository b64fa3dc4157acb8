#pragma once
// "Select Line": where several lines leave a point of a traced chain, the user picks in the plan
// the line to follow; the form answers its two end points.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SemiModalFrms.h"

#include <cstdint>
#include <functional>

// The plan's entity under the cursor of the main map display: a line (3), curve (4) or arc (5)
// with its two end point ids. Empty: nothing there.
struct TSelectLineHooks {
    std::function<bool(int& kind, std::int32_t& point1, std::int32_t& point2)> PickLineAtCursor;
};
TSelectLineHooks& SelectLineHooks();

class TSelectLineForm : public TSemiModalForm {
    VCL_CLASS(TSelectLineForm)
public:
    explicit TSelectLineForm(TComponent* owner);

    TResGroupBox* DirectionBox = nullptr;
    TEastingEdit* StartEasting = nullptr;
    TNorthingEdit* StartNorthing = nullptr;
    TEastingEdit* EndEasting = nullptr;
    TNorthingEdit* EndNorthing = nullptr;
    TIntegerEdit* LinePt1 = nullptr;
    TIntegerEdit* LinePt2 = nullptr;
    TResButton* OKButton = nullptr;
    TResButton* ResButton1 = nullptr;

    // Set before showing: the point the line must leave.
    std::int32_t StartPoint = 0;
    TPlanePoint StartAt{};
    // The answers, set when the form closes (0: none), and the kind of the entity picked.
    std::int32_t StartAnswer = 0, EndAnswer = 0;
    int PickedKind = 0;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void LinePt1Change(TObject* sender);
    void OKButtonClick(TObject* sender);

private:
    void Attach(bool on);
};

// Shows the form for the point and waits, handling the thread's messages, until it closes; a
// headless front end with nothing left to handle closes it unanswered. False when no line was
// chosen.
bool RunSelectLineForm(std::int32_t point, const TPlanePoint& at, std::int32_t& point1, std::int32_t& point2,
                       int& kind);

void RegisterSelectLineForm();
