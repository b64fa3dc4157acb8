/*
 * Edits one feature code in a modal dialog: Load copies its values into the controls, and OK
 * validates the pages and writes them back. Attributes are edited in a working copy, FAttributes,
 * whose slot 0 is an empty placeholder, and list rows carry the slot number of their attribute.
 * While the actions are borrowed from another feature, the style and attribute pages show that
 * feature's values and are locked. The FSetting flags and changingAttributes_ tell the list
 * handlers that a change comes from the code and not from the user. Load must run before anything
 * that reaches the library, because Library() goes through the feature code.
 */
#include "feature-editor/ui/Properties.h"

#include "feature-editor/model/AttributeMgr.h"
#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/AttributeForms.h"
#include "feature-editor/ui/HelpContexts.h"
#include "feature-editor/ui/StyleProperties.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

// Shared by all instances of the dialog; when false, the attribute pop-up greys its Rename
// command.
bool TfrmProperties::CaptionEditing = true;

namespace properties_form {

// The new control belongs to its owner, which frees it as usual in the VCL, so the pointers kept
// in the form's members are never deleted here. The parent is set before the bounds because
// positions are relative to it.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// Takes the top of the field it describes and sits 4 lower, so a label for a field at 8 lands at
// 12, level with the field's text. The field must exist already, because the label hands it the
// focus.
TLabel* label(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, unsigned caption,
              TWinControl* focus)
{
    auto* l = properties_form::place<TLabel>(owner, parent, name, left, top + 4, 90, 15);
    l->SetCaption(LoadLangString(caption));
    l->SetFocusControl(focus);
    return l;
}

TTabSheet* page(TComponent* owner, TPageControl* control, const std::string& name, const std::string& caption)
{
    auto* sheet = new TTabSheet(owner);
    sheet->SetName(name);
    sheet->SetPageControl(control);
    sheet->SetCaption(caption);
    return sheet;
}

// A caption number of 0 makes a separator line, which is why N1 to N4 are built with 0 and no
// click function. The function is copied into the handler, so the caller's lambda may go out of
// scope.
TMenuItem* menuItem(TComponent* owner, TMenuItem& parent, const std::string& name, unsigned caption,
                    std::function<void()> click)
{
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->Caption = caption ? LoadLangString(caption) : std::string("-");
    if (click)
        item->OnClick = [click](TObject*) { click(); };
    parent.Add(item);
    return item;
}

// Takes its argument by value and sorts that copy, so the library's own lists keep their order.
// Names that differ in letter case alone stay in the order they came in.
std::vector<std::string> sortedIgnoringCase(std::vector<std::string> items)
{
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return items;
}

std::vector<bool> selectionOf(const TListView& list)
{
    std::vector<bool> s;
    for (int i = 0; i < list.Count(); ++i)
        s.push_back(list.Item(i)->Selected());
    return s;
}

// Rows past the end of the stored selection are deselected, so a selection taken before rows were
// added can still be applied. With {false, true} on a list of three rows, the second is selected
// and the others are not.
void setSelection(TListView& list, const std::vector<bool>& selection)
{
    for (int i = 0; i < list.Count(); ++i)
        list.Item(i)->SetSelected(i < static_cast<int>(selection.size()) && selection[static_cast<std::size_t>(i)]);
}

// A row's Data holds a plain number dressed as a pointer, not an address, and must never be
// dereferenced. No row, or a row without data, gives 0, which is the placeholder slot of
// FAttributes and so stands for no attribute.
int rowIndex(const TListItem* row) { return row ? static_cast<int>(reinterpret_cast<std::intptr_t>(row->Data)) : 0; }
void setRowIndex(TListItem& row, int index) { row.Data = reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }

// The text of a combo box's item index, or its typed text.
int indexIgnoringCase(const TStrings& items, const std::string& text)
{
    // The first match wins, and -1 means the text is not among the entries.
    for (int i = 0; i < items.Count(); ++i)
        if (SameText(items[i], text))
            return i;
    return -1;
}

// Sets a combo box's text, or its entry 0 when the value is empty.
void showValue(TComboBox& box, const std::string& value)
{
    if (value.empty())
        box.SetItemIndex(0);
    else {
        // A value missing from the entries, such as a layer the library does not list, is shown as
        // typed text, so that loading and pressing OK does not lose it.
        const int at = indexIgnoringCase(box.Items, value);
        if (at >= 0)
            box.SetItemIndex(at);
        else
            box.SetText(value);
    }
}

} // namespace properties_form


// The order matters: the pages must exist before the Build methods fill them, and FormCreate comes
// last because it works on the lists and radio buttons they create.
TfrmProperties::TfrmProperties(TComponent* owner) : TAutoSizeForm(owner)
{
    SetName("frmProperties");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(367);
    SetClientHeight(359);
    SetCaption(LoadLangString(22582));
    pageProperties = properties_form::place<TPageControl>(this, this, "pageProperties", 8, 8, 351, 310);
    tabGeneral = properties_form::page(this, pageProperties, "tabGeneral", LoadLangString(22508));
    tabPoint = properties_form::page(this, pageProperties, "tabPoint", LoadLangString(22517));
    tabLine = properties_form::page(this, pageProperties, "tabLine", LoadLangString(22522));
    tabAttributes = properties_form::page(this, pageProperties, "tabAttributes", LoadLangString(22528));
    BuildGeneralPage();
    BuildStylePages();
    BuildAttributesPage();
    butOK = properties_form::place<TButton>(this, this, "butOK", 203, 326, 75, 25);
    butOK->SetCaption(LoadLangString(22569));
    butOK->Default = true;
    butOK->OnClick = [this](TObject*) {
        // The result is set before the work, so butOKClick can take it back with mrNone when a
        // value is refused or when OK merely ends a name's editing.
        SetModalResult(mrOk);
        butOKClick();
    };
    butCancel = properties_form::place<TButton>(this, this, "butCancel", 284, 326, 75, 25);
    butCancel->SetCaption(LoadLangString(22570));
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) {
        // As with OK, butCancelClick may reset this result, and the dialog then stays open.
        SetModalResult(mrCancel);
        butCancelClick();
    };
    pageProperties->OnChanging = [this](TObject*, bool& allow) { pagePropertiesChanging(allow); };
    pageProperties->OnChange = [this](TObject*) { pagePropertiesChange(); };
    OnShow = [this](TObject*) { FormShow(); };
    FormCreate();
}

// The handlers capture this form and use its members, which are destroyed before the base class
// tears down the controls. They are detached first so that a change raised by a list during
// teardown cannot reach members that no longer exist.
TfrmProperties::~TfrmProperties()
{
    lstAttributes->OnChange = nullptr;
    lstAttributes->OnEdited = nullptr;
    lstAttributes->OnCancelEdit = nullptr;
    lstPointStyles->OnChange = nullptr;
    lstLineStyles->OnChange = nullptr;
}

// Each field is created before its label, because the label is given the field as its focus
// control.
void TfrmProperties::BuildGeneralPage()
{
    TTabSheet* p = tabGeneral;
    txtCode = properties_form::place<TEdit>(this, p, "txtCode", 104, 8, 229, 21);
    labCode = properties_form::label(this, p, "labCode", 8, 8, 22510, txtCode);
    txtDescription = properties_form::place<TEdit>(this, p, "txtDescription", 104, 36, 229, 21);
    labDescription = properties_form::label(this, p, "labDescription", 8, 36, 22509, txtDescription);
    txtDescription->OnChange = [this](TObject*) { txtDescriptionChange(); };
    chkCopyDescToPointDesc = properties_form::place<TCheckBox>(this, p, "chkCopyDescToPointDesc", 8, 64, 325, 17);
    chkCopyDescToPointDesc->SetCaption(LoadLangString(22516));
    // Stays disabled until there is a description to copy; txtDescriptionChange and Load decide
    // that.
    chkCopyDescToPointDesc->SetEnabled(false);
    chkActionsOf = properties_form::place<TCheckBox>(this, p, "chkActionsOf", 8, 92, 325, 17);
    chkActionsOf->SetCaption(LoadLangString(22514));
    chkActionsOf->OnClick = [this](TObject*) { chkActionsOfClick(); };
    lstActionsOf = properties_form::place<TComboBox>(this, p, "lstActionsOf", 104, 114, 229, 21);
    lstActionsOf->Sorted = true;
    lstActionsOf->DropDownCount = 12;
    lstActionsOf->OnChange = [this](TObject*) { lstActionsOfChange(); };
    labActionsOf = properties_form::label(this, p, "labActionsOf", 24, 114, 22511, lstActionsOf);
    chkExpression = properties_form::place<TCheckBox>(this, p, "chkExpression", 8, 146, 325, 17);
    chkExpression->SetCaption(LoadLangString(22515));
    chkExpression->OnClick = [this](TObject*) { chkExpressionClick(); };
    lstTable = properties_form::place<TComboBox>(this, p, "lstTable", 104, 168, 229, 21);
    lstTable->Sorted = true;
    labTable = properties_form::label(this, p, "labTable", 24, 168, 22512, lstTable);
    mmoExpression = properties_form::place<TMemo>(this, p, "mmoExpression", 104, 196, 229, 76);
    labExpression = properties_form::label(this, p, "labExpression", 24, 196, 22513, mmoExpression);
    mmoExpression->OnExit = [this](TObject*) { mmoExpressionExit(); };
    mmoExpression->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) { mmoExpressionKeyDown(key); };
    // These four belong to the expression mode and follow chkExpression from here on; see
    // chkExpressionClick.
    for (TControl* c : std::initializer_list<TControl*>{labTable, lstTable, labExpression, mmoExpression})
        c->SetEnabled(false);
    // Tag 16 marks the controls that chkActionsOfClick enables when the actions are borrowed, the
    // reverse of the other tagged groups.
    labActionsOf->Tag = lstActionsOf->Tag = 16;
    tagged_.insert(tagged_.end(), {labActionsOf, lstActionsOf});
}

