#pragma once
// "Insert PI": inserts PIs into the current horizontal alignment at a typed or picked easting and
// northing, after the editor's current PI or before it.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <functional>

// What the dialog asks of the horizontal editor and the plan, finished elsewhere. Each entry does
// nothing while it is empty.
struct TInsertIPHooks {
    // The editor follows the chain after an insertion: its PI selector and number, the buttons
    // that need PIs, and the working PI shown.
    std::function<void()> EditorChainChanged;
    // The editor shows its current PI again after the dialog (its PI page shown: true).
    std::function<void()> EditorShowWorkingIP;
    std::function<bool()> EditorOnIPPage;
    std::function<void()> MarkCurrentIP;
    // The editor's request to go to the first PI when the build closes; cleared with more than 2.
    std::function<bool()> ToFirstPending;
    std::function<void()> ClearToFirstPending;
    // The plan click handler of the open dialog: installed (empty function: removed). The handler
    // is given whether the window shows the plan and the world point pressed (east, north).
    std::function<void(std::function<bool(bool planModel, double x, double y)> handler)> SetPlanClickHandler;
};
TInsertIPHooks& InsertIPHooks();

class TInsertIPForm : public TSemiModalForm {
    VCL_CLASS(TInsertIPForm)
public:
    explicit TInsertIPForm(TComponent* owner);
    ~TInsertIPForm() override;

    TResGroupBox* PositionBox = nullptr;
    TEastingEdit* Easting = nullptr;
    TNorthingEdit* Northing = nullptr;
    TResCheckBox* IPPos = nullptr;
    TResButton* InsBut = nullptr;
    TResButton* CloseBut = nullptr;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void IPPosClick(TObject* sender);
    void InsButClick(TObject* sender);
    void CloseButClick(TObject* sender);
    // A click in a plan window while the dialog is open; true when it was taken (a plan model's:
    // the edits take the point pressed, and a PI goes there as by Insert).
    bool InsertPIAtClick(bool planModel, double x, double y);
    void UpdateInsertCaption();
    // Inserts a PI at the point after the chain position; false when none was added.
    bool InsertPIAtPoint(const TPlanePoint& point);

private:
    bool loading_ = false;
};

void RegisterInsertIPForm();
// The plan windows' press hook for the open dialog: filled once by the editor's start-up.
void InstallInsertIPClick();
