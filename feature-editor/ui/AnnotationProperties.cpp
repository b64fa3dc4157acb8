#include "feature-editor/ui/AnnotationProperties.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/ui/HelpContexts.h"
#include "road/shell/units/LangText.h"

#include <algorithm>

namespace annotation_properties {

template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TTabSheet* page(TComponent* owner, TPageControl* control, const std::string& name, unsigned caption)
{
    auto* sheet = new TTabSheet(owner);
    sheet->SetName(name);
    sheet->SetPageControl(control);
    sheet->SetCaption(LoadLangString(caption));
    return sheet;
}

} // namespace annotation_properties

bool FindOpenMacro(const std::string& text, int pos, int& start, int& length)
{
    // "[" and "]" never occur inside a multi-byte character, so a byte scan steps over them whole.
    const int end = std::clamp(pos, 0, static_cast<int>(text.size()));
    int open = -1;
    for (int i = 0; i < end; ++i) {
        if (text[static_cast<std::size_t>(i)] == '[')
            open = i;
        else if (text[static_cast<std::size_t>(i)] == ']')
            open = -1;
    }
    if (open < 0)
        return false;
    const std::size_t close = text.find(']', static_cast<std::size_t>(open));
    start = open;
    length = close == std::string::npos ? static_cast<int>(text.size()) - open : static_cast<int>(close) - open + 1;
    return true;
}

TfrmAnnotationProperties::TfrmAnnotationProperties(TComponent* owner) : TAutoSizeForm(owner)
{
    using annotation_properties::place;
    SetName("frmAnnotationProperties");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(321);
    SetClientHeight(298);
    SetCaption(LoadLangString(22815));

    pageProperties = place<TPageControl>(this, this, "pageProperties", 8, 8, 305, 250);
    tabSettings = annotation_properties::page(this, pageProperties, "tabSettings", 22738);
    tabPoints = annotation_properties::page(this, pageProperties, "tabPoints", 22742);
    tabLines = annotation_properties::page(this, pageProperties, "tabLines", 22747);
    tabArcs = annotation_properties::page(this, pageProperties, "tabArcs", 22755);

    labName = place<TLabel>(this, tabSettings, "labName", 8, 12, 60, 15);
    labName->SetCaption(LoadLangString(22739));
    txtName = place<TEdit>(this, tabSettings, "txtName", 72, 8, 213, 21);
    labName->SetFocusControl(txtName);
    optsLayer = place<TRadioGroup>(this, tabSettings, "optsLayer", 8, 40, 277, 96);
    optsLayer->SetCaption(LoadLangString(22740));
    optsLayer->Items.Add("");
    optsLayer->Items.Add("");
    optsLayer->Items.Add("");
    optsLayer->OnClick = [this](TObject*) { optsLayerClick(); };
    lstLayer = place<TComboBox>(this, tabSettings, "lstLayer", 150, 58, 127, 21);
    lstLayer->Sorted = true;
    lstLayer->SetEnabled(false);
    chkIsDeclared = place<TCheckBox>(this, tabSettings, "chkIsDeclared", 8, 146, 277, 17);
    chkIsDeclared->SetCaption(LoadLangString(22741));

    // The text pages: a label, the edit and its "..." button a row.
    struct Text {
        TEdit** field;
        TTabSheet* sheet;
        const char* name;
        unsigned caption;
    } const texts[kTexts] = {
        {&txtPointLeft, tabPoints, "txtPointLeft", 22743},
        {&txtPointOn, tabPoints, "txtPointOn", 22744},
        {&txtPointRight, tabPoints, "txtPointRight", 22745},
        {&txtPointFloating, tabPoints, "txtPointFloating", 22746},
        {&txtLineAboveLeft, tabLines, "txtLineAboveLeft", 22748},
        {&txtLineAboveCentre, tabLines, "txtLineAboveCentre", 22749},
        {&txtLineAboveRight, tabLines, "txtLineAboveRight", 22750},
        {&txtLineBelowLeft, tabLines, "txtLineBelowLeft", 22751},
        {&txtLineBelowCentre, tabLines, "txtLineBelowCentre", 22752},
        {&txtLineBelowRight, tabLines, "txtLineBelowRight", 22753},
        {&txtLineFloating, tabLines, "txtLineFloating", 22754},
        {&txtArcAboveLeft, tabArcs, "txtArcAboveLeft", 22756},
        {&txtArcAboveCentre, tabArcs, "txtArcAboveCentre", 22757},
        {&txtArcAboveRight, tabArcs, "txtArcAboveRight", 22758},
        {&txtArcBelowLeft, tabArcs, "txtArcBelowLeft", 22759},
        {&txtArcBelowCentre, tabArcs, "txtArcBelowCentre", 22760},
        {&txtArcBelowRight, tabArcs, "txtArcBelowRight", 22761},
        {&txtArcFloating, tabArcs, "txtArcFloating", 22762},
    };
    int row = 0;
    TTabSheet* last = nullptr;
    for (int tag = 0; tag < kTexts; ++tag) {
        const Text& t = texts[tag];
        if (t.sheet != last)
            row = 0;
        last = t.sheet;
        const int top = 10 + 28 * row++;
        const std::string base = std::string(t.name).substr(3);
        auto* label = place<TLabel>(this, t.sheet, "lab" + base, 8, top + 4, 90, 15);
        label->SetCaption(LoadLangString(t.caption));
        TEdit* edit = place<TEdit>(this, t.sheet, t.name, 100, top, 164, 21);
        edit->Tag = tag;
        label->SetFocusControl(edit);
        edit->OnKeyDown = [this, edit](TObject*, unsigned short& key, TShiftState shift) {
            TxtMacroKeyDown(*edit, key, shift);
        };
        auto* button = place<TSpeedButton>(this, t.sheet, "but" + base, 266, top + 2, 17, 17);
        button->SetCaption("...");
        button->Tag = tag;
        button->OnMouseDown = [this, tag](TObject*, TMouseButton, TShiftState, int, int) { ButMacroMouseDown(tag); };
        *t.field = edit;
        TextEdits[static_cast<std::size_t>(tag)] = edit;
        MacroButtons[static_cast<std::size_t>(tag)] = button;
    }
    BuildMenus();

    butOK = place<TButton>(this, this, "butOK", 157, 266, 75, 25);
    butOK->SetCaption(LoadLangString(22763));
    butOK->Default = true;
    butOK->OnClick = [this](TObject*) {
        SetModalResult(mrOk);
        butOKClick();
    };
    butCancel = place<TButton>(this, this, "butCancel", 238, 266, 75, 25);
    butCancel->SetCaption(LoadLangString(22764));
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    FormCreate();
}