void TfrmProperties::BuildStylePages()
{
    // The point page and the line page are built by one loop from this table. The entries hold the
    // addresses of the form's members, so the loop fills optPointStyle, lstLineStyles and the rest
    // through them. Column by column, bits marks the controls that need a chosen style, and
    // radioBits marks the radio buttons themselves.
    struct Side {
        TTabSheet* page;
        const char* prefix;
        TRadioButton **none, **style;
        unsigned noneCaption, styleCaption, column;
        TListView** list;
        TPanel** panel;
        TPaintBox** box;
        bool* bypass;
        unsigned bits, radioBits;
    } const sides[] = {
        {tabPoint, "Point", &optPointNoStyle, &optPointStyle, 22518, 22521, 22517, &lstPointStyles, &pnlPointPreview,
         &pboxPointPreview, &FSettingPointStyle, 1, 512},
        {tabLine, "Line", &optNoLineStyle, &optLineStyle, 22523, 22527, 22522, &lstLineStyles, &pnlLinePreview,
         &pboxLinePreview, &FSettingLineStyle, 4, 1024},
    };
    for (const Side& s : sides) {
        const bool point = s.page == tabPoint;
        *s.none = properties_form::place<TRadioButton>(this, s.page, point ? "optPointNoStyle" : "optNoLineStyle", 8, 8, 150, 17);
        (*s.none)->SetCaption(LoadLangString(s.noneCaption));
        *s.style = properties_form::place<TRadioButton>(this, s.page, point ? "optPointStyle" : "optLineStyle", 8, 30, 150, 17);
        (*s.style)->SetCaption(LoadLangString(s.styleCaption));
        // Both buttons of a pair share one handler, which reads the state of the pair and does not
        // depend on which button was clicked.
        for (TRadioButton* r : {*s.none, *s.style}) {
            r->Tag = static_cast<int>(s.radioBits);
            tagged_.push_back(r);
            r->OnClick = [this, point](TObject*) { point ? optPointStyleClick() : optLineStyleClick(); };
        }
        TListView* list = properties_form::place<TListView>(this, s.page, std::string("lst") + s.prefix + "Styles", 24, 52, 150, 150);
        list->SetViewStyle(vsReport);
        list->Columns.push_back({point ? "Point Style" : "Line Style", 100});
        list->ReadOnly = true;
        list->SetSortType(stText);
        *s.list = list;
        // Refers to a member vector, as bypass points to a member flag, so the handler below can
        // keep using both after this loop has ended.
        std::vector<bool>& last = point ? pointSelection_ : lineSelection_;
        bool* bypass = s.bypass;
        list->OnChange = [this, list, &last, bypass, point](TObject*, TListItem*) {
            // While the actions are borrowed the user's clicks do not change the choice.
            if (!*bypass && chkActionsOf->Checked()) {
                *bypass = true;
                // With the flag set, the changes made by this restore do not start another
                // restore.
                properties_form::setSelection(*list, last);
                *bypass = false;
                return;
            }
            // From here on the handler follows an accepted change: it records the selection, sets
            // the radio button to match whether a row is selected, and repaints the preview.
            last = properties_form::selectionOf(*list);
            const bool any = list->SelCount() > 0;
            TRadioButton* style = point ? optPointStyle : optLineStyle;
            TRadioButton* none = point ? optPointNoStyle : optNoLineStyle;
            // The radio button's own click handler ends by clearing this flag, so the earlier
            // value is kept and put back. Otherwise a selection change made inside a larger load
            // would leave the list locked too soon.
            const bool was = *bypass;
            *bypass = true;
            (any ? style : none)->SetChecked(true);
            *bypass = was;
            (point ? pboxPointPreview : pboxLinePreview)->Invalidate();
        };
        *s.panel = properties_form::place<TPanel>(this, s.page, std::string("pnl") + s.prefix + "Preview", 184, 52, 76, 76);
        (*s.panel)->BevelOuter = bvLowered;
        (*s.panel)->SetColor(clWindow);
        (*s.panel)->Tag = static_cast<int>(s.bits);
        tagged_.push_back(*s.panel);
        *s.box = properties_form::place<TPaintBox>(this, *s.panel, std::string("pbox") + s.prefix + "Preview", 2, 2, 72, 72);
        (*s.box)->OnPaint = [this, point](TObject*) { point ? pboxPointPreviewPaint() : pboxLinePreviewPaint(); };
    }
    // The combo boxes under the lists.
    auto combo = [&](TTabSheet* page, const char* name, const char* labName, int top, unsigned caption, unsigned bits,
                     TLabel*& lab) {
        // The box and its label share one tag, so they are enabled and greyed together.
        auto* box = properties_form::place<TComboBox>(this, page, name, 104, top, 229, 21);
        lab = properties_form::label(this, page, labName, 8, top, caption, box);
        box->Tag = lab->Tag = static_cast<int>(bits);
        tagged_.insert(tagged_.end(), {box, lab});
        return box;
    };
    lstPointLayer = combo(tabPoint, "lstPointLayer", "labPointLayer", 212, 22519, 1, labPointLayer);
    lstPointAnnotation = combo(tabPoint, "lstPointAnnotation", "labPointAnnotation", 240, 22520, 1, labPointAnnotation);
    lstLineType = combo(tabLine, "lstLineType", "labLineType", 212, 22526, 4, labLineType);
    // A fixed choice without free text: the entry index is converted to and from the join method
    // in Load and butOKClick.
    lstLineType->Style = csDropDownList;
    lstLineLayer = combo(tabLine, "lstLineLayer", "labLineLayer", 240, 22524, 4, labLineLayer);
    lstLineAnnotation = combo(tabLine, "lstLineAnnotation", "labLineAnnotation", 266, 22525, 4, labLineAnnotation);
    for (TComboBox* box : {lstPointLayer, lstPointAnnotation, lstLineLayer, lstLineAnnotation})
        box->Sorted = true;
    // A new dialog starts without styles; Load checks the other button when the code has one.
    optPointNoStyle->SetChecked(true);
    optNoLineStyle->SetChecked(true);
}

// Makes one page of the attribute notebook. The page caption must equal the attribute's TypeName()
// exactly, because ShowAttribute finds the page by comparing the two, and the same text is the key
// into AttrComments and AttrFieldEntries. For "File name" the control names use the text without
// its space, while the caption and keys keep it.
TTabSheet* TfrmProperties::AttrPage(const std::string& typeName, bool fieldEntry)
{
    TTabSheet* p = properties_form::page(this, ntbAttributes, "tabAttr" + RemoveSpaces(typeName), typeName);
    // The tab is hidden because the page follows the selected attribute and is not picked by the
    // user.
    p->TabVisible = false;
    // This page is the blank one shown when no attribute is selected, so it gets no fields.
    if (typeName == "Unknown")
        return p;
    auto* comment = properties_form::place<TEdit>(this, p, "txtAttr" + RemoveSpaces(typeName) + "Comment", 96, 4, 221, 21);
    comment->MaxLength = 40;
    auto* l = properties_form::place<TLabel>(this, p, "labAttr" + RemoveSpaces(typeName) + "Comment", 4, 8, 88, 15);
    l->SetCaption(LoadLangString(59200));
    l->SetFocusControl(comment);
    AttrComments[typeName] = comment;
    if (fieldEntry) {
        auto* entry = properties_form::place<TComboBox>(this, p, "lstAttr" + RemoveSpaces(typeName) + "FieldEntry", 96, 30, 221, 21);
        entry->Style = csDropDownList;
        auto* fl = properties_form::place<TLabel>(this, p, "labAttr" + RemoveSpaces(typeName) + "FieldEntry", 4, 34, 88, 15);
        fl->SetCaption(LoadLangString(59201));
        fl->SetFocusControl(entry);
        AttrFieldEntries[typeName] = entry;
    }
    return p;
}

