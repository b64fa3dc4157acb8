#pragma once
// The feature code Properties dialog: the code or its defining expression, the description, the
// feature whose actions it borrows, its point and line settings with styles and layers, and its
// typed attributes with their own pages. Execute edits the library's own feature code and writes
// into it only when OK succeeds; undo is the caller's business.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/SizingPanels.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TFeatureCode;
class TFeatureCodeLibrary;
class TFeatureCodeAttributes;
class TAttributeBase;

class TfrmProperties : public TAutoSizeForm {
    VCL_CLASS(TfrmProperties)
public:
    // The pages ValidatePages checks.
    enum : unsigned { pageFeatureCode = 1, pagePoint = 2, pageLine = 4, pageAttributes = 8 };
    // Whether the front end edits list captions in place (the attributes' Rename needs it).
    static bool CaptionEditing;

    explicit TfrmProperties(TComponent* owner);
    ~TfrmProperties() override;
    void FormCreate();
    void FormShow();
    // Loads the code, shows the dialog and answers whether it closed with OK.
    bool Execute(TFeatureCode* code);
    // Loading without showing (Execute's first steps).
    void Load(TFeatureCode* code);

    // ---- the Feature Code, Point and Line pages ----
    void chkActionsOfClick();
    void lstActionsOfChange();
    void chkExpressionClick();
    void mmoExpressionExit();
    void mmoExpressionKeyDown(unsigned short& key);
    void txtDescriptionChange();
    void optPointStyleClick();
    void optLineStyleClick();
    void pboxPointPreviewPaint();
    void pboxLinePreviewPaint();
    void pagePropertiesChanging(bool& allow);
    void pagePropertiesChange();
    void butOKClick();
    void butCancelClick();
    // The feature that the text names, as the actions-of box resolves it.
    TFeatureCode* ResolveActionsOf(const std::string& text, const TFeatureCode* except, bool validating,
                                   bool inherited) const;
    void ValidatePages(unsigned pages);
    void EnableTagged(bool enabled, unsigned bits);
    void ShowInheritedStyles();
    void ShowInheritedAttributes();
    void ClearStyles();

    // ---- the Attributes page ----
    void ShowAttribute(TAttributeBase* attribute);
    void StoreAttribute(TAttributeBase* attribute);
    void ClearAttributeList();
    void LoadAttributes(const TFeatureCodeAttributes& source, bool selectFirst);
    void lstAttributesChange();
    void butAttributeNewClick();
    void butAttributeDeleteClick();
    void mnuAttributesRenameClick();
    // The end of an in-place edit of an attribute's name; a refused name puts the old one back
    // into text and raises the message.
    void lstAttributesEdited(TListItem& item, std::string& text);
    void mnuAttributesMoveUpClick();
    void mnuAttributesMoveDownClick();
    void popAttributesPopup();
    void popAttrMenuValuesPopup();
    void lstAttrMenuValuesChange();
    void mnuAttrMenuValuesNewClick();
    void mnuAttrMenuValuesEditClick();
    void mnuAttrMenuValuesDeleteClick();
    void mnuAttrMenuValuesSetAsDefaultClick();
    void mnuAttrMenuValuesMoveUpClick();
    void mnuAttrMenuValuesMoveDownClick();
    void lstAttrMenuValuesDblClick();
    void lstAttrMenuValuesKeyDown(unsigned short key);
    // The attribute of a row of the attribute list (null for none).
    TAttributeBase* AttributeOfRow(const TListItem* row) const;

    TFeatureCode* FFeatureCode = nullptr;
    std::unique_ptr<TFeatureCodeAttributes> FAttributes;
    TAttributeBase* FCurrentAttribute = nullptr;
    bool FSettingPointStyle = false, FSettingLineStyle = false;
    // The attribute row whose name is being edited in place (null when none).
    TListItem* FEditingAttribute = nullptr;

