/*
 * Lets the user type a code and pick an action from a grid, then turns the pair into the texts of
 * a control code. The actions come from a table that is built at first use and kept until
 * ResetControlCodeActions drops it. The caller sets FLibrary after construction, since FormCreate
 * clears it; without it the code is not compared with existing ones. On OK the code is validated
 * before any result is written, so a refusal leaves FName, FDescription, FMatchText and FActions
 * as they were.
 */
#include "feature-editor/ui/NewControlCode.h"

#include "feature-editor/model/EditorUtils.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/ui/HelpContexts.h"
#include "feature-editor/ui/ItemPictures.h"
#include "platform/gdi/CDC.h"
#include "road/shell/units/LangText.h"

namespace new_control_code {

// An empty pointer means the table has yet to be built.
std::unique_ptr<std::vector<TControlCodeAction>>& actionTable()
{
    static std::unique_ptr<std::vector<TControlCodeAction>> table;
    return table;
}

// The two action lines that set a style's dimensions and its size, width or length to the
// code's parameter.
std::string styleSource(const char* prefix, unsigned dimension, unsigned key)
{
    // The pattern takes three language texts, and its doubled percent leaves a literal %1 behind.
    // With the prefix STYLE the second line therefore ends in :=%1, the same mark the table row
    // gives as its parameter.
    return FormatLangMessage(std::string("  ") + prefix + ".%1:=%2|  " + prefix + ".%3:=%%1",
                             {LoadLangString(22327), LoadLangString(dimension), LoadLangString(key)}, false);
}

template <class T>
T* place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace new_control_code

const std::vector<TControlCodeAction>& ControlCodeActions()
{
    auto& table = new_control_code::actionTable();
    if (table)
        return *table;
    using new_control_code::styleSource;
    struct Row {
        unsigned title;
        std::string source;
        const char* parameter;
    };
    // Each title number is followed by the number of its description, so 22269 brings its
    // description from 22270. The row count is tied to the 26 grid rows set in FormCreate, one of
    // them the heading.
    const Row rows[25] = {
        {22269, "  NOJOIN()|  START()|  LINES()|  MODIFIES ANY", ""},
        {22271, "  END()|  LINES()|  MODIFIES ANY", ""},
        {22273, "  JOINLAST()", ""},
        {22275, "  JOINTO($1)", "$1"},
        {22820, "  NOJOIN()|  MODIFIES ANY", ""},
        {22277, "  CLOSE()", ""},
        {22279, "  CURVES()|  TANGENT()", ""},
        {22281, "  LINES()|  TANGENT()", ""},
        {22283, "  CURVES()|  NOTANGENT()", ""},
        {22285, "  LINES()|  NOTANGENT()", ""},
        {22287, "  ARCSTART()|  TANGENT()", ""},
        {22289, "  ARCEND()|  LINES()|  TANGENT()", ""},
        {22291, "  ARCSTART()|  NOTANGENT()", ""},
        {22293, "  ARCEND()|  LINES()|  NOTANGENT()", ""},
        {22295, "  MAKERECTANGLE(!1)", "!1"},
        {22297, "  CLOSERECTANGLE(\"\")", ""},
        {22299, "  DISTANCES(!1)", "!1"},
        {22301, "  DISTANCESANDADJUST(!1)", "!1"},
        {22303, "  DISTANCESANDOFFSETS(!1)", "!1"},
        {22305, styleSource("STYLE", 22117, 22331), "%1"},
        {22307, styleSource("STYLE", 22116, 22331), "%1"},
        {22309, styleSource("JOINSTYLE", 22117, 22337), "%1"},
        {22311, styleSource("JOINSTYLE", 22116, 22337), "%1"},
        {22313, styleSource("JOINSTYLE", 22117, 22336), "%1"},
        {22315, styleSource("JOINSTYLE", 22116, 22336), "%1"},
    };
    table = std::make_unique<std::vector<TControlCodeAction>>();
    for (const Row& r : rows)
        table->push_back({LoadLangString(r.title), LoadLangString(r.title + 1), r.source, r.parameter});
    return *table;
}

// Frees the table, so a reference obtained from ControlCodeActions before this call must not be
// used after it.
void ResetControlCodeActions() { new_control_code::actionTable().reset(); }

// Changes ASCII letters and no others. "JOIN LAST" becomes "join last", then "Join last", and the
// loop makes it "JoinLast".
std::string CamelCase(const std::string& text)
{
    if (text.empty())
        return text;
    std::string s = text;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    // The search starts at the front again after each erase, so in a run of spaces the last one
    // raises the letter and no space is left.
    for (std::size_t at = s.find(' '); at != std::string::npos; at = s.find(' ')) {
        if (at + 1 < s.size() && s[at + 1] >= 'a' && s[at + 1] <= 'z')
            s[at + 1] = static_cast<char>(s[at + 1] - 'a' + 'A');
        s.erase(at, 1);
    }
    return s;
}

TfrmNewControlCode::TfrmNewControlCode(TComponent* owner) : TForm(owner)
{
    using new_control_code::place;
    SetName("frmNewControlCode");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(362);
    SetClientHeight(405);
    SetCaption(LoadLangString(22721));
    lblCode = place<TLabel>(this, this, "lblCode", 8, 12, 100, 15);
    lblCode->SetCaption(LoadLangString(22717));
    txtCode = place<TEdit>(this, this, "txtCode", 112, 8, 242, 21);
    lblCode->SetFocusControl(txtCode);
    grdControlCodeActions = place<TDrawGrid>(this, this, "grdControlCodeActions", 8, 38, 346, 320);
    grdControlCodeActions->SetColCount(1);
    grdControlCodeActions->FixedCols = 0;
    grdControlCodeActions->FixedRows = 1;
    grdControlCodeActions->DefaultRowHeight = 40;
    grdControlCodeActions->SetColWidths(0, 323);
    grdControlCodeActions->Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected |
                                     goThumbTracking;
    grdControlCodeActions->OnDrawCell = [this](TObject*, int col, int row, const TRect& rect, unsigned state) {
        grdControlCodeActionsDrawCell(col, row, rect, state);
    };
    lblFunction = place<TLabel>(this, this, "lblFunction", 8, 38, 100, 15);
    lblFunction->SetVisible(false);
    // This hidden image is the store from which each grid cell draws its picture.
    imgControlCode = place<TImage>(this, this, "imgControlCode", 8, 38, 16, 16);
    imgControlCode->SetVisible(false);
    DrawControlCodePicture(imgControlCode->Picture, 16);
    butOK = place<TButton>(this, this, "butOK", 198, 370, 75, 25);
    butOK->SetCaption(LoadLangString(22719));
    butOK->Default = true;
    butOK->OnClick = [this](TObject*) {
        // The result is set first; a refused code puts it back to mrNone in FailOnControl before
        // the exception leaves, so the dialog stays open.
        SetModalResult(mrOk);
        butOKClick();
    };
    butCancel = place<TButton>(this, this, "butCancel", 279, 370, 75, 25);
    butCancel->SetCaption(LoadLangString(22720));
    butCancel->Cancel = true;
    butCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    FormCreate();
}

void TfrmNewControlCode::FormCreate()
{
    FLibrary = nullptr;
    FActions = std::make_unique<TStringList>();
    grdControlCodeActions->SetRowCount(26);
    grdControlCodeActions->SetRowHeights(0, 17);
    grdControlCodeActions->SetRow(1);
    HelpContext = HelpContextOfName("TfrmNewControlCode");
    lblFunction->SetCaption(LoadLangString(22260));
}

void TfrmNewControlCode::grdControlCodeActionsDrawCell(int, int row, const TRect& rect, unsigned state)
{
    TCanvas& canvas = grdControlCodeActions->Canvas;
    if (!canvas.HandleAllocated())
        return;
    if (row == 0) {
        canvas.TextRect(TRect{rect.Left + 2, rect.Top + 1, rect.Right, rect.Bottom}, rect.Left + 2, rect.Top + 1,
                        LoadLangString(22260));
        return;
    }
    const auto& actions = ControlCodeActions();
    // Row 1 shows actions[0]; a row past the table stays blank instead of reading out of range.
    if (row < 1 || row > static_cast<int>(actions.size()))
        return;
    const TControlCodeAction& action = actions[static_cast<std::size_t>(row - 1)];
    DrawPictureOn(canvas, imgControlCode->Picture, rect.Left + 2, rect.Top);
    const int pictureWidth = imgControlCode->Width();
    const TFontStyles style = canvas.Font.Style();
    canvas.Font.SetStyle(style | fsBold);
    canvas.TextOut(rect.Left + pictureWidth + 4, rect.Top, action.Title);
    canvas.Font.SetStyle(style);
    // The description is blue unless the cell is drawn selected (state 1).
    if (!(state & 1u))
        canvas.Font.SetColor(clBlue);
    // The description starts one text line below the title and wraps in what is left of the row.
    RECT r{rect.Left + 40, rect.Top + canvas.TextHeight("A"), rect.Right, rect.Bottom};
    CFont font;
    canvas.Font.MakeGdiFont(font);
    CDC& dc = *canvas.Handle();
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(static_cast<COLORREF>(ColorToRGB(canvas.Font.Color())));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(action.Description, &r, DT_WORDBREAK | DT_NOPREFIX);
    // The old font goes back before the local CFont is destroyed, so that the device context does
    // not keep a font that is gone.
    dc.SelectObject(old);
}

void TfrmNewControlCode::FailOnControl(const std::string& message, TWinControl* control)
{
    if (control->CanFocus())
        control->SetFocus();
    SetModalResult(mrNone);
    throw Exception(message);
}

void TfrmNewControlCode::ValidateControlCode()
{
    const std::string typed = txtCode->Text();
    const std::string code = StripSpaces(typed);
    if (code.empty())
        FailOnControl(LoadLangString(22266), txtCode);
    // These characters start the parameters of a match text, such as $1, !1 and %1, so a typed
    // code may not hold them.
    if (typed.find_first_of("!$%") != std::string::npos)
        FailOnControl(FormatLangMessage("%1\n! $ %%", {LoadLangString(22267)}, false), txtCode);
    if (!IsValidControlCode(typed))
        FailOnControl(FormatLangMessage(LoadLangString(22226), {typed}, false), txtCode);
    if (FLibrary && FLibrary->FindControlCodeByMatch(code, true))
        FailOnControl(FormatLangMessage(LoadLangString(22268), {code}, false), txtCode);
}

void TfrmNewControlCode::butOKClick()
{
    ValidateControlCode();
    const auto& actions = ControlCodeActions();
    // The clamp keeps the heading row, or a row past the end, from indexing outside the table.
    const int row = std::clamp(grdControlCodeActions->Row(), 1, static_cast<int>(actions.size()));
    const TControlCodeAction& action = actions[static_cast<std::size_t>(row - 1)];
    const std::string typed = txtCode->Text();
    const std::string camel = CamelCase(typed);
    FName = FLibrary ? FLibrary->UniqueControlCodeName(camel) : camel;
    FDescription = action.Description;
    // For the code JT and the parameter $1 the joined text is "JT $1"; with no parameter the strip
    // takes off the trailing space.
    FMatchText = StripSpaces(typed + " " + action.Parameter);
    FActions->Clear();
    std::size_t start = 0;
    // Cuts the source at each bar: "  END()|  LINES()|  MODIFIES ANY" gives three lines that keep
    // their indent. The part after the last bar is added below the loop, which also covers a
    // source with no bar.
    for (std::size_t bar = action.Source.find('|'); bar != std::string::npos; bar = action.Source.find('|', start)) {
        FActions->Add(action.Source.substr(start, bar - start));
        start = bar + 1;
    }
    FActions->Add(action.Source.substr(start));
}
