// The road surface terrain model export filters and the DTM units form.
#include "road/exchange/RoadTinFilters.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/exchange/RoadTinExport.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

namespace {

enum : unsigned {
    tinTxToDC = 24172, tinTxToDCDesc = 24173, tinTxToCTM = 24178, tinTxToCTMDesc = 24179, tinTxToTDSDevice = 24174,
    tinTxToTDSDeviceDesc = 24175, tinTxToSPCE = 24267, tinTxToSPCEDesc = 24268, tinTxToTDSFile = 24176, tinTxToTDSFileDesc = 24177,
    tinTxToSPCEFile = 24269, tinTxToSPCEFileDesc = 24270, tinTxUnitsCaption = 24154, tinTxCTMFilter = 23707, tinTxDTMFilter = 24164,
    tinTxMetres = 20236, tinTxFeet = 20237, tinTxUSFeet = 20238, tinTxUnitsLabel = 58051, tinTxOK = 58052, tinTxCancel = 58053
};

// Unit codes by list position: metres 1, feet 0, US survey feet 7. FormShow adds its texts in the
// same order, so a change to one needs the same change to the other.
const int kUnitCodes[3] = {1, 0, 7};

// One factory per filter class, so each registration below can pass a plain function that creates
// its filter.
template <class T>
std::unique_ptr<TExportBase> Make()
{
    return std::unique_ptr<TExportBase>(new T);
}
// These are namespace-scope objects, so each name and factory is handed over during static
// initialisation, with no call from elsewhere.
const TExportFilterRegistration exportRoadTinToDCRegistration("TExportRoadTinToDC", Make<TExportRoadTinToDC>);
const TExportFilterRegistration exportRoadTinToCTMFileRegistration("TExportRoadTinToCTMFile",
                                                                   Make<TExportRoadTinToCTMFile>);
const TExportFilterRegistration exportRoadTinToTDSDeviceRegistration("TExportRoadTinToTDSDevice",
                                                                     Make<TExportRoadTinToTDSDevice>);
const TExportFilterRegistration exportRoadTinToTDSFileRegistration("TExportRoadTinToTDSFile",
                                                                   Make<TExportRoadTinToTDSFile>);
const TExportFilterRegistration exportRoadTinToSurveyProCERegistration("TExportRoadTinToSurveyProCE",
                                                                       Make<TExportRoadTinToSurveyProCE>);
const TExportFilterRegistration exportRoadTinToSurveyProCEFileRegistration("TExportRoadTinToSurveyProCEFile",
                                                                           Make<TExportRoadTinToSurveyProCEFile>);

// The road surface file, built when it is not; empty without one.
std::string RoadSurface()
{
    // An unfilled seam gives the same empty text as a failed build, so the Execute methods need a
    // single test.
    const TRoadSurfaceSeams& s = RoadSurfaceSeams();
    return s.BuildRoadSurface ? s.BuildRoadSurface() : std::string();
}

std::string RoadName()
{
    const TRoadSurfaceSeams& s = RoadSurfaceSeams();
    return s.RoadName ? s.RoadName() : std::string();
}

// The save dialog of the file filters; empty when cancelled.
std::string ChooseTarget(unsigned filter, const char* ext)
{
    // The dialog itself asks before overwriting and insists on an existing folder, so the callers
    // write to the answer without asking again.
    TSaveDialog dialog(nullptr);
    dialog.Filter = LoadLangString(filter);
    dialog.DefaultExt = ext;
    dialog.Options = ofOverwritePrompt | ofPathMustExist | ofHideReadOnly | ofEnableSizing;
    dialog.InitialDir = GetExportDir();
    return dialog.Execute() ? dialog.FileName : std::string();
}

}  // namespace

TRoadSurfaceSeams& RoadSurfaceSeams()
{
    // Created on first use, so it can be filled or read whatever the order in which static objects
    // are constructed.
    static TRoadSurfaceSeams seams;
    return seams;
}

int& RoadTinDeviceUnits()
{
    // Starts at code 1, metres, until a device filter is constructed or configured.
    static int units = 1;
    return units;
}

// Units goes in as the preselected choice and is written back only on OK; after a cancel it is
// unchanged and the answer is false.
bool ChooseDTMUnits(int& units)
{
    TImportExportUnitsConfigForm form(nullptr);
    form.SetCaption(LoadLangString(tinTxUnitsCaption));
    form.HelpContext = 73;
    form.ChosenUnits = units;
    if (form.ShowModal() != mrOk) return false;
    units = form.ChosenUnits;
    return true;
}

// ---- the units form -------------------------------------------------------------------------------

TImportExportUnitsConfigForm::TImportExportUnitsConfigForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("ImportExportUnitsConfigForm");
    SetCaption("Import/Export Options");
    BorderStyle = bsDialog;
    SetClientWidth(270);
    SetClientHeight(90);
    Label1 = MakeControl<TLabel>(this, this, "Label1", 8, 12, 90, 16, LoadLangString(tinTxUnitsLabel));
    cmbDistanceUnits = MakeControl<TComboBox>(this, this, "cmbDistanceUnits", 100, 8, 160, 22);
    cmbDistanceUnits->Style = csDropDownList;
    Button1 = MakeControl<TButton>(this, this, "Button1", 100, 54, 75, 25, LoadLangString(tinTxOK));
    Button1->Default = true;
    // OK has no modal result of its own: Button1Click must store the choice before it closes the
    // form. Cancel has nothing to store and closes through its result.
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = MakeControl<TButton>(this, this, "Button2", 185, 54, 75, 25, LoadLangString(tinTxCancel));
    Button2->Cancel = true;
    Button2->ModalResult = mrCancel;
    OnShow = [this](TObject*) { FormShow(); };
}