void TfrmProperties::BuildAttributesPage()
{
    TTabSheet* p = tabAttributes;
    lstAttributes = properties_form::place<TListView>(this, p, "lstAttributes", 4, 4, 335, 89);
    lstAttributes->SetViewStyle(vsReport);
    lstAttributes->Columns = {{"Attribute Name", 230}, {"Attribute Type", 100}};
    // Tag 2048 lets chkActionsOfClick disable the whole list while the actions are borrowed;
    // lstAttributesChange reads that state to grey the buttons.
    lstAttributes->Tag = 2048;
    tagged_.push_back(lstAttributes);
    lstAttributes->OnChange = [this](TObject*, TListItem*) { lstAttributesChange(); };
    lstAttributes->OnEdited = [this](TObject*, TListItem& item, std::string& text) { lstAttributesEdited(item, text); };
    // Forgetting the row here makes the next OK or Cancel act on the dialog again and not on the
    // name.
    lstAttributes->OnCancelEdit = [this](TObject*, TListItem&) { FEditingAttribute = nullptr; };
    butAttributeNew = properties_form::place<TButton>(this, p, "butAttributeNew", 4, 97, 75, 23);
    butAttributeNew->SetCaption(LoadLangString(22567));
    butAttributeNew->OnClick = [this](TObject*) { butAttributeNewClick(); };
    butAttributeDelete = properties_form::place<TButton>(this, p, "butAttributeDelete", 83, 97, 75, 23);
    butAttributeDelete->SetCaption(LoadLangString(22568));
    butAttributeDelete->SetEnabled(false);
    butAttributeDelete->OnClick = [this](TObject*) { butAttributeDeleteClick(); };
    butAttributeMoveUp = properties_form::place<TSpeedButton>(this, p, "butAttributeMoveUp", 290, 97, 23, 23);
    butAttributeMoveUp->SetCaption("^");
    butAttributeMoveUp->SetEnabled(false);
    // The arrow buttons and the pop-up commands run the same methods, so both ways obey the same
    // limits.
    butAttributeMoveUp->OnClick = [this](TObject*) { mnuAttributesMoveUpClick(); };
    butAttributeMoveDown = properties_form::place<TSpeedButton>(this, p, "butAttributeMoveDown", 316, 97, 23, 23);
    butAttributeMoveDown->SetCaption("v");
    butAttributeMoveDown->SetEnabled(false);
    butAttributeMoveDown->OnClick = [this](TObject*) { mnuAttributesMoveDownClick(); };
    popAttributes = new TPopupMenu(this);
    popAttributes->SetName("popAttributes");
    popAttributes->OnPopup = [this](TObject*) { popAttributesPopup(); };
    TMenuItem& a = popAttributes->Items();
    mnuAttributesNew = properties_form::menuItem(this, a, "mnuAttributesNew", 22577, [this] { butAttributeNewClick(); });
    mnuAttributesRename = properties_form::menuItem(this, a, "mnuAttributesRename", 22578, [this] { mnuAttributesRenameClick(); });
    properties_form::menuItem(this, a, "N1", 0, nullptr);
    mnuAttributesDelete = properties_form::menuItem(this, a, "mnuAttributesDelete", 22579, [this] { butAttributeDeleteClick(); });
    properties_form::menuItem(this, a, "N2", 0, nullptr);
    mnuAttributesMoveUp = properties_form::menuItem(this, a, "mnuAttributesMoveUp", 22580, [this] { mnuAttributesMoveUpClick(); });
    mnuAttributesMoveDown =
        properties_form::menuItem(this, a, "mnuAttributesMoveDown", 22581, [this] { mnuAttributesMoveDownClick(); });
    lstAttributes->SetPopupMenu(popAttributes);

    pnlAttributeField = properties_form::place<TPanel>(this, p, "pnlAttributeField", 4, 124, 335, 154);
    pnlAttributeField->SetCaption(LoadLangString(22529));
    ntbAttributes = properties_form::place<TPageControl>(this, pnlAttributeField, "ntbAttributes", 4, 18, 327, 132);
    tabAttrUnknown = AttrPage("Unknown", false);
    tabAttrDate = AttrPage("Date", true);
    tabAttrFileName = AttrPage("File name", true);
    tabAttrMenu = AttrPage("Menu", true);
    tabAttrNumeric = AttrPage("Numeric", true);
    tabAttrSeparator = AttrPage("Separator", false);
    tabAttrText = AttrPage("Text", true);
    tabAttrTime = AttrPage("Time", true);

    chkAttrDateAutoGenerate = properties_form::place<TCheckBox>(this, tabAttrDate, "chkAttrDateAutoGenerate", 4, 56, 112, 17);
    chkAttrDateAutoGenerate->SetCaption(LoadLangString(22535));
    optAttrDateFormatDMY = properties_form::place<TRadioButton>(this, tabAttrDate, "optAttrDateFormatDMY", 166, 56, 160, 17);
    optAttrDateFormatDMY->SetCaption(LoadLangString(22536));
    optAttrDateFormatMDY = properties_form::place<TRadioButton>(this, tabAttrDate, "optAttrDateFormatMDY", 166, 74, 160, 17);
    optAttrDateFormatMDY->SetCaption(LoadLangString(22537));
    optAttrDateFormatYMD = properties_form::place<TRadioButton>(this, tabAttrDate, "optAttrDateFormatYMD", 166, 92, 160, 17);
    optAttrDateFormatYMD->SetCaption(LoadLangString(22538));
    properties_form::place<TLabel>(this, tabAttrDate, "labAttrDateFormat", 118, 58, 48, 15)->SetCaption(LoadLangString(22533));
    properties_form::place<TLabel>(this, tabAttrTime, "labAttrTimeFormat", 118, 58, 48, 15)->SetCaption(LoadLangString(22562));
    chkAttrTimeAutoGenerate = properties_form::place<TCheckBox>(this, tabAttrTime, "chkAttrTimeAutoGenerate", 4, 56, 112, 17);
    chkAttrTimeAutoGenerate->SetCaption(LoadLangString(22564));
    optAttrTime24Hour = properties_form::place<TRadioButton>(this, tabAttrTime, "optAttrTime24Hour", 166, 56, 150, 17);
    optAttrTime24Hour->SetCaption(LoadLangString(22565));
    optAttrTime12Hour = properties_form::place<TRadioButton>(this, tabAttrTime, "optAttrTime12Hour", 166, 74, 150, 17);
    optAttrTime12Hour->SetCaption(LoadLangString(22566));

    // The numeric fields in two columns, each column's fields after the wider of its captions as
    // the front end measures them, so that no caption runs into its field.
    auto numeric = [&](const char* name, int top, unsigned caption, TLabel*& label) {
        // The left position is 0 for now; the loop below places each field once its column's label
        // width is known.
        auto* e = properties_form::place<TEdit>(this, tabAttrNumeric, name, 0, top, 60, 21);
        // Adding 3 skips the "txt" of the name, so txtAttrNumericMinimum gets the label
        // labAttrNumericMinimum.
        label = properties_form::label(this, tabAttrNumeric, std::string("lab") + (name + 3), 0, top, caption, e);
        return e;
    };
    TLabel *minimum = nullptr, *maximum = nullptr, *places = nullptr, *fallback = nullptr;
    txtAttrNumericMinimum = numeric("txtAttrNumericMinimum", 56, 22550, minimum);
    txtAttrNumericMaximum = numeric("txtAttrNumericMaximum", 56, 22551, maximum);
    txtAttrNumericDecimalPlaces = numeric("txtAttrNumericDecimalPlaces", 82, 22552, places);
    txtAttrNumericDefault = numeric("txtAttrNumericDefault", 82, 22553, fallback);
    int left = 4;
    // The first pair is the left column, the second the right one. If the wider caption on the
    // left measures 70, its labels are 76 wide, the fields start at 4 + 76 = 80, and the right
    // column starts at 4 + 76 + 60 + 12 = 152.
    for (auto column : {std::pair{minimum, places}, std::pair{maximum, fallback}}) {
        int width = 0;
        for (TLabel* l : {column.first, column.second})
            width = std::max(width, MeasureTextWidth(l->Font(), StripHotkey(l->Caption())) + 6);
        for (TLabel* l : {column.first, column.second}) {
            l->SetBounds(left, l->Top(), width, l->Height());
            // The field is reached through its label's focus control, which ties each label to the
            // field it must stay beside.
            l->FocusControl()->SetBounds(left + width, l->FocusControl()->Top(), 60, 21);
        }
        left += width + 60 + 12;
    }
    txtAttrTextLength = properties_form::place<TEdit>(this, tabAttrText, "txtAttrTextLength", 96, 56, 60, 21);
    properties_form::label(this, tabAttrText, "labAttrTextLength", 4, 56, 22558, txtAttrTextLength);

    lstAttrMenuValues = properties_form::place<TListView>(this, tabAttrMenu, "lstAttrMenuValues", 96, 56, 170, 50);
    lstAttrMenuValues->SetViewStyle(vsReport);
    lstAttrMenuValues->ReadOnly = true;
    lstAttrMenuValues->Columns = {{"Name", 109}, {"Code 1", 50}, {"Code 2", 50}};
    lstAttrMenuValues->OnChange = [this](TObject*, TListItem*) { lstAttrMenuValuesChange(); };
    lstAttrMenuValues->OnDblClick = [this](TObject*) { lstAttrMenuValuesDblClick(); };
    lstAttrMenuValues->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) { lstAttrMenuValuesKeyDown(key); };
    properties_form::label(this, tabAttrMenu, "labAttrMenuValues", 4, 56, 22545, lstAttrMenuValues);
    // Lies over the list and carries a notice; it is visible while the list has no rows.
    pnlMenuValues = properties_form::place<TPanel>(this, tabAttrMenu, "pnlMenuValues", 98, 70, 166, 20);
    pnlMenuValues->SetCaption(LoadLangString(22546));
    pnlMenuValues->SetColor(clWindow);
    pnlMenuValues->BevelOuter = bvNone;
    butAttrMenuValuesMoveUp = properties_form::place<TSpeedButton>(this, tabAttrMenu, "butAttrMenuValuesMoveUp", 270, 56, 23, 23);
    butAttrMenuValuesMoveUp->SetCaption("^");
    butAttrMenuValuesMoveUp->SetHint(LoadLangString(23266));
    butAttrMenuValuesMoveUp->SetEnabled(false);
    butAttrMenuValuesMoveUp->OnClick = [this](TObject*) {
        mnuAttrMenuValuesMoveUpClick();
        // The focus goes back to the list after the click, so the moved row can be handled by
        // keyboard straight away.
        if (lstAttrMenuValues->CanFocus())
            lstAttrMenuValues->SetFocus();
    };
    butAttrMenuValuesMoveDown = properties_form::place<TSpeedButton>(this, tabAttrMenu, "butAttrMenuValuesMoveDown", 270, 82, 23, 23);
    butAttrMenuValuesMoveDown->SetCaption("v");
    butAttrMenuValuesMoveDown->SetHint(LoadLangString(23267));
    butAttrMenuValuesMoveDown->SetEnabled(false);
    butAttrMenuValuesMoveDown->OnClick = [this](TObject*) {
        mnuAttrMenuValuesMoveDownClick();
        if (lstAttrMenuValues->CanFocus())
            lstAttrMenuValues->SetFocus();
    };
    popAttrMenuValues = new TPopupMenu(this);
    popAttrMenuValues->SetName("popAttrMenuValues");
    popAttrMenuValues->OnPopup = [this](TObject*) { popAttrMenuValuesPopup(); };
    TMenuItem& m = popAttrMenuValues->Items();
    mnuAttrMenuValuesNew = properties_form::menuItem(this, m, "mnuAttrMenuValuesNew", 22571, [this] { mnuAttrMenuValuesNewClick(); });
    mnuAttrMenuValuesEdit = properties_form::menuItem(this, m, "mnuAttrMenuValuesEdit", 22572, [this] { mnuAttrMenuValuesEditClick(); });
    mnuAttrMenuValuesDelete =
        properties_form::menuItem(this, m, "mnuAttrMenuValuesDelete", 22573, [this] { mnuAttrMenuValuesDeleteClick(); });
    properties_form::menuItem(this, m, "N3", 0, nullptr);
    mnuAttrMenuValuesSetAsDefault = properties_form::menuItem(this, m, "mnuAttrMenuValuesSetAsDefault", 22574,
                                                              [this] { mnuAttrMenuValuesSetAsDefaultClick(); });
    properties_form::menuItem(this, m, "N4", 0, nullptr);
    mnuAttrMenuValuesMoveUp =
        properties_form::menuItem(this, m, "mnuAttrMenuValuesMoveUp", 22575, [this] { mnuAttrMenuValuesMoveUpClick(); });
    mnuAttrMenuValuesMoveDown =
        properties_form::menuItem(this, m, "mnuAttrMenuValuesMoveDown", 22576, [this] { mnuAttrMenuValuesMoveDownClick(); });
    // The panel covers the list while it is empty, so it needs the same pop-up; without it a right
    // click there could not reach the New command.
    lstAttrMenuValues->SetPopupMenu(popAttrMenuValues);
    pnlMenuValues->SetPopupMenu(popAttrMenuValues);
}

// Valid from the moment Load has set FFeatureCode; before that the pointer is null and must not be
// followed. Methods that can run earlier test FFeatureCode first.
TFeatureCodeLibrary& TfrmProperties::Library() const { return *FFeatureCode->Library; }

// Fills what does not depend on a feature code. The style lists start with the names of the
// symbols and line types, and LoadLibraryStyles later puts the library's own styles among them.
void TfrmProperties::FormCreate()
{
    pageProperties->SetActivePageIndex(0);
    std::vector<std::string> points, lines;
    for (const auto& s : PointSymbols().Symbols)
        points.push_back(s->Name);
    for (const auto& s : LineTypes().Symbols)
        lines.push_back(s->Name);
    for (const std::string& n : points)
        lstPointStyles->Add()->SetCaption(n);
    for (const std::string& n : lines)
        lstLineStyles->Add()->SetCaption(n);
    lstPointStyles->AlphaSort();
    lstLineStyles->AlphaSort();
    // Both pages stand on their button without a style at this point, so these two calls grey the
    // controls that need one.
    optPointStyleClick();
    optLineStyleClick();
    ntbAttributes->SetActivePage(tabAttrUnknown);
    FAttributes = std::make_unique<TFeatureCodeAttributes>();
    FCurrentAttribute = nullptr;
    HelpContext = HelpContextOfName(ClassName());
    tabGeneral->SetCaption(LoadLangString(22404));
    tabPoint->SetCaption(LoadLangString(22405));
    tabLine->SetCaption(LoadLangString(22406));
    tabAttributes->SetCaption(LoadLangString(22407));
    // The entry order is fixed by the join method: entry 0 stands for method value 1 and entry 1
    // for value 2.
    lstLineType->Items.Assign({LoadLangString(22408), LoadLangString(22410)});
    lstAttributes->Columns[0].Caption = LoadLangString(22411);
    lstAttributes->Columns[1].Caption = LoadLangString(22412);
    lstAttrMenuValues->Columns[0].Caption = LoadLangString(22413);
    lstAttrMenuValues->Columns[1].Caption = LoadLangString(22414);
    lstAttrMenuValues->Columns[2].Caption = LoadLangString(22415);
    for (auto& [name, box] : AttrFieldEntries)
        box->Items.Assign({LoadLangString(22416), LoadLangString(22417), LoadLangString(22418)});
}

void TfrmProperties::FormShow()
{
    // The layer and annotation boxes start without a text selection; the platform's combo boxes
    // keep none, so there is nothing to collapse.
}

// Adds the library's styles to the symbol rows made in FormCreate. A style with the name of an
// existing row replaces it, so a name appears once, and it gets picture 0, which sets library
// styles apart.
void TfrmProperties::LoadLibraryStyles()
{
    TFeatureCodeLibrary& lib = Library();
    auto load = [](TListView& list, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            for (int i = 0; i < list.Count(); ++i)
                if (SameText(list.Item(i)->Caption(), name)) {
                    list.Delete(list.Item(i));
                    // Leaves the search at once, because the deletion has shifted the rows behind
                    // it.
                    break;
                }
            TListItem* row = list.Add();
            row->SetCaption(name);
            row->SetImageIndex(0);
        }
        list.AlphaSort();
    };
    std::vector<std::string> points, lines;
    for (const auto& s : lib.PointStyles)
        points.push_back(s->Name);
    for (const auto& s : lib.LineStyles)
        lines.push_back(s->Name);
    // Both flags are raised so that the list changes below are not taken for clicks on a locked
    // list. They stay raised on return; Load sets their final values.
    FSettingPointStyle = FSettingLineStyle = true;
    load(*lstPointStyles, points);
    load(*lstLineStyles, lines);
}