void TfrmAnnotationProperties::AddMacro(TMenuItem& parent, const std::string& name, unsigned caption, unsigned hint)
{
    auto* item = new TMenuItem(this);
    item->SetName(name);
    if (caption == 0) {
        item->Caption = "-";
    } else {
        item->Caption = LoadLangString(caption);
        item->Hint = LoadLangString(hint);
        item->OnClick = [this, item](TObject*) { mnuPopMacroClick(*item); };
    }
    parent.Add(item);
}

void TfrmAnnotationProperties::AddCharacters(TPopupMenu& menu, const std::string& prefix)
{
    auto* sub = new TMenuItem(this);
    sub->SetName("mnu" + prefix + "Characters");
    sub->Caption = LoadLangString(22791);
    menu.Items().Add(sub);
    struct Character {
        const char* name;
        unsigned caption;
        const char* hint;
    } const characters[] = {{"NewLine", 22792, "|"}, {"EntityBreak", 22793, "\\f"}, {"Tab", 22795, "\\t"}};
    for (const Character& c : characters) {
        auto* item = new TMenuItem(this);
        item->SetName("mnu" + prefix + c.name);
        item->Caption = LoadLangString(c.caption);
        item->Hint = c.hint;
        item->Tag = 1;
        item->OnClick = [this, item](TObject*) { mnuPopMacroClick(*item); };
        sub->Add(item);
    }
}

