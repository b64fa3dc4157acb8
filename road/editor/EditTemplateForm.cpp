/*
 * Runs the template library editor: a tree of templates, surfaces and elements beside pages of
 * fields, with a drawing of the selected template. Selecting a tree node drives the rest:
 * TreeChange checks the element being left, copies the new one into the working copy current_, and
 * shows and draws it. Fields change current_, and WriteBack stores it in the library when Apply
 * runs. Changes to the structure rebuild the tree from the library, so tree nodes do not outlive
 * them and are found again by record number or name. The flags updating_, clearing_ and
 * afterReload_ keep the form's own changes from being taken for the user's.
 */
#include "road/editor/EditTemplateForm.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/MarkManager.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/StrFuncs.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/Selection.h"
#include "road/display/TagManager.h"
#include "road/display/ViewManager.h"
#include "road/editor/CopyLibForm.h"
#include "road/editor/DrawTemplateForm.h"
#include "road/editor/TemplateEditing.h"
#include "road/editor/TemplateLibraryCommands.h"
#include "road/editor/TemplateSeams.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace {

namespace K = TemplateKind;
namespace F = TemplateField;
// The section of the forms' settings that keeps the drawing window's placement.
const char* const TemplateDrawingPlacement = "Templates";
// Counted from the start of the record, like the TemplateField offsets. The body array begins at
// offset 30, so the flag is read as body[33 - 30], that is body[3].
constexpr int WildGradeAt = 33;  // a template intersection's wild flag

// Not an owner. The constructor sets it; the destructor clears it, and FormClose does so earlier
// for a form that frees itself.
TEditTemplate* g_open = nullptr;

// The values are positions in the image list, so they must keep the order in which AddTreeImages
// adds its pictures. ImageFalse also carries meaning: it is what tells a decision's false node
// from its true node, as both hold the same record.
enum { ImageTemplate = 0, ImageElement = 1, ImageTrue = 2, ImageFalse = 3 };

// The tree's pictures by image index: a template or surface (a stacked cross-section), an element
// (one layer), a true branch (a green block) and a false branch (a red one).
void AddTreeImages(TImageList& images)
{
    // Builds one picture from coloured rectangles on a new bitmap of the list's own size, so no
    // block of one picture is carried into the next.
    const auto picture = [&](std::initializer_list<std::pair<TColor, TRect>> blocks) {
        TBitmap b;
        b.SetSize(images.Width(), images.Height());
        for (const auto& [colour, r] : blocks) {
            b.Canvas().Brush.Color = colour;
            b.Canvas().FillRect(r);
        }
        images.Add(b);
    };
    // The order of these four calls gives the image indexes 0 to 3 of the enum above.
    picture({{clNavy, Rect(1, 4, 15, 7)}, {clTeal, Rect(3, 9, 13, 12)}});
    picture({{clBlack, Rect(2, 7, 14, 9)}});
    picture({{clGreen, Rect(3, 3, 13, 13)}});
    picture({{clRed, Rect(3, 3, 13, 13)}});
}

// The tree node's Data pointer holds the record number itself, not an address, and must not be
// dereferenced. NodeRecord turns it back into a number.
void* RecordData(std::int32_t record) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(record)); }

// The neighbours of an element by record number, 0 where there is none. For a decision, next is
// the first element of the true branch and other the first of the false branch.
struct TLinks {
    std::int32_t next = 0, other = 0, previous = 0;
};
// Record 0 is not looked up and gives three zero links, so callers can follow a missing neighbour
// without a test of their own.
TLinks LinksOf(std::int32_t n)
{
    TLinks l;
    if (n != 0) TemplateRecordLinks(n, l.next, l.other, l.previous);
    return l;
}

// Both kinds of line share the same fields, pages and methods, so most tests ask for either of
// them here.
bool IsLine(const TemplateElementRecord& r) { return r.kind == K::DesignLine || r.kind == K::ConstructionLine; }
// Meaningful for lines alone: callers test IsLine as well before they trust the value as a method.
int MethodOf(const TemplateElementRecord& r) { return r.body[F::Method - 30]; }

// A shown number: as few decimals as it needs, up to nine.
std::string NumberText(double v)
{
    // An unset value is shown as an empty field, which ReadNumber in turn refuses as no number.
    if (v == RoadNull) return std::string();
    char buffer[64];
    // Nine fixed decimals are written and the zeros at the end dropped: 2.5 becomes "2.500000000"
    // and then "2.5". For 10 the stripping stops at the point, "10.", so the zero of the whole
    // number stays and the point goes next.
    std::snprintf(buffer, sizeof buffer, "%.9f", v);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value such as -1e-12 prints as "-0.000000000" and is stripped to "-0", which
    // is shown as a plain 0.
    return s == "-0" ? "0" : s;
}

// True when the whole trimmed text is one finite number. "12abc" fails because reading stops
// before the end, and "inf" or "nan" fail the finite test. v may already be overwritten when the
// answer is false, so callers use it after a true answer.
bool ReadNumber(const std::string& text, double& v)
{
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

// The captions of the fields that have one of their own; the others show their control's name.
std::string FieldCaption(const std::string& control)
{
    // Keyed by the control's name and built once, at the first call. An "&" marks the caption's
    // shortcut letter; PageValid strips it before it puts a caption into a message.
    static const std::map<std::string, std::string> captions = {
        {"GOGrade", "Cross &fall:"}, {"GOOffset", "&Offset:"}, {"DOOffset", "&Offset:"},
        {"DOHeight", "Delta ele&vation:"}, {"FOOFFSET", "Target offset:"}, {"FOHEIGHT", "Target elevation:"},
        {"TargetDesignPoint", "Target feature:"}, {"JoinLineElem", "Join element:"}, {"EAGrade", "Cross fall:"},
        {"EAOffset", "Draw offset:"}, {"EAAlignLeft", "Alignment left:"}, {"EAAlignRight", "Alignment right:"},
        {"DesignSurfBox", "Design surface:"}, {"DSIGrade", "Cross fall:"}, {"NSINatSurf", "Natural surface:"},
        {"NSIGrade", "Cross fall:"}, {"NSIOffset", "Offset:"}, {"WildGrade", "Wild Cross fall"},
        {"MaxGrade", "Maximum cross fall:"}, {"FixGrade", "Fixed cross fall:"}, {"MinGrade", "Minimum cross fall:"},
        {"TNSNatSurf", "Natural surface:"}, {"TNSOffset", "Offset:"}, {"TNSGrade", "Cross fall:"},
        {"TANatSurf", "Natural surface:"}, {"TAGrade", "Cross fall:"}, {"TAAlignLeft", "Alignment left:"},
        {"TAAlignRight", "Alignment right:"}, {"TAOffset", "Offset:"}, {"EPPerGrade", "Change of cross fall:"},
        {"EPOffset", "Offset:"}, {"EPGrade", "Cross fall:"}, {"EPAAlignLeft", "Alignment left:"},
        {"EPAAlignRight", "Alignment right:"}, {"EPAPerChange", "Change of cross fall:"}, {"EPAGrade", "Cross fall:"},
        {"EPAOffset", "Offset:"}, {"TDPNatSurf", "Design surface:"}, {"TDPDesignPoint", "Design feature:"},
        {"EVGrade", "Vertical grade:"}, {"EVOffset", "Offset:"}, {"EVAlign", "Alignment:"},
        {"GOApplySuper", "Apply &superelevation"}, {"DOApplySuper", "Apply &superelevation"},
        {"EAApplySuper", "Apply &superelevation"}, {"DSIApplySuper", "Apply &superelevation"},
        {"EVApplySuper", "Apply &superelevation"}, {"GOWiden", "Apply &widening"}, {"DOWiden", "Apply &widening"},
        {"EAWiden", "Apply &widening"}, {"DSIWiden", "Apply &widening"}, {"EVWiden", "Apply &widening"},
        {"StartOffset", "&Offset:"}, {"StartHeight", "Delta &elevation:"}, {"StartDesignPoint", "Design feature:"},
        {"StartType", "Start &type:"}, {"DPDesignPoint", "Design &feature:"}, {"FixedMaterial", "Fixed Cut"},
        {"CutGrade", "&Cut slope:"}, {"FillGrade", "&Fill slope:"}, {"BatterStart", "Code:"},
        {"BatterCut", "Cut feature:"}, {"BatterFill", "Fill feature:"}, {"BatterDitchWidth", "Cut ditch width:"},
        {"TestValue", "&Test:"}, {"GoToElement", "&Go to element:"}, {"ChainTemplate", "&Chain to template:"},
        {"TextValue", "&Text:"}, {"CurrentPoint", "At the current point"}, {"PreviousLine", "Along the previous line"},
        {"Rotation", "&Rotation:"}, {"AnnotDps", "Decimal places:"},
    };
    const auto it = captions.find(control);
    return it != captions.end() ? it->second : control + ":";
}

// The page of a kind among the element pages (after the template's and the surface's): both
// kinds of line share one.
std::size_t PageOfKind(int kind) { return static_cast<std::size_t>(kind <= K::DesignLine ? kind : kind - 1); }

// Flags and radio choices both become check boxes. StartType is left out because MakeFieldControls
// gives it a drop-down list.
bool IsCheck(const TTemplateFieldControl& c)
{
    return (c.form == TTemplateFieldForm::Flag || c.edit == TTemplateEdit::Radio) && std::string(c.control) != "StartType";
}
// A cross fall (or change of cross fall) field: shown and typed in percent, kept as a fraction.
// The batter slopes are gradients too but keep their side slope form.
bool IsCrossFall(const TTemplateFieldControl& c)
{
    // The two batter slopes are told apart by name, since their edit type is Gradient as well.
    const std::string name = c.control;
    return c.edit == TTemplateEdit::Gradient && name != "CutGrade" && name != "FillGrade";
}

// The value a field's text gives: a cross fall in percent, a trailing "%" allowed.
// A side slope: a gradient kept in its side slope form (rise over run).
bool IsSideSlope(const TTemplateFieldControl& c) { return c.edit == TTemplateEdit::Gradient && !IsCrossFall(c); }

// A side slope typed as a ratio, "1:2" (the rise first, or the run first with the ratio style
// set): rise over run; a zero run gives the vertical marker of its sign.
bool ReadSideSlopeRatio(const std::string& text, double& v)
{
    // "1:2" gives rise 1 and run 2, so 0.5; with the ratio style at 1 the same text means run 1
    // and rise 2, so 2. A missing colon or an unreadable side gives false and leaves v as it was.
    const std::string t = Trim(text);
    const std::size_t colon = t.find(':');
    double left = 0, right = 0;
    if (colon == std::string::npos || !ReadNumber(Trim(t.substr(0, colon)), left) ||
        !ReadNumber(Trim(t.substr(colon + 1)), right))
        return false;
    const bool runFirst = GetGradeRatioStyle() == 1;
    const double rise = runFirst ? right : left, run = runFirst ? left : right;
    // A zero run cannot be divided by, so a large marker stands for vertical. Its sign follows the
    // rise: "1:0" gives the positive marker and "-1:0" the negative one when the rise comes first.
    v = run == 0 ? (rise < 0 ? -99999999.999 : 99999999.999) : rise / run;
    return true;
}

// Turns typed text into the stored value by the field's kind. A side slope with a colon is read as
// a ratio, without one as a plain number; a cross fall typed "2.5%" or "2.5" becomes 0.025.
// FieldNumberText is the way back and must use the same scale.
bool ReadFieldNumber(const TTemplateFieldControl& c, const std::string& text, double& v)
{
    if (IsSideSlope(c) && text.find(':') != std::string::npos) return ReadSideSlopeRatio(text, v);
    if (!IsCrossFall(c)) return ReadNumber(text, v);
    std::string t = Trim(text);
    // One percent sign at the end is dropped before the number is read, because ReadNumber refuses
    // text left over after the number.
    if (!t.empty() && t.back() == '%') t.pop_back();
    if (!ReadNumber(t, v)) return false;
    v /= 100;
    return true;
}

// Stored value to shown text: a cross fall of 0.025 becomes "2.5%". An unset value is passed on
// before the scaling, so it stays empty instead of turning into a number with a percent sign.
std::string FieldNumberText(const TTemplateFieldControl& c, double v)
{
    if (!IsCrossFall(c) || v == RoadNull) return NumberText(v);
    return NumberText(v * 100) + "%";
}

// These fields are read by ReadFieldNumber and checked by PageValid; the other edits hold plain
// text.
bool IsNumber(const TTemplateFieldControl& c)
{
    return c.form == TTemplateFieldForm::Real || c.form == TTemplateFieldForm::Int16;
}

// The type given here tells the picking in the views what kind of value the edit takes. Edit types
// without a case of their own are fixed fields.
field_types FieldTypeOf(TTemplateEdit edit)
{
    switch (edit) {
    case TTemplateEdit::Gradient: return ed_gradient_fld;
    case TTemplateEdit::Offset: return ed_offset_fld;
    case TTemplateEdit::Height: return ed_height_fld;
    case TTemplateEdit::Angle: return ed_angle_fld;
    case TTemplateEdit::Text: return ed_alphanum_fld;
    case TTemplateEdit::Code: return ed_code_fld;
    case TTemplateEdit::ElementName: return ed_rd_browse_element_name;
    default: return ed_fixed_fld;
    }
}

// The edit of an element's field: a typed edit of the field's type in the field's group, so that
// what is picked in a view for it (an element's name, an offset, a cross fall) reaches it, shown
// as the page shows the field.
class TTemplateFieldEdit : public TBasicEdit {
    VCL_CLASS(TTemplateFieldEdit)
public:
    // Group 0 is given to a field that cannot be picked, whatever group its table entry names.
    TTemplateFieldEdit(TComponent* owner, const TTemplateFieldControl& c) : TBasicEdit(owner), field_(c)
    {
        FieldType = FieldTypeOf(c.edit);
        FFIAble = c.pickable;
        FFIGroup = c.pickable ? c.group : 0;
    }
    // A value that arrives as a number is in stored units, so a cross fall of 0.03 has to be shown
    // as "3%". Text set that way is read back by ReadFieldNumber to the same fraction.
    void SetAsFloat(long double value) override
    {
        SetText(IsNumber(field_) ? FieldNumberText(field_, static_cast<double>(value)) : NumberText(static_cast<double>(value)));
    }

private:
    // A reference into the table of TemplateFieldControls, as the change handlers hold one too, so
    // that table has to outlive the form.
    const TTemplateFieldControl& field_;
};

// The library's file copied over the system library's, by way of a temporary file.
bool MakeSystemTemplateLibrary(const std::string& library)
{
    namespace fs = std::filesystem;
    // Library 1 is the system library itself, so there is nothing to copy and the answer is true.
    // A number below 1 is no usable library and gives false.
    const int number = TemplateLibraryNumber(library);
    if (number <= 1) return number == 1;
    std::string system = ReadMachineSetting("LibraryDir", "");
    // Separators are made uniform first, so that the test for a slash at the end works for a
    // folder written either way.
    std::replace(system.begin(), system.end(), '\\', '/');
    if (system.empty()) return false;
    if (system.back() != '/') system += '/';
    const fs::path from = TemplateFolder() + TemplateLibraryFileName(number);
    const fs::path to = system + TemplateLibraryFileName(1);
    // The copy goes to a second name in the target folder and is renamed into place at the end. A
    // copy that breaks off leaves the present system library as it was.
    const fs::path temporary = to.string() + ".tmp";
    std::error_code ec;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, to, ec);
    if (ec) {
        // The removal writes its own result into ec. The failure is already settled by being in
        // this branch, so that does not matter.
        fs::remove(temporary, ec);
        RoadError(3, to.string());
        return false;
    }
    return true;
}

}  // namespace