// Selects and focuses the row with the name, ignoring letter case. An empty name, or one not in
// the list, just leaves nothing selected; ClearStyles uses the first case on purpose.
void TfrmProperties::SelectStyleRow(TListView& list, const std::string& name, bool& bypass)
{
    // Kept and put back, not simply cleared, so that a caller that holds the flag still holds it
    // afterwards.
    const bool was = bypass;
    bypass = true;
    list.ClearSelection();
    for (int i = 0; i < list.Count(); ++i)
        if (!name.empty() && SameText(list.Item(i)->Caption(), name)) {
            list.Item(i)->SetSelected(true);
            list.Item(i)->SetFocused(true);
            break;
        }
    bypass = was;
}

void TfrmProperties::Load(TFeatureCode* code)
{
    // Must come first, since Library() on the next line goes through this pointer.
    FFeatureCode = code;
    TFeatureCodeLibrary& lib = Library();
    SetCaption(FormatLangMessage(LoadLangString(22419), {code->GetDisplayText()}, false));
    LoadLibraryStyles();
    std::vector<std::string> layers = properties_form::sortedIgnoringCase(lib.Layers.Items());
    layers.insert(layers.begin(), LoadLangString(22089));
    std::vector<std::string> annotations;
    for (const auto& a : lib.AnnotationStyles)
        annotations.push_back(a->Name);
    annotations = properties_form::sortedIgnoringCase(annotations);
    annotations.insert(annotations.begin(), LoadLangString(22420));
    lstPointLayer->Items.Assign(layers);
    lstLineLayer->Items.Assign(layers);
    lstPointAnnotation->Items.Assign(annotations);
    lstLineAnnotation->Items.Assign(annotations);

    txtDescription->SetText(code->Description);
    chkCopyDescToPointDesc->SetEnabled(!code->Description.empty());
    if (!code->Description.empty())
        chkCopyDescToPointDesc->SetChecked(code->CopyDescriptionToPoint);

    std::vector<std::string> tables = properties_form::sortedIgnoringCase(lib.Tables.Items());
    // The default table is offered even when the library's table list does not name it.
    const std::string defaultTable = lib.GetDefaultTable();
    if (!defaultTable.empty() && std::find(tables.begin(), tables.end(), defaultTable) == tables.end())
        tables.push_back(defaultTable);
    lstTable->Items.Assign(tables);
    lstTable->SetText("");
    if (code->Kind == mkExpression) {
        // The table stored with the expression wins; the code's general table fills in when there
        // is none.
        lstTable->SetText(code->ExpressionTable.empty() ? code->Table : code->ExpressionTable);
        mmoExpression->Lines.Assign(code->Expression.Items());
        mmoExpression->SetText(code->Expression.Text());
        txtCode->SetText(ExpressionName(code->Expression));
        // Comes after the memo has been filled, because chkExpressionClick works out the shown
        // code from the memo's text.
        chkExpression->SetChecked(true);
    } else {
        txtCode->SetText(code->MatchText);
        lstTable->SetText(defaultTable);
    }

    std::vector<std::string> others;
    const std::string unnamed = LoadLangString(22058);
    for (const auto& fc : lib.FeatureCodes) {
        // The code itself may not borrow from itself, and the features with these two names are
        // not offered either.
        if (fc.get() == code || SameText(fc->Name, LoadLangString(22231)) || SameText(fc->Name, LoadLangString(22232)))
            continue;
        if (fc->Kind == mkExpression) {
            const std::string name = ExpressionName(fc->Expression);
            // Expressions without a name would look alike in the box and could not be told apart
            // by their text, so they are left out.
            if (name != unnamed)
                others.push_back(name);
        } else {
            others.push_back(fc->MatchText);
        }
    }
    lstActionsOf->Items.Assign(properties_form::sortedIgnoringCase(others));
    if (!code->ActionsOf.empty()) {
        // ActionsOf stores the feature's Name, while the box shows what the user knows it by: the
        // name of its expression or its match text. ResolveActionsOf makes the way back.
        if (const TFeatureCode* borrowed = lib.FindFeatureCode(code->ActionsOf))
            lstActionsOf->SetText(borrowed->Kind == mkExpression ? ExpressionName(borrowed->Expression) : borrowed->MatchText);
        ShowInheritedStyles();
    }
    // Follows the box's text, because chkActionsOfClick resolves the borrowed feature from that
    // text.
    chkActionsOf->SetChecked(!code->ActionsOf.empty());

    if (!chkActionsOf->Checked()) {
        properties_form::showValue(*lstPointAnnotation, code->Point.Annotation);
        if (code->Point.HasData()) {
            optPointStyle->SetChecked(true);
            SelectStyleRow(*lstPointStyles, code->Point.Style, FSettingPointStyle);
            properties_form::showValue(*lstPointLayer, code->Point.Layer);
        } else {
            optPointNoStyle->SetChecked(true);
        }
        // Entry index and method differ by one: method value 2 selects entry 1. A code without a
        // join starts on entry 0, so a type is ready if the user then chooses a style.
        lstLineType->SetItemIndex(code->Join.Method == jmNone ? 0 : static_cast<int>(code->Join.Method) - 1);
        properties_form::showValue(*lstLineAnnotation, code->Join.Annotation);
        if (code->Join.IsJoined()) {
            optLineStyle->SetChecked(true);
            SelectStyleRow(*lstLineStyles, code->Join.Style, FSettingLineStyle);
            properties_form::showValue(*lstLineLayer, code->Join.Layer);
        } else {
            optNoLineStyle->SetChecked(true);
        }
    }
    // A page that shows a style keeps its flag raised after loading; pagePropertiesChange clears
    // it when the user first opens that page.
    FSettingPointStyle = optPointStyle->Checked();
    FSettingLineStyle = optLineStyle->Checked();
    pointSelection_ = properties_form::selectionOf(*lstPointStyles);
    lineSelection_ = properties_form::selectionOf(*lstLineStyles);
    // The code's own attributes are loaded here; borrowed ones are the work of
    // ShowInheritedAttributes.
    if (!chkActionsOf->Checked())
        LoadAttributes(code->Attributes, true);
}

// True means the code has been changed, as butOKClick has then written the new values into it. On
// false it is untouched. The pointer must stay valid while the dialog uses it, since the dialog
// keeps it and does not own it.
bool TfrmProperties::Execute(TFeatureCode* code)
{
    Load(code);
    return ShowModal() == mrOk;
}

// ---- actions of another feature ----

TFeatureCode* TfrmProperties::ResolveActionsOf(const std::string& text, const TFeatureCode* except, bool validating,
                                               bool inherited) const
{
    // Finds the feature a text in the box stands for: first by match text, leaving out the
    // exception, then by expression name. With validating set, the two features Load keeps out of
    // the box are passed over in the search by name as well. Null means the text names nothing.
    const std::string t = StripSpaces(text);
    if (t.empty() || !FFeatureCode)
        return nullptr;
    TFeatureCodeLibrary& lib = Library();
    if (TFeatureCode* byMatch = lib.FindFeatureCodeByMatch(t, except))
        return byMatch;
    const std::string unnamed = LoadLangString(22058);
    for (const auto& fc : lib.FeatureCodes) {
        if (fc->Kind != mkExpression)
            continue;
        if (validating && (SameText(fc->Name, LoadLangString(22231)) || SameText(fc->Name, LoadLangString(22232))))
            continue;
        const std::string name = ExpressionName(fc->Expression);
        if (name != unnamed && SameText(name, t))
            return fc.get();
    }
    // A borrowed expression without a name cannot be found by its text, so the link stored in the
    // code being edited is followed instead.
    if (inherited && t == unnamed)
        return lib.FindFeatureCode(FFeatureCode->ActionsOf);
    return nullptr;
}

// Finds the feature whose values are shown for a borrowing code. If the box names B, which has no
// styles and borrows from C, the styles come from C; if B does have attributes, those still come
// from B. The chain ends at a feature with data, at one that borrows nothing, or at a broken link,
// which gives null.
TFeatureCode* TfrmProperties::InheritedFeature(bool forAttributes) const
{
    TFeatureCode* f = ResolveActionsOf(lstActionsOf->Text(), FFeatureCode, false, true);
    std::set<const TFeatureCode*> seen;
    // The set of visited features ends the walk when the links form a circle, and reaching the
    // edited code ends it too.
    while (f && f != FFeatureCode && seen.insert(f).second) {
        const bool has = forAttributes ? f->Attributes.Count() > 0 : (f->Point.HasData() || f->Join.IsJoined());
        if (has || f->ActionsOf.empty())
            break;
        f = Library().FindFeatureCode(f->ActionsOf);
    }
    return f;
}

// Puts both style pages in their empty state. The recorded selections are taken again at the end,
// because the lock on the lists restores from them and must not bring back rows that are no longer
// meant.
void TfrmProperties::ClearStyles()
{
    optPointNoStyle->SetChecked(true);
    SelectStyleRow(*lstPointStyles, "", FSettingPointStyle);
    lstPointLayer->SetItemIndex(0);
    lstPointAnnotation->SetItemIndex(0);
    optNoLineStyle->SetChecked(true);
    SelectStyleRow(*lstLineStyles, "", FSettingLineStyle);
    // No entry at all, so ValidatePages will ask for a line type if a line style is chosen later.
    lstLineType->SetItemIndex(-1);
    lstLineLayer->SetItemIndex(0);
    lstLineAnnotation->SetItemIndex(0);
    pointSelection_ = properties_form::selectionOf(*lstPointStyles);
    lineSelection_ = properties_form::selectionOf(*lstLineStyles);
}

// Starts from cleared pages, so a text that names no feature leaves them empty instead of showing
// the previous feature's styles.
void TfrmProperties::ShowInheritedStyles()
{
    ClearStyles();
    const TFeatureCode* f = InheritedFeature(false);
    if (!f)
        return;
    // Raised so that the selections below get through although chkActionsOf may already be
    // checked; without this the handler would undo them.
    FSettingPointStyle = FSettingLineStyle = true;
    (f->Point.HasData() ? optPointStyle : optPointNoStyle)->SetChecked(true);
    SelectStyleRow(*lstPointStyles, f->Point.Style, FSettingPointStyle);
    properties_form::showValue(*lstPointLayer, f->Point.Layer);
    properties_form::showValue(*lstPointAnnotation, f->Point.Annotation);
    (f->Join.IsJoined() ? optLineStyle : optNoLineStyle)->SetChecked(true);
    SelectStyleRow(*lstLineStyles, f->Join.Style, FSettingLineStyle);
    lstLineType->SetItemIndex(static_cast<int>(f->Join.Method) - 1);
    properties_form::showValue(*lstLineLayer, f->Join.Layer);
    properties_form::showValue(*lstLineAnnotation, f->Join.Annotation);
    // From here the lists are locked again: with the flags down and the actions borrowed, a click
    // puts back the recorded selection.
    FSettingPointStyle = FSettingLineStyle = false;
    pointSelection_ = properties_form::selectionOf(*lstPointStyles);
    lineSelection_ = properties_form::selectionOf(*lstLineStyles);
}

// The rows are loaded without selecting one, since borrowed attributes are there to be seen and
// not edited.
void TfrmProperties::ShowInheritedAttributes()
{
    ClearAttributeList();
    const TFeatureCode* f = InheritedFeature(true);
    if (f && f->Attributes.Count() > 0)
        LoadAttributes(f->Attributes, false);
}

