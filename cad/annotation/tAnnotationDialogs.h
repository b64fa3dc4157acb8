#pragma once
// The dialogs of annotation templates and labels:
// - the four template pages (general 248, point texts 120, line texts 245, arc texts 246) and the
//   property sheet that holds them (tAnnotTemplateSheet: a new template or an edited one, stored
//   through the template cache in one undo step of text 482 when the sheet closes with OK);
// - the choosers that list templates and exchange a template id with a combo box;
// - the templates dialog (244: New, Properties, Delete in one undo step of text 478);
// - the annotate dialog (122) of command 132 and the command itself (RunAnnotateCommand): the
//   chosen template applied to the selection or to every record in one undo step of text 477.
#include "framework/app/tDialog.h"
#include "framework/app/tMacroEditWizard.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tTreeListBox.h"
#include "cad/annotation/tAnnotTemplate.h"
#include "platform/mfc/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class CDataExchange;

// ---- choosers
void DDU_BuildAnnotTemplateList(CComboBox& combo, int sorted);
void DDU_BuildAnnotTemplateList(CListBox& list, int sorted);
// Saving: the box's text must name a template (message 1224 and a failed exchange otherwise);
// loading shows the name of the id's template (empty for none).
void DDX_AnnotTemplateID(CDataExchange* pDX, int id, std::int32_t& templateID);
// Binds the combo box on the first exchange and fills it (unsorted); later exchanges do nothing.
void DDX_AnnotTemplateControl(CDataExchange* pDX, int id, CComboBox& combo);

// ---- pages
class tAnnotTemplateGeneralPage : public tPropertyPage {
public:
    enum { IDD = 248 };
    static constexpr int kName = 1006, kTextStyle = 1046, kAzimuth = 1123, kLayer = 1026;
    static constexpr int kNamedLayer = 1365, kDefaultLayer = 1409, kRecordLayer = 1410;
    explicit tAnnotTemplateGeneralPage(CPropertySheet* sheet);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void SetLayerMode(int mode);
    int LayerMode() const { return layerMode_; }
    // Radio clicks: the layer box is enabled exactly with 1365; the mode follows the radios.
    void OnLayerRadio();

    tString Name;
    long TextStyleID = 0;
    double Azimuth = 0.0;
    tString LayerName;
    long TemplateID = 0;

private:
    int layerMode_ = 1;
    long layerID_ = 0;
    CComboBox textStyles_;
    CComboBox layers_;
    CButton radios_[3];

    DECLARE_MESSAGE_MAP()
};

// A page of macro-aware edits, one per placement, whose wizard offers the fields of one table.
template <class Texts>
class tAnnotTextsPage : public tPropertyPage {
public:
    tAnnotTextsPage(CPropertySheet* sheet, UINT idd, long tableID, std::vector<std::pair<int, int>> controls);
    ~tAnnotTextsPage() override;
    void DoDataExchange(CDataExchange* pDX) override;

    Texts Texts_;
    tMacroEditWizard& Wizard() { return wizard_; }
    tMacroAwareEdit* Edit(int control);
    // The control of a placement's text; 0 for a placement the page has none for.
    int ControlOf(int placement) const;

private:
    tMacroEditWizard wizard_;
    std::vector<std::pair<int, int>> controls_;  // (control id, placement)
    std::vector<std::unique_ptr<tMacroAwareEdit>> edits_;
};

class tPointAnnotTextsPage : public tAnnotTextsPage<tPointAnnotTexts> {
public:
    enum { IDD = 120 };
    explicit tPointAnnotTextsPage(CPropertySheet* sheet);
};
class tLineAnnotTextsPage : public tAnnotTextsPage<tLinearAnnotTexts> {
public:
    enum { IDD = 245 };
    explicit tLineAnnotTextsPage(CPropertySheet* sheet);
};
class tArcAnnotTextsPage : public tAnnotTextsPage<tLinearAnnotTexts> {
public:
    enum { IDD = 246 };
    explicit tArcAnnotTextsPage(CPropertySheet* sheet);
};

// ---- the sheet
class tAnnotTemplateSheet : public tPropertySheet {
public:
    static constexpr unsigned kCaption = 481, kUndoName = 482, kNewTitle = 483, kEditTitle = 484;
    static constexpr unsigned kInvalidName = 1224, kNameTaken = 1242;

    tAnnotTemplateSheet(int editing, long templateID, CWnd* parent, UINT firstPage);
    ~tAnnotTemplateSheet() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PressButton(int button) override;
    tString Name() const { return name_; }
    // The page that was active when the sheet closed (the first page before).
    int ClosingPage() const { return closingPage_; }

    tAnnotTemplateGeneralPage& GeneralPage() { return *general_; }
    tPointAnnotTextsPage& PointPage() { return *points_; }
    tLineAnnotTextsPage& LinePage() { return *lines_; }
    tArcAnnotTextsPage& ArcPage() { return *arcs_; }

private:
    // The checks of OK: false (a message shown) keeps the sheet open.
    bool NameAccepted();
    void Store();

    int editing_;
    long templateID_;
    int closingPage_ = 0;
    tString name_;
    long nameTextID_ = -1;
    std::unique_ptr<tAnnotTemplateGeneralPage> general_;
    std::unique_ptr<tPointAnnotTextsPage> points_;
    std::unique_ptr<tLineAnnotTextsPage> lines_;
    std::unique_ptr<tArcAnnotTextsPage> arcs_;
};

// ---- the templates dialog
class tAnnotTemplatesDialog : public tDialog {
public:
    enum { IDD = 244 };
    static constexpr int kNew = 1025, kDelete = 1028, kProperties = 1040, kList = 1041;
    static constexpr unsigned kUndoName = 478;
    explicit tAnnotTemplatesDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnNew();
    void OnDelete();
    void OnProperties();
    void UpdateButtons();

    CListBox& List() { return list_; }
    int LastPage() const { return lastPage_; }
    // Called with each sheet before it runs (tests and pictures fill it in); null: none.
    static std::function<void(tAnnotTemplateSheet&)>& SheetHook();

private:
    // Adds the name and selects its entry (the one equal to it).
    void AddAndSelect(const tString& name);

    CButton delete_;
    CButton properties_;
    CListBox list_;
    int lastPage_ = 0;

    DECLARE_MESSAGE_MAP()
};

// ---- the annotate dialog and command
class tAnnotateDialog : public tDialog {
public:
    enum { IDD = 122 };
    static constexpr int kTemplates = 1059, kSelected = 1236, kAll = 1237, kKeepExisting = 1422;
    static constexpr int kRemove = 1340, kManage = 1408;
    static constexpr unsigned kUndoName = 477;
    explicit tAnnotateDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTemplateChange() {}
    void OnRemoveAnnotation();
    void OnEditTemplates();

    int SelectedOnly() const { return selectedOnly_; }
    int KeepExisting() const { return option_; }
    std::int32_t TemplateID() const { return templateID_; }
    CComboBox& Templates() { return templates_; }

private:
    CComboBox templates_;
    CButton selected_;
    CButton all_;
    CButton keep_;
    int option_ = 0;
    int selectedOnly_ = 1;
    std::int32_t templateID_ = 0;

    DECLARE_MESSAGE_MAP()
};

void RunAnnotateCommand(CWnd* parent);