// Works in a fixed order: the handlers are registered by name, the form is read, and then its
// controls are looked up, which exist from the reading on. The field controls come last because
// they are placed on pages found just before. Skin is not set yet at this point, so whatever
// depends on it waits for Open or ShowElement.
TEditTemplate::TEditTemplate(TComponent* owner) : TSemiModalForm(owner)
{
    RegisterEditTemplateForm();
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("FormClose", TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); }));
    RegisterMethod("FormCloseQuery", TCloseQueryEvent([this](TObject* s, bool& c) { FormCloseQuery(s, c); }));
    // Wraps a member function that takes the sender, so that each handler can be registered in one
    // line.
    const auto method = [this](const char* name, void (TEditTemplate::*f)(TObject*)) {
        RegisterMethod(name, TNotifyEvent([this, f](TObject* s) { (this->*f)(s); }));
    };
    method("ElementTypeClick", &TEditTemplate::ElementTypeClick);
    method("LineTypeClick", &TEditTemplate::LineTypeClick);
    method("NewElementClick", &TEditTemplate::NewElementClick);
    method("ApplyClick", &TEditTemplate::ApplyClick);
    method("DeleteElemClick", &TEditTemplate::DeleteElemClick);
    method("OKButtonClick", &TEditTemplate::OKButtonClick);
    method("Button2Click", &TEditTemplate::Button2Click);
    method("FlipViewChange", &TEditTemplate::FlipViewChange);
    method("BranchFlagsClick", &TEditTemplate::BranchFlagsClick);
    method("InsertBranchChange", &TEditTemplate::InsertBranchChange);
    method("LibNameEnter", &TEditTemplate::LibNameEnter);
    method("LibNameChange", &TEditTemplate::LibNameChange);
    method("MenuOpened", &TEditTemplate::MenuOpened);
    // The same for menu commands, whose code has no use for the sender.
    const auto command = [this](const char* name, std::function<void()> f) {
        RegisterMethod(name, TNotifyEvent([f](TObject*) { f(); }));
    };
    // Open(true) fills the form again for the new library while openedLibrary_ keeps the one the
    // editor was started on.
    command("LibraryNewClick", [this] {
        if (NewTemplateLibraryCommand(state_)) Open(true);
    });
    command("LibrarySaveClick", [this] { SaveTemplateLibraryCommand(state_); });
    command("LibraryDeleteClick", [this] {
        if (DeleteTemplateLibraryCommand(state_, openedLibrary_)) Open(true);
    });
    command("LibraryRenameClick", [this] {
        // The templates are the same after a rename, so the list of names is refreshed and the
        // tree is left alone.
        if (RenameTemplateLibraryCommand(state_)) {
            LibName->Items.Assign(state_.libraries);
            LibName->SetItemIndex(state_.libraryIndex);
        }
    });
    // The empty name asks for the whole library; TemplateReportClick passes one template's name to
    // the same report.
    command("LibraryReportClick", [this] {
        if (!TemplateReportAvailable()) return;
        TemplateSeams().TemplateReport(
            std::string(), TemplateReportFile(RoadDataSeams().GetRoadReportDir ? RoadDataSeams().GetRoadReportDir() : std::string(),
                                              std::string()));
        // The report walked every template of the library: the one being edited is loaded again,
        // and a selected element's page shown again.
        if (!state_.currentTemplate.empty()) LoadTemplate(state_.currentTemplate);
        // Nodes from level 2 down are elements; templates and surfaces have no element page to
        // show again.
        if (const TTreeNode* n = SurfaceTreeView->Selected(); n && n->Level() >= 2) ShowElement(false);
    });
    command("LibrarySystemClick", [this] {
        if (MessageDlg(LoadLangString(TemplateMakeSystemText), mtConfirmation, mbOKCancel, 0) != mrOk) return;
        // MakeSystemTemplateLibrary copies the library's file, so the edits in memory have to be
        // written to it first.
        SaveTemplateLibraryCommand(state_);
        MakeSystemTemplateLibrary(state_.currentLibrary);
    });
    command("TemplateNewClick", [this] {
        // The template of the selection is selected; the new one goes in before it.
        TTreeNode* before = SurfaceTreeView->Selected();
        while (before && before->Parent()) before = before->Parent();
        // Moving the selection to the root first lets TreeChange check the element being edited
        // before anything is added.
        if (before) SurfaceTreeView->SetSelected(before);
        if (!NewTemplateCommand(state_)) return;
        // Kept apart because state_.currentTemplate is emptied next. TreeChange loads a template
        // when its name differs from the current one, so with the name left in place the new
        // template would not be loaded.
        const std::string made = state_.currentTemplate;
        // Selected, it is loaded for editing as any other template.
        state_.currentTemplate.clear();
        TTreeNode* root = SurfaceTreeView->InsertBefore(before, made);
        root->ImageIndex = ImageTemplate;
        root->Expanded = true;
        SetTemplateCommands(true);
        // In skin mode the template gets its surface at once, and its start is selected.
        TemplateElementRecord s;
        // Outside skin mode no surface is made, and 0 leads on to selecting the bare template.
        const std::int32_t start = Skin ? AddSkinSurface(made) : 0;
        if (start != 0 && TemplateReadElement(start, s)) {
            TTreeNode* node = SurfaceTreeView->AddChild(root, TemplateText(s, F::SurfaceName));
            node->ImageIndex = ImageTemplate;
            node->Expanded = true;
            node->Data = RecordData(start);
            AddChain(node, start);
            // Finds the start's own node, which AddChain has just put under the surface. If the
            // selection does not end there, the template is selected instead.
            if (SelectRecord(start)) return;
        }
        SurfaceTreeView->SetSelected(root);
    });
    command("TemplateDeleteClick", [this] {
        const std::string name = SelectedTemplate();
        if (name.empty()) return;
        const std::string question = LoadLangString(TemplateSureText) + "\n\n" + LoadLangString(TemplateDeleteQuestionText);
        if (MessageDlg(FormatLangMessage(question, {name}, true), mtWarning, mbOKCancel, 0) != mrOk) return;
        if (!TemplateDelete(name)) return;
        state_.modified = true;
        // The deleted name is cleared so that FillTree does not try to make it the library's
        // current template again.
        state_.currentTemplate.clear();
        FillTree();
        if (!SurfaceTreeView->TopItems().empty()) SurfaceTreeView->SetSelected(SurfaceTreeView->TopItems().front().get());
    });
    command("TemplateImportClick", [this] {
        TOpenDialog dialog(nullptr);
        dialog.Filter = LoadLangString(20770);
        dialog.Title = LoadLangString(20092);
        dialog.DefaultExt = "tpl";
        dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
        if (!dialog.Execute()) return;
        // Record 0 stands for no element, so the template named by state_.currentTemplate is
        // selected after the rebuild.
        if (ImportTemplateCommand(state_, dialog.FileName)) RebuildAndSelect(0);
    });
    command("TemplateExportClick", [this] {
        TSaveDialog dialog(nullptr);
        dialog.Title = LoadLangString(20116);
        dialog.DefaultExt = "tpl";
        dialog.Filter = "Template files (*.TPL)|*.tpl";
        // A file of that name is replaced only when the user says so.
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
        dialog.FileName = TemplateFileNamePart(SelectedTemplate());
        if (dialog.Execute()) TemplateExport(dialog.FileName);
    });
    command("TemplateReportClick", [this] {
        TTreeNode* n = SurfaceTreeView->Selected();
        // A selected surface or element is answered with a message; the command does not climb to
        // its template as some of the others do.
        if (!n || n->Level() != 0) {
            MessageDlg(LoadLangString(TemplateReportNotTemplateText), mtInformation, mbOK, 0);
            return;
        }
        if (TemplateReportAvailable())
            TemplateSeams().TemplateReport(n->Text, TemplateReportFile(RoadDataSeams().GetRoadReportDir ? RoadDataSeams().GetRoadReportDir() : std::string(), n->Text));
    });
    command("TemplateCopyClick", [this] {
        if (!TemplateCopyAvailable()) return;
        // Unsaved changes are settled before the copy dialog, because the library is read again
        // from its file afterwards. Cancel leaves everything as it is; Yes and No both go on with
        // the flag cleared.
        if (state_.modified) {
            const int answer = MessageDlg(LoadLangString(20084), mtConfirmation, mbYesNoCancel, 0);
            if (answer == mrCancel) return;
            if (answer == mrYes) SaveTemplateLibraryCommand(state_);
            state_.modified = false;
        }
        if (ShowCopyLib(state_) == 1) SaveTemplateLibrary();
        ReloadTemplateLibrary();
        // Read after the dialog and then cleared, so that selecting the template's node loads it
        // anew from the library just read.
        const std::string copied = state_.currentTemplate;
        state_.currentTemplate.clear();
        FillTree();
        if (TTreeNode* n = TemplateNode(copied)) SurfaceTreeView->SetSelected(n);
        state_.modified = false;
    });
    command("TemplateRenameClick", [this] {
        TTreeNode* n = SurfaceTreeView->Selected();
        while (n && n->Parent()) n = n->Parent();
        if (!n) return;
        std::string name = n->Text;
        const std::string question = LoadLangString(TemplateSureText) + "\n\n" + LoadLangString(TemplateRenameQuestionText);
        if (MessageDlg(FormatLangMessage(question, {name}, true), mtWarning, mbOKCancel, 0) != mrOk) return;
        if (!ShowInputBoxLtd(LoadLangString(TemplateRenameCaptionText), LoadLangString(20088), name, 4015, true, 16))
            return;
        TemplateElementRecord t;
        // Names are compared without regard to case. Going from "kerb" to "Kerb" is therefore no
        // clash with itself, while the name of another template is refused.
        if (UpperStr(name) != UpperStr(n->Text) && TemplateFind(name, t)) {
            RoadError(48, name);
            return;
        }
        // The template is looked up again under its old name because the search for a clash used
        // the same record t.
        if (!TemplateFind(n->Text, t) || !TemplateRename(t.number, name)) return;
        state_.modified = true;
        // With the name cleared, RebuildAndSelect has nothing to go back to and FillTree selects
        // the first template; the renamed one is then selected by its new name.
        state_.currentTemplate.clear();
        RebuildAndSelect(0);
        if (TTreeNode* m = TemplateNode(name)) SurfaceTreeView->SetSelected(m);
    });
    command("SurfaceAddClick", [this] {
        // The surface goes into the template the selection belongs to, whichever level is
        // selected. Outside skin mode the command does nothing.
        const std::string name = SelectedTemplate();
        if (!Skin || name.empty()) return;
        const std::int32_t made = AddSkinSurface(name);
        if (made != 0) RebuildAndSelect(made);
    });
    command("SurfaceDeleteClick", [this] {
        TTreeNode* n = SurfaceTreeView->Selected();
        if (!n || n->Level() != 1) {
            MessageDlg(LoadLangString(TemplateSurfaceNotSelectedText), mtInformation, mbOK, 0);
            return;
        }
        if (MessageDlg(LoadLangString(20089), mtWarning, mbOKCancel, 0) != mrOk) return;
        // Every element of the surface, the ends of the chains first, then its start.
        std::vector<std::int32_t> order;
        // Lists a chain from its first record on, and at a decision walks both branches and stops,
        // since what follows a decision hangs on its branches. The guard ends a chain whose links
        // run in a circle.
        std::function<void(std::int32_t)> walk = [&](std::int32_t first) {
            for (std::int32_t r = first, guard = 0; r != 0 && guard < 100000; ++guard) {
                order.push_back(r);
                TemplateElementRecord e;
                if (!TemplateReadElement(r, e)) break;
                const TLinks l = LinksOf(r);
                if (e.kind == K::Decision) {
                    walk(l.next);
                    walk(l.other);
                    break;
                }
                r = l.next;
            }
        };
        walk(NodeRecord(n));
        // Deleted in reverse, so in that example 9 and 8 go before decision 7. No element is
        // deleted while others still hang on it.
        for (auto it = order.rbegin(); it != order.rend(); ++it) TemplateDeleteRecord(*it);
        state_.modified = true;
        // Cleared so that the template is loaded afresh when the rebuilt tree selects a node.
        state_.currentTemplate.clear();
        RebuildAndSelect(0);
    });
    ReadVesqorForm(*this, "EditTemplate");
    LibName = Find<TComboBox>("LibName");
    SurfaceTreeView = Find<TTreeView>("SurfaceTreeView");
    // Made with the form as its owner; the tree merely refers to it.
    treeImages_ = new TImageList(this);
    AddTreeImages(*treeImages_);
    SurfaceTreeView->Images = treeImages_;
    ElementType = Find<TListBox>("ElementType");
    LineType = Find<TComboBox>("LineType");
    FlipView = Find<TComboBox>("FlipView");
    InsertBranch = Find<TComboBox>("InsertBranch");
    TrueBranch = Find<TCheckBox>("TrueBranch");
    FalseBranch = Find<TCheckBox>("FalseBranch");
    InsertBranchLabel = Find<TControl>("InsertBranchLabel");
    ElementPageControl = Find<TPageControl>("ElementPageControl");
    TypePageControl = Find<TPageControl>("TypePageControl");
    NewElement = Find<TResButton>("NewElement");
    Apply = Find<TResButton>("Apply");
    DeleteElem = Find<TResButton>("DeleteElem");
    OKButton = Find<TResButton>("OKButton");
    Button2 = Find<TResButton>("Button2");
    MainMenu = Find<TMainMenu>("MainMenu");
    // Each change of selection runs the checks, the loading and the drawing of TreeChange. Code
    // that must not set this off raises clearing_ or uses SelectNodeQuietly.
    SurfaceTreeView->OnChange = [this](TObject*, TTreeNode* node) { TreeChange(node); };
    // Names are edited in place, surfaces dragged onto one another to reorder them.
    SurfaceTreeView->OnEditing = [this](TObject*, TTreeNode* node, bool& allow) { allow = CanRenameNode(node); };
    // RenameNode may shorten the name or refuse it, so the tree gets back what the node holds
    // afterwards rather than what was typed.
    SurfaceTreeView->OnEdited = [this](TObject*, TTreeNode* node, std::string& text) {
        RenameNode(node, text);
        text = node->Text;
    };
    SurfaceTreeView->DragEnabled = true;
    SurfaceTreeView->OnDragOver = [this](TObject*, TTreeNode* source, TTreeNode* target, bool& accept) {
        accept = CanDropSurface(source, target);
    };
    SurfaceTreeView->OnDragDrop = [this](TObject*, TTreeNode* source, TTreeNode* target) { DropSurface(source, target); };
    SurfaceTreeView->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
        // 46 is the key code of Delete. Setting the key to 0 marks it as handled, so that the tree
        // does nothing more with it.
        if (key != 46) return;
        key = 0;
        TreeDeleteKey();
    };
    // The order matters: page 0 is the template's, page 1 the surface's, and the rest are reached
    // through PageOfKind, where both kinds of line share DesignSheet.
    for (const char* name : {"TemplateSheet", "SurfaceSheet", "StartSheet", "DesignSheet", "DesignPoint", "BatterSheet",
                             "DecisionSheet", "GoToSheet", "ChainSheet", "TextSheet"})
        kindPages_.push_back(Find<TTabSheet>(name));
    FlipView->Items.Assign(std::vector<std::string>{LoadLangString(23108), LoadLangString(23109)});
    // The menu commands' hints, shown on the message line.
    const std::pair<const char*, unsigned> hints[] = {
        {"LibraryNew", 20100},         {"LibrarySave", 20101},        {"LibraryDelete", 20102},
        {"LibrarySystem", 20103},      {"TemplateDeleteItem", 20104}, {"LibraryReport", 20105},
        {"LibraryRename", 20106},      {"TemplateNew", 20107},        {"TemplateTest", 20109},
        {"TemplateTrial", 20110},      {"TemplateImport", 20111},     {"TemplateExportItem", 20112},
        {"TemplateReportItem", 20113}, {"TemplateCopyItem", 20114},   {"TemplateRenameItem", 20115}};
    for (const auto& [name, text] : hints)
        if (auto* item = Find<TMenuItem>(name)) item->Hint = LoadLangString(text);
    FlipView->SetItemIndex(1);
    // Item 0 must stay "True": InsertBranchChange takes that index as the choice of the true
    // branch.
    InsertBranch->Items.Assign(std::vector<std::string>{"True", "False"});
    InsertBranch->SetItemIndex(0);
    // The drawing asks the form which branches of a decision to show, so a change of the two boxes
    // needs no more than a redraw.
    drawing_.BranchFlags = [this](std::int32_t d, bool& t, bool& f) { BranchFlagsOf(d, t, f); };
    MakeFieldControls();
    g_open = this;
}