// Enables the controls whose tag holds all the given bits. The groups are 1 for point style
// controls, 4 for line style controls, 16 for the borrowing box, 512 and 1024 for the radio
// buttons of the two pages and 2048 for the attribute list, so EnableTagged(false, 512) greys the
// point buttons and leaves the rest alone.
void TfrmProperties::EnableTagged(bool enabled, unsigned bits)
{
    for (TControl* c : tagged_)
        if ((static_cast<unsigned>(c->Tag) & bits) == bits)
            c->SetEnabled(enabled);
}

// Switches between own and borrowed actions. The borrowing box is enabled in one mode, the style
// and attribute controls in the other. The controls under a style are enabled again only if the
// page has a style chosen.
void TfrmProperties::chkActionsOfClick()
{
    const bool c = chkActionsOf->Checked();
    EnableTagged(c, 16);
    EnableTagged(optPointStyle->Checked() && !c, 1);
    EnableTagged(!c, 512);
    EnableTagged(optLineStyle->Checked() && !c, 4);
    EnableTagged(!c, 1024);
    EnableTagged(!c, 2048);
    // Runs before the list is cleared, while the attribute on show still exists, so that its
    // values are stored and the fields are released when the list has just been disabled.
    lstAttributesChange();
    if (c) {
        ShowInheritedStyles();
        ShowInheritedAttributes();
    } else {
        // Going back to own actions starts with empty pages, so the borrowed values do not slip in
        // as the code's own.
        ClearStyles();
        ClearAttributeList();
    }
    // The second call sets the buttons for the list as it now is.
    lstAttributesChange();
}

void TfrmProperties::lstActionsOfChange()
{
    ShowInheritedStyles();
    ShowInheritedAttributes();
}

// In expression mode the code box is greyed and shows the name worked out from the expression.
// Switching the mode off shows the match text the code was loaded with, not what was typed in the
// box before. FFeatureCode is tested because it is null until Load.
void TfrmProperties::chkExpressionClick()
{
    const bool on = chkExpression->Checked();
    for (TControl* c : std::initializer_list<TControl*>{labTable, lstTable, labExpression, mmoExpression})
        c->SetEnabled(on);
    labCode->SetEnabled(!on);
    txtCode->SetEnabled(!on);
    TStringList lines;
    lines.SetText(mmoExpression->Text());
    txtCode->SetText(on ? ExpressionName(lines) : (FFeatureCode ? FFeatureCode->MatchText : std::string()));
}

// Keeps the shown name in step with the expression once the user leaves the memo.
void TfrmProperties::mmoExpressionExit()
{
    TStringList lines;
    lines.SetText(mmoExpression->Text());
    txtCode->SetText(ExpressionName(lines));
}

void TfrmProperties::mmoExpressionKeyDown(unsigned short& key)
{
    // Key 27 is Escape; handled here, it cancels the dialog while the focus is in the memo.
    if (key == 27)
        SetModalResult(mrCancel);
}

void TfrmProperties::txtDescriptionChange()
{
    // A description of nothing but spaces counts as none. The box is then unchecked as well as
    // greyed, because butOKClick stores its state even when it is disabled.
    const bool any = !StripSpaces(txtDescription->Text()).empty();
    chkCopyDescToPointDesc->SetEnabled(any);
    if (!any)
        chkCopyDescToPointDesc->SetChecked(false);
}

// Brings the page in line with its radio buttons: controls under the style are enabled when a
// style is wanted and the actions are the code's own. Without a style the list loses both its
// selection and its focused row.
void TfrmProperties::optPointStyleClick()
{
    FSettingPointStyle = true;
    EnableTagged(optPointStyle->Checked() && !chkActionsOf->Checked(), 1);
    if (optPointNoStyle->Checked()) {
        lstPointStyles->ClearSelection();
        if (TListItem* focused = lstPointStyles->ItemFocused())
            focused->SetFocused(false);
    }
    // The flag ends down whatever it was before, so a caller that needs it raised must set it
    // again after changing a radio button.
    FSettingPointStyle = false;
}

// The counterpart of optPointStyleClick for the line page, working on tag 4 and FSettingLineStyle.
void TfrmProperties::optLineStyleClick()
{
    FSettingLineStyle = true;
    EnableTagged(optLineStyle->Checked() && !chkActionsOf->Checked(), 4);
    if (optNoLineStyle->Checked()) {
        lstLineStyles->ClearSelection();
        if (TListItem* focused = lstLineStyles->ItemFocused())
            focused->SetFocused(false);
    }
    FSettingLineStyle = false;
}

void TfrmProperties::pboxPointPreviewPaint()
{
    TCanvas& canvas = pboxPointPreview->Canvas;
    const TListItem* row = lstPointStyles->Selected();
    if (!canvas.HandleAllocated() || !row || !lstPointStyles->Enabled() || !FFeatureCode)
        return;
    // A row is either a library style, which names its symbol, or a bare symbol whose name is the
    // caption itself; the fallback covers the second kind.
    const TPointStyle* style = Library().FindPointStyle(row->Caption());
    const TSymbol* symbol = PointSymbols().FindSymbol(style ? style->Symbol : row->Caption());
    if (!symbol)
        return;
    const TRect rect{0, 0, pboxPointPreview->Width(), pboxPointPreview->Height()};
    // A style without a colour of its own is drawn in the symbol's colours.
    if (style && !style->Colour.empty())
        symbol->DrawInColour(canvas, rect, ColourFromName(style->Colour));
    else
        symbol->Draw(canvas, rect);
}

void TfrmProperties::pboxLinePreviewPaint()
{
    TCanvas& canvas = pboxLinePreview->Canvas;
    const TListItem* row = lstLineStyles->Selected();
    if (!canvas.HandleAllocated() || !row || !lstLineStyles->Enabled() || !FFeatureCode)
        return;
    const TLineStyle* style = Library().FindLineStyle(row->Caption());
    const TSymbol* symbol = LineTypes().FindSymbol(style ? style->LineType : row->Caption());
    if (!symbol)
        return;
    // The preview keeps the style's ratio of length to width: a length of 4 and a width of 2 give
    // 2. A width of 0 would mean a division by zero, so the ratio stays 1, as it does for a bare
    // line type. The sign is dropped.
    long double aspect = 1;
    if (style && style->Width.ToMetres() != 0)
        aspect = std::fabs(style->Length.ToMetres() / style->Width.ToMetres());
    const TRect rect = LinePreviewRect(pboxLinePreview->Width(), pboxLinePreview->Height(), aspect);
    if (style && !style->Colour.empty())
        symbol->DrawInColour(canvas, rect, ColourFromName(style->Colour));
    else
        symbol->Draw(canvas, rect);
}

// Checks the page being left and no other, so mistakes show up one page at a time. For the
// attribute page this means storing the selected attribute; with no row selected there is nothing
// to store.
void TfrmProperties::pagePropertiesChanging(bool& allow)
{
    TTabSheet* leaving = pageProperties->ActivePage();
    try {
        if (leaving == tabGeneral)
            ValidatePages(pageFeatureCode);
        else if (leaving == tabPoint)
            ValidatePages(pagePoint);
        else if (leaving == tabLine)
            ValidatePages(pageLine);
        else if (leaving == tabAttributes)
            StoreAttribute(lstAttributes->Selected() ? AttributeOfRow(lstAttributes->Selected()) : nullptr);
    } catch (const Exception& e) {
        // The exception is turned into a message here and the change refused, so the user stays on
        // the page with the faulty value.
        MessageDlg(e.what(), mtError, mbOK, 0);
        allow = false;
    }
}

void TfrmProperties::pagePropertiesChange()
{
    TTabSheet* page = pageProperties->ActivePage();
    TListView* list = page == tabPoint ? lstPointStyles : page == tabLine ? lstLineStyles : nullptr;
    if (!list)
        return;
    // From here on the user's clicks on the list are locked while the actions are borrowed.
    bool& bypass = list == lstPointStyles ? FSettingPointStyle : FSettingLineStyle;
    bypass = true;
    ScrollIntoView(list->Selected());
    bypass = false;
}

// ---- validation and OK ----

void TfrmProperties::FailOnPage(const std::string& message, TTabSheet* page, TWinControl* control)
{
    // The page is brought to the front first, because a control on a hidden page cannot take the
    // focus.
    pageProperties->SetActivePage(page);
    if (control && control->CanFocus())
        control->SetFocus();
    // Takes back the mrOk set by the button, which keeps the dialog open.
    SetModalResult(mrNone);
    throw Exception(message);
}

// Checks the pages named in the mask and throws at the first refused value, after showing its
// page. Leaving a page passes that page's bit, and OK passes them all. Besides checking, the
// attribute part stores the selected attribute into the working copy.
void TfrmProperties::ValidatePages(unsigned pages)
{
    TFeatureCodeLibrary& lib = Library();
    const bool borrowed = chkActionsOf->Checked();
    if (pages & pageFeatureCode) {
        if (chkExpression->Checked()) {
            if (StripSpaces(lstTable->Text()).empty())
                FailOnPage(LoadLangString(22421), tabGeneral, lstTable);
            if (StripSpaces(mmoExpression->Text()).empty())
                FailOnPage(LoadLangString(22422), tabGeneral, mmoExpression);
        } else {
            const std::string code = StripSpaces(txtCode->Text());
            // The code being edited is left out of the search, or an unchanged code would be
            // refused as its own duplicate.
            if (lib.FindFeatureCodeByMatch(code, FFeatureCode))
                FailOnPage(FormatLangMessage(LoadLangString(22423), {code}, false), tabGeneral, txtCode);
            if (!IsValidFeatureCode(code))
                FailOnPage(FormatLangMessage(LoadLangString(22424), {code}, false), tabGeneral, txtCode);
        }
        if (borrowed) {
            const std::string text = StripSpaces(lstActionsOf->Text());
            if (text.empty())
                FailOnPage(LoadLangString(22425), tabGeneral, lstActionsOf);
            // The text for an expression without a name passes unchecked: it stands for the link
            // already stored, which butOKClick then keeps.
            if (text != LoadLangString(22058)) {
                // Here nothing is left out of the search, so that a code naming itself is found
                // and refused with its own message below, not reported as unknown.
                TFeatureCode* f = ResolveActionsOf(text, nullptr, true, false);
                if (!f)
                    FailOnPage(FormatLangMessage(LoadLangString(22426), {lstActionsOf->Text()}, false), tabGeneral, lstActionsOf);
                if (f == FFeatureCode)
                    FailOnPage(LoadLangString(22427), tabGeneral, lstActionsOf);
                // Refuses a circle of borrowing. While A is edited and B is chosen, the walk goes
                // from B to C, and if C borrows from A the choice is refused. The set ends the
                // walk when the links form a circle that does not pass through A.
                std::set<const TFeatureCode*> seen;
                for (const TFeatureCode* g = f; g && seen.insert(g).second;
                     g = g->ActionsOf.empty() ? nullptr : lib.FindFeatureCode(g->ActionsOf))
                    if (g->ActionsOf.size() && lib.FindFeatureCode(g->ActionsOf) == FFeatureCode)
                        FailOnPage(FormatLangMessage(LoadLangString(22822), {lstActionsOf->Text()}, false), tabGeneral,
                                   lstActionsOf);
            }
        }
    }
    // An annotation may be blank, the entry for none, or one of the listed styles; other typed
    // text is refused, unlike a layer, where new text is accepted.
    auto annotationKnown = [](const TComboBox& box) {
        const std::string t = StripSpaces(box.Text());
        return t == LoadLangString(22420) || t.empty() || properties_form::indexIgnoringCase(box.Items, t) >= 0;
    };
    // The style is checked when the page has one chosen and the actions are the code's own;
    // borrowed values were not entered here.
    if ((pages & pagePoint) && optPointStyle->Checked() && !borrowed) {
        if (lstPointStyles->SelCount() == 0)
            FailOnPage(LoadLangString(22428), tabPoint, lstPointStyles);
        if (StripSpaces(lstPointLayer->Text()).empty())
            FailOnPage(LoadLangString(22429), tabPoint, lstPointLayer);
        if (!annotationKnown(*lstPointAnnotation))
            FailOnPage(FormatLangMessage(LoadLangString(22430), {lstPointAnnotation->Text()}, false), tabPoint,
                       lstPointAnnotation);
    }
    if ((pages & pageLine) && optLineStyle->Checked() && !borrowed) {
        if (lstLineStyles->SelCount() == 0)
            FailOnPage(LoadLangString(22431), tabLine, lstLineStyles);
        if (lstLineType->ItemIndex() < 0)
            FailOnPage(LoadLangString(22432), tabLine, lstLineType);
        if (StripSpaces(lstLineLayer->Text()).empty())
            FailOnPage(LoadLangString(22433), tabLine, lstLineLayer);
        if (!annotationKnown(*lstLineAnnotation))
            FailOnPage(FormatLangMessage(LoadLangString(22430), {lstLineAnnotation->Text()}, false), tabLine,
                       lstLineAnnotation);
    }
    if ((pages & pageAttributes) && !borrowed && lstAttributes->Selected()) {
        try {
            StoreAttribute(AttributeOfRow(lstAttributes->Selected()));
        } catch (...) {
            // StoreAttribute throws without touching the dialog's result, so it is reset here
            // before the exception goes on.
            SetModalResult(mrNone);
            throw;
        }
    }
}

