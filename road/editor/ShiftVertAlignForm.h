#pragma once
// "Edit VPIs": moves VIPs of the vertical alignment the "Vertical Profile" dialog edits, a run of
// them by one elevation delta, or single VIPs to typed stations and elevations, with the moves
// previewed in the long section.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

inline constexpr int TextEditVPIsCaption = 62205, TextDeltaElevation = 62206, TextVPINumber = 20487;

class TShiftVertAlignForm : public TSemiModalForm {
    VCL_CLASS(TShiftVertAlignForm)
public:
    explicit TShiftVertAlignForm(TComponent* owner);
    // Freed when it closes (the program's dialog); one the caller made stays for it to free.
    bool FreeOnClose = false;
    ~TShiftVertAlignForm() override;

    TResGroupBox* EditByBox = nullptr;
    TResRadioButton* DeltaButton = nullptr;
    TResRadioButton* PositionButton = nullptr;
    TDistanceEdit* HeightDelta = nullptr;
    TPellamGrid* ShiftVertGrid = nullptr;
    TResButton* ShiftBut = nullptr;
    TResButton* CancelBut = nullptr;

    // The rows the user selected in the grid (the front end sets them with the mouse).
    void SelectRows(int top, int bottom);
    int SelectedTop() const { return selTop_; }
    int SelectedBottom() const { return selBottom_; }
    bool PositionMode() const { return PositionButton->Checked(); }

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void DeltaButtonClick(TObject* sender);
    void PositionButtonClick(TObject* sender);
    void ShiftVertGridClick(TObject* sender);
    void ShiftVertGridSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void HeightDeltaChange(TObject* sender);
    void ShiftButClick(TObject* sender);
    void CancelButClick(TObject* sender);
    // Commits a row's typed station and elevation as the target of its VIP.
    void CommitRow(int row);
    // After a pick in a display: the long section's commits the current cell or takes the delta.
    void PickHook(bool longSectionModel);

    bool AcceptsFieldPick() override;
    TFFIFieldSet& GetFieldInfoPackets(unsigned flags) override;

private:
    void FillGrid();
    void ShowRow(int row, int vip);
    bool DeltaValid();
    int vipAtStart_ = 0;
    bool loading_ = false;
    int selTop_ = 1, selBottom_ = 1;
};

void RegisterShiftVertAlignForm();
// The "Vertical Profile" dialog's Edit VPIs: the dialog of the program, made once and shown.
void InstallShiftVertAlignCommand();