// window_ is already null when FormClose has run to its end. Otherwise the window is detached
// here, since its callbacks point into this form.
TEditTemplate::~TEditTemplate()
{
    if (window_) window_->Detach();
    if (g_open == this) g_open = nullptr;
}

// Null while no editor exists; TemplateEditorCommand uses it to bring back the open form instead
// of making a second one.
TEditTemplate* TEditTemplate::Instance() { return g_open; }

// Either pointer may be null and neither is owned. Without a model, Redraw still works out the
// drawing in memory; without a window, no callbacks are set and nothing is zoomed.
void TEditTemplate::AttachDrawing(TDQM* model, TDrawTemplate* window)
{
    model_ = model;
    window_ = window;
    if (!window_) return;
    window_->HasTemplateNode = [this] { return SurfaceTreeView->Selected() != nullptr; };
    window_->ElementPicked = [this](std::int32_t record) {
        // A pick of nothing, or of a record without a node, such as a design point hidden in skin
        // mode, selects the template itself.
        if (record != 0 && SelectRecord(record)) return;
        TTreeNode* n = SurfaceTreeView->Selected();
        while (n && n->Parent()) n = n->Parent();
        if (n) SurfaceTreeView->SetSelected(n);
    };
}

// Returns the record number of the new start element, or 0 when the template is not found or the
// element cannot be inserted.
std::int32_t TEditTemplate::AddSkinSurface(const std::string& templateName)
{
    TemplateElementRecord t;
    // Finding the template also makes it the library's current one, and the insertion below names
    // no template of its own.
    if (!TemplateFind(templateName, t)) return 0;
    const std::string surface = LoadLangString(TemplateSkinSurfaceText).substr(0, 20);
    TemplateElementRecord s = MakeTemplateElement(K::Start, NextTemplateElementName(std::string(), surface));
    SetTemplateText(s, F::SurfaceName, surface);
    // Record 0 as the place to insert means that the start follows no other element.
    if (!TemplateInsertElement(0, true, true, false, s)) return 0;
    state_.modified = true;
    // The number is read after the insertion and not before, as the caller uses it to find the
    // stored record.
    return s.number;
}

// Builds a control for each entry of the field table and notes entry, control and page in fields_.
// ShowElement, PageValid and FieldControl work from that list, so a new field in the table is
// shown and checked without further code here.
void TEditTemplate::MakeFieldControls()
{
    // The fields of each kind's page (a line's on its method's page), in rows.
    std::map<TTabSheet*, int> rows;
    // Taken by reference because the handlers below keep the address of the entry beyond this
    // loop.
    for (const TTemplateFieldControl& c : TemplateFieldControls()) {
        const std::string name = c.control;
        // The line type has its own list on the form already, served by LineTypeClick.
        if (name == "LineType") continue;
        TTabSheet* page = nullptr;
        // A line's fields depend on its method and go on that method's page; the fields of other
        // kinds go on the page of the kind.
        if (c.kind == K::DesignLine) page = TypePageControl->Pages(c.method);
        else if (c.kind >= K::Start && c.kind <= K::Text) page = kindPages_[PageOfKind(c.kind)];
        if (!page) continue;
        // Each page counts its own rows, 28 units apart: the first field sits at 6, the second at
        // 34, the third at 62.
        int& row = rows[page];
        const int top = 6 + row * 28;
        TControl* control = nullptr;
        if (IsCheck(c)) {
            auto* box = new TCheckBox(this);
            box->SetName(name);
            box->SetParent(page);
            box->SetCaption(FieldCaption(name));
            box->SetBounds(6, top, 240, 19);
            box->OnClick = [this, &c, box](TObject*) { FieldChanged(c, box); };
            control = box;
        } else {
            auto* label = new TLabel(this);
            label->SetParent(page);
            label->SetCaption(FieldCaption(name));
            label->SetBounds(6, top + 4, 112, 15);
            // These two lists hold choices of the moment, so they stay empty here and ShowElement
            // fills them each time.
            if (name == "StartType" || name == "ChainTemplate") {
                auto* list = new TComboBox(this);
                list->SetName(name);
                list->SetParent(page);
                list->Style = csDropDownList;
                list->SetBounds(120, top, 134, 23);
                list->OnChange = [this, &c, list](TObject*) { FieldChanged(c, list); };
                control = list;
            } else if (IsDesignFeatureList(name)) {
                // The project's design features, or a name typed in that may become one.
                auto* list = new TComboBox(this);
                list->SetName(name);
                list->SetParent(page);
                list->Style = csDropDown;
                list->SetBounds(120, top, 134, 23);
                list->OnChange = [this, &c, list](TObject*) { FieldChanged(c, list); };
                // While typing, the name is stored as it stands. The question whether to make a
                // new feature waits until the list is left, so it is not asked at each letter.
                list->OnExit = [this, &c, list](TObject*) { DesignFeatureListLeft(c, list); };
                control = list;
            } else {
                auto* edit = new TTemplateFieldEdit(this, c);
                edit->SetName(name);
                edit->SetParent(page);
                edit->SetBounds(120, top, 134, 23);
                edit->OnChange = [this, &c, edit](TObject*) { FieldChanged(c, edit); };
                control = edit;
            }
        }
        ++row;
        fields_.push_back({&c, control, page});
    }
    // All 15 methods are listed for now. Open fills the list again, with two in skin mode, because
    // Skin is set after the constructor has run.
    for (int m = 0; m < 15; ++m) LineType->Items.Add(LoadLangString(TemplateMethodFirstText + static_cast<unsigned>(m)));
    // Skin mode: the code of a line by cross fall and offset or by offset and delta elevation.
    for (int m = 0; m < 2; ++m) {
        TTabSheet* page = TypePageControl->Pages(m);
        // The row count of the page goes on from its last field, so the code box lands below the
        // others.
        const int top = 6 + rows[page] * 28;
        auto* label = new TLabel(this);
        label->SetParent(page);
        label->SetCaption("Co&de:");
        label->SetBounds(6, top + 4, 112, 15);
        auto* edit = new TEdit(this);
        // These two boxes are not in fields_: PageValid does not look at them and ShowElement
        // fills them by themselves.
        edit->SetName(m == 0 ? "GOCode" : "DOCode");
        edit->SetParent(page);
        edit->SetBounds(120, top, 134, 23);
        edit->OnChange = [this, edit](TObject*) {
            if (updating_) return;
            std::string code = edit->Text();
            // The typed code is cleaned here and not stored; ApplyLineCode takes it from the box
            // when the element is written back.
            if (CleanTemplateCode(code)) {
                MessageDlg(LoadLangString(TemplateCommaReplacedText), mtInformation, mbOK, 0);
                // Setting the text calls this handler again, so updating_ is raised around it.
                updating_ = true;
                edit->SetText(code);
                updating_ = false;
            }
        };
        codes_[m] = {label, edit};
    }
}

