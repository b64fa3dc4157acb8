#pragma once
// The library's Properties dialog: the description, the clone-data setting and the warnings the
// field software gives, and where the library is stored. The form only holds the values; the
// caller fills the four fields before showing it and reads them after OK.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <string>
#include <vector>

class TfrmLibraryProperties : public TAutoSizeForm {
    VCL_CLASS(TfrmLibraryProperties)
public:
    // The keywords of the warning rows, in row order.
    static const char* const WarningKeywords[8];

    explicit TfrmLibraryProperties(TComponent* owner);
    void FormCreate();
    void FormShow();
    void butOKClick();

    std::string FDescription;
    bool FCloneData = false;
    // Warning keywords separated by single spaces.
    std::string FWarnings;
    std::string FLocation;

    TPageControl* pgcProperties;
    TTabSheet* tabGeneral;
    TLabel *lblDescription, *lblLocation, *lblWarnings;
    TEdit *txtDescription, *txtLocation;
    TBevel *bvlTop, *bvlBottom;
    TCheckBox* chkCloneData;
    TMemo* mmoCloneInfo;
    // The checked rows of the warning list, one check box a row (its keyword in WarningKeywords).
    TPanel* lstWarnings;
    std::vector<TCheckBox*> WarningRows;
    TButton *butOK, *butCancel;
};