void TImportExportUnitsConfigForm::FormShow()
{
    // The list is refilled on each showing, so it is emptied first; otherwise the three units
    // would appear twice the second time.
    cmbDistanceUnits->Items.Clear();
    for (unsigned t : {tinTxMetres, tinTxFeet, tinTxUSFeet}) cmbDistanceUnits->Items.Add(LoadLangString(t));
    // The code is turned back into a position: 7 gives 2, 0 gives 1. A code outside the table
    // leaves -1, which selects nothing.
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (kUnitCodes[i] == ChosenUnits) index = i;
    cmbDistanceUnits->SetItemIndex(index);
}

void TImportExportUnitsConfigForm::Button1Click()
{
    const int i = cmbDistanceUnits->ItemIndex();
    // With nothing selected the index is -1, so ChosenUnits keeps its value and the form still
    // closes with OK.
    if (i >= 0 && i < 3) ChosenUnits = kUnitCodes[i];
    SetModalResult(mrOk);
}

// ---- the filters ----------------------------------------------------------------------------------

bool TRoadTinExportBase::IsEnabled()
{
    const TRoadSurfaceSeams& s = RoadSurfaceSeams();
    // Both seams are tested before the call, because calling an empty std::function throws.
    // RoadName is not needed here, since a missing one just gives an empty name.
    return s.BuildRoadSurface && s.RoadHasDesign && s.RoadHasDesign();
}

void TExportRoadTinToDC::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToDC); }
void TExportRoadTinToDC::GetDescription(std::string& description) { description = LoadLangString(tinTxToDCDesc); }

bool TExportRoadTinToDC::Execute()
{
    const std::string surface = RoadSurface();
    if (surface.empty()) return false;
    // The controller takes the CTM kind, for which the unit is not used; the 1 only fills the
    // parameter.
    return ExportRoadTinToDevice(surface, "CTM", RoadName(), 1);
}

void TExportRoadTinToCTMFile::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToCTM); }
void TExportRoadTinToCTMFile::GetDescription(std::string& description) { description = LoadLangString(tinTxToCTMDesc); }

bool TExportRoadTinToCTMFile::Execute()
{
    // The surface is obtained before the dialog, so nobody is asked for a file name when there is
    // nothing to write. A cancelled dialog answers false, just like a failed export.
    const std::string surface = RoadSurface();
    if (surface.empty()) return false;
    const std::string target = ChooseTarget(tinTxCTMFilter, "CTM");
    return !target.empty() && ExportRoadTinToCTMFile(surface, target);
}

// Constructing this filter, or the Survey Pro CE one derived from it, sets the shared unit to the
// program's distance unit. A unit chosen in Configure therefore holds until the next construction.
TExportRoadTinToTDSDevice::TExportRoadTinToTDSDevice() { RoadTinDeviceUnits() = GetDistanceUnits(); }
void TExportRoadTinToTDSDevice::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToTDSDevice); }
void TExportRoadTinToTDSDevice::GetDescription(std::string& description)
{
    description = LoadLangString(tinTxToTDSDeviceDesc);
}

bool TExportRoadTinToTDSDevice::Execute()
{
    const std::string surface = RoadSurface();
    if (surface.empty()) return false;
    return ExportRoadTinToDevice(surface, "DTM", RoadName(), RoadTinDeviceUnits());
}

// The shared variable is passed directly, so a choice made here also applies to the other device
// filter; a cancel leaves it alone.
void TExportRoadTinToTDSDevice::Configure() { ChooseDTMUnits(RoadTinDeviceUnits()); }

// Only the texts differ from the TDS device filter; the transfer, the unit and the configuration
// are inherited.
void TExportRoadTinToSurveyProCE::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToSPCE); }
void TExportRoadTinToSurveyProCE::GetDescription(std::string& description) { description = LoadLangString(tinTxToSPCEDesc); }

// The file filters keep the unit in each object, unlike the device filters. The codes 0, 1 and 7
// fit its single byte.
TExportRoadTinToTDSFile::TExportRoadTinToTDSFile() : Units(static_cast<unsigned char>(GetDistanceUnits())) {}
void TExportRoadTinToTDSFile::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToTDSFile); }
void TExportRoadTinToTDSFile::GetDescription(std::string& description) { description = LoadLangString(tinTxToTDSFileDesc); }

bool TExportRoadTinToTDSFile::Execute()
{
    const std::string surface = RoadSurface();
    if (surface.empty()) return false;
    const std::string target = ChooseTarget(tinTxDTMFilter, "dtm");
    return !target.empty() && ExportRoadTinToTDSFile(surface, target, Units);
}

void TExportRoadTinToTDSFile::Configure()
{
    // The form needs an int to refer to, so the byte is copied out and stored back only on OK.
    int units = Units;
    if (ChooseDTMUnits(units)) Units = static_cast<unsigned char>(units);
}

// Only the texts differ from the TDS file filter; the dialog, the format and the unit handling are
// inherited.
void TExportRoadTinToSurveyProCEFile::GetCaption(std::string& caption) { caption = LoadLangString(tinTxToSPCEFile); }
void TExportRoadTinToSurveyProCEFile::GetDescription(std::string& description)
{
    description = LoadLangString(tinTxToSPCEFileDesc);
}