// Methods 0 and 1 have a code box; the range test keeps the index into codes_ within its two
// entries. Any other element gives an empty code.
std::string TEditTemplate::TypedLineCode() const
{
    const int method = MethodOf(current_);
    return IsLine(current_) && method >= 0 && method < 2 ? codes_[method].second->Text() : std::string();
}

// Called by WriteBack once the line itself is stored. The library counts as modified when the code
// really changed.
void TEditTemplate::ApplyLineCode()
{
    const int method = MethodOf(current_);
    if (!Skin || !IsLine(current_) || method < 0 || method > 1) return;
    if (ApplyTemplateLineCode(current_, TypedLineCode())) state_.modified = true;
}

// Null for a name that no field carries. Callers that use the result without a test depend on the
// name being in the field table.
TControl* TEditTemplate::FieldControl(const std::string& name) const
{
    for (const TFieldEdit& f : fields_)
        if (f.field->control == name) return f.control;
    return nullptr;
}

bool TEditTemplate::PageValid() const
{
    std::string unused;
    return PageValid(unused);
}

// Checks the number fields that apply to the working copy and stops at the first that does not
// read, leaving its caption and the reason in why. It reads the text on screen, since FieldChanged
// ignores unreadable text and current_ would still hold the last good value.
bool TEditTemplate::PageValid(std::string& why) const
{
    for (const TFieldEdit& f : fields_) {
        if (!IsNumber(*f.field) || !f.page->Visible()) continue;
        // A construction line is checked against the fields listed for design lines.
        if (current_.kind != f.field->kind && !(IsLine(current_) && f.field->kind == K::DesignLine)) continue;
        // A negative method in the table means that the field belongs to each method of its kind.
        if (f.field->method >= 0 && f.field->method != MethodOf(current_)) continue;
        // The minimum cross fall counts only while the cross fall is wild.
        if (std::string(f.field->control) == "MinGrade" && current_.body[WildGradeAt - 30] == 0) continue;
        // The fixed cross fall and the maximum take turns on the page: one is shown while the
        // other is hidden. The hidden one may be empty and must not block the element.
        if (std::string(f.field->control) == "FixGrade" && current_.body[WildGradeAt - 30] != 0) continue;
        if (std::string(f.field->control) == "MaxGrade" && current_.body[WildGradeAt - 30] == 0) continue;
        double v = 0;
        const std::string text = static_cast<const TEdit*>(f.control)->Text();
        if (!ReadFieldNumber(*f.field, text, v)) {
            std::string caption = FieldCaption(f.field->control);
            // The shortcut mark is removed because the caption now stands in a sentence.
            caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
            // Cross falls and side slopes have a message of their own; other numbers share the
            // second one.
            why = caption + " " + FormatLangMessage(LoadLangString(f.field->edit == TTemplateEdit::Gradient ? 20761 : 20760),
                                                    {Trim(text)}, false);
            return false;
        }
    }
    return true;
}

// Carries one changed field into current_. The stored element stays as it was until Apply writes
// it, apart from what the helpers called here do themselves.
void TEditTemplate::FieldChanged(const TTemplateFieldControl& c, TControl* control)
{
    if (updating_) return;
    const std::string name = c.control;
    if (auto* box = dynamic_cast<TCheckBox*>(control)) {
        if (name == "WildGrade") {
            // Switching between wild and fixed takes both limits along. The upper one comes from
            // the field that was in force: the maximum when wild is ticked, the fixed value when
            // it is cleared.
            const double minimum = TemplateFieldValue(current_, "MinGrade");
            double maximum = TemplateFieldValue(current_, box->Checked() ? "MaxGrade" : "FixGrade");
            if (!box->Checked()) {
                double typed = 0;
                // What stands in the field goes before the stored value, as long as it reads as a
                // number: "3%" gives 3 and then 0.03.
                std::string t = Trim(static_cast<TEdit*>(FieldControl("FixGrade"))->Text());
                if (!t.empty() && t.back() == '%') t.pop_back();
                if (ReadNumber(t, typed)) maximum = typed / 100;  // typed in percent
            }
            // An unset minimum is passed as 0, because the unset marker is no cross fall.
            if (SetTemplateCrossFallWild(current_, box->Checked(), minimum == RoadNull ? 0 : minimum, maximum)) {
                state_.modified = true;
                RebuildAndSelect(current_.number);
            }
            return;
        }
        // Two radio choices share the text's place byte.
        if (name == "CurrentPoint" || name == "PreviousLine") {
            // Ticking one choice or clearing the other means the same. "Along the previous line"
            // cleared compares false with false, so the text sits at the current point and the
            // byte becomes 0.
            const bool atPoint = (name == "CurrentPoint") == box->Checked();
            current_.body[F::RelativeTo - 30] = atPoint ? 0 : 1;
        } else {
            SetTemplateFieldValue(current_, name, box->Checked() ? 1 : 0);
        }
        // Shows the page again so that the other choice, and fields that depend on this one,
        // follow the change.
        ShowElement();
        Redraw();
        return;
    }
    if (auto* list = dynamic_cast<TComboBox*>(control)) {
        if (name == "StartType") {
            // With no item chosen the index is -1, which is taken as type 0.
            SetTemplateStartType(current_, list->ItemIndex() < 0 ? 0 : list->ItemIndex());
            // The start type decides which of the start's fields can be typed in, and ShowElement
            // enables them.
            ShowElement();
        } else if (IsDesignFeatureList(name)) {
            // Written as typed; a name that is no design feature is settled when the list is left.
            if (TemplateFieldText(current_, name) == list->Text()) return;
            SetTemplateFieldText(current_, name, list->Text());
            state_.modified = true;
        } else {
            SetTemplateFieldText(current_, name, list->Text());
        }
        Redraw();
        return;
    }
    auto* edit = static_cast<TEdit*>(control);
    if (IsNumber(c)) {
        double v = 0;
        // Half-typed text such as "-" is passed over and current_ keeps its last readable value;
        // PageValid reports the field if it is still unreadable at Apply.
        if (!ReadFieldNumber(c, edit->Text(), v)) return;
        // Numbers are not redrawn at each key; the drawing follows when the element is applied.
        SetTemplateFieldValue(current_, name, v);
        return;
    }
    std::string text = edit->Text();
    if (c.edit == TTemplateEdit::Code && CleanTemplateCode(text)) {
        // Codes take no comma: it becomes a full stop.
        MessageDlg(LoadLangString(TemplateCommaReplacedText), mtInformation, mbOK, 0);
        updating_ = true;
        edit->SetText(text);
        updating_ = false;
    }
    // The room depends on the element and on the field's place in its record. Longer text is cut
    // to it, as it could not be stored whole.
    const int room = TemplateTextRoom(current_, c.offset);
    if (static_cast<int>(text.size()) > room) {
        MessageDlg(LoadLangString(20120), mtInformation, mbOK, 0);
        text.resize(static_cast<std::size_t>(room));
        updating_ = true;
        edit->SetText(text);
        updating_ = false;
    }
    if (name == "BatterStart") {
        // The batter's code counts as changed only when it differs other than in case.
        const auto upper = [](std::string v) {
            for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return v;
        };
        // Compared with the text still held in current_, so this has to come before that text is
        // replaced below.
        if (upper(TemplateFieldText(current_, name)) != upper(text)) state_.modified = true;
    }
    SetTemplateFieldText(current_, name, text);
}

// Loads the whole form for the library in use. Skin must be set before the call, since the list of
// methods and the tree depend on it.
void TEditTemplate::Open(bool again)
{
    // Clearing the tree can report a change of selection, and TreeChange must not act on nodes
    // that are going away.
    clearing_ = true;
    SurfaceTreeView->Clear();
    clearing_ = false;
    // A decision still waiting for its branch belongs to the tree that has just been cleared.
    pendingDecision_ = false;
    state_.currentTemplate.clear();
    // The library the editor was opened on stays the project's own while libraries are made and
    // deleted in it: that one is never deleted, and closing goes back to it.
    if (!again) {
        // With no road open there is no project library to ask for, so library 1 is taken, as it
        // is when the index is not positive.
        openedLibrary_ = PellamState().RoadOpen ? GetTemplateLibraryIndex() : 1;
        if (openedLibrary_ <= 0) openedLibrary_ = 1;
    }
    state_.currentLibrary = TemplateLibraryName(GetTemplateLibraryIndex());
    FillTemplateLibraryList(state_);
    LibName->Items.Assign(state_.libraries);
    LibName->SetItemIndex(state_.libraryIndex);
    LineType->Items.Clear();
    const int methods = Skin ? 2 : 15;
    for (int m = 0; m < methods; ++m)
        LineType->Items.Add(LoadLangString(TemplateMethodFirstText + static_cast<unsigned>(m)));
    ElementPageControl->SetActivePage(kindPages_[0]);
    branches_.clear();
    // Lets the first selection pass without checking a left element, as the working copy still
    // comes from before the reload.
    afterReload_ = true;
    // Ends by selecting the first template, which loads and draws it through TreeChange.
    FillTree();
}

// Adds the elements from first on as children of parent. They lie side by side as long as the
// chain runs straight; at a decision the chain goes on below the two branch nodes.
void TEditTemplate::AddChain(TTreeNode* parent, std::int32_t first)
{
    // The guard stops a chain whose links lead back into itself.
    for (std::int32_t r = first, guard = 0; r != 0 && guard < 100000; ++guard) {
        TemplateElementRecord e;
        if (!TemplateReadElement(r, e)) return;
        const TLinks l = LinksOf(r);
        // In skin mode a design point is not shown as an element; it holds the code of the line
        // before it, which is typed on the line's page.
        if (Skin && e.kind == K::DesignPoint) {
            r = l.next;
            continue;
        }
        TTreeNode* node = SurfaceTreeView->AddChild(parent, TemplateRecordName(e));
        node->Data = RecordData(r);
        node->ImageIndex = ImageElement;
        node->Expanded = true;
        if (e.kind == K::Decision) {
            node->ImageIndex = ImageTrue;
            // A decision gets a second node with the same record number, so a search by number
            // must also say which of the two it wants.
            TTreeNode* other = SurfaceTreeView->AddChild(parent, TemplateRecordName(e));
            other->Data = RecordData(r);
            other->ImageIndex = ImageFalse;
            other->Expanded = true;
            AddChain(node, l.next);
            AddChain(other, l.other);
            // Nothing can follow beside a decision: its followers were added below the two nodes.
            return;
        }
        r = l.next;
    }
}

