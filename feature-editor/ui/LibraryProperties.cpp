/*
 * Builds a modal dialog in code and moves a library's settings between its fields and the
 * controls. The constructor creates the controls and the warning rows; each showing then loads the
 * fields into them, so the fields must be set before the dialog is shown. OK writes the
 * description, clone flag and warnings back, while Cancel leaves the fields as they were. The
 * location is only displayed.
 */
#include "feature-editor/ui/LibraryProperties.h"

#include "feature-editor/ui/HelpContexts.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cctype>

// The order is shared: entry i belongs to WarningRows[i] and to caption 22141 + i, so a change
// here must be matched in FormCreate, which makes eight rows.
const char* const TfrmLibraryProperties::WarningKeywords[8] = {
    "All", "UnprocessedEntity", "PointStyle", "LineStyle", "TextStyle", "PointAttrib", "LineAttrib", "TextAttrib",
};

namespace {

// The owner frees the control and the parent displays it, so callers keep plain pointers.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Taking each character as unsigned char matters, since std::tolower is undefined for negative
// values other than EOF.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

TfrmLibraryProperties::TfrmLibraryProperties(TComponent* owner) : TAutoSizeForm(owner)
{
    SetName("frmLibraryProperties");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(369);
    SetClientHeight(361);
    SetCaption(LoadLangString(22835));

    pgcProperties = place<TPageControl>(this, this, "pgcProperties", 8, 8, 353, 309);
    tabGeneral = new TTabSheet(this);
    tabGeneral->SetName("tabGeneral");
    tabGeneral->SetPageControl(pgcProperties);
    tabGeneral->SetCaption(LoadLangString(22583));

    lblDescription = place<TLabel>(this, tabGeneral, "lblDescription", 8, 12, 120, 15);
    lblDescription->SetCaption(LoadLangString(22584));
    txtDescription = place<TEdit>(this, tabGeneral, "txtDescription", 132, 8, 205, 21);
    txtDescription->MaxLength = 21;
    lblLocation = place<TLabel>(this, tabGeneral, "lblLocation", 8, 40, 120, 15);
    lblLocation->SetCaption(LoadLangString(22585));
    txtLocation = place<TEdit>(this, tabGeneral, "txtLocation", 132, 40, 205, 21);
    txtLocation->ReadOnly = true;
    txtLocation->TabStop = false;
    txtLocation->SetColor(clBtnFace);

    bvlTop = place<TBevel>(this, tabGeneral, "bvlTop", 8, 68, 329, 2);
    bvlTop->Shape = bsTopLine;
    chkCloneData = place<TCheckBox>(this, tabGeneral, "chkCloneData", 8, 76, 329, 17);
    chkCloneData->SetCaption(LoadLangString(22832));
    mmoCloneInfo = place<TMemo>(this, tabGeneral, "mmoCloneInfo", 24, 95, 313, 44);
    mmoCloneInfo->ReadOnly = true;
    mmoCloneInfo->TabStop = false;
    mmoCloneInfo->SetColor(clBtnFace);
    bvlBottom = place<TBevel>(this, tabGeneral, "bvlBottom", 8, 140, 329, 2);
    bvlBottom->Shape = bsTopLine;

    lblWarnings = place<TLabel>(this, tabGeneral, "lblWarnings", 8, 146, 120, 15);
    lblWarnings->SetCaption(LoadLangString(22830));
    lstWarnings = place<TPanel>(this, tabGeneral, "lstWarnings", 8, 164, 180, 118);
    lstWarnings->BevelOuter = bvLowered;
    lstWarnings->SetColor(clWindow);

    butOK = place<TButton>(this, this, "butOK", 205, 327, 75, 25);
    butOK->SetCaption(LoadLangString(22833));
    butOK->Default = true;
    // The fields are stored before the modal result ends the dialog, so the caller finds them up
    // to date.
    butOK->OnClick = [this](TObject*) {
        butOKClick();
        SetModalResult(mrOk);
    };
    butCancel = place<TButton>(this, this, "butCancel", 286, 327, 75, 25);
    butCancel->SetCaption(LoadLangString(22834));
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormShow(); };
    // Runs last because the warning rows need lstWarnings as their parent.
    FormCreate();
}

void TfrmLibraryProperties::FormCreate()
{
    HelpContext = HelpContextOfName("TfrmLibraryProperties");
    mmoCloneInfo->SetText(LoadLangString(22829) + "\r\n" + LoadLangString(22831));
    // Deleting the old rows first lets this run again without doubling them, and clearing the list
    // drops the dangling pointers.
    for (TCheckBox* row : WarningRows)
        delete row;
    WarningRows.clear();
    for (int i = 0; i < 8; ++i) {
        // Rows are 14 pixels apart: the last starts at 2 + 14 * 7 = 100 and ends at 114, inside
        // the panel's height of 118.
        auto* row = place<TCheckBox>(this, lstWarnings, std::string("chkWarning") + std::to_string(i + 1), 4,
                                     2 + 14 * i, 172, 14);
        row->SetCaption(LoadLangString(22141 + static_cast<unsigned>(i)));
        WarningRows.push_back(row);
    }
}

void TfrmLibraryProperties::FormShow()
{
    txtDescription->SetText(FDescription);
    chkCloneData->SetChecked(FCloneData);
    // A plain substring test: the keywords may be separated by anything.
    const std::string warnings = lower(FWarnings);
    // Case is ignored, so "linestyle;POINTSTYLE" ticks rows 1 and 2. No keyword contains another;
    // a new one that did would tick both rows.
    for (size_t i = 0; i < WarningRows.size(); ++i)
        WarningRows[i]->SetChecked(warnings.find(lower(WarningKeywords[i])) != std::string::npos);
    // The substitute text goes to the control only, and FLocation stays empty.
    txtLocation->SetText(FLocation.empty() ? LoadLangString(22149) : FLocation);
}

void TfrmLibraryProperties::butOKClick()
{
    FDescription = txtDescription->Text();
    FCloneData = chkCloneData->Checked();
    std::string warnings;
    // The list is rebuilt in table order and spelling: "linestyle;POINTSTYLE" comes back as
    // "PointStyle LineStyle", and words outside the table are dropped.
    for (size_t i = 0; i < WarningRows.size(); ++i)
        if (WarningRows[i]->Checked())
            warnings += std::string(WarningKeywords[i]) + " ";
    // Removes the trailing space; with no row ticked the string is empty, where pop_back would be
    // undefined.
    if (!warnings.empty())
        warnings.pop_back();
    FWarnings = warnings;
}