void TfrmAnnotationProperties::BuildMenus()
{
    popPoint = new TPopupMenu(this);
    popPoint->Alignment = paRight;
    popPoint->SetName("popPoint");
    struct Macro {
        const char* name;
        unsigned caption, hint;
    };
    const Macro points[] = {
        {"mnuPointName", 22765, 22766},
        {"mnuPointNorthing", 22767, 22768},
        {"mnuPointEasting", 22769, 22770},
        {"mnuPointElevation", 22771, 22772},
        {"mnuPointFeatureCode", 22773, 22774},
        {"mnuPointDescription", 22775, 22776},
        {"mnuPointLine1", 0, 0},
        {"mnuPointHorizontalQuality", 23236, 23237},
        {"mnuPointElevationQuality", 23238, 23239},
        {"mnuPointHeightQuality", 23240, 23241},
        {"mnuPointLine2", 0, 0},
        {"mnuPointLatitude", 22779, 22780},
        {"mnuPointLongitude", 22781, 22782},
        {"mnuPointHeight", 22783, 22784},
        {"mnuPointLine3", 0, 0},
        {"mnuPointLocalLatitude", 22785, 22786},
        {"mnuPointLocalLongitude", 22787, 22788},
        {"mnuPointLocalHeight", 22789, 22790},
        {"mnuPointLine4", 0, 0},
    };
    for (const Macro& m : points)
        AddMacro(popPoint->Items(), m.name, m.caption, m.hint);
    AddCharacters(*popPoint, "Point");

    popLine = new TPopupMenu(this);
    popLine->Alignment = paRight;
    popLine->SetName("popLine");
    const Macro lines[] = {
        {"mnuLineGridDistance", 22797, 22798},     {"mnuLineGroundDistance", 22799, 22800},
        {"mnuLineEllipsoidalDistance", 22801, 22802}, {"mnuLineDistance", 22803, 22804},
        {"mnuLineGridAzimuth", 22805, 22806},      {"mnuLineGeodeticAzimuth", 22807, 22808},
        {"mnuLineLine1", 0, 0},
    };
    for (const Macro& m : lines)
        AddMacro(popLine->Items(), m.name, m.caption, m.hint);
    AddCharacters(*popLine, "Line");

    popArc = new TPopupMenu(this);
    popArc->Alignment = paRight;
    popArc->SetName("popArc");
    const Macro arcs[] = {{"mnuArcRadius", 22811, 22812}, {"mnuArcLength", 22813, 22814}, {"mnuArcLine1", 0, 0}};
    for (const Macro& m : arcs)
        AddMacro(popArc->Items(), m.name, m.caption, m.hint);
    AddCharacters(*popArc, "Arc");
}

void TfrmAnnotationProperties::FormCreate()
{
    pageProperties->SetActivePageIndex(0);
    FMacroEdit = nullptr;
    HelpContext = HelpContextOfName(ClassName());
    tabSettings->SetCaption(LoadLangString(22079));
    tabPoints->SetCaption(LoadLangString(22080));
    tabLines->SetCaption(LoadLangString(22081));
    tabArcs->SetCaption(LoadLangString(22082));
    optsLayer->Items.Put(0, LoadLangString(22083));
    optsLayer->Items.Put(1, LoadLangString(22084));
    optsLayer->Items.Put(2, LoadLangString(22085));
}

void TfrmAnnotationProperties::SetLayers(const TStrings& layers)
{
    std::vector<std::string> items = layers.Items();
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    lstLayer->Items.Assign(items);
}

void TfrmAnnotationProperties::optsLayerClick() { lstLayer->SetEnabled(optsLayer->ItemIndex() == 0); }

void TfrmAnnotationProperties::LoadStyle(TAnnotationStyle* style)
{
    FStyle = style;
    if (!style)
        return;
    txtName->SetText(style->Name);
    SetCaption(FormatLangMessage(LoadLangString(22086), {style->Name}, false));
    optsLayer->SetItemIndex(static_cast<int>(style->LayerMode) - 1);
    optsLayerClick();
    if (style->LayerMode == 1) {
        if (!style->Layer.empty())
            lstLayer->SetText(style->Layer);
        else
            lstLayer->SetItemIndex(0);
    }
    chkIsDeclared->SetChecked(style->IsDeclared);
    for (int tag = 0; tag < kTexts; ++tag) {
        const TStrings& lines = tag < 4 ? style->PointTexts : tag < 11 ? style->LineTexts : style->ArcTexts;
        const int line = tag < 4 ? tag : tag < 11 ? tag - 4 : tag - 11;
        TextEdits[static_cast<std::size_t>(tag)]->SetText(lines.Get(line));
    }
}