// Builds the tree anew from the library and selects the first template. All node pointers held
// from before are invalid afterwards.
void TEditTemplate::FillTree()
{
    clearing_ = true;
    SurfaceTreeView->Clear();
    // The node shown belonged to the old tree, and TreeChange would otherwise use it as the one
    // being left.
    shownNode_ = nullptr;
    // The names are gathered first because the loop below changes the library's current template
    // with TemplateFind, which must not happen in the middle of a walk through the templates.
    std::vector<std::string> names;
    TemplateElementRecord t{};
    for (bool ok = TemplateFirst(t); ok; ok = TemplateNext(t)) names.push_back(TemplateRecordName(t));
    for (const std::string& name : names) {
        TTreeNode* root = SurfaceTreeView->AddChild(nullptr, name);
        root->ImageIndex = ImageTemplate;
        root->Expanded = true;
        TemplateElementRecord found;
        if (!TemplateFind(name, found)) continue;
        // Gathered before any chain is added, so that the reading of elements in AddChain does not
        // come between the steps of this walk.
        std::vector<std::pair<std::string, std::int32_t>> surfaces;
        TemplateElementRecord s;
        for (bool ok = TemplateFirstElement(s); ok; ok = TemplateNextElement(s))
            surfaces.emplace_back(TemplateText(s, F::SurfaceName), +s.number);
        for (const auto& [surface, start] : surfaces) {
            TTreeNode* node = SurfaceTreeView->AddChild(root, surface);
            node->ImageIndex = ImageTemplate;
            node->Expanded = true;
            // The surface node carries the number of its start element, and the start has a node
            // of its own one level below.
            node->Data = RecordData(start);
            AddChain(node, start);
        }
    }
    clearing_ = false;
    if (!state_.currentTemplate.empty()) {
        TemplateElementRecord again;
        // The loop left the library on the last template; this puts it back on the one being
        // edited.
        TemplateFind(state_.currentTemplate, again);
    }
    SetTemplateCommands(!names.empty());
    // Done with clearing_ lowered, so TreeChange runs for it. An empty library leaves nothing
    // selected.
    if (!names.empty()) SurfaceTreeView->SetSelected(SurfaceTreeView->TopItems().front().get());
}

// The reverse of RecordData. A null node gives 0, and template nodes are given no number.
std::int32_t TEditTemplate::NodeRecord(const TTreeNode* node)
{
    return node ? static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(node->Data)) : 0;
}

// Searches from the top and returns the first match, or null. falseNode asks for the red node of a
// decision; for other elements it has to be false.
TTreeNode* TEditTemplate::NodeOfRecord(std::int32_t record, bool falseNode) const
{
    std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* n) -> TTreeNode* {
        // The surface node is passed over by its level, since it holds the same number as the
        // start element below it.
        if (n->Level() >= 2 && NodeRecord(n) == record && (n->ImageIndex == ImageFalse) == falseNode) return n;
        for (int i = 0; i < n->Count(); ++i)
            if (TTreeNode* f = find(n->Item(i))) return f;
        return nullptr;
    };
    for (const auto& root : SurfaceTreeView->TopItems())
        if (TTreeNode* f = find(root.get())) return f;
    return nullptr;
}

// Template names are compared without regard to case, as in the rename check.
TTreeNode* TEditTemplate::TemplateNode(const std::string& name) const
{
    for (const auto& root : SurfaceTreeView->TopItems())
        if (UpperStr(root->Text) == UpperStr(name)) return root.get();
    return nullptr;
}

// True when the selection really ended on the node: TreeChange may refuse to leave the present
// element and take the selection back.
bool TEditTemplate::SelectRecord(std::int32_t record, bool falseNode)
{
    TTreeNode* n = NodeOfRecord(record, falseNode);
    if (!n) return false;
    SurfaceTreeView->SetSelected(n);
    return SurfaceTreeView->Selected() == n;
}

// Moves the selection without the work of TreeChange, used to go back to an element that failed
// its check. The handler is taken off for the moment, and shownNode_ is set by hand because
// TreeChange does not do it.
void TEditTemplate::SelectNodeQuietly(TTreeNode* node)
{
    const auto handler = SurfaceTreeView->OnChange;
    SurfaceTreeView->OnChange = nullptr;
    SurfaceTreeView->SetSelected(node);
    SurfaceTreeView->OnChange = handler;
    shownNode_ = node;
}

// Climbs to the root, so a surface or an element answers with the name of its template; empty when
// nothing is selected.
std::string TEditTemplate::SelectedTemplate() const
{
    TTreeNode* n = SurfaceTreeView->Selected();
    while (n && n->Parent()) n = n->Parent();
    return n ? n->Text : std::string();
}

void TEditTemplate::SetTemplateCommands(bool enabled)
{
    for (const char* name : {"TemplateDeleteItem", "TemplateExportItem", "TemplateRenameItem"})
        if (auto* item = Find<TMenuItem>(name)) item->Enabled = enabled;
    // Report and copy also need the part of the program that carries them out, so being enabled is
    // not enough for them.
    if (auto* item = Find<TMenuItem>("TemplateReportItem")) item->Enabled = enabled && TemplateReportAvailable();
    if (auto* item = Find<TMenuItem>("TemplateCopyItem")) item->Enabled = enabled && TemplateCopyAvailable();
    // The library report does not depend on the selection, just on there being a template in the
    // tree.
    if (auto* item = Find<TMenuItem>("LibraryReport"))
        item->Enabled = !SurfaceTreeView->TopItems().empty() && TemplateReportAvailable();
}

// Makes the template the one being edited and draws it zoomed to its size. An unknown name changes
// nothing.
void TEditTemplate::LoadTemplate(const std::string& name)
{
    TemplateElementRecord t;
    if (!TemplateFind(name, t)) return;
    state_.currentTemplate = name;
    surface_.clear();
    TemplateElementRecord s;
    if (TemplateFirstElement(s)) surface_ = TemplateText(s, F::SurfaceName);
    // Looked up again after the element walk, so that the library stands on the template itself.
    TemplateFind(name, t);
    // The settings remembered for the next new element came from the template left and are not
    // carried over.
    last_.Reset();
    NoteTemplateLoaded();
    Redraw(true);
}

// A decision without an entry shows both branches; BranchFlagsClick makes the entry.
void TEditTemplate::BranchFlagsOf(std::int32_t decision, bool& showTrue, bool& showFalse) const
{
    const auto it = branches_.find(decision);
    showTrue = it == branches_.end() || it->second.first;
    showFalse = it == branches_.end() || it->second.second;
}

// Draws the current template and then marks the selected element. The zoom is asked for when a
// template is loaded or the form shown, so that edits leave the user's view alone.
void TEditTemplate::Redraw(bool zoom)
{
    if (state_.currentTemplate.empty()) return;
    // Item 0 of the list is the flipped view.
    drawing_.flip = FlipView->ItemIndex() == 0;
    if (model_) {
        DrawTemplateInModel(*model_, drawing_, state_.currentTemplate);
        if (zoom && window_) {
            // The drawing's two corners; a template that drew nothing has the view window stored
            // with it (each maximum at least 1).
            double x1 = drawing_.minimum.offset, y1 = drawing_.minimum.level;
            double x2 = drawing_.maximum.offset, y2 = drawing_.maximum.level;
            TemplateElementRecord t;
            if (!drawing_.started && TemplateFind(state_.currentTemplate, t)) {
                // Four doubles stored one after the other, eight bytes each: offset and level of
                // the lower corner at 51 and 59, of the upper corner at 67 and 75.
                x1 = TemplateDouble(t, 51), y1 = TemplateDouble(t, 59);
                x2 = std::max(1.0, TemplateDouble(t, 67)), y2 = std::max(1.0, TemplateDouble(t, 75));
            }
            model_->SetCurrentView(window_->View());
            // Corners that do not differ on both axes: everything drawn is shown instead.
            if (std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
                std::fabs(x2 - x1) > 0.001 && std::fabs(y2 - y1) > 0.001)
                model_->FViewManager->SetViewWindow(true, true, x1, y1, x2, y2);
            else
                model_->FViewManager->ZoomExtents(true, true);
        }
        model_->Rebuild();
    } else {
        // Without a model the template is still worked through, so that drawing_ holds its extent
        // and element positions.
        drawing_.Draw(state_.currentTemplate);
    }
    TemplateElementRecord t;
    // The drawing reads through the library, so the edited template is made current again before
    // others rely on it.
    TemplateFind(state_.currentTemplate, t);
    // Comes after the drawing because it looks the element up in the tables the drawing has just
    // filled.
    Highlight();
}

// The fields whose value is the name of a design feature. They get a list that can also be typed
// in, and the treatment of DesignFeatureListLeft.
bool TEditTemplate::IsDesignFeatureList(const std::string& name)
{
    for (const char* list : {"StartDesignPoint", "DPDesignPoint", "TargetDesignPoint", "TDPDesignPoint", "BatterCut",
                             "BatterFill"})
        if (name == list) return true;
    return false;
}

// The item's index without regard to case, or -1, so "kerb" finds an entry "Kerb" and no second
// feature is offered.
int TEditTemplate::DesignFeatureItem(const TComboBox& list, const std::string& name)
{
    const std::string wanted = UpperStr(name);
    for (int i = 0; i < list.Items.Count(); ++i)
        if (UpperStr(list.Items[i]) == wanted) return i;
    return -1;
}

// Filled from the library each time, so features added in the meantime appear. The shown text has
// to be set again by the caller.
void TEditTemplate::FillDesignFeatureList(TComboBox& list) const
{
    list.Items.Clear();
    // Skin mode keeps no design features; without a design point library there are none (the
    // list does not make one: adding a feature does).
    if (Skin) return;
    if (FindLibraryFile(LibraryFileStem("DEPNTS", GetDesignLibraryNumber())).empty()) return;
    TDesignPointRecord r;
    for (bool ok = FirstDesignPoint(r); ok; ok = NextDesignPoint(r)) list.Items.Add(LibraryRecordName(r.data()));
}

// Settles the name when the user leaves the list: an unknown one can be made into a design
// feature, and the result is stored. Answering No keeps the name as typed.
void TEditTemplate::DesignFeatureListLeft(const TTemplateFieldControl& c, TComboBox* list)
{
    if (updating_ || !list) return;
    const std::string name = c.control;
    std::string text = list->Text();
    // A design point's feature holds 16 characters.
    if (name == "DPDesignPoint" && text.size() > 16) {
        text.resize(16);
        MessageDlg(LoadLangString(20120), mtInformation, mbOK, 0);
    }
    const std::string trimmed = TrimSpaces(text);
    // The question is asked for a name that is not blank and not in the list, and not in skin
    // mode, where there are no features to add to.
    if (!Skin && !trimmed.empty() && DesignFeatureItem(*list, text) < 0 &&
        MessageDlg(FormatLangMessage(LoadLangString(DesignFeatureCreateText), {trimmed}, true), mtConfirmation,
                   mbYes | mbNo, 0) == mrYes) {
        // A design feature of that name in the current point style, with default attributes.
        TDesignPointRecord r{};
        // The record takes up to 20 characters of the name; the text stored in the field is cut to
        // the same length below, so that both agree.
        SetLibraryRecordName(r.data(), trimmed.substr(0, 20));
        TPointStyleRecord style{};
        GetCurrentPointAttributes(style);
        // Widened to two bytes before it is copied, since the design point record keeps its symbol
        // in two.
        const std::int16_t symbol = style[0];
        std::memcpy(&r[LibraryField::Symbol], &symbol, 2);
        r[LibraryField::StyleByte] = style[10];
        // Copied as four raw bytes, because a value at an odd place in the record cannot be read
        // through a typed pointer.
        std::memcpy(&r[LibraryField::StyleField42], &style[1], 4);
        std::memcpy(&r[LibraryField::StyleField46], &style[5], 4);
        r[LibraryField::StyleByte50] = style[9];
        if (!AddOrReplaceDesignPoint(r) || !SaveDesPnts())
            MessageDlg(LoadLangString(DesignFeatureNotAddedText), mtError, mbOK, 0);
        text = trimmed.substr(0, 20);
        // Refilled so that the new feature is in the list before its item is looked up.
        FillDesignFeatureList(*list);
    }
    // Raised so that choosing the item or setting the text is not taken by FieldChanged for
    // typing.
    updating_ = true;
    list->SetItemIndex(DesignFeatureItem(*list, text));
    if (list->ItemIndex() < 0) list->SetText(text);
    updating_ = false;
    // FieldChanged has often stored the same text already; then there is nothing to mark as
    // modified or to draw again.
    if (TemplateFieldText(current_, name) != text) {
        SetTemplateFieldText(current_, name, text);
        state_.modified = true;
        Redraw();
    }
}

