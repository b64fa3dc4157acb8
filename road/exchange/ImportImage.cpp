// The background image import.
#include "road/exchange/ImportImage.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Profile.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/MapTools.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/SysDat.h"

namespace {

// The registration takes place while statics are initialised, before any form exists. The lambda
// makes a new filter at each call and gives its ownership to the caller.
const TImportFilterRegistration importImageRegistration("TImportImage",
                                                        [] { return std::unique_ptr<TImportBase>(new TImportImage); });

// Strips spaces and tabs from both ends and keeps those inside: for "  a b " the first kept index
// is 2 and the last 4, so 4 - 2 + 1 = 3 characters, "a b", remain.
std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    // Text of blanks alone has no first kept index, and substr would throw on npos, so it is
    // answered here.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A null road value is written as "?", so a reader of the ini file can tell it from a real number.
std::string IniNumber(long double v) { return IsRoadNull(v) ? std::string("?") : FloatToStrDot(v); }

} // namespace

void TImportImage::GetCaption(std::string& caption) { caption = LoadLangString(20549); }
void TImportImage::GetDescription(std::string& description) { description = LoadLangString(23050); }
// The filter counts as enabled only while a SetBackgroundImage handler is installed, as the import
// has nowhere else to send the image.
bool TImportImage::IsEnabled() { return static_cast<bool>(ExchangeSeams().SetBackgroundImage); }

bool TImportImage::Execute(std::string&)
{
    if (!IsEnabled())
        return false;
    // A press on the plan selects while the form is open, rather than panning or zooming under it.
    SetMapTool(mtSelect);
    // The form has no owner and outlives this call, so it must not be deleted here: its OnClose
    // handler frees it. True therefore means that the form was shown, not that an image was
    // placed.
    TImportImageForm* form = new TImportImageForm(nullptr);
    form->ShowSemiModal();
    return true;
}

TImportImageForm::TImportImageForm(TComponent* owner) : TSemiModalForm(owner)
{
    stateByte_ = ImportImageFormState;
    SetName("ImportImageForm");
    SetCaption(LoadLangString(21320));
    BorderStyle = bsDialog;
    SetClientWidth(360);
    SetClientHeight(210);
    MakeControl<TLabel>(this, this, "Label5", 8, 12, 70, 16, LoadLangString(21310));
    FileName = MakeControl<TEdit>(this, this, "FileName", 80, 8, 190, 22);
    Button3 = MakeControl<TButton>(this, this, "Button3", 276, 6, 75, 25, LoadLangString(21313));
    Button3->OnClick = [this](TObject*) { Button3Click(); };
    TGroupBox* group = MakeControl<TGroupBox>(this, this, "GroupBox1", 8, 40, 344, 120, LoadLangString(21314));
    MakeControl<TLabel>(this, group, "Label1", 8, 22, 90, 16, LoadLangString(21315));
    OriginX = MakeControl<TEastingEdit>(this, group, "OriginX", 100, 18, 80, 22);
    MakeControl<TLabel>(this, group, "Label2", 8, 50, 90, 16, LoadLangString(21316));
    OriginY = MakeControl<TNorthingEdit>(this, group, "OriginY", 100, 46, 80, 22);
    MakeControl<TLabel>(this, group, "Label3", 190, 22, 60, 16, LoadLangString(21317));
    TheWidth = MakeControl<TDistanceEdit>(this, group, "TheWidth", 256, 18, 80, 22);
    // The size fields start at 1 plan unit; Button1Click still tests for a positive size before it
    // uses the values.
    TheWidth->MinValue = 1;
    MakeControl<TLabel>(this, group, "Label4", 190, 50, 60, 16, LoadLangString(21318));
    TheHeight = MakeControl<TDistanceEdit>(this, group, "TheHeight", 256, 46, 80, 22);
    TheHeight->MinValue = 1;
    Button1 = MakeControl<TButton>(this, this, "Button1", 196, 172, 75, 25, LoadLangString(21311));
    Button1->Default = true;
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = MakeControl<TButton>(this, this, "Button2", 277, 172, 75, 25, LoadLangString(21312));
    Button2->Cancel = true;
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Filter = LoadLangString(21319);
    OpenDialog1->Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    // With caFree the form disposes of itself on closing, which Execute relies on after giving up
    // its pointer.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
}

void TImportImageForm::Button3Click()
{
    // Cancel in the dialog leaves the name already in the field as it was.
    if (OpenDialog1->Execute())
        FileName->SetText(OpenDialog1->FileName);
}

void TImportImageForm::Button2Click() { Close(); }

void TImportImageForm::Button1Click()
{
    // A blank name is the one case that keeps the form open, so the user can fill it in and press
    // the button again.
    if (Trimmed(FileName->Text()).empty()) {
        DQMShowInfo(LoadLangString(20550));
        return;
    }
    bool shown = false;
    // The tests stop at the first field that fails, so the later fields are not validated in that
    // press.
    if (OriginX->Validate() && OriginY->Validate() && TheWidth->Validate() && TheHeight->Validate()) {
        const long double x = OriginX->Value(), y = OriginY->Value();
        const long double w = TheWidth->Value(), h = TheHeight->Value();
        // Both sizes must be positive: 0 by 50 leads to the message below, and neither the
        // displayer nor Image.Ini gets anything.
        if (w > 0 && h > 0) {
            // Without a handler the call is skipped and shown stays false. The result decides only
            // about the redraw below; Image.Ini is written either way.
            shown = ExchangeSeams().SetBackgroundImage &&
                    ExchangeSeams().SetBackgroundImage(FileName->Text(), static_cast<double>(x), static_cast<double>(y),
                                                       static_cast<double>(w), static_cast<double>(h));
            // The separator is added only where it lacks, so "/jobs/a" and "/jobs/a/" both give
            // "/jobs/a/Image.Ini".
            std::string dir = GetProjectDir();
            if (!dir.empty() && dir.back() != '/')
                dir += '/';
            const std::string ini = dir + "Image.Ini";
            WritePrivateProfileString("Image", "Name", FileName->Text().c_str(), ini.c_str());
            WritePrivateProfileString("Image", "OriginX", IniNumber(x).c_str(), ini.c_str());
            WritePrivateProfileString("Image", "OriginY", IniNumber(y).c_str(), ini.c_str());
            WritePrivateProfileString("Image", "Width", IniNumber(w).c_str(), ini.c_str());
            WritePrivateProfileString("Image", "Height", IniNumber(h).c_str(), ini.c_str());
        } else {
            DQMShowInfo(LoadLangString(20551));
        }
        // Hidden before the redraw, so the form no longer covers the views when they are painted.
        Hide();
        if (shown) {
            // There may be no plan, in which case only the main form's state is updated.
            if (TDQM* plan = ProgramModels().Plan)
                plan->RedrawAllViews();
            CallUpdateMainFormState(0);
        }
    }
    Close();
}
