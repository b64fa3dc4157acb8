#pragma once
// "Select Route": builds the current road's horizontal alignment (and its vertical IPs) from line
// work in the plan, a chain traced between two picked points, or a range of point names.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include "platform/vcl/ComCtrls.h"

#include <cstdint>
#include <functional>

// What the dialog asks of the plan and the horizontal editor, finished elsewhere. Each entry does
// nothing (or answers 0) while it is empty.
struct TSelectRouteHooks {
    std::function<int()> PickFilter;
    std::function<void(int mask)> SetPickFilter;
    std::function<void()> ClearMarks;
    std::function<void(int kind, std::int32_t point)> AddMark;
    // The chain layers added to the plan, and taken off with their entities and tags.
    std::function<void()> TakeChainLayerNames;
    std::function<void()> RemoveChainLayers;
    // The editor's PI selector after the build, and its buttons after the dialog.
    std::function<void()> RefreshIPSelector;
    std::function<void()> EnableEditorButtons;
};
TSelectRouteHooks& SelectRouteHooks();

class TNRSelectRouteForm : public TSemiModalForm {
    VCL_CLASS(TNRSelectRouteForm)
public:
    explicit TNRSelectRouteForm(TComponent* owner);
    // Freed when it closes (the program's dialog); one the caller made stays for it to free.
    bool FreeOnClose = false;

    TPageControl* PageControl1 = nullptr;
    TResTabSheet* LinesTabSheet = nullptr;
    TResTabSheet* RangeTabSheet = nullptr;
    TIntegerEdit* StartLinePoint = nullptr;
    TIntegerEdit* EndLinePoint = nullptr;
    TEastingEdit* StartEasting = nullptr;
    TNorthingEdit* StartNorthing = nullptr;
    TEastingEdit* EndEasting = nullptr;
    TNorthingEdit* EndNorthing = nullptr;
    TTextEdit* PointRangeEdit = nullptr;
    TResButton* OKButton = nullptr;
    TResButton* CancelBut = nullptr;

    std::int32_t StartPointId() const { return startId_; }
    // Set while the dialog is open (the editor's route selection flag).
    static bool RouteSelection;

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void OKButtonClick(TObject* sender);
    void CancelButClick(TObject* sender);
    void PageControl1Change(TObject* sender);
    void StartLinePointChange(TObject* sender);
    void EndLinePointChange(TObject* sender);

private:
    void AttachPointHandlers(bool on);
    std::int32_t startId_ = 0;
    int savedFilter_ = 0;
};

void RegisterNRSelectRouteForm();