// Takes away the mark that Highlight set for an element not applied yet. nextMark_ remembers the
// place, because the drawing may have changed since.
void TEditTemplate::RemoveNextElementMark()
{
    if (!nextMarkShown_) return;
    nextMarkShown_ = false;
    if (auto* marks = model_ ? dynamic_cast<TMarkManager*>(model_->FMarkManager.get()) : nullptr)
        marks->RemoveMarkAt(nextMark_.offset, nextMark_.level);
}

// Marks the selected element in the drawing. Old tags and the old mark go first, so leaving early
// below leaves the drawing unmarked.
void TEditTemplate::Highlight()
{
    if (!model_ || !model_->FTagManager || !model_->FEntityManager) return;
    TTagManager& tags = *model_->FTagManager;
    tags.ClearTags();
    RemoveNextElementMark();
    TTreeNode* node = SurfaceTreeView->Selected();
    if (!node || node->Level() < 2 || current_.number == 0) return;
    // A new element not applied yet: a mark where it goes, at the end of the element it follows.
    if (adding_ == 1 && addedRecord_ != 0 && current_.number == addedRecord_) {
        // When the element it follows was not drawn, there is no end point to mark, and the
        // tagging below is tried instead.
        const auto it = drawing_.records.find(addedAfter_);
        if (it != drawing_.records.end() && it->second.drawn) {
            if (auto* marks = dynamic_cast<TMarkManager*>(model_->FMarkManager.get())) {
                nextMark_ = it->second.end;
                marks->AddDefaultMark(nextMark_.level, nextMark_.offset);
                nextMarkShown_ = true;
            }
            return;
        }
    }
    // Every entity drawn for the element shown (the drawing's entity table), tagged as the store's
    // current record of its kind; one that cannot be tagged ends the highlight.
    TEntityManager& store = *model_->FEntityManager;
    const std::int32_t number = current_.number;
    const auto drawn = drawing_.entities.find(number);
    if (drawn == drawing_.entities.end()) return;
    for (const auto& [kind, id] : drawn->second) {
        // The table may name an entity that has since been removed from the store; it is passed
        // over.
        if (!store.IsLive(kind, id)) continue;
        TEntityBuffer entity;
        store.GetEntity(kind, id, entity.Bytes);
        // TagCurrentEntity is given a kind and no number, so the entity has to be made the current
        // one of its kind first.
        store.SetCurrentRecord(kind, entity.Bytes);
        if (!tags.TagCurrentEntity(kind)) return;
    }
}

// Offers the kinds the element may be changed to and selects its present one by its text. When
// that text is not among the choices, nothing is selected.
void TEditTemplate::FillTypeList()
{
    ElementType->Items.Clear();
    for (const int kind : TemplateTypeChoices(current_, onlyText_, Skin))
        ElementType->Items.Add(LoadLangString(TemplateKindTexts[kind]));
    const std::string shown = current_.kind >= K::Start && current_.kind <= K::Text
                                  ? LoadLangString(TemplateKindTexts[current_.kind])
                                  : std::string();
    ElementType->SetItemIndex(ElementType->Items.IndexOf(shown));
}

// Handles a new selection in three steps: the element being left is settled and checked, the
// template of the new node is loaded if it is another one, and the new element is copied into
// current_ and shown. A failed check puts the selection back and ends there.
void TEditTemplate::TreeChange(TTreeNode* node)
{
    if (clearing_ || !node) return;
    TTreeNode* left = shownNode_;
    // The element left is checked; a failure takes the selection back to it.
    if (left && left != node && left->Level() >= 2 && !afterReload_) {
        // Followers moved to the other branch make the tree again: the node chosen is found again
        // in it by what it shows.
        const int level = node->Level();
        // Noted before anything is rebuilt: a rebuild destroys node and left, and the number, the
        // branch and the template's name are what the new node can be found by.
        std::int32_t record = NodeRecord(node);
        const std::int32_t decisionBefore = pendingRecord_;
        const bool falseNode = node->ImageIndex == ImageFalse;
        std::string rootText;
        for (TTreeNode* r = node; r; r = r->Parent()) rootText = r->Text;
        const bool rebuilt = SettlePendingDecision();
        // adding_ is 2 while an element is being deleted, and one about to go need not pass the
        // check.
        if (adding_ != 2 && (!PageValid() || !ValidateTemplateElement(current_))) {
            if (rebuilt) {
                // After a rebuild the old node no longer exists, so the element is found by its
                // number; otherwise the selection simply returns to the node left.
                RebuildAndSelect(current_.number);
            } else {
                SelectNodeQuietly(left);
            }
            ShowElement();
            return;
        }
        if (rebuilt) {
            // The decision itself went in again under a new number.
            if (record == decisionBefore) record = pendingRecord_;
            RebuildAndSelect(0);
            TTreeNode* again = nullptr;
            if (level == 0) again = TemplateNode(rootText);
            else if (level >= 2) again = NodeOfRecord(record, falseNode);
            else if (TTreeNode* root = TemplateNode(rootText))
                for (int i = 0; i < root->Count() && !again; ++i)
                    if (NodeRecord(root->Item(i)) == record) again = root->Item(i);
            // Calls TreeChange again for the node found, and that call does the loading and
            // showing; this one has nothing left to do.
            if (again) SurfaceTreeView->SetSelected(again);
            return;
        }
    }
    afterReload_ = false;
    shownNode_ = node;
    const int level = node->Level();
    if (level >= 2) {
        // current_ still holds the element being left here. It is remembered as the model for the
        // next new line or point.
        if (IsLine(current_)) last_.line = current_;
        else if (current_.kind == K::DesignPoint) last_.point = current_;
    }
    TTreeNode* root = node;
    while (root->Parent()) root = root->Parent();
    // Elements of the same template need no new load, which would also forget last_ and zoom the
    // drawing.
    if (UpperStr(root->Text) != UpperStr(state_.currentTemplate)) LoadTemplate(root->Text);
    state_.currentTemplate = root->Text;
    int position = 0;
    for (const auto& r : SurfaceTreeView->TopItems()) {
        if (r.get() == root) break;
        ++position;
    }
    // The template's place among the root nodes, counted from 0.
    state_.selectedPosition = position;
    if (level == 0) {
        ElementPageControl->SetActivePage(kindPages_[0]);
        ElementType->Items.Clear();
        ElementType->SetEnabled(false);
        for (TControl* c : {static_cast<TControl*>(NewElement), static_cast<TControl*>(DeleteElem),
                            static_cast<TControl*>(Apply)})
            c->SetVisible(true);
        SetTemplateCommands(true);
        // An empty record with number 0: WriteBack stores nothing for it and Highlight marks
        // nothing.
        current_ = TemplateElementRecord{};
        current_.kind = K::Template;
    } else if (level == 1) {
        // On a surface node the working copy is its start element, which the node's number points
        // to.
        TemplateReadElement(NodeRecord(node), current_);
        surface_ = node->Text;
        ElementPageControl->SetActivePage(kindPages_[1]);
        ElementType->Items.Clear();
        for (TControl* c : {static_cast<TControl*>(NewElement), static_cast<TControl*>(DeleteElem),
                            static_cast<TControl*>(Apply)})
            c->SetVisible(false);
        SetTemplateCommands(false);
    } else {
        for (TControl* c : {static_cast<TControl*>(NewElement), static_cast<TControl*>(DeleteElem),
                            static_cast<TControl*>(Apply)})
            c->SetVisible(true);
        ElementType->SetEnabled(true);
        TemplateElementRecord e;
        // Element names are unique within a template, so the name is tried first and the record
        // number stored in the node is the fallback.
        if (TemplateFindElement(node->Text, e) || TemplateReadElement(NodeRecord(node), e)) current_ = e;
        TTreeNode* s = node;
        while (s->Level() > 1) s = s->Parent();
        surface_ = s->Text;
        // NewElementClick fills a shorter list itself while onlyText_ is set.
        if (!onlyText_) FillTypeList();
        ShowElement();
    }
    NewElement->SetEnabled(level >= 2 && TemplateNewEnabled(current_, Skin));
    Redraw();
}

