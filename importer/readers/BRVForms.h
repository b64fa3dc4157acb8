#pragma once
// The set-up forms of the Brisvane reader: the coordinates of an instrument station that has none,
// and the orientation of a backsight (its azimuth or its point's coordinates). Coordinate order,
// null text and decimals come from the "Units" section of the last project's office settings
// file; without it north comes first, "?" stands for no value and coordinates show 3 decimals.
// OK checks every entry and keeps the form open, with the message shown and the focus on the
// field, while one is invalid.
#include "road/shell/units/SizingPanels.h"
#include "platform/vcl/StdCtrls.h"

#include <string>

namespace tessaly {

// The office settings the forms read: "East before North", "Null String", "Coordinate Decimal
// Places" of section "Units" in qvx_v160.ini of the folder GetProjectFolder answers, read only when
// that folder is the last project's.
struct BRVUnitSettings {
    bool eastBeforeNorth = false;
    std::string nullText = "?";
    int decimals = 3;
};
BRVUnitSettings ReadBRVUnitSettings();

class TInitCoordsForm : public TAutoSizeForm {
    VCL_CLASS(TInitCoordsForm)
public:
    TInitCoordsForm(TComponent* owner, bool stayOnTop);
    void FormShow();
    void OKBtnClick();
    // The checks of the three coordinate edits; false (after the message, the focus on the edit)
    // when the text is no number.
    bool Ord1FldExit() { return FieldExit(*Ord1Fld, FOrd1, FEastBeforeNorth ? 59 : 60); }
    bool Ord2FldExit() { return FieldExit(*Ord2Fld, FOrd2, FEastBeforeNorth ? 60 : 59); }
    bool ElevFldExit() { return FieldExit(*ElevFld, FElevation, 61); }

    bool FEastBeforeNorth = false;
    bool FStayOnTop = false;
    std::string FNullText = "?";
    int FDecimals = 3;
    double FOrd1, FOrd2, FElevation;

    TLabel* Label1;
    TSizingPanel* HeadingPanel;
    TLabel *PointHdg, *CodeHdg, *Ord1Hdg, *Ord2Hdg, *ElevHdg;
    TEdit *PointFld, *CodeFld, *Ord1Fld, *Ord2Fld, *ElevFld;
    TButton *OKBtn, *CancelBtn;

private:
    bool FieldExit(TEdit& field, double& value, unsigned errorText);
};

class TInitOrientationForm : public TAutoSizeForm {
    VCL_CLASS(TInitOrientationForm)
public:
    TInitOrientationForm(TComponent* owner, bool stayOnTop);
    void FormShow();
    void OKBtnClick();
    void AzEntryRadioBtnClick();
    void CoordEntryRadioBtnClick();
    bool Ord1FldExit() { return FieldExit(*Ord1Fld, FOrd1, FEastBeforeNorth ? 59 : 60); }
    bool Ord2FldExit() { return FieldExit(*Ord2Fld, FOrd2, FEastBeforeNorth ? 60 : 59); }
    bool ElevFldExit() { return FieldExit(*ElevFld, FElevation, 61); }
    bool AzFldExit();
    void EnableAzimuthGroup(bool on);
    void EnableCoordGroup(bool on);

    // Azimuth texts: unit 0 degrees ("123°45'30", "123 45 30", "123.4530" DDD.MMSSs), 1 gons,
    // 2 mils (a plain number). False when the text is none of these.
    static bool ParseAzimuth(const std::string& text, int angleUnit, double& value);
    std::string FormatAzimuth(int angleUnit, double value) const;
    static std::string DegreeSign() { return "\xC2\xB0"; }

    double FOrd1, FOrd2, FElevation, FAzimuth;
    bool FEastBeforeNorth = false;
    bool FStayOnTop = false;
    std::string FNullText = "?";
    int FDecimals = 3;
    int FAngleUnit = 0;

    TLabel* Label1;
    TTwoItemPanel *PointPanel, *BSPointPanel;
    TLabel *PointHdg, *BSPointHdg;
    TEdit *PointFld, *BSPointFld;
    TRadioButton *AzEntryRadioBtn, *CoordEntryRadioBtn;
    TGroupBox *AzimuthGroup, *CoordGroup;
    TLabel *AzHdg, *Ord1Hdg, *Ord2Hdg, *ElevHdg;
    TEdit *AzFld, *Ord1Fld, *Ord2Fld, *ElevFld;
    TButton *OKBtn, *CancelBtn;

private:
    bool FieldExit(TEdit& field, double& value, unsigned errorText);
};

} // namespace tessaly