// Writes the dialog into the feature code. The validation runs before the first assignment, so a
// refused value leaves the code unchanged.
void TfrmProperties::butOKClick()
{
    if (FEditingAttribute) {
        // OK ends the name's editing; the dialog stays open.
        std::string text = FEditingAttribute->Caption();
        // Reset before the name is checked, because a refused name throws out of the next call.
        SetModalResult(mrNone);
        lstAttributesEdited(*FEditingAttribute, text);
        return;
    }
    ValidatePages(pageFeatureCode | pagePoint | pageLine | pageAttributes);
    TFeatureCode& code = *FFeatureCode;
    code.Description = txtDescription->Text();
    code.CopyDescriptionToPoint = chkCopyDescToPointDesc->Checked();
    if (chkExpression->Checked()) {
        code.ExpressionTable = lstTable->Text();
        code.Kind = mkExpression;
        // A code has either a match text or an expression; the one not in use is emptied here and
        // in the other branch.
        code.MatchText.clear();
        TStringList lines;
        lines.SetText(mmoExpression->Text());
        // Empty lines are dropped, so the lines "a", "" and "b" are stored as two.
        std::vector<std::string> kept;
        for (const std::string& l : lines.Items())
            if (!l.empty())
                kept.push_back(l);
        code.Expression.Assign(kept);
    } else {
        code.Kind = mkMatchText;
        code.MatchText = txtCode->Text();
        code.Expression.Clear();
        code.ExpressionTable.clear();
    }
    const bool borrowed = chkActionsOf->Checked();
    if (borrowed) {
        // For the text of an expression without a name, ActionsOf is left as it is, since the text
        // could not lead back to the feature.
        if (StripSpaces(lstActionsOf->Text()) != LoadLangString(22058))
            if (const TFeatureCode* f = ResolveActionsOf(lstActionsOf->Text(), &code, true, false))
                code.ActionsOf = f->Name;
    } else {
        code.ActionsOf.clear();
    }
    // The entry for no particular layer is stored as an empty text, which showValue shows as entry
    // 0 when the code is loaded again.
    auto layerOf = [](const TComboBox& box) {
        const std::string t = StripSpaces(box.Text());
        return SameText(t, LoadLangString(22089)) ? std::string() : t;
    };
    auto annotationOf = [](const TComboBox& box) {
        const std::string t = StripSpaces(box.Text());
        return t == LoadLangString(22420) ? std::string() : t;
    };
    // A borrowing code keeps no styles of its own, although the pages show the borrowed ones;
    // copying them would freeze values that belong to the other feature.
    if (optPointNoStyle->Checked() || borrowed) {
        code.Point.Style.clear();
        code.Point.SetLayer("");
        code.Point.Annotation.clear();
    } else {
        // ValidatePages has refused a chosen style without a selected row, so Selected() gives a
        // row here. The line branch below relies on the same check.
        code.Point.Style = lstPointStyles->Selected()->Caption();
        code.Point.SetLayer(layerOf(*lstPointLayer));
        code.Point.Annotation = annotationOf(*lstPointAnnotation);
    }
    if (optNoLineStyle->Checked() || borrowed) {
        code.Join.Method = jmNone;
        code.Join.Style.clear();
        code.Join.SetLayer("");
        code.Join.Annotation.clear();
    } else {
        // The reverse of the conversion in Load: entry 0 is stored as method value 1. The index
        // cannot be -1 after validation.
        code.Join.Method = static_cast<TJoinMethod>(lstLineType->ItemIndex() + 1);
        code.Join.Style = lstLineStyles->Selected()->Caption();
        code.Join.SetLayer(layerOf(*lstLineLayer));
        code.Join.Annotation = annotationOf(*lstLineAnnotation);
    }
    // While borrowing, the list holds the other feature's attributes, which must not be copied
    // into this code.
    if (!borrowed)
        code.Attributes.Assign(*FAttributes);
}

void TfrmProperties::butCancelClick()
{
    // With no name being edited, the mrCancel set by the button stands and the dialog closes.
    if (!FEditingAttribute)
        return;
    // Cancel ends the name's editing only.
    if (TAttributeBase* a = AttributeOfRow(FEditingAttribute))
        FEditingAttribute->SetCaption(a->Name);
    // The typed name is gone by now, replaced with the stored one, and the reset result keeps the
    // dialog open.
    FEditingAttribute = nullptr;
    SetModalResult(mrNone);
}

// ---- attributes ----

TAttributeBase* TfrmProperties::AttributeOfRow(const TListItem* row) const
{
    // Turns a row into its attribute through the slot number. Slot 0 is the placeholder, so a
    // valid number runs from 1 to Count() - 1; a missing row or another number gives null, which
    // StoreAttribute and ShowAttribute accept.
    const int i = properties_form::rowIndex(row);
    return row && i > 0 && i < FAttributes->Count() ? FAttributes->Items[static_cast<std::size_t>(i)].get() : nullptr;
}

// Empties the list and the working copy together and leaves the placeholder in slot 0. Both
// remembered pointers are dropped, since the attribute and the row they point to are gone; the
// flag keeps the list handler out while the two sides disagree.
void TfrmProperties::ClearAttributeList()
{
    changingAttributes_ = true;
    lstAttributes->Clear();
    changingAttributes_ = false;
    FAttributes->Items.clear();
    FAttributes->Items.push_back(nullptr);
    FCurrentAttribute = nullptr;
    FEditingAttribute = nullptr;
}

void TfrmProperties::AddAttributeRow(TAttributeBase& attribute, int index)
{
    TListItem* row = lstAttributes->Add();
    row->SetCaption(attribute.Name);
    row->SubItems = {attribute.DisplayTypeName()};
    // The picture is the position of the attribute's class in AttributeClasses(), or -1 when its
    // type is not found there.
    int image = -1;
    const auto& classes = AttributeClasses();
    for (std::size_t c = 0; c < classes.size(); ++c)
        if (classes[c].TypeName == attribute.TypeName())
            image = static_cast<int>(c);
    row->SetImageIndex(image);
    properties_form::setRowIndex(*row, index);
}

void TfrmProperties::LoadAttributes(const TFeatureCodeAttributes& source, bool selectFirst)
{
    ClearAttributeList();
    changingAttributes_ = true;
    FAttributes->Assign(source);
    // The placeholder is put back after Assign. For a source with attributes A and B the slots are
    // null, A, B; Count() is 3, and the rows carry 1 and 2.
    FAttributes->Items.insert(FAttributes->Items.begin(), nullptr);
    for (int i = 1; i < FAttributes->Count(); ++i)
        AddAttributeRow(*FAttributes->Items[static_cast<std::size_t>(i)], i);
    changingAttributes_ = false;
    // Selecting the first row happens with the flag down, so the handler shows its fields.
    if (selectFirst && lstAttributes->Count() > 0) {
        lstAttributes->Item(0)->SetSelected(true);
        lstAttributes->Item(0)->SetFocused(true);
    }
    lstAttributesChange();
}

// The centre of the attribute page: it stores the attribute being left, shows the one now selected
// and sets the buttons. Other methods call it directly after changing the list or its enabled
// state. It does nothing while changingAttributes_ is set.
void TfrmProperties::lstAttributesChange()
{
    if (changingAttributes_)
        return;
    TListItem* row = lstAttributes->Selected();
    // A disabled list counts as having no selection, so borrowed attributes do not open their
    // fields.
    TAttributeBase* shown = lstAttributes->Enabled() && row ? AttributeOfRow(row) : nullptr;
    // Leaving a row stores its values; a failure keeps the selection on it.
    if (FCurrentAttribute && shown != FCurrentAttribute) {
        try {
            StoreAttribute(FCurrentAttribute);
        } catch (const Exception& e) {
            MessageDlg(e.what(), mtError, mbOK, 0);
            // The selection goes back to the row that could not be stored; the flag stops these
            // changes from calling the handler again and repeating the message.
            changingAttributes_ = true;
            for (int i = 0; i < lstAttributes->Count(); ++i)
                lstAttributes->Item(i)->SetSelected(AttributeOfRow(lstAttributes->Item(i)) == FCurrentAttribute);
            changingAttributes_ = false;
            return;
        }
    }
    if (shown) {
        ShowAttribute(shown);
        FCurrentAttribute = shown;
    } else {
        ntbAttributes->SetActivePage(tabAttrUnknown);
        FCurrentAttribute = nullptr;
    }
    const bool enabled = lstAttributes->Enabled();
    const int at = row ? lstAttributes->IndexOf(row) : -1;
    // Moving needs exactly one selected row and another row to change places with.
    const bool one = lstAttributes->SelCount() == 1 && lstAttributes->Count() >= 2;
    butAttributeNew->SetEnabled(enabled);
    butAttributeDelete->SetEnabled(enabled && row);
    butAttributeMoveUp->SetEnabled(enabled && one && at > 0);
    butAttributeMoveDown->SetEnabled(enabled && one && at >= 0 && at < lstAttributes->Count() - 1);
}

