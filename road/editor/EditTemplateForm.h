#pragma once
// "Edit Template": the template editor's window over the current template library. The tree shows
// the templates, their surfaces and the elements of each surface in chain order (a decision as a
// true and a false node holding its branches); the pages edit the selected element field by
// field, and New, Apply, Delete, the type and method lists, renames and the Library, Template and
// Surface menus change the library. The current template is drawn in the "Draw Template" window
// when the editor has one.
#include "road/editor/TemplateDrawing.h"
#include "road/editor/TemplateEditorState.h"
#include "road/editor/TemplateElements.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TCheckBox;
class TComboBox;
class TControl;
class TDQM;
class TDrawTemplate;
class TEdit;
class TImageList;
class TListBox;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TTabSheet;
class TTreeNode;
class TTreeView;

class TEditTemplate : public TSemiModalForm {
    VCL_CLASS(TEditTemplate)
public:
    explicit TEditTemplate(TComponent* owner);
    ~TEditTemplate() override;
    // The editor open now (at most one), or null.
    static TEditTemplate* Instance();
    bool FreeOnClose = false;
    // Skin mode: one surface per template, design points edited as the codes of the lines.
    bool Skin = false;

    TComboBox* LibName = nullptr;
    TTreeView* SurfaceTreeView = nullptr;
    TListBox* ElementType = nullptr;
    TComboBox* LineType = nullptr;
    TComboBox* FlipView = nullptr;
    TComboBox* InsertBranch = nullptr;
    TCheckBox* TrueBranch = nullptr;
    TCheckBox* FalseBranch = nullptr;
    TControl* InsertBranchLabel = nullptr;
    TPageControl* ElementPageControl = nullptr;
    TPageControl* TypePageControl = nullptr;
    TResButton* NewElement = nullptr;
    TResButton* Apply = nullptr;
    TResButton* DeleteElem = nullptr;
    TResButton* OKButton = nullptr;
    TResButton* Button2 = nullptr;
    TMainMenu* MainMenu = nullptr;

    // The drawing window and its model (none in a test without a display).
    void AttachDrawing(TDQM* model, TDrawTemplate* window);

    // Opening: the library's templates in the tree, the library list, the first template selected;
    // again after a library was made or deleted in the editor (the project's library kept).
    void Open(bool again = false);
    void FillTree();

    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void TreeChange(TTreeNode* node);
    void ElementTypeClick(TObject* sender);
    void LineTypeClick(TObject* sender);
    void NewElementClick(TObject* sender);
    void ApplyClick(TObject* sender);
    void DeleteElemClick(TObject* sender);
    void OKButtonClick(TObject* sender);
    void Button2Click(TObject* sender);
    void FlipViewChange(TObject* sender);
    void BranchFlagsClick(TObject* sender);
    void InsertBranchChange(TObject* sender);
    void LibNameEnter(TObject* sender);
    void LibNameChange(TObject* sender);
    void MenuOpened(TObject* sender);
    // The tree's Delete key on the selected node.
    void TreeDeleteKey();

    // A node renamed in the tree (the rename in place): false when the name was refused and the
    // node keeps its old one.
    bool CanRenameNode(const TTreeNode* node) const;
    bool RenameNode(TTreeNode* node, const std::string& text);
    // A surface node dropped on another node of its template: put before an earlier sibling, or
    // after a later one; the template is rebuilt in the tree's order. False when refused.
    bool CanDropSurface(const TTreeNode* source, const TTreeNode* target) const;
    bool DropSurface(TTreeNode* source, TTreeNode* target);

    // The tree's nodes by record: the element node (for a decision its true node, or with
    // falseNode its false node); a template or surface node by its name.
    TTreeNode* NodeOfRecord(std::int32_t record, bool falseNode = false) const;
    TTreeNode* TemplateNode(const std::string& name) const;
    bool SelectRecord(std::int32_t record, bool falseNode = false);
    static std::int32_t NodeRecord(const TTreeNode* node);

    // The field controls of the pages, by the names of the element record's controls.
    TControl* FieldControl(const std::string& name) const;
    // Whether the visible page's numeric fields all hold readable numbers.
    bool PageValid() const;
    // As PageValid, the first field that does not read named with its text in `why`.
    bool PageValid(std::string& why) const;