    TPageControl* pageProperties;
    TTabSheet *tabGeneral, *tabPoint, *tabLine, *tabAttributes;
    TLabel *labCode, *labDescription, *labActionsOf, *labTable, *labExpression;
    TEdit *txtCode, *txtDescription;
    TCheckBox *chkCopyDescToPointDesc, *chkActionsOf, *chkExpression;
    TComboBox *lstActionsOf, *lstTable;
    TMemo* mmoExpression;
    TRadioButton *optPointNoStyle, *optPointStyle, *optNoLineStyle, *optLineStyle;
    TListView *lstPointStyles, *lstLineStyles;
    TPanel *pnlPointPreview, *pnlLinePreview;
    TPaintBox *pboxPointPreview, *pboxLinePreview;
    TLabel *labPointLayer, *labPointAnnotation, *labLineType, *labLineLayer, *labLineAnnotation;
    TComboBox *lstPointLayer, *lstPointAnnotation, *lstLineType, *lstLineLayer, *lstLineAnnotation;
    TButton *butOK, *butCancel;

    TListView* lstAttributes;
    TButton *butAttributeNew, *butAttributeDelete;
    TSpeedButton *butAttributeMoveUp, *butAttributeMoveDown;
    TPopupMenu* popAttributes;
    TMenuItem *mnuAttributesNew, *mnuAttributesRename, *mnuAttributesDelete, *mnuAttributesMoveUp,
        *mnuAttributesMoveDown;
    TPanel* pnlAttributeField;
    TPageControl* ntbAttributes;
    TTabSheet *tabAttrUnknown, *tabAttrDate, *tabAttrFileName, *tabAttrMenu, *tabAttrNumeric, *tabAttrSeparator,
        *tabAttrText, *tabAttrTime;
    // Each type page's comment edit and field entry list, by the page's type name.
    std::map<std::string, TEdit*> AttrComments;
    std::map<std::string, TComboBox*> AttrFieldEntries;
    TCheckBox *chkAttrDateAutoGenerate, *chkAttrTimeAutoGenerate;
    TRadioButton *optAttrDateFormatDMY, *optAttrDateFormatMDY, *optAttrDateFormatYMD, *optAttrTime24Hour,
        *optAttrTime12Hour;
    TListView* lstAttrMenuValues;
    TPanel* pnlMenuValues;
    TSpeedButton *butAttrMenuValuesMoveUp, *butAttrMenuValuesMoveDown;
    TPopupMenu* popAttrMenuValues;
    TMenuItem *mnuAttrMenuValuesNew, *mnuAttrMenuValuesEdit, *mnuAttrMenuValuesDelete, *mnuAttrMenuValuesSetAsDefault,
        *mnuAttrMenuValuesMoveUp, *mnuAttrMenuValuesMoveDown;
    TEdit *txtAttrNumericMinimum, *txtAttrNumericMaximum, *txtAttrNumericDecimalPlaces, *txtAttrNumericDefault,
        *txtAttrTextLength;

private:
    [[noreturn]] void FailOnPage(const std::string& message, TTabSheet* page, TWinControl* control);
    void BuildGeneralPage();
    void BuildStylePages();
    void BuildAttributesPage();
    TTabSheet* AttrPage(const std::string& typeName, bool fieldEntry);
    void LoadLibraryStyles();
    void SelectStyleRow(TListView& list, const std::string& name, bool& bypass);
    // The feature the chain from the resolved one ends at (see ShowInheritedStyles).
    TFeatureCode* InheritedFeature(bool forAttributes) const;
    void AddAttributeRow(TAttributeBase& attribute, int index);
    void MoveRow(TListView& list, int from, int to);
    TListItem* AddOrReplaceMenuRow(TListItem* row, const std::string& name, const std::string& code1,
                             const std::string& code2, bool isDefault);
    TFeatureCodeLibrary& Library() const;
    // The selection of the style lists the user may not change while the actions are borrowed.
    std::vector<bool> pointSelection_, lineSelection_;
    std::vector<TControl*> tagged_;
    bool changingAttributes_ = false;
};