void TfrmProperties::ShowAttribute(TAttributeBase* attribute)
{
    if (!attribute)
        return;
    // The type name is the key to the comment and field entry boxes and, at the end, to the page.
    const std::string type = attribute->TypeName();
    if (AttrComments.count(type))
        AttrComments[type]->SetText(attribute->Comment);
    if (AttrFieldEntries.count(type))
        AttrFieldEntries[type]->SetItemIndex(attribute->FieldEntry);
    if (auto* d = dynamic_cast<TDateAttribute*>(attribute)) {
        chkAttrDateAutoGenerate->SetChecked(d->AutoGenerate);
        TRadioButton* formats[] = {optAttrDateFormatDMY, optAttrDateFormatMDY, optAttrDateFormatYMD};
        // A stored format outside 0 to 2 leaves the radio buttons as they are, since the array has
        // three entries.
        if (d->DateFormat < 3)
            formats[d->DateFormat]->SetChecked(true);
    } else if (auto* m = dynamic_cast<TMenuAttribute*>(attribute)) {
        lstAttrMenuValues->Clear();
        // Picture 0 marks the default value and -1 the others. StoreAttribute reads the mark back
        // from the picture, so it is data and not decoration.
        for (const TMenuValue& v : m->Values)
            AddOrReplaceMenuRow(nullptr, v.Name, v.Code1, v.Code2, false)->SetImageIndex(v.IsDefault ? 0 : -1);
        if (lstAttrMenuValues->Count() > 0)
            lstAttrMenuValues->Item(0)->SetSelected(true);
        pnlMenuValues->SetVisible(lstAttrMenuValues->Count() == 0);
    } else if (auto* n = dynamic_cast<TNumericAttribute*>(attribute)) {
        txtAttrNumericMinimum->SetText(FloatToStrDot(n->Minimum));
        txtAttrNumericMaximum->SetText(FloatToStrDot(n->Maximum));
        // A default of 1e308 or more means there is none and is shown as an empty field;
        // StoreAttribute writes 1e308 for an empty field.
        txtAttrNumericDefault->SetText(n->Default >= 1e308L ? std::string() : FloatToStrDot(n->Default));
        txtAttrNumericDecimalPlaces->SetText(std::to_string(n->DecimalPlaces));
    } else if (auto* t = dynamic_cast<TTextAttribute*>(attribute)) {
        txtAttrTextLength->SetText(std::to_string(t->Length));
    } else if (auto* tm = dynamic_cast<TTimeAttribute*>(attribute)) {
        chkAttrTimeAutoGenerate->SetChecked(tm->AutoGenerate);
        (tm->TimeFormat == 1 ? optAttrTime12Hour : optAttrTime24Hour)->SetChecked(true);
    }
    // The page is found by its caption, which AttrPage set to the type name. Without a match the
    // page on show stays.
    for (int i = 0; i < ntbAttributes->PageCount(); ++i)
        if (ntbAttributes->Pages(i)->Caption() == type)
            ntbAttributes->SetActivePage(ntbAttributes->Pages(i));
}

namespace properties_form {

// Text that is not a number raises EConvertError, which StoreAttribute turns into a message naming
// the field.
long double number(const std::string& text)
{
    return StrToFloat(StripSpaces(text));
}

} // namespace properties_form

// Copies the fields into the attribute, the reverse of ShowAttribute. The fields must be showing
// this very attribute, or it would receive another one's values. Each caller handles the exception
// for a bad value; values stored before the throw stay in the working copy, while the feature code
// itself is not touched. Null is accepted and ignored.
void TfrmProperties::StoreAttribute(TAttributeBase* attribute)
{
    if (!attribute)
        return;
    const std::string type = attribute->TypeName();
    if (AttrComments.count(type))
        attribute->Comment = AttrComments[type]->Text();
    auto fieldEntry = [&] {
        // No chosen entry gives an index of -1, which is stored as 0 because the field is
        // unsigned.
        if (AttrFieldEntries.count(type))
            attribute->FieldEntry = static_cast<unsigned char>(std::max(0, AttrFieldEntries[type]->ItemIndex()));
    };
    // Brings the bad numeric field into view before throwing, which matters when the check was
    // started by OK from another page.
    auto fail = [&](const std::string& message, TEdit* edit) {
        pageProperties->SetActivePage(tabAttributes);
        ntbAttributes->SetActivePage(tabAttrNumeric);
        if (edit->CanFocus() && !edit->Focused())
            edit->SetFocus();
        throw EConvertError(message);
    };
    if (auto* d = dynamic_cast<TDateAttribute*>(attribute)) {
        d->AutoGenerate = chkAttrDateAutoGenerate->Checked();
        if (optAttrDateFormatDMY->Checked())
            d->DateFormat = 0;
        else if (optAttrDateFormatMDY->Checked())
            d->DateFormat = 1;
        else if (optAttrDateFormatYMD->Checked())
            d->DateFormat = 2;
        fieldEntry();
    } else if (auto* m = dynamic_cast<TMenuAttribute*>(attribute)) {
        m->Values.clear();
        // Counts the rows that have a first and a second code, for the rule checked after the
        // loop.
        int code1 = 0, code2 = 0;
        for (int i = 0; i < lstAttrMenuValues->Count(); ++i) {
            const TListItem* row = lstAttrMenuValues->Item(i);
            TMenuValue v;
            v.Name = row->Caption();
            v.Code1 = row->SubItems.size() > 0 ? row->SubItems[0] : std::string();
            v.Code2 = row->SubItems.size() > 1 ? row->SubItems[1] : std::string();
            v.IsDefault = row->ImageIndex() == 0;
            code1 += !v.Code1.empty();
            code2 += !v.Code2.empty();
            m->Values.push_back(v);
        }
        const int rows = lstAttrMenuValues->Count();
        // A code column must be filled in every row or in none: with three values, 0 or 3 codes
        // pass, while 1 or 2 are refused.
        if (code1 > 0 && code1 < rows)
            throw Exception(LoadLangString(22435));
        if (code2 > 0 && code2 < rows)
            throw Exception(LoadLangString(22436));
        fieldEntry();
    } else if (auto* n = dynamic_cast<TNumericAttribute*>(attribute)) {
        // The pointer moves on from field to field, so the message quotes the text of the failing
        // field and the focus goes to it.
        TEdit* edit = txtAttrNumericMinimum;
        try {
            n->Minimum = properties_form::number(edit->Text());
        } catch (const EConvertError&) {
            fail(FormatLangMessage(LoadLangString(22437), {edit->Text()}, false), edit);
        }
        edit = txtAttrNumericMaximum;
        try {
            n->Maximum = properties_form::number(edit->Text());
        } catch (const EConvertError&) {
            fail(FormatLangMessage(LoadLangString(22438), {edit->Text()}, false), edit);
        }
        edit = txtAttrNumericDecimalPlaces;
        try {
            n->DecimalPlaces = static_cast<int>(StrToInt(StripSpaces(edit->Text())));
        } catch (const Exception&) {
            fail(FormatLangMessage(LoadLangString(22439), {edit->Text()}, false), edit);
        }
        edit = txtAttrNumericDefault;
        if (StripSpaces(edit->Text()).empty()) {
            n->Default = 1e308L;
        } else {
            try {
                n->Default = properties_form::number(edit->Text());
            } catch (const EConvertError&) {
                fail(FormatLangMessage(LoadLangString(22440), {edit->Text()}, false), edit);
            }
            if (n->Maximum < n->Minimum)
                fail(LoadLangString(22442), edit);
            // With a minimum of 0 and a maximum of 10, a default of 12 is refused with text 22444
            // and a default of -1 with 22445.
            if (n->Default < n->Minimum || n->Default > n->Maximum)
                fail(LoadLangString(n->Default <= n->Maximum ? 22445 : 22444), edit);
        }
        fieldEntry();
    } else if (auto* t = dynamic_cast<TTextAttribute*>(attribute)) {
        long long length = 0;
        try {
            length = StrToInt(StripSpaces(txtAttrTextLength->Text()));
        } catch (...) {
            if (txtAttrTextLength->CanFocus())
                txtAttrTextLength->SetFocus();
            throw;
        }
        // Accepted lengths run from 1 to 100; 0 and 101 are refused. The focus goes to the field
        // before the throw, as for text that is not a number.
        if (length < 1 || length > 100) {
            if (txtAttrTextLength->CanFocus())
                txtAttrTextLength->SetFocus();
            throw EConvertError(FormatLangMessage(LoadLangString(22446), {txtAttrTextLength->Text()}, false));
        }
        t->Length = static_cast<int>(length);
        fieldEntry();
    } else if (auto* tm = dynamic_cast<TTimeAttribute*>(attribute)) {
        tm->AutoGenerate = chkAttrTimeAutoGenerate->Checked();
        tm->TimeFormat = optAttrTime12Hour->Checked() ? 1 : 0;
        fieldEntry();
    } else {
        fieldEntry();
    }
}

// Adds an attribute of the class and name chosen in a second dialog and selects it. The fields are
// stored first, because they are about to show the new attribute; if that fails, nothing is added.
void TfrmProperties::butAttributeNewClick()
{
    try {
        StoreAttribute(AttributeOfRow(lstAttributes->Selected()));
    } catch (const Exception& e) {
        MessageDlg(e.what(), mtError, mbOK, 0);
        return;
    }
    TfrmNewAttribute form(nullptr);
    // Lends the working copy to the dialog; ownership stays with this form.
    form.Attributes = FAttributes.get();
    if (form.ShowModal() != mrOk || !form.AttributeClass)
        return;
    auto attribute = form.AttributeClass->Make(FAttributes.get());
    attribute->Name = form.AttributeName;
    FAttributes->Items.push_back(std::move(attribute));
    // With the placeholder and two attributes there are three slots, so the new attribute lands in
    // slot 3, and its row carries that number.
    const int index = FAttributes->Count() - 1;
    changingAttributes_ = true;
    AddAttributeRow(*FAttributes->Items.back(), index);
    changingAttributes_ = false;
    // The attribute on show has been stored above, so it is forgotten here and the handler does
    // not store it a second time when the selection moves.
    FCurrentAttribute = nullptr;
    lstAttributes->ClearSelection();
    TListItem* row = lstAttributes->Item(lstAttributes->Count() - 1);
    row->SetSelected(true);
    row->SetFocused(true);
    lstAttributesChange();
}

void TfrmProperties::butAttributeDeleteClick()
{
    TListItem* row = lstAttributes->Selected();
    if (!row)
        return;
    // Any answer other than Yes keeps the attribute.
    if (MessageDlg(FormatLangMessage(LoadLangString(22447), {row->Caption()}, false), mtConfirmation,
                   mbYes | mbNo | mbCancel, 0) != mrYes)
        return;
    changingAttributes_ = true;
    const int index = properties_form::rowIndex(row);
    // Rows behind the deleted one move up a slot: after slot 2 of 1, 2, 3 is deleted, the row that
    // carried 3 must carry 2, or it would point past the end of the working copy.
    for (int i = 0; i < lstAttributes->Count(); ++i) {
        TListItem* other = lstAttributes->Item(i);
        if (properties_form::rowIndex(other) > index)
            properties_form::setRowIndex(*other, properties_form::rowIndex(other) - 1);
    }
    lstAttributes->Delete(row);
    TAttributeBase* gone = FAttributes->Items[static_cast<std::size_t>(index)].get();
    // Must happen before the erase, which destroys the attribute; a later selection change would
    // otherwise store the fields into freed memory.
    if (FCurrentAttribute == gone)
        FCurrentAttribute = nullptr;
    FAttributes->Items.erase(FAttributes->Items.begin() + index);
    lstAttributes->ClearSelection();
    changingAttributes_ = false;
    butAttributeDelete->SetEnabled(lstAttributes->Count() > 0);
    ntbAttributes->SetActivePage(tabAttrUnknown);
}