void TfrmAnnotationProperties::ButMacroMouseDown(int tag)
{
    FMacroEdit = tag >= 0 && tag < kTexts ? TextEdits[static_cast<std::size_t>(tag)] : nullptr;
    if (!FMacroEdit)
        return;
    if (FMacroEdit->CanFocus()) {
        // Focusing selects the whole text: the caret stays where the user left it.
        const int start = FMacroEdit->SelStart(), length = FMacroEdit->SelLength();
        FMacroEdit->SetFocus();
        FMacroEdit->SetSel(start, length);
    }
    TTabSheet* page = pageProperties->ActivePage();
    TPopupMenu* menu = page == tabPoints ? popPoint : page == tabLines ? popLine : page == tabArcs ? popArc : nullptr;
    if (!menu)
        return;
    const TSpeedButton* button = MacroButtons[static_cast<std::size_t>(tag)];
    // The menu's right edge at the button's lower right corner, on the screen from the client
    // area's corner.
    const TPoint origin = ClientOrigin();
    const int x = origin.X + pageProperties->Left() + page->Left() + button->Left() + button->Width();
    const int y = origin.Y + pageProperties->Top() + page->Top() + button->Top() + button->Height();
    menu->PopupComponent = FMacroEdit;
    menu->Popup(x, y);
}

void TfrmAnnotationProperties::TxtMacroKeyDown(TEdit& edit, unsigned short& key, unsigned shift)
{
    constexpr unsigned short enter = 13;
    if (key != enter || !(shift & (ssCtrl | ssAlt)))
        return;
    key = 0;
    ButMacroMouseDown(edit.Tag);
}

void TfrmAnnotationProperties::mnuPopMacroClick(const TMenuItem& item)
{
    if (!FMacroEdit)
        return;
    const std::string macro = item.Tag == 1 ? item.Hint : "[" + item.Hint + "]";
    std::string text = FMacroEdit->Text();
    int at = FMacroEdit->SelStart();
    const int length = FMacroEdit->SelLength();
    int start = 0, open = 0;
    if (length > 0)
        text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    else if (FindOpenMacro(text, at, start, open)) {
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(open));
        at = start;
    }
    text.insert(static_cast<std::size_t>(std::clamp(at, 0, static_cast<int>(text.size()))), macro);
    FMacroEdit->SetText(text);
    FMacroEdit->SetSel(static_cast<int>(text.size()), 0);
}

void TfrmAnnotationProperties::FailOnPage(const std::string& message, TWinControl* control)
{
    pageProperties->SetActivePage(tabSettings);
    if (control->CanFocus())
        control->SetFocus();
    SetModalResult(mrNone);
    throw Exception(message);
}

void TfrmAnnotationProperties::ValidateStyle()
{
    if (StripSpaces(txtName->Text()).empty())
        FailOnPage(LoadLangString(22087), txtName);
    if (optsLayer->ItemIndex() == 0 && StripSpaces(lstLayer->Text()).empty())
        FailOnPage(LoadLangString(22088), lstLayer);
}

void TfrmAnnotationProperties::butOKClick()
{
    ValidateStyle();
    if (!FStyle)
        return;
    TAnnotationStyle& s = *FStyle;
    s.Name = StripSpaces(txtName->Text());
    s.LayerMode = static_cast<unsigned char>(optsLayer->ItemIndex() + 1);
    if (optsLayer->ItemIndex() == 0) {
        const std::string layer = StripSpaces(lstLayer->Text());
        s.Layer = SameText(layer, LoadLangString(22089)) ? std::string() : layer;
    }
    s.IsDeclared = chkIsDeclared->Checked();
    TStrings* const lists[] = {&s.PointTexts, &s.LineTexts, &s.ArcTexts};
    const int counts[] = {4, 7, 7};
    int tag = 0;
    for (int l = 0; l < 3; ++l) {
        std::vector<std::string> lines;
        for (int i = 0; i < counts[l]; ++i)
            lines.push_back(StripSpaces(TextEdits[static_cast<std::size_t>(tag++)]->Text()));
        lists[l]->Assign(lines);
    }
}
