#pragma once
// The receivers and antennas of the project's equipment table: the Equipment dialog, the Add
// Antenna and Add Receiver dialogs over the catalogues, and the Edit dialogs. They write
// [GPS Equipment Info] on the control's connection, values bound, each change in one transaction,
// then re-read the control's equipment.
#include "platform/mfc/Dialog.h"

#include <cstdint>
#include <string>

namespace nestrow {

// Add Antenna (23715) or Add Receiver (211).
class CAddEquipmentDlg : public CDialog {
public:
    CAddEquipmentDlg(bool antenna, std::int32_t preselect);
    bool antenna;
    std::int32_t preselect;
    std::string serial;
    std::int32_t newInfoId = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Edit Antenna (23718) or Edit Receiver (23719) of one row.
class CEditEquipmentDlg : public CDialog {
public:
    CEditEquipmentDlg(bool antenna, std::int32_t infoId);
    bool antenna;
    std::int32_t infoId;
    std::int32_t typeAsRead = 0;
    std::string serial, serialAsRead;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Equipment (23714): the two lists with their Add and Edit buttons.
class CEquipmentDlg : public CDialog {
public:
    CEquipmentDlg() : CDialog(23714) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillList(bool antennas);
};

}  // namespace nestrow