void TfrmProperties::mnuAttributesRenameClick()
{
    // The row is remembered only if the editing really started. While it is remembered, OK and
    // Cancel apply to the name and not to the dialog.
    if (lstAttributes->SelCount() == 1 && lstAttributes->Selected()->EditCaption())
        FEditingAttribute = lstAttributes->Selected();
}

// Checks and applies a new attribute name, whether the list ended the editing or butOKClick did. A
// refused name throws after the old one has been put back.
void TfrmProperties::lstAttributesEdited(TListItem& item, std::string& text)
{
    // Cleared before the checks, so a refused name does not leave the dialog believing that
    // editing is still going on.
    if (&item == FEditingAttribute)
        FEditingAttribute = nullptr;
    TAttributeBase* attribute = AttributeOfRow(&item);
    const std::string name = StripSpaces(text);
    auto refuse = [&](const std::string& message) {
        text = attribute ? attribute->Name : item.Caption();
        item.SetCaption(text);
        throw Exception(message);
    };
    if (name.empty())
        refuse(LoadLangString(22448));
    if (!IsValidAttributeName(name))
        refuse(FormatLangMessage(LoadLangString(23207), {text}, false));
    // Starts behind the placeholder and skips the attribute itself, so changing the letter case of
    // its own name is allowed while a clash with another is not.
    for (int i = 1; i < FAttributes->Count(); ++i) {
        const TAttributeBase* other = FAttributes->Items[static_cast<std::size_t>(i)].get();
        if (other && other != attribute && SameText(StripSpaces(other->Name), name))
            refuse(FormatLangMessage(LoadLangString(22449), {text}, false));
    }
    // The stripped name goes to the list's text, the row and the attribute, which must agree.
    text = name;
    item.SetCaption(name);
    if (attribute)
        attribute->Name = name;
}

// The row objects stay where they are and swap contents, so both positions must exist. Data is
// swapped too; the attribute list has to correct it afterwards, while the menu list does not use
// it.
void TfrmProperties::MoveRow(TListView& list, int from, int to)
{
    // The rows' texts, pictures and indexes change places; the selection follows the moved row.
    TListItem* a = list.Item(from);
    TListItem* b = list.Item(to);
    const std::string caption = a->Caption();
    const std::vector<std::string> sub = a->SubItems;
    const int image = a->ImageIndex();
    void* data = a->Data;
    a->SetCaption(b->Caption());
    a->SubItems = b->SubItems;
    a->SetImageIndex(b->ImageIndex());
    a->Data = b->Data;
    b->SetCaption(caption);
    b->SubItems = sub;
    b->SetImageIndex(image);
    b->Data = data;
    a->Update();
    b->Update();
    list.ClearSelection();
    b->SetSelected(true);
    b->SetFocused(true);
}

void TfrmProperties::mnuAttributesMoveUpClick()
{
    TListItem* row = lstAttributes->Selected();
    if (!row)
        return;
    try {
        // The fields are stored before the row moves; a bad value stops the move.
        StoreAttribute(AttributeOfRow(row));
    } catch (const Exception& e) {
        MessageDlg(e.what(), mtError, mbOK, 0);
        return;
    }
    const int at = lstAttributes->IndexOf(row);
    if (at <= 0)
        return;
    // The numbers are read before MoveRow swaps them. Moving the row with 2 above the row with 1
    // must end with the rows numbered 1, 2 again and the contents of the two slots exchanged.
    const int index = properties_form::rowIndex(row), above = properties_form::rowIndex(lstAttributes->Item(at - 1));
    changingAttributes_ = true;
    MoveRow(*lstAttributes, at, at - 1);
    // The rows keep pointing at their attributes' new places.
    properties_form::setRowIndex(*lstAttributes->Item(at - 1), above);
    properties_form::setRowIndex(*lstAttributes->Item(at), index);
    // Swaps the owning pointers and not the attributes, so FCurrentAttribute still points to the
    // same object afterwards.
    std::swap(FAttributes->Items[static_cast<std::size_t>(index)], FAttributes->Items[static_cast<std::size_t>(above)]);
    changingAttributes_ = false;
    lstAttributesChange();
}

// The mirror of moving up, with the last row as its limit.
void TfrmProperties::mnuAttributesMoveDownClick()
{
    TListItem* row = lstAttributes->Selected();
    if (!row)
        return;
    const int at = lstAttributes->IndexOf(row);
    if (at < 0 || at >= lstAttributes->Count() - 1)
        return;
    const int index = properties_form::rowIndex(row), below = properties_form::rowIndex(lstAttributes->Item(at + 1));
    changingAttributes_ = true;
    MoveRow(*lstAttributes, at, at + 1);
    properties_form::setRowIndex(*lstAttributes->Item(at + 1), below);
    properties_form::setRowIndex(*lstAttributes->Item(at), index);
    std::swap(FAttributes->Items[static_cast<std::size_t>(index)], FAttributes->Items[static_cast<std::size_t>(below)]);
    changingAttributes_ = false;
    lstAttributesChange();
}

void TfrmProperties::popAttributesPopup()
{
    // Refreshes the arrow buttons first, because the menu copies their state below.
    lstAttributesChange();
    const bool one = lstAttributes->SelCount() == 1;
    mnuAttributesDelete->Enabled = one;
    mnuAttributesRename->Enabled = one && CaptionEditing;
    mnuAttributesMoveUp->Enabled = butAttributeMoveUp->Enabled();
    mnuAttributesMoveDown->Enabled = butAttributeMoveDown->Enabled();
    mnuAttributesNew->Enabled = true;
}

// ---- menu items ----

TListItem* TfrmProperties::AddOrReplaceMenuRow(TListItem* row, const std::string& name, const std::string& code1,
                                               const std::string& code2, bool isDefault)
{
    // Without a row a new one is appended; with one its contents are replaced.
    if (!row)
        row = lstAttrMenuValues->Add();
    row->SetCaption(name);
    row->SubItems = {code1, code2};
    // At most one value is the default, so the mark is taken from all rows before this one gets
    // it.
    if (isDefault)
        for (int i = 0; i < lstAttrMenuValues->Count(); ++i)
            lstAttrMenuValues->Item(i)->SetImageIndex(-1);
    row->SetImageIndex(isDefault ? 0 : -1);
    row->Update();
    return row;
}

// Works out which commands apply to the value list. The change, double click and key handlers call
// it too, so the rules for the menu, buttons and keys live in one place.
void TfrmProperties::popAttrMenuValuesPopup()
{
    const bool one = lstAttrMenuValues->SelCount() == 1;
    const int at = one ? lstAttrMenuValues->IndexOf(lstAttrMenuValues->Selected()) : -1;
    const bool two = lstAttrMenuValues->Count() >= 2;
    mnuAttrMenuValuesNew->Enabled = true;
    mnuAttrMenuValuesEdit->Enabled = one;
    mnuAttrMenuValuesDelete->Enabled = one;
    mnuAttrMenuValuesSetAsDefault->Enabled = one;
    mnuAttrMenuValuesMoveUp->Enabled = one && two && at > 0;
    mnuAttrMenuValuesMoveDown->Enabled = one && two && at >= 0 && at < lstAttrMenuValues->Count() - 1;
}

void TfrmProperties::lstAttrMenuValuesChange()
{
    // The menu items are brought up to date even with the menu closed, and the arrow buttons then
    // copy them.
    popAttrMenuValuesPopup();
    butAttrMenuValuesMoveUp->SetEnabled(mnuAttrMenuValuesMoveUp->Enabled);
    butAttrMenuValuesMoveDown->SetEnabled(mnuAttrMenuValuesMoveDown->Enabled);
}

// Asks for one value after another with the same dialog until the user ends it. The rows are all
// that changes here; StoreAttribute carries them into the attribute later.
void TfrmProperties::mnuAttrMenuValuesNewClick()
{
    TfrmMenuValueAttribute form(nullptr);
    while (form.ExecuteNew(*lstAttrMenuValues)) {
        // There is a row from here on, so the notice over the list must go.
        pnlMenuValues->SetVisible(false);
        TListItem* row = AddOrReplaceMenuRow(nullptr, StripSpaces(form.MenuName()), form.UserCode1(), form.UserCode2(),
                                             form.IsDefault());
        lstAttrMenuValues->ClearSelection();
        row->SetSelected(true);
        row->SetFocused(true);
    }
}

void TfrmProperties::mnuAttrMenuValuesEditClick()
{
    TListItem* row = lstAttrMenuValues->Selected();
    if (!row)
        return;
    TfrmMenuValueAttribute form(nullptr);
    form.SetMenuName(row->Caption());
    form.SetUserCode1(row->SubItems.size() > 0 ? row->SubItems[0] : std::string());
    form.SetUserCode2(row->SubItems.size() > 1 ? row->SubItems[1] : std::string());
    // Passes the default mark on, so that an unchanged edit keeps it.
    form.SetIsDefault(row->ImageIndex() == 0);
    if (!form.ExecuteEdit(*lstAttrMenuValues))
        return;
    AddOrReplaceMenuRow(row, StripSpaces(form.MenuName()), form.UserCode1(), form.UserCode2(), form.IsDefault());
    row->SetSelected(true);
    row->SetFocused(true);
}

void TfrmProperties::mnuAttrMenuValuesDeleteClick()
{
    TListItem* row = lstAttrMenuValues->Selected();
    if (!row)
        return;
    if (MessageDlg(FormatLangMessage(LoadLangString(22434), {row->Caption()}, false), mtConfirmation,
                   mbYes | mbNo | mbCancel, 0) != mrYes)
        return;
    lstAttrMenuValues->Delete(row);
    // Removing the last row brings the notice back over the empty list.
    pnlMenuValues->SetVisible(lstAttrMenuValues->Count() == 0);
}

void TfrmProperties::mnuAttrMenuValuesSetAsDefaultClick()
{
    TListItem* row = lstAttrMenuValues->Selected();
    if (!row)
        return;
    // Clears the marks of all rows first, so the selected one is the single default.
    for (int i = 0; i < lstAttrMenuValues->Count(); ++i)
        lstAttrMenuValues->Item(i)->SetImageIndex(-1);
    row->SetImageIndex(0);
}

void TfrmProperties::mnuAttrMenuValuesMoveUpClick()
{
    TListItem* row = lstAttrMenuValues->Selected();
    const int at = row ? lstAttrMenuValues->IndexOf(row) : -1;
    // Unlike the attribute list there is no second list to keep in step, since StoreAttribute
    // reads the values in row order.
    if (at > 0)
        MoveRow(*lstAttrMenuValues, at, at - 1);
}

void TfrmProperties::mnuAttrMenuValuesMoveDownClick()
{
    TListItem* row = lstAttrMenuValues->Selected();
    const int at = row ? lstAttrMenuValues->IndexOf(row) : -1;
    if (at >= 0 && at < lstAttrMenuValues->Count() - 1)
        MoveRow(*lstAttrMenuValues, at, at + 1);
}

void TfrmProperties::lstAttrMenuValuesDblClick()
{
    // The enabled state may be out of date, as it is set when the menu opens or the list changes,
    // so it is worked out again before it is trusted.
    popAttrMenuValuesPopup();
    if (mnuAttrMenuValuesEdit->Enabled)
        mnuAttrMenuValuesEditClick();
}

void TfrmProperties::lstAttrMenuValuesKeyDown(unsigned short key)
{
    // Key 46 is Delete; it asks for confirmation just as the menu command does.
    if (key != 46)
        return;
    popAttrMenuValuesPopup();
    if (mnuAttrMenuValuesDelete->Enabled)
        mnuAttrMenuValuesDeleteClick();
}
