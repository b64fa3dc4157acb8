#pragma once
// Grid Properties: shows and edits the header of one grid at a time (an open grid file, the combined
// grid or the sub grid), steps through the grids it was given, copies a grid file's header into the
// combined or sub grid and closes single grid files. Applying writes straight into the document's
// in-memory headers; saving stays with the document.
#include "geodesy/gridfile/GridFile.h"
#include "platform/mfc/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrummelView;
class CDrummelDoc;

class CGridPropertiesDlg : public CDialog {
public:
    // selection: one byte per grid slot, non-zero for the grids the dialog may show.
    CGridPropertiesDlg(CDrummelView& view, bool subOffered, bool combinedOffered, const std::vector<std::uint8_t>& selection);

    static constexpr std::int16_t kSubGrid = -2;
    static constexpr std::int16_t kCombinedGrid = -1;

    // Validates the controls and writes the current item's header; false (one message shown, the
    // focus on the field at fault) when a value is refused.
    virtual bool Apply();
    // Shows the current item.
    virtual void Fill();

    // Leaving the fields.
    void OnKillFocusDescription();
    void OnKillFocusLatMax() { TakeLimit(kLatMax); }
    void OnKillFocusLatMin() { TakeLimit(kLatMin); }
    void OnKillFocusLonMax() { TakeLimit(kLonMax); }
    void OnKillFocusLonMin() { TakeLimit(kLonMin); }
    void OnKillFocusLatInterval() { TakeLimit(kLatInterval); }
    void OnKillFocusLonInterval() { TakeLimit(kLonInterval); }
    void OnKillFocusMissing() { TakeSpecial(0); }
    void OnKillFocusNorthPole() { TakeSpecial(1); }
    void OnKillFocusSouthPole() { TakeSpecial(2); }
    void OnMethod();
    void OnCheck();

    // Buttons.
    void OnApply();
    void OnNextGrid();
    void OnCopyProperties();
    void OnCloseGrid();

    std::int16_t CurrentItem() const { return current_; }
    bool Pending() const { return pending_; }

    // Texts of the controls, exchanged both ways.
    CString description, latMin, latMax, lonMin, lonMax, latInterval, lonInterval, missing, northPole, southPole;
    int method = 0;  // 0 bilinear, 1 biquadratic, 2 bispline
    int missingOn = 0, northOn = 0, southOn = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    enum Field { kLatMax, kLatMin, kLonMax, kLonMin, kLatInterval, kLonInterval };
    void TakeLimit(Field field);
    void TakeSpecial(int which);

    // The header of an item in the document (sub grid, combined grid or a grid file).
    gridfile::GridFileHeader& HeaderOf(std::int16_t item);
    void SetHighlight(std::int16_t item, bool on);
    void LoadWorkingCopy();
    void SetPending(bool pending);
    void Redraw();
    bool PlaneMode() const;
    // Shows a message and puts the focus on a field; always false.
    bool Refuse(unsigned message, int field);
    std::string ControlText(int id, std::size_t most) const;
    // A limit or interval field: false with its message when empty or not accepted.
    bool ReadValue(int id, Field field, bool plane, double& value);
    // The special values, their flags and the method, written into target; false with its message.
    bool WriteSpecialValues(gridfile::GridFileHeader& target);
    // The offered items: the selected grids, the sub grid and the combined grid.
    int ItemCount() const;
    std::int16_t FirstSelectedGrid() const;
    void RememberFilled();

    CDrummelView& view_;
    CDrummelDoc& doc_;
    bool subOffered_;
    bool combinedOffered_;
    std::vector<std::uint8_t> selection_;
    std::int16_t current_ = kCombinedGrid;
    bool pending_ = false;
    gridfile::GridFileHeader working_;
    // The texts the fields received at the last Fill.
    CString filled_[10];
    int filledMethod_ = 0;
    // The DFHBF variant shows no interpolation method.
    bool dfhbf_ = false;
    DECLARE_MESSAGE_MAP()
};

// The variant of the dialog while the document holds a DFHBF height database: description, limits
// and special values only.
class CDfhbfGridPropertiesDlg : public CGridPropertiesDlg {
public:
    CDfhbfGridPropertiesDlg(CDrummelView& view, bool subOffered, const std::vector<std::uint8_t>& selection);

    bool Apply() override;
    void Fill() override;

protected:
    BOOL OnInitDialog() override;
};
