#pragma once
// "Insert VPIs": adds VIPs to the vertical alignment the "Vertical Profile" dialog edits, at a
// typed or clicked station and elevation, after the editor's current VIP or before it.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <functional>

inline constexpr int TextInsertVPICaption = 62200, TextVPIPosition = 62201, TextVPIStation = 62202,
                     TextVPIElevation = 62203, TextAfterCurrentVPI = 62204;
inline constexpr int RoadConditionVIPOutsideNeighbours = 81;

// What the dialog asks of the long section, finished elsewhere. Empty: nothing.
struct TInsertVIPsHooks {
    // The long section's mouse-down handler of the open dialog: installed (empty function:
    // removed). The handler is given whether the window shows the long section and the world point
    // pressed (station with the entry's station offset, elevation); it answers true when it took
    // the click (a long-section model's).
    std::function<void(std::function<bool(bool longSectionModel, double x, double y)> handler)>
        SetLongSectionClickHandler;
};
TInsertVIPsHooks& InsertVIPsHooks();

class TInsertVIPsForm : public TSemiModalForm {
    VCL_CLASS(TInsertVIPsForm)
public:
    explicit TInsertVIPsForm(TComponent* owner);
    // Freed when it closes (the program's dialog); one the caller made stays for it to free.
    bool FreeOnClose = false;
    ~TInsertVIPsForm() override;

    TResGroupBox* PositionBox = nullptr;
    TChainageEdit* Chainage = nullptr;
    THeightEdit* Height = nullptr;
    TResCheckBox* IPPos = nullptr;
    TResButton* InsBut = nullptr;
    TResButton* CloseBut = nullptr;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void IPPosClick(TObject* sender);
    void InsButClick(TObject* sender);
    void CloseButClick(TObject* sender);
    // A mouse-down in a display while the dialog is open; true when it was taken (the long
    // section's: a VIP at the clicked position, which the edits follow).
    bool InsertVIPAtClick(bool longSectionModel, double x, double y);
    void UpdateInsertCaption();

private:
    bool loading_ = false;
};

void RegisterInsertVIPsForm();
// The "Vertical Profile" dialog's Insert: the dialog of the program, made once and shown.
// The dialog's press hook in the display windows is installed with the command.
void InstallInsertVIPsCommand();