    const TemplateElementRecord& Current() const { return current_; }
    // The mark of the next element in the drawing (offset and level), while a new element is not
    // applied yet; false when none is shown.
    bool NextElementMark(TSectionPoint& at) const
    {
        at = nextMark_;
        return nextMarkShown_;
    }
    const TTemplateEditorState& State() const { return state_; }
    bool Modified() const { return state_.modified; }
    bool OnlyText() const { return onlyText_; }
    const TTemplateDrawing& Drawing() const { return drawing_; }

private:
    void ShowElement(bool focus = false);
    void FillTypeList();
    // Skin mode: a surface named by its text, with its start record, after the template's others.
    std::int32_t AddSkinSurface(const std::string& templateName);
    void MakeFieldControls();
    void FieldChanged(const TTemplateFieldControl& c, TControl* control);
    void Redraw(bool zoom = false);
    // The entities drawn for the element shown are the model's tags, and only they.
    void Highlight();
    void RemoveNextElementMark();
    // The lists of design features: filled from the project's (none in skin mode), the item of a
    // name (case-insensitive, -1: none), and a name typed in settled when the list is left (made
    // a design feature when the user agrees).
    static bool IsDesignFeatureList(const std::string& name);
    static int DesignFeatureItem(const TComboBox& list, const std::string& name);
    void FillDesignFeatureList(TComboBox& list) const;
    void DesignFeatureListLeft(const TTemplateFieldControl& c, TComboBox* list);
    void LoadTemplate(const std::string& name);
    bool WriteBack();
    // The followers of a decision just made moved to the branch chosen for them; true when they
    // moved (the tree is then out of date).
    bool SettlePendingDecision();
    void RebuildAndSelect(std::int32_t record, bool falseNode = false);
    void AddChain(TTreeNode* parent, std::int32_t first);
    void SelectNodeQuietly(TTreeNode* node);
    void SetTemplateCommands(bool enabled);
    void BranchFlagsOf(std::int32_t decision, bool& showTrue, bool& showFalse) const;
    std::string SelectedTemplate() const;

    TTemplateEditorState state_;
    TemplateElementRecord current_{};
    TTemplateLastValues last_;
    TTemplateDrawing drawing_;
    TDQM* model_ = nullptr;
    TDrawTemplate* window_ = nullptr;
    std::string surface_;
    TTreeNode* shownNode_ = nullptr;
    TImageList* treeImages_ = nullptr;
    bool onlyText_ = false;
    bool clearing_ = false;
    bool afterReload_ = true;
    bool updating_ = false;
    bool pendingDecision_ = false;
    std::int32_t pendingRecord_ = 0;
    bool followersOnTrue_ = true;
    int adding_ = 0;
    // The element New made and the one it went after: while it is not applied yet the drawing
    // marks where it goes instead of highlighting it. The mark shown, and where.
    std::int32_t addedRecord_ = 0, addedAfter_ = 0;
    bool nextMarkShown_ = false;
    TSectionPoint nextMark_{};
    int openedLibrary_ = 1;
    int libraryOnEnter_ = -1;
    // The decisions' branch display flags, both shown until changed.
    std::map<std::int32_t, std::pair<bool, bool>> branches_;
    struct TFieldEdit {
        const TTemplateFieldControl* field;
        TControl* control;
        TTabSheet* page;
    };
    std::vector<TFieldEdit> fields_;
    std::vector<TTabSheet*> kindPages_;
    // The skin mode code edits (label and edit) of the first two methods.
    std::pair<TControl*, TEdit*> codes_[2] = {};
    std::string TypedLineCode() const;
    void ApplyLineCode();
};
void RegisterEditTemplateForm();

// The main menu's "Template Editor...": the editor over the current library, the Draw Template
// window in the cross-section model beside it.
void TemplateEditorCommand();
void InstallTemplateEditorCommand();

inline constexpr unsigned EditTemplateStartKindText = 59950;
inline constexpr unsigned TemplateNewOnTemplateText = 20085, TemplateDeleteElementText = 20086,
                          TemplateSkinSurfaceDeleteText = 21777, TemplateSurfaceNotSelectedText = 20090,
                          TemplateReportNotTemplateText = 20099;
inline constexpr unsigned TemplateSkinSurfaceText = 9791, TemplateSureText = 23286,
                          TemplateDeleteQuestionText = 22927, TemplateRenameQuestionText = 23287,
                          TemplateRenameCaptionText = 20119, TemplateMakeSystemText = 20121;
inline constexpr unsigned TemplateKindTexts[] = {0, 0, EditTemplateStartKindText, 20057, 20058, 20056,
                                                 20059, 20060, 20061, 20062, 20055};
inline constexpr unsigned TemplateMethodFirstText = 20063;  // to 20077, in method order
// A name typed into a design feature list: made a design feature (asked), or not (failure).
inline constexpr unsigned DesignFeatureCreateText = 64050, DesignFeatureNotAddedText = 64051;
