#pragma once
// "Edit PIs": moves IPs of the current horizontal alignment, a run of them by one easting and
// northing shift, or single IPs to typed coordinates, with the moves previewed in the plan.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

class TShiftMasterAlignForm : public TSemiModalForm {
    VCL_CLASS(TShiftMasterAlignForm)
public:
    explicit TShiftMasterAlignForm(TComponent* owner);
    // Freed when it closes (the program's dialog); one the caller made stays for it to free.
    bool FreeOnClose = false;
    ~TShiftMasterAlignForm() override;

    TResGroupBox* EditByBox = nullptr;
    TResRadioButton* DeltaButton = nullptr;
    TResRadioButton* PositionButton = nullptr;
    TDistanceEdit* EastDelta = nullptr;
    TDistanceEdit* NorthDelta = nullptr;
    TPellamGrid* ShiftGrid = nullptr;
    TResButton* OkBut = nullptr;
    TResButton* CancelBut = nullptr;

    int EastColumn() const { return eastCol_; }
    int NorthColumn() const { return northCol_; }
    // The rows the user selected in the grid (the front end sets them with the mouse).
    void SelectRows(int top, int bottom);
    int SelectedTop() const { return selTop_; }
    int SelectedBottom() const { return selBottom_; }
    bool PositionMode() const { return PositionButton->Checked(); }

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void DeltaButtonClick(TObject* sender);
    void PositionButtonClick(TObject* sender);
    void ShiftGridClick(TObject* sender);
    void ShiftGridSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void EastDeltaChange(TObject* sender);
    void NorthDeltaChange(TObject* sender);
    void OkButClick(TObject* sender);
    void CancelButClick(TObject* sender);
    // Commits a row's typed coordinates as the position of its IP.
    void UpdateLastCell(int row);
    // After the plan redrew: the typed row again, or the preview of the shift.
    void ShiftRedrawHook();

    bool AcceptsFieldPick() override;
    TFFIFieldSet& GetFieldInfoPackets(unsigned flags) override;

private:
    void FillGrid();
    bool ShiftsValid();
    void PreviewTypedShift();
    int eastCol_ = 1, northCol_ = 2;
    int openedIP_ = 0;
    bool loading_ = false;
    int selTop_ = 1, selBottom_ = 1;
};

void RegisterShiftMasterAlignForm();