// Fills the page of current_ from the working copy and sets which controls can be used. It ends
// with updating_ lowered, whatever it was before, so a caller that needs the flag afterwards has
// to raise it again.
void TEditTemplate::ShowElement(bool focus)
{
    updating_ = true;
    const int kind = current_.kind;
    if (kind >= K::Start && kind <= K::Text) ElementPageControl->SetActivePage(kindPages_[PageOfKind(kind)]);
    if (IsLine(current_)) {
        const int method = MethodOf(current_);
        if (method < 0 || method > 14) {
            MessageDlg("Failed to get line type", mtError, mbOK, 0);
        } else {
            // In skin mode the list holds two methods, and a line of another method is shown with
            // none selected.
            LineType->SetItemIndex(method < LineType->Items.Count() ? method : -1);
            TypePageControl->SetActivePage(TypePageControl->Pages(method));
        }
    }
    if (kind == K::Start) {
        // The start type: at a design feature only after the template's first surface.
        auto* startType = static_cast<TComboBox*>(FieldControl("StartType"));
        startType->Items.Clear();
        startType->Items.Add(LoadLangString(20078));
        TemplateElementRecord first;
        // The second start type ties the surface to a design feature, and the first surface has
        // none before it to refer to.
        if (TemplateFirstElement(first) && first.number != current_.number) startType->Items.Add(LoadLangString(20079));
        TemplateElementRecord t;
        // The look at the first element moved the library's place, so the template is made current
        // again.
        TemplateFind(state_.currentTemplate, t);
        startType->SetItemIndex(current_.body[F::StartType - 30]);
        // A start is placed either by a design feature or by offset and delta elevation; the
        // fields of the way not chosen are greyed.
        const bool atFeature = current_.body[F::StartType - 30] == 1;
        FieldControl("StartDesignPoint")->SetEnabled(atFeature);
        FieldControl("StartOffset")->SetEnabled(!atFeature);
        FieldControl("StartHeight")->SetEnabled(!atFeature);
        startType->SetEnabled(!Skin);
        DeleteElem->SetEnabled(!Skin);
        ElementType->Items.Clear();
        ElementType->Items.Add(LoadLangString(EditTemplateStartKindText));
        ElementType->SetItemIndex(0);
        ElementType->SetEnabled(false);
    } else {
        DeleteElem->SetEnabled(true);
    }
    if (kind == K::Chain) {
        auto* list = static_cast<TComboBox*>(FieldControl("ChainTemplate"));
        list->Items.Clear();
        TemplateElementRecord t;
        for (bool ok = TemplateFirst(t); ok; ok = TemplateNext(t)) list->Items.Add(TemplateRecordName(t));
        // The walk over all templates for the list ended on another one; the edited template
        // becomes current again.
        TemplateFind(state_.currentTemplate, t);
    }
    for (const TFieldEdit& f : fields_) {
        const TTemplateFieldControl& c = *f.field;
        // The same rule as in PageValid: lines of both kinds use the design line fields, and a
        // negative method fits any method.
        const bool mine = (c.kind == kind || (IsLine(current_) && c.kind == K::DesignLine)) &&
                          (c.method < 0 || c.method == MethodOf(current_));
        if (!mine) continue;
        if (auto* box = dynamic_cast<TCheckBox*>(f.control)) {
            const std::string name = c.control;
            if (name == "CurrentPoint" || name == "PreviousLine")
                box->SetChecked((current_.body[F::RelativeTo - 30] != 0) == (name == "PreviousLine"));
            else
                box->SetChecked(TemplateFieldValue(current_, name) != 0);
        } else if (auto* list = dynamic_cast<TComboBox*>(f.control)) {
            if (IsDesignFeatureList(c.control)) {
                // Refilled each time the page is shown, and then the name is set as an item or,
                // when it is not in the list, as free text.
                FillDesignFeatureList(*list);
                const std::string text = TemplateFieldText(current_, c.control);
                list->SetItemIndex(DesignFeatureItem(*list, text));
                if (list->ItemIndex() < 0) list->SetText(text);
            } else if (std::string(c.control) != "StartType") {
                const std::string text = TemplateFieldText(current_, c.control);
                list->SetItemIndex(list->Items.IndexOf(text));
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(f.control)) {
            edit->SetText(IsNumber(c) ? FieldNumberText(c, TemplateFieldValue(current_, c.control))
                                      : TemplateFieldText(current_, c.control));
        }
    }
    if (kind == K::Batter) {
        // The cut slope counts while the fixed cut is ticked, so it is greyed otherwise.
        FieldControl("CutGrade")->SetEnabled(TemplateFieldValue(current_, "FixedMaterial") != 0);
        for (const char* name : {"BatterCut", "BatterFill"}) FieldControl(name)->SetEnabled(!Skin);
    }
    if (IsLine(current_)) {
        const bool wild = current_.body[WildGradeAt - 30] != 0;
        // Method 8 is the one whose cross fall can be wild: then minimum and maximum apply,
        // otherwise the single fixed value in the maximum's place.
        if (MethodOf(current_) == 8) {
            FieldControl("MinGrade")->SetEnabled(wild);
            FieldControl("MaxGrade")->SetVisible(wild);
            FieldControl("FixGrade")->SetVisible(!wild);
        }
    }
    for (int m = 0; m < 2; ++m) {
        codes_[m].first->SetVisible(Skin);
        codes_[m].second->SetVisible(Skin);
        if (Skin && IsLine(current_) && MethodOf(current_) == m) codes_[m].second->SetText(TemplateLineCode(current_));
    }
    if (kind == K::Decision) {
        bool t = true, f = true;
        BranchFlagsOf(current_.number, t, f);
        TrueBranch->SetChecked(t);
        FalseBranch->SetChecked(f);
        // The question which branch takes the followers makes sense while the decision is still
        // unsettled and really has followers.
        const bool ask = pendingDecision_ && LinksOf(current_.number).next != 0;
        InsertBranchLabel->SetVisible(ask);
        InsertBranch->SetVisible(ask);
    }
    updating_ = false;
    (void)focus;
}

// Stores current_ in the library. A template node or an empty working copy has nothing to store
// and counts as success.
bool TEditTemplate::WriteBack()
{
    if (current_.kind < K::Start || current_.number == 0) return true;
    TemplateElementRecord stored;
    if (!TemplateReadElement(current_.number, stored)) return false;
    // The name is the tree's to change.
    SetTemplateRecordName(current_, TemplateRecordName(stored));
    if (!TemplateUpdateElement(current_)) return false;
    // Comes after the line is stored, and a failed update leaves the code alone as well.
    ApplyLineCode();
    return true;
}

// Carries out the choice of branch for a decision made from an element that had followers. True
// means that the followers moved to the false branch: record numbers have changed and the caller
// must rebuild the tree.
bool TEditTemplate::SettlePendingDecision()
{
    if (!pendingDecision_) return false;
    // Lowered before anything else, so that the rebuild that follows does not settle the same
    // decision twice.
    pendingDecision_ = false;
    TemplateElementRecord decision;
    // The decision may have been deleted or changed to another kind in the meantime; then there is
    // nothing to move.
    if (!TemplateReadElement(pendingRecord_, decision) || decision.kind != K::Decision) return false;
    // The followers hang on the true branch since the decision was made.
    if (followersOnTrue_) return false;
    // Tested before the move, because the move gives the decision a new number.
    const bool isCurrent = current_.number == decision.number;
    if (!MoveDecisionFollowers(decision, false)) return false;
    pendingRecord_ = decision.number;
    // The working copy keeps what was typed into it (a decision's test); it takes the decision's
    // new place.
    if (isCurrent) {
        current_.number = decision.number;
        current_.owner = decision.owner;
    }
    state_.modified = true;
    return true;
}

// Rebuilds the tree and goes back to the template being edited, to the element given or, for 0 or
// a record not found, to the template itself.
void TEditTemplate::RebuildAndSelect(std::int32_t record, bool falseNode)
{
    // Noted first because FillTree selects the first template and so overwrites the name: with "B"
    // being edited, the tree comes up on "A" and is then moved back to "B".
    const std::string keep = state_.currentTemplate;
    // Without this, TreeChange would check the working copy against a tree that no longer shows
    // it.
    afterReload_ = true;
    FillTree();
    if (!keep.empty()) {
        TemplateElementRecord t;
        if (TemplateFind(keep, t)) {
            if (record == 0 || !SelectRecord(record, falseNode))
                if (TTreeNode* n = TemplateNode(keep)) SurfaceTreeView->SetSelected(n);
        }
    }
    afterReload_ = false;
}

// Changes the selected element to the kind clicked. The start of a surface keeps its kind, as does
// an element the library refuses to change.
void TEditTemplate::ElementTypeClick(TObject*)
{
    TTreeNode* node = SurfaceTreeView->Selected();
    if (!node || node->Level() < 2 || current_.kind == K::Start) return;
    const int i = ElementType->ItemIndex();
    if (i < 0) return;
    const std::string chosen = ElementType->Items[i];
    int kind = 0;
    // The list holds texts and no numbers, so the kind is found by comparing with the same
    // language texts that filled it.
    for (int k = K::DesignLine; k <= K::Text; ++k)
        if (LoadLangString(TemplateKindTexts[k]) == chosen) kind = k;
    if (kind == 0 || kind == current_.kind) return;
    // An earlier decision is settled first, since there is room for one waiting decision at a
    // time.
    const bool rebuilt = SettlePendingDecision();
    // A decision's followers hang on its true branch until the branch chosen for them is settled.
    const bool followers = kind == K::Decision && LinksOf(current_.number).next != 0;
    const TTemplateTypeChange change = ChangeTemplateElementType(current_, kind, last_, CurrentTemplateTextStyle(), true);
    if (change != TTemplateTypeChange::Changed) {
        // A change that was refused still needs the rebuild if settling the earlier decision
        // renumbered records; list and page then show the kind the element kept.
        if (rebuilt) RebuildAndSelect(current_.number);
        FillTypeList();
        ShowElement();
        return;
    }
    state_.modified = true;
    pendingDecision_ = followers;
    pendingRecord_ = current_.number;
    // The followers start out on the true branch, so the list is set to match and nothing has to
    // be moved unless the user picks the other.
    followersOnTrue_ = true;
    InsertBranch->SetItemIndex(0);
    RebuildAndSelect(current_.number);
}

void TEditTemplate::LineTypeClick(TObject*)
{
    if (updating_ || !IsLine(current_)) return;
    const int method = LineType->ItemIndex();
    // Choosing the method the line has already would otherwise replace its values with those of
    // the remembered line.
    if (method < 0 || method == MethodOf(current_)) return;
    ChangeTemplateLineMethod(current_, method, last_.line);
    ShowElement(true);
    Redraw();
}

// Applies the present element and puts a new one behind it, modelled on the last line or point
// used.
void TEditTemplate::NewElementClick(TObject*)
{
    TTreeNode* node = SurfaceTreeView->Selected();
    if (!node) return;
    if (!PageValid()) {
        ShowElement();
        return;
    }
    if (node->Level() < 2) {
        MessageDlg(LoadLangString(TemplateNewOnTemplateText), mtInformation, mbOK, 0);
        return;
    }
    // The new element takes its place from the stored element, so the working copy is written back
    // first.
    ApplyClick(nullptr);
    // Apply may have made the tree again.
    node = SurfaceTreeView->Selected();
    // Apply stores the element without this check; one that fails it gets no follower.
    if (!node || !ValidateTemplateElement(current_)) return;
    if (IsLine(current_)) last_.line = current_;
    else if (current_.kind == K::DesignPoint) last_.point = current_;
    // Stays at 1 until Apply or Delete, which makes Highlight show the place of the new element
    // and Apply hand the focus back.
    adding_ = 1;
    TemplateElementRecord after = current_;
    // In skin mode the new element follows the line's code point.
    if (Skin && IsLine(current_)) {
        TemplateElementRecord next;
        if (TemplateReadElement(LinksOf(current_.number).next, next) && next.kind == K::DesignPoint) after = next;
    }
    // The red node of a decision sends the new element to the false branch; from any other node it
    // goes to the ordinary next place.
    const bool intoTrue = node->ImageIndex != ImageFalse;
    TemplateElementRecord made;
    bool onlyText = false;
    if (!AddTemplateElementAfter(after, intoTrue, last_, surface_, made, onlyText)) {
        adding_ = 0;
        return;
    }
    // With these two Highlight knows that the element is new and at whose end its mark belongs.
    addedRecord_ = made.number;
    addedAfter_ = after.number;
    last_.line = made;
    state_.modified = true;
    RebuildAndSelect(made.number);
    // Set after the rebuild, in which TreeChange filled the full list. The short list replaces it
    // once, and the flag is lowered so that the next selection gets the full choice again.
    onlyText_ = onlyText;
    if (onlyText_) FillTypeList();
    onlyText_ = false;
}

// Stores the working copy and brings tree and drawing up to date. The order counts: the zero width
// rule changes the copy before it is written, and the decision is settled after the write, so that
// the move works with what was typed.
void TEditTemplate::ApplyClick(TObject*)
{
    // An element whose page does not read is not applied: the user is told which field.
    std::string why;
    if (!PageValid(why)) {
        MessageDlg(why, mtError, mbOK, 0);
        return;
    }
    if (IsLine(current_)) ApplyZeroWidthRule(current_);
    // Right after a reload current_ may still belong to the state before it, and storing it would
    // bring old values back.
    if (!afterReload_) WriteBack();
    state_.modified = true;
    // The new element is applied: the drawing highlights it from now on.
    addedRecord_ = 0;
    if (SettlePendingDecision()) RebuildAndSelect(current_.number);
    Redraw();
    // While elements are being added one after another, the focus returns to the New button for
    // the next one. It has to come before adding_ is cleared.
    if (adding_ == 1 && NewElement->Enabled() && Visible()) NewElement->SetFocus();
    adding_ = 0;
    updating_ = true;
    ShowElement();
    updating_ = false;
}

void TEditTemplate::DeleteElemClick(TObject*)
{
    TTreeNode* node = SurfaceTreeView->Selected();
    if (!node || node->Level() < 2 || !PageValid()) return;
    // Tells TreeChange to let the selection go without checking an element that is about to
    // disappear.
    adding_ = 2;
    if (MessageDlg(LoadLangString(TemplateDeleteElementText), mtConfirmation, mbOKCancel, 0) != mrOk) {
        adding_ = 0;
        return;
    }
    // After this rebuild node points at nothing, so the code below asks the tree for its selection
    // again.
    if (SettlePendingDecision()) RebuildAndSelect(current_.number);
    // A copy, because selecting another node replaces current_.
    TemplateElementRecord e = current_;
    // In skin mode a line and the hidden point with its code belong together, and the point has no
    // node by which it could be deleted later.
    if (Skin && IsLine(e)) {
        TemplateElementRecord next;
        if (TemplateReadElement(LinksOf(e.number).next, next) && next.kind == K::DesignPoint)
            TemplateDeleteRecord(next.number);
    }
    // What is selected after: the node that follows it among its siblings, or, for the last of
    // them, the element before it.
    std::int32_t select = LinksOf(e.number).previous;
    bool falseNode = false;
    if (TTreeNode* parent = SurfaceTreeView->Selected() ? SurfaceTreeView->Selected()->Parent() : nullptr) {
        // With siblings 11, 12 and 13, deleting 12 selects 13. The last one, 13, has no follower
        // here, so the loop leaves the previous element 12 as the choice.
        for (int i = 0; i + 1 < parent->Count(); ++i)
            if (parent->Item(i) == SurfaceTreeView->Selected()) {
                const TTreeNode* following = parent->Item(i + 1);
                select = NodeRecord(following);
                falseNode = following->ImageIndex == ImageFalse;
                break;
            }
    }
    if (!TemplateDeleteRecord(e.number)) {
        adding_ = 0;
        return;
    }
    state_.modified = true;
    RebuildAndSelect(select, falseNode);
    adding_ = 0;
}

// Delete in the tree does what fits the level: the menu command for a template, the surface
// itself, or the delete button's action for an element.
void TEditTemplate::TreeDeleteKey()
{
    TTreeNode* node = SurfaceTreeView->Selected();
    if (!node) return;
    if (node->Level() == 0) {
        // Goes through the menu item, so the same question is asked as from the menu.
        if (TMenuItem* item = Find<TMenuItem>("TemplateDeleteItem"); item && item->OnClick) item->OnClick(this);
        return;
    }
    if (node->Level() == 1) {
        if (Skin) {
            MessageDlg(LoadLangString(TemplateSkinSurfaceDeleteText), mtInformation, mbOK, 0);
            return;
        }
        if (!TemplateDeleteRecord(NodeRecord(node))) return;
        state_.modified = true;
        TTreeNode* root = node->Parent();
        // Counted while the tree still shows the surface: one child means it was the last, and the
        // template is deleted with it.
        const bool last = root && root->Count() == 1;
        if (last) TemplateDelete(root->Text);
        RebuildAndSelect(0);
        return;
    }
    // The start element holds the surface together and is not deleted by the key.
    if (current_.kind != K::Start) DeleteElemClick(nullptr);
}

// Elements can be renamed in the tree, surfaces in skin mode alone; a template is renamed by its
// menu command, which asks first.
bool TEditTemplate::CanRenameNode(const TTreeNode* node) const
{
    if (!node) return false;
    const int level = node->Level();
    return level > 1 || (level == 1 && Skin);
}

// Stores the typed name and sets the node's text to what was stored. False leaves the library and
// the node as they were.
bool TEditTemplate::RenameNode(TTreeNode* node, const std::string& typed)
{
    if (!CanRenameNode(node)) return false;
    const int level = node->Level();
    // The names are unique in the node's template: it becomes the library's current one.
    TTreeNode* root = node;
    while (root->Parent()) root = root->Parent();
    TemplateElementRecord t;
    if (!TemplateFind(root->Text, t)) return false;
    std::string text = typed;
    // A surface name is held to 16 characters here and an element name to 20; longer input is cut
    // after a message.
    const std::size_t room = level == 1 ? 16 : 20;
    if (text.size() > room) {
        MessageDlg(LoadLangString(20120), mtInformation, mbOK, 0);
        text.resize(room);
    }
    if (level == 1) {
        TemplateElementRecord s;
        if (!TemplateReadElement(NodeRecord(node), s)) return false;
        // A surface has no record of its own for its name: it is kept in the start element, which
        // is the number in the surface's node.
        SetTemplateText(s, F::SurfaceName, text);
        if (!TemplateUpdateElement(s)) return false;
        node->Text = text;
        state_.modified = true;
        return true;
    }
    const std::int32_t record = NodeRecord(node);
    if (!TemplateRenameElement(record, text)) return false;
    // A decision shows the same record twice, so both nodes get the new name; for other elements
    // the second search finds nothing.
    for (TTreeNode* twin : {NodeOfRecord(record, false), NodeOfRecord(record, true)})
        if (twin) twin->Text = text;
    // Keeps the working copy in step when the renamed element is the one being edited.
    if (current_.number == record) SetTemplateRecordName(current_, text);
    state_.modified = true;
    return true;
}

bool TEditTemplate::CanDropSurface(const TTreeNode* source, const TTreeNode* target) const
{
    // A surface can be dragged when it has elements, and not in skin mode.
    if (Skin || !source || !target || source == target || source->Level() != 1 || source->Count() == 0) return false;
    // Onto another surface of the same template.
    return target->Level() == 1 && target->Parent() == source->Parent();
}

// Works on the list of surface names and hands the new order to the library, then builds the tree
// from the result.
bool TEditTemplate::DropSurface(TTreeNode* source, TTreeNode* target)
{
    if (!CanDropSurface(source, target)) return false;
    TTreeNode* root = source->Parent();
    std::vector<std::string> order;
    int from = -1, to = -1;
    for (int i = 0; i < root->Count(); ++i) {
        order.push_back(root->Item(i)->Text);
        if (root->Item(i) == source) from = i;
        if (root->Item(i) == target) to = i;
    }
    const std::string moved = order[static_cast<std::size_t>(from)];
    // A, B, C with A dragged onto C: A is taken out, and put in at C's old place 2 it gives B, C,
    // A. Dragging C onto A puts it in at 0 and gives C, A, B.
    order.erase(order.begin() + from);
    // Before an earlier sibling, after a later one.
    // With the dragged one out, the target's place puts it before an earlier target and after a
    // later one.
    order.insert(order.begin() + std::min<int>(to, static_cast<int>(order.size())), moved);
    const std::string name = root->Text;
    // When the library refuses the new order, the tree still shows the old one and nothing has to
    // be undone.
    if (!ReorderTemplateSurfaces(state_, name, order)) return false;
    state_.currentTemplate.clear();
    FillTree();
    if (TTreeNode* r = TemplateNode(name))
        for (int i = 0; i < r->Count(); ++i)
            if (r->Item(i)->Text == moved) SurfaceTreeView->SetSelected(r->Item(i));
    state_.modified = true;
    return true;
}

// Applies first, so that the element on screen is part of what is saved, and then closes through
// the usual checks.
void TEditTemplate::OKButtonClick(TObject*)
{
    ApplyClick(nullptr);
    SaveTemplateLibraryCommand(state_);
    Close();
}

// Closes without applying; FormClose asks about changes made earlier.
void TEditTemplate::Button2Click(TObject*) { Close(); }

void TEditTemplate::FlipViewChange(TObject*) { Redraw(); }

void TEditTemplate::BranchFlagsClick(TObject*)
{
    // ShowElement sets the two boxes itself, and updating_ keeps that from being stored as a
    // choice.
    if (updating_ || current_.kind != K::Decision) return;
    // Kept in the form by record number and forgotten when it closes; the template itself is not
    // changed.
    branches_[current_.number] = {TrueBranch->Checked(), FalseBranch->Checked()};
    Redraw();
}

// Notes the choice and moves nothing yet. SettlePendingDecision acts on it when the user applies,
// deletes, selects another element or goes to the library list.
void TEditTemplate::InsertBranchChange(TObject*) { followersOnTrue_ = InsertBranch->ItemIndex() == 0; }

void TEditTemplate::LibNameEnter(TObject*)
{
    // A decision still waiting must be settled in this library, since its record number means
    // nothing in another.
    if (SettlePendingDecision()) RebuildAndSelect(current_.number);
    libraryOnEnter_ = LibName->ItemIndex();
}

// Switches to another library. Each way out before the switch sets the list back to the library
// still in use.
void TEditTemplate::LibNameChange(TObject*)
{
    const int i = LibName->ItemIndex();
    if (i < 0 || i == state_.libraryIndex) return;
    const std::string name = LibName->Items[i];
    TTreeNode* node = SurfaceTreeView->Selected();
    // Changes can be saved when the selected element is in order; a faulty one keeps the user in
    // this library.
    if (state_.modified && node && node->Level() >= 2 && !ValidateTemplateElement(current_)) {
        LibName->SetItemIndex(state_.libraryIndex);
        return;
    }
    if (state_.modified) {
        Redraw();
        // Answering No clears the flag, and the flag is what the call below receives.
        if (MessageDlg(LoadLangString(20084), mtConfirmation, mbYes | mbNo, 0) == mrNo) state_.modified = false;
    }
    if (!SelectTemplateLibrary(name, state_.modified)) {
        LibName->SetItemIndex(state_.libraryIndex);
        return;
    }
    state_.libraryIndex = i;
    state_.currentLibrary = name;
    state_.currentTemplate.clear();
    state_.modified = false;
    // current_ still holds an element of the library left behind, so the first selection in the
    // new one must not check it.
    afterReload_ = true;
    FillTree();
}

void TEditTemplate::MenuOpened(TObject*)
{
    // The hook may be empty when no message line is connected.
    if (VesqorSeams().ClearMessageText) VesqorSeams().ClearMessageText();
}

// The menu items depend on Skin and on whether a road is open, so they are set at each showing and
// not in the constructor.
void TEditTemplate::FormShow(TObject*)
{
    for (const char* name : {"TemplateTrial", "TemplateTest", "SurfaceMenu"})
        if (auto* item = Find<TMenuItem>(name)) item->Visible = !Skin && (std::string(name) != "TemplateTrial" || PellamState().RoadOpen);
    if (auto* item = Find<TMenuItem>("LibrarySystem")) item->Enabled = !GetProjectDir().empty();
    FlipView->SetItemIndex(1);
    // The layers have to be ready before the first drawing goes into the model.
    if (model_) PrepareTemplateLayers(*model_);
    Redraw(true);
}

void TEditTemplate::FormCloseQuery(TObject*, bool& canClose)
{
    TTreeNode* node = SurfaceTreeView->Selected();
    // An element that fails the check keeps the form open, whichever way it is being closed.
    if (node && node->Level() >= 2 && !ValidateTemplateElement(current_)) canClose = false;
}

// Asks about unsaved changes before it takes anything down, so that Cancel leaves the editor
// working. After that the drawing goes first, then the project's library is restored.
void TEditTemplate::FormClose(TObject*, TCloseAction& action)
{
    // The drawing window's placement is kept for the next opening.
    if (window_ && DisplayManager()) DisplayManager()->SaveWindowPos(window_, TemplateDrawingPlacement);
    if (state_.modified) {
        const int answer = MessageDlg(LoadLangString(20084), mtConfirmation, mbYesNoCancel, 0);
        if (answer == mrCancel) {
            // caNone stops the closing.
            action = caNone;
            return;
        }
        if (answer == mrYes) SaveTemplateLibrary();
    }
    if (model_) {
        ClearTemplateLayers(*model_);
        RestoreTemplateLayers(*model_);
    }
    if (window_) {
        // Detached before it closes, so that the window no longer calls into this form.
        window_->Detach();
        window_->SystemCloseEnabled = true;
        window_->Close();
        window_ = nullptr;
    }
    // The choices are kept by record number, which would point at other elements at the next
    // opening.
    branches_.clear();
    // The library the project had: read again from its file, so that what was not saved goes.
    if (PellamState().RoadOpen) SetTemplateLibraryIndex(openedLibrary_);
    const std::string library = TemplateLibraryName(GetTemplateLibraryIndex());
    // Selected without saving and then read again, so the edits in memory are dropped, also when
    // the same library stays in use.
    if (!library.empty() && SelectTemplateLibrary(library, false) && TemplateLibraryLoaded()) ReloadTemplateLibrary();
    state_.modified = false;
    action = FreeOnClose ? caFree : caHide;
    // The form is freed after this handler, so the pointer is cleared here and a new command does
    // not find a form on its way out.
    if (FreeOnClose && g_open == this) g_open = nullptr;
}

void RegisterEditTemplateForm()
{
    // Each editor that is constructed calls this, and the flag makes the registration happen once.
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TEditTemplate", "TSemiModalForm", nullptr); });
}

// Shows the editor that is already open, or builds one in the needed order: model, form, window,
// connection, and then the load of the library.
void TemplateEditorCommand()
{
    if (TEditTemplate* open = TEditTemplate::Instance()) {
        open->ShowSemiModal();
        return;
    }
    // The cross-section model with its road data, made here when there is none yet; it then stays
    // for the later openings.
    TDQMModel* entry = ModelManager().FindModel("XS");
    if (!entry) {
        entry = ModelManager().CreateModel("XS");
        // The initialisation runs for a model made here; one that was found is used as it is.
        if (VesqorSeams().RDXSInitialise) VesqorSeams().RDXSInitialise();
    }
    auto* form = new TEditTemplate(nullptr);
    // The form has no owner to free it, so it frees itself when it closes.
    form->FreeOnClose = true;
    // Set before Open, which reads it for the list of methods and for the tree.
    form->Skin = PellamState().SkinMode;
    TDrawTemplate* window = nullptr;
    if (entry && entry->Model() && DisplayManager()) {
        // The cast holds because the function passed here creates nothing but a TDrawTemplate.
        window = static_cast<TDrawTemplate*>(DisplayManager()->CreateDisplay(
            [](TComponent* o) -> TDQMDisplayBaseForm* { return new TDrawTemplate(o); }, "XS",
            LoadLangString(DrawTemplateCaptionText)));
        if (window) {
            window->Attach(*entry->Model());
            // Where the user last had it.
            DisplayManager()->RestoreWindowPos(window, TemplateDrawingPlacement);
            window->Show();
        }
    }
    // Connected before Open, so that the first template is drawn and zoomed in the window as it
    // loads. Without a model both may be null and the editor still works.
    form->AttachDrawing(entry ? entry->Model() : nullptr, window);
    form->Open();
    form->ShowSemiModal();
}

// Filed under the command's name; the form is made when the command runs, not here.
void InstallTemplateEditorCommand() { VesqorSeams().Commands["TemplateEditor"] = [] { TemplateEditorCommand(); }; }
