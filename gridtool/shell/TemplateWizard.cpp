/*
 * Runs the wizard that fills in a grid import template, one modal dialog per page. The pages hold
 * no copy of the template: they all read and write the wizard's tmpl, so an answer on one page
 * decides at once which later pages apply. A page's state number is its index in pages_, and
 * RunWizard walks these numbers, skipping states that StateShown rules out. CheckPage both
 * validates a page and stores its numbers, and it also has to work while the page is closed,
 * because IsComplete calls it on the applicable pages to decide about Finish. CreatePages must
 * have run before RunWizard.
 */
#include "gridtool/shell/TemplateWizard.h"

#include "gridtool/app/AngleText.h"
#include "platform/mfc/Controls.h"

#include <cmath>
#include <cstdio>

namespace {

// Marks for "nothing entered yet". They are compared with == and !=, so a field counts as unset
// only when it holds exactly this number.
constexpr double TwUnsetDegrees = -999;
constexpr double TwUnsetMissing = -174552.365;
constexpr double TwUnsetPole = -999;

// The largest double has 309 digits before the point; with sign, point and 12 decimals that is 323
// characters, so 400 hold every format used here.
std::string TwFormat(const char* format, double value)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string TwWhole(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string TwTrimmed(std::string text)
{
    drummel::TrimLeadingBlanks(text);
    drummel::TrimTrailingBlanks(text);
    return text;
}

} // namespace

// ---- what every page shares

BEGIN_MESSAGE_MAP(CTemplateWizardPage, CDialog)
    ON_BN_CLICKED(1046, OnBack)
    ON_BN_CLICKED(202, OnNext)
    ON_BN_CLICKED(1049, OnFinish)
END_MESSAGE_MAP()

CTemplateWizardPage::CTemplateWizardPage(UINT templateId, CTemplateWizard& wizard)
    : CDialog(templateId, wizard.parent), wizard_(wizard)
{
}

// Gives the wizard's own template, not a copy. What a page writes here stays even if the wizard is
// cancelled later.
drummel::GridImportTemplate& CTemplateWizardPage::Tmpl() { return wizard_.tmpl; }
const drummel::GridImportTemplate& CTemplateWizardPage::Tmpl() const { return wizard_.tmpl; }

// Reads the controls before the window goes; afterwards there would be nothing to read. The id
// becomes DoModal's result, by which RunWizard tells Back (1046), Next (202) and Finish (1049)
// apart. The result of UpdateData is not tested, so the page closes in either case.
void CTemplateWizardPage::Leave(int id)
{
    UpdateData(TRUE);
    EndDialog(id);
}

// Not every page's template has every control, so an id that is not there is passed over.
void CTemplateWizardPage::Enable(int id, bool on)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(on);
}

void CTemplateWizardPage::Show(int id, bool on)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// CheckPage ends here also for closed pages, which have no button to set.
void CTemplateWizardPage::EnableNext(bool on)
{
    if (IsOpen())
        Enable(202, on);
}

// Finish depends on the whole template, not just on this page. IsComplete calls CheckPage on the
// pages, this one included, which may switch Next as a side effect; code that wants its own rule
// for Next sets it after this call. CheckPage must never call this method, or the two would
// recurse without end.
void CTemplateWizardPage::ApplyFinishRule()
{
    const bool complete = wizard_.IsComplete();
    if (IsOpen())
        Enable(1049, complete);
}

// Common answer to an edited box: read the controls, check and store this page, then reconsider
// Finish. CheckPage is called directly because IsComplete stops at the first failing page and may
// never get as far as this one.
void CTemplateWizardPage::Changed()
{
    // Filling the boxes sends change notices too. While opening_ is set they are ignored;
    // otherwise UpdateData would read boxes that are not filled yet over the texts meant for them.
    if (opening_ || !IsOpen())
        return;
    UpdateData(TRUE);
    CheckPage();
    ApplyFinishRule();
}

// Outside an opening_ stretch the change notice of the box leads back to Changed, so a value must
// be in the template before its text is written here.
void CTemplateWizardPage::SetBoxText(int id, const std::string& text)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowText(text.c_str());
}

// ---- state 0: description

BEGIN_MESSAGE_MAP(CTemplateDescriptionPage, CTemplateWizardPage)
    ON_EN_CHANGE(1104, OnChangeDescription)
END_MESSAGE_MAP()

BOOL CTemplateDescriptionPage::OnInitDialog()
{
    // Set before the base class call, which moves the member into the box through DoDataExchange.
    description = Tmpl().description.c_str();
    opening_ = true;
    CDialog::OnInitDialog();
    // The template file holds at most this many characters of the description.
    if (auto* box = dynamic_cast<CEdit*>(GetDlgItem(1104)))
        box->SetLimitText(static_cast<UINT>(drummel::kTemplateDescriptionLimit));
    opening_ = false;
    ApplyFinishRule();
    // On opening, any text is enough for Next; this overrides what CheckPage set during
    // ApplyFinishRule.
    EnableNext(!description.IsEmpty());
    return TRUE;
}

void CTemplateDescriptionPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1104, description);
    if (pDX->m_bSaveAndValidate)
        Tmpl().description = description.GetString();
}

void CTemplateDescriptionPage::OnChangeDescription() { Changed(); }

// Works on the member, which OnInitDialog fills from the template, so page 0 must have been opened
// before anything calls IsComplete; RunWizard sees to that by starting there. The trimmed text
// goes into the member and the template but not into the box, so a blank typed between two words
// is not taken away while typing.
bool CTemplateDescriptionPage::CheckPage()
{
    const std::string text = TwTrimmed(description.GetString());
    description = text.c_str();
    Tmpl().description = text;
    bool ok = !text.empty() && text.size() <= drummel::kTemplateDescriptionLimit;
    // A new template may not repeat a text of the list; the comparison is exact, including upper
    // and lower case. Editing skips the test, so an entry can keep its description.
    if (ok && !wizard_.editing)
        for (const std::string& entry : wizard_.listTexts)
            if (entry == text)
                ok = false;
    EnableNext(ok);
    return ok;
}

// ---- states 1 to 3: datum basis, interpolation method, file type

BOOL CDatumBasisPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

// The page has no member for the tick. The template's flag goes out through a local int, as
// DDX_Check wants one, and comes back only when saving.
void CDatumBasisPage::DoDataExchange(CDataExchange* pDX)
{
    int checked = Tmpl().wgs84Based ? 1 : 0;
    DDX_Check(pDX, 1073, checked);
    if (pDX->m_bSaveAndValidate)
        Tmpl().wgs84Based = checked == 1;
}

BOOL CTemplateInterpolationPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

void CTemplateInterpolationPage::DoDataExchange(CDataExchange* pDX)
{
    int method = Tmpl().interpolationMethod;
    DDX_Radio(pDX, 514, method);
    // DDX_Radio gives the index of the chosen button, or -1 when none is chosen. Without the range
    // test -1 would be stored as 255.
    if (pDX->m_bSaveAndValidate && method >= 0 && method <= 2)
        Tmpl().interpolationMethod = static_cast<std::uint8_t>(method);
}

BOOL CFileTypePage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

void CFileTypePage::DoDataExchange(CDataExchange* pDX)
{
    int type = Tmpl().fileType;
    DDX_Radio(pDX, 1151, type);
    // Only 0 and 1 are stored, as later pages choose between two controls by this number: 1151 for
    // 0 and 1152 for 1.
    if (pDX->m_bSaveAndValidate && (type == 0 || type == 1))
        Tmpl().fileType = static_cast<std::uint8_t>(type);
}

// ---- state 4: data offsets

BEGIN_MESSAGE_MAP(CDataOffsetsPage, CTemplateWizardPage)
    ON_EN_CHANGE(1091, OnChangeBox)
    ON_EN_CHANGE(1092, OnChangeBox)
    ON_EN_CHANGE(1093, OnChangeBox)
END_MESSAGE_MAP()

BOOL CDataOffsetsPage::OnInitDialog()
{
    // A negative number in the template means not entered, and its text is then left alone. Zero
    // is a valid entry and is shown.
    const drummel::GridImportTemplate& t = Tmpl();
    if (t.startOfData >= 0)
        startText = TwWhole(t.startOfData).c_str();
    if (t.leftMargin >= 0)
        leftText = TwWhole(t.leftMargin).c_str();
    if (t.rightMargin >= 0)
        rightText = TwWhole(t.rightMargin).c_str();
    opening_ = true;
    CDialog::OnInitDialog();
    opening_ = false;
    Show(1151, t.fileType == 0);
    Show(1152, t.fileType == 1);
    ApplyFinishRule();
    EnableNext(!startText.IsEmpty() && !leftText.IsEmpty() && !rightText.IsEmpty());
    return TRUE;
}

void CDataOffsetsPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1091, startText);
    DDX_Text(pDX, 1092, leftText);
    DDX_Text(pDX, 1093, rightText);
}

// Each good number is stored as soon as it is read, so a failure further on does not undo the
// earlier ones. With "12", "0" and "x" the start of data becomes 12 and the left margin 0, the
// right margin keeps its old number, and the page fails. If one of the texts is empty, nothing is
// stored.
bool CDataOffsetsPage::CheckPage()
{
    drummel::GridImportTemplate& t = Tmpl();
    // A closed page has no current box texts, so they are made from the template and then take the
    // same path as typed ones.
    if (!IsOpen()) {
        if (t.startOfData >= 0)
            startText = TwWhole(t.startOfData).c_str();
        if (t.leftMargin >= 0)
            leftText = TwWhole(t.leftMargin).c_str();
        if (t.rightMargin >= 0)
            rightText = TwWhole(t.rightMargin).c_str();
    }
    bool ok = !startText.IsEmpty() && !leftText.IsEmpty() && !rightText.IsEmpty();
    // Pairs each text with the field it belongs to, so that one loop applies the same rule to all
    // three.
    const std::pair<CString*, std::int32_t*> fields[] = {{&startText, &t.startOfData}, {&leftText, &t.leftMargin}, {&rightText, &t.rightMargin}};
    for (const auto& [text, number] : fields) {
        if (!ok)
            break;
        std::int32_t value = 0;
        ok = drummel::ParseWholeNumber(text->GetString(), value) && value >= 0;
        if (ok)
            *number = value;
    }
    EnableNext(ok);
    return ok;
}

// ---- state 5: record length

BEGIN_MESSAGE_MAP(CRecordLengthPage, CTemplateWizardPage)
    ON_EN_CHANGE(1082, OnChangeBox)
END_MESSAGE_MAP()

BOOL CRecordLengthPage::OnInitDialog()
{
    // A length of 0 or less counts as not entered and leaves the box without a number from the
    // template.
    if (Tmpl().recordLength > 0)
        lengthText = TwWhole(Tmpl().recordLength).c_str();
    opening_ = true;
    CDialog::OnInitDialog();
    opening_ = false;
    Show(1151, Tmpl().fileType == 0);
    Show(1152, Tmpl().fileType == 1);
    ApplyFinishRule();
    EnableNext(!lengthText.IsEmpty());
    return TRUE;
}

void CRecordLengthPage::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 1082, lengthText); }

// A text that fails leaves the template's former length in place; the result alone tells that the
// page is not in order.
bool CRecordLengthPage::CheckPage()
{
    if (!IsOpen() && Tmpl().recordLength > 0)
        lengthText = TwWhole(Tmpl().recordLength).c_str();
    // The length is a 16-bit number: a longer record cannot be described, and such a text (also one
    // rewritten from a template file holding more) fails the check rather than wrapping around.
    std::int16_t value = 0;
    const bool ok = !lengthText.IsEmpty() && drummel::ParseShortNumber(lengthText.GetString(), value) && value >= 1;
    if (ok)
        Tmpl().recordLength = value;
    EnableNext(ok);
    return ok;
}

// ---- state 6: missing values

BEGIN_MESSAGE_MAP(CMissingValuesPage, CTemplateWizardPage)
    ON_BN_CLICKED(508, OnClickHasMissing)
    ON_EN_CHANGE(1130, OnChangeValue)
    ON_EN_KILLFOCUS(1130, OnKillFocusValue)
END_MESSAGE_MAP()

BOOL CMissingValuesPage::OnInitDialog()
{
    // The text comes from a temporary string that lives until the end of this statement, long
    // enough for valueText to copy it.
    valueText = Tmpl().missingValue == TwUnsetMissing ? "" : TwFormat("%.3lf", Tmpl().missingValue).c_str();
    opening_ = true;
    CDialog::OnInitDialog();
    opening_ = false;
    UpdateButtons();
    return TRUE;
}

// Only the tick is saved here. The number enters the template in OnKillFocusValue, so the text and
// the template can differ while the user is typing.
void CMissingValuesPage::DoDataExchange(CDataExchange* pDX)
{
    int checked = Tmpl().hasMissingValues ? 1 : 0;
    DDX_Check(pDX, 508, checked);
    DDX_Text(pDX, 1130, valueText);
    if (pDX->m_bSaveAndValidate)
        Tmpl().hasMissingValues = checked == 1;
}

// ApplyFinishRule may run this page's CheckPage, which judges by the stored number. The rule for
// Next comes after it and judges by the text, so it has the last word. Without the tick the box is
// disabled and an empty text does no harm.
void CMissingValuesPage::UpdateButtons()
{
    const bool checked = Tmpl().hasMissingValues;
    ApplyFinishRule();
    EnableNext(!(checked && valueText.IsEmpty()));
    Enable(1130, checked);
}

void CMissingValuesPage::OnClickHasMissing()
{
    UpdateData(TRUE);
    UpdateButtons();
}

void CMissingValuesPage::OnChangeValue() { Changed(); }

// The template gets the number before the box is rewritten, because the rewriting sends a change
// notice and CheckPage then looks at missingValue. Stored is the number as read; the box shows it
// with three decimals, 9999.5 as 9999.500.
void CMissingValuesPage::OnKillFocusValue()
{
    UpdateData(TRUE);
    double value = 0;
    if (drummel::ParseNumber(valueText.GetString(), value)) {
        Tmpl().missingValue = value;
        SetBoxText(1130, TwFormat("%.3lf", value));
        ApplyFinishRule();
    } else {
        // A text that is no number also drops the number stored earlier, so that CheckPage fails
        // as long as the tick is set.
        valueText.Empty();
        Tmpl().missingValue = TwUnsetMissing;
    }
}

// Without the tick the stored number does not matter. With it, the number must differ from the
// unset mark.
bool CMissingValuesPage::CheckPage()
{
    const bool ok = !Tmpl().hasMissingValues || Tmpl().missingValue != TwUnsetMissing;
    EnableNext(ok);
    return ok;
}

// ---- state 7: axis orientation

BEGIN_MESSAGE_MAP(CAxisOrientationPage, CTemplateWizardPage)
    ON_BN_CLICKED(1096, OnClickAxis)
    ON_BN_CLICKED(1093, OnClickAxis)
    ON_BN_CLICKED(509, OnClickAxis)
    ON_BN_CLICKED(1107, OnClickAxis)
END_MESSAGE_MAP()

BOOL CAxisOrientationPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    return TRUE;
}

// The index chooses the pair of range pages: 0 has latitudes along the columns, 1 longitudes, 2
// northings and 3 eastings. No choice gives -1 and keeps the old axis.
void CAxisOrientationPage::DoDataExchange(CDataExchange* pDX)
{
    int axis = Tmpl().columnAxis;
    DDX_Radio(pDX, 1096, axis);
    if (pDX->m_bSaveAndValidate && axis >= 0 && axis <= 3)
        Tmpl().columnAxis = static_cast<std::uint8_t>(axis);
}

// Another axis brings other range and value pages into play, so Finish has to be decided anew
// right after the click.
void CAxisOrientationPage::OnClickAxis()
{
    UpdateData(TRUE);
    ApplyFinishRule();
}

// ---- states 8 to 15: axis ranges

BEGIN_MESSAGE_MAP(CAxisRangePage, CTemplateWizardPage)
    ON_EN_CHANGE(1099, OnChangeBox)
    ON_EN_CHANGE(1100, OnChangeBox)
    ON_EN_CHANGE(1102, OnChangeBox)
    ON_EN_KILLFOCUS(1099, OnKillFocusFirst)
    ON_EN_KILLFOCUS(1100, OnKillFocusLast)
    ON_EN_KILLFOCUS(1102, OnKillFocusInterval)
END_MESSAGE_MAP()

CAxisRangePage::CAxisRangePage(UINT templateId, CTemplateWizard& wizard, drummel::GridImportAxisRange drummel::GridImportTemplate::*range, Kind kind)
    : CTemplateWizardPage(templateId, wizard), range_(range), kind_(kind)
{
}

// range_ is a pointer to a member of the template. It lets one class serve all eight range pages,
// each bound to its own range in CreatePages.
drummel::GridImportAxisRange& CAxisRangePage::Range() { return Tmpl().*range_; }

// Returns a reference into the template, so assigning to it stores the value. 0 is the first
// value, 1 the last, and other numbers give the interval.
double& CAxisRangePage::Value(int which)
{
    drummel::GridImportAxisRange& r = Range();
    return which == 0 ? r.first : which == 1 ? r.last : r.interval;
}

bool CAxisRangePage::IsSet(double value) const { return value != (kind_ == Kind::Metres ? drummel::kUnsetPlane : TwUnsetDegrees); }

std::string CAxisRangePage::StandardText(int which, double value) const
{
    std::string field;
    if (kind_ == Kind::Metres) {
        // Negative zero equals 0 and is replaced by plain 0.0, so that it gets no minus sign.
        drummel::FormatNumber(value == 0 ? 0.0 : value, field, 20, 3, 0);
    } else {
        // The interval is a size and not a place on the globe, so it has its own form instead of
        // that of a latitude or longitude. ReadText chooses in the same way, so that texts written
        // here can be read back.
        const int form = which == 2 ? drummel::kIntervalText : kind_ == Kind::Latitude ? drummel::kLatitudeText : drummel::kLongitudeText;
        drummel::FormatAngleDegrees(value, field, 20, 5, form);
    }
    return TwTrimmed(field);
}

bool CAxisRangePage::ReadText(int which, const std::string& text, double& value) const
{
    if (kind_ == Kind::Metres)
        return drummel::ParseNumber(text, value);
    const int form = which == 2 ? drummel::kIntervalText : kind_ == Kind::Latitude ? drummel::kLatitudeText : drummel::kLongitudeText;
    if (!drummel::ParseAngleDegrees(text, value, form))
        return false;
    // The reader goes through radians; hold the value to the texts' precision (0.00001 of a second)
    // so that 62 15 00 is 62.25 exactly and not one unit of the last place below it.
    constexpr double steps = 3600.0 * 100000.0;
    // ReachesNorthPole and ReachesSouthPole compare with 90 and -90 exactly, so they depend on
    // this rounding too: 90 degrees are 32400000000 steps, which divide back to exactly 90.
    value = std::round(value * steps) / steps;
    return true;
}

BOOL CAxisRangePage::OnInitDialog()
{
    opening_ = true;
    CDialog::OnInitDialog();
    bool wrote = false;
    static const int boxes[3] = {1099, 1100, 1102};
    for (int i = 0; i < 3; ++i)
        if (IsSet(Value(i))) {
            texts[static_cast<std::size_t>(i)] = StandardText(i, Value(i)).c_str();
            SetBoxText(boxes[i], texts[static_cast<std::size_t>(i)].GetString());
            wrote = true;
        }
    // Must be cleared before Changed, which returns at once while it is set.
    opening_ = false;
    // The boxes' change notices, held back until every set value is in its box. With nothing
    // written, Next stays enabled until the first change.
    if (wrote) {
        Changed();
    } else {
        ApplyFinishRule();
        EnableNext(true);
    }
    return TRUE;
}

// Moves texts only. Turning them into numbers is left to CheckPage and BoxLeft, so a half-typed
// angle raises no message from the data exchange.
void CAxisRangePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1099, texts[0]);
    DDX_Text(pDX, 1100, texts[1]);
    DDX_Text(pDX, 1102, texts[2]);
}

// Checks and stores the three values in order and stops at the first bad one. Open pages are
// judged by their texts. Closed ones go by the template: metres only need to be set, while angles
// are written as texts and read back.
bool CAxisRangePage::CheckPage()
{
    bool ok = true;
    if (kind_ == Kind::Metres) {
        if (IsOpen()) {
            for (const CString& text : texts)
                ok = ok && !text.IsEmpty();
            for (int i = 0; ok && i < 3; ++i) {
                double value = 0;
                ok = ReadText(i, texts[static_cast<std::size_t>(i)].GetString(), value);
                if (ok)
                    Value(i) = value;
            }
        } else {
            for (int i = 0; i < 3; ++i)
                ok = ok && IsSet(Value(i));
        }
    } else {
        // An unset value writes no text here, so a box that was never filled stays empty and fails
        // below.
        if (!IsOpen())
            for (int i = 0; i < 3; ++i)
                if (IsSet(Value(i)))
                    texts[static_cast<std::size_t>(i)] = StandardText(i, Value(i)).c_str();
        for (int i = 0; ok && i < 3; ++i) {
            const std::string text = texts[static_cast<std::size_t>(i)].GetString();
            double value = 0;
            if (text.empty()) {
                // Clearing a box on the open page also clears the stored value, so that the old
                // angle does not return from the template.
                if (IsOpen())
                    Value(i) = TwUnsetDegrees;
                ok = false;
            } else if (!ReadText(i, text, value)) {
                ok = false;
            } else {
                Value(i) = value;
            }
        }
        // Only latitudes have limits, both ends included. This comes after the loop because it
        // needs both ends stored.
        if (ok && kind_ == Kind::Latitude)
            ok = Range().first >= -90 && Range().first <= 90 && Range().last >= -90 && Range().last <= 90;
    }
    const drummel::GridImportAxisRange& r = Range();
    // The span may run either way but must hold at least one interval: 60 to 35 by 5 passes, 10 to
    // 10 fails. The interval itself has to be positive.
    ok = ok && r.interval > 0 && std::fabs(r.last - r.first) >= r.interval;
    EnableNext(ok);
    return ok;
}

// Puts a box into standard form when the focus leaves it. A metre text is read, stored and
// rewritten, or left as typed if it cannot be read. An angle is rewritten from the template, where
// CheckPage has put it, so an unreadable angle gives way to the last one accepted.
void CAxisRangePage::BoxLeft(int which)
{
    static const int boxes[3] = {1099, 1100, 1102};
    if (kind_ == Kind::Metres) {
        double value = 0;
        const std::string text = texts[static_cast<std::size_t>(which)].GetString();
        if (!text.empty() && ReadText(which, text, value)) {
            Value(which) = value;
            SetBoxText(boxes[which], StandardText(which, value));
        }
    } else if (IsSet(Value(which))) {
        SetBoxText(boxes[which], StandardText(which, Value(which)));
    }
    ApplyFinishRule();
}

// ---- states 16 and 22: the kinds of value

BEGIN_MESSAGE_MAP(CValueKindsPage, CTemplateWizardPage)
    ON_BN_CLICKED(1111, OnClickKind)
    ON_BN_CLICKED(1112, OnClickKind)
    ON_BN_CLICKED(1107, OnClickKind)
END_MESSAGE_MAP()

BOOL CValueKindsPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    // Called once more for Next, since IsComplete stops at the first failing page and may not have
    // reached this one.
    CheckPage();
    return TRUE;
}

void CValueKindsPage::DoDataExchange(CDataExchange* pDX)
{
    drummel::GridImportTemplate& t = Tmpl();
    int lat = t.hasLatShifts, lon = t.hasLonShifts, geoid = t.hasGeoidSeparations;
    DDX_Check(pDX, 1111, lat);
    DDX_Check(pDX, 1112, lon);
    DDX_Check(pDX, 1107, geoid);
    if (pDX->m_bSaveAndValidate) {
        t.hasLatShifts = lat == 1;
        t.hasLonShifts = lon == 1;
        t.hasGeoidSeparations = geoid == 1;
    }
}

// At least one kind is required. The flags also decide which value field pages follow and which
// boxes the pole pages ask for.
bool CValueKindsPage::CheckPage()
{
    const bool ok = Tmpl().hasLatShifts || Tmpl().hasLonShifts || Tmpl().hasGeoidSeparations;
    EnableNext(ok);
    return ok;
}

BEGIN_MESSAGE_MAP(CPlaneValueKindsPage, CTemplateWizardPage)
    ON_BN_CLICKED(1113, OnClickKind)
    ON_BN_CLICKED(1114, OnClickKind)
END_MESSAGE_MAP()

BOOL CPlaneValueKindsPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyFinishRule();
    CheckPage();
    return TRUE;
}

// These flags are separate from the geographic ones, and both sets stay in the template when the
// axis changes. StateShown tests the axis as well, so leftover flags bring up no pages.
void CPlaneValueKindsPage::DoDataExchange(CDataExchange* pDX)
{
    drummel::GridImportTemplate& t = Tmpl();
    int northing = t.hasNorthingShifts, easting = t.hasEastingShifts;
    DDX_Check(pDX, 1113, northing);
    DDX_Check(pDX, 1114, easting);
    if (pDX->m_bSaveAndValidate) {
        t.hasNorthingShifts = northing == 1;
        t.hasEastingShifts = easting == 1;
    }
}

// The counterpart of CValueKindsPage for axes 2 and 3: a grid in metres needs northing shifts,
// easting shifts or both.
bool CPlaneValueKindsPage::CheckPage()
{
    const bool ok = Tmpl().hasNorthingShifts || Tmpl().hasEastingShifts;
    EnableNext(ok);
    return ok;
}

// ---- states 17 and 18: the poles

BEGIN_MESSAGE_MAP(CPolePage, CTemplateWizardPage)
    ON_BN_CLICKED(1131, OnClickHasValues)
    ON_BN_CLICKED(1133, OnClickHasValues)
    ON_EN_CHANGE(1132, OnChangeBox)
    ON_EN_CHANGE(1133, OnChangeBox)
    ON_EN_CHANGE(1134, OnChangeBox)
    ON_EN_CHANGE(1137, OnChangeBox)
    ON_EN_CHANGE(1138, OnChangeBox)
    ON_EN_CHANGE(1139, OnChangeBox)
    ON_EN_KILLFOCUS(1132, OnKillFocusLat)
    ON_EN_KILLFOCUS(1133, OnKillFocusLon)
    ON_EN_KILLFOCUS(1134, OnKillFocusGeoid)
    ON_EN_KILLFOCUS(1137, OnKillFocusLat)
    ON_EN_KILLFOCUS(1138, OnKillFocusLon)
    ON_EN_KILLFOCUS(1139, OnKillFocusGeoid)
END_MESSAGE_MAP()

CPolePage::CPolePage(CTemplateWizard& wizard, bool north) : CTemplateWizardPage(north ? 169 : 170, wizard), north_(north) {}

drummel::GridImportPoleValues& CPolePage::Pole() { return north_ ? Tmpl().northPole : Tmpl().southPole; }

// North uses boxes 1132 to 1134 and south 1137 to 1139. In the message map 1133 also occurs as a
// button; the notification code tells its click from the edit notices of the north page's second
// box.
UINT CPolePage::BoxId(int which) const { return static_cast<UINT>((north_ ? 1132 : 1137) + which); }

// A pole needs a number only for the kinds of value the grid has, so boxes of other kinds are
// neither enabled nor checked.
bool CPolePage::KindUsed(int which) const
{
    const drummel::GridImportTemplate& t = Tmpl();
    return which == 0 ? t.hasLatShifts : which == 1 ? t.hasLonShifts : t.hasGeoidSeparations;
}

double& CPolePage::Value(int which)
{
    drummel::GridImportPoleValues& p = Pole();
    return which == 0 ? p.latShift : which == 1 ? p.lonShift : p.geoidSeparation;
}

std::string CPolePage::ValueText(int which) const
{
    const drummel::GridImportPoleValues& p = north_ ? Tmpl().northPole : Tmpl().southPole;
    const double value = which == 0 ? p.latShift : which == 1 ? p.lonShift : p.geoidSeparation;
    // Shifts get six decimals and the geoid separation three: 0.5 becomes 0.500000 or 0.500.
    return TwFormat(which == 2 ? "%.3lf" : "%.6lf", value);
}

BOOL CPolePage::OnInitDialog()
{
    opening_ = true;
    CDialog::OnInitDialog();
    opening_ = false;
    ShowBoxes();
    return TRUE;
}

// Saves the tick and takes over the texts; the numbers reach the template through CheckPage and
// BoxLeft.
void CPolePage::DoDataExchange(CDataExchange* pDX)
{
    int checked = Pole().hasValues ? 1 : 0;
    DDX_Check(pDX, static_cast<int>(CheckId()), checked);
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, static_cast<int>(BoxId(i)), texts[static_cast<std::size_t>(i)]);
    if (pDX->m_bSaveAndValidate)
        Pole().hasValues = checked == 1;
}

// Brings the boxes in line with the tick and the kinds of value. Next is allowed when every box in
// use has a stored number, so a pole without the tick passes at once.
void CPolePage::ShowBoxes()
{
    bool next = true;
    // Holds back the change notices: after the first box was written, Changed would read the other
    // boxes, still with their former content, and store them.
    opening_ = true;
    for (int i = 0; i < 3; ++i) {
        const bool used = Pole().hasValues && KindUsed(i);
        Enable(static_cast<int>(BoxId(i)), used);
        if (!used)
            continue;
        const bool entered = Value(i) != TwUnsetPole;
        texts[static_cast<std::size_t>(i)] = entered ? ValueText(i).c_str() : "";
        SetBoxText(static_cast<int>(BoxId(i)), texts[static_cast<std::size_t>(i)].GetString());
        next = next && entered;
    }
    opening_ = false;
    ApplyFinishRule();
    EnableNext(next);
}

void CPolePage::OnClickHasValues()
{
    UpdateData(TRUE);
    ShowBoxes();
}

// Stores the number, then writes it back in standard form. The order matters because the rewriting
// sends a change notice. A text that is no number is left in the box as it is.
void CPolePage::BoxLeft(int which)
{
    UpdateData(TRUE);
    double value = 0;
    if (drummel::ParseNumber(texts[static_cast<std::size_t>(which)].GetString(), value)) {
        Value(which) = value;
        SetBoxText(static_cast<int>(BoxId(which)), ValueText(which));
    }
}

// Without the tick there is nothing to check. Otherwise the texts of the kinds in use must all be
// numbers, and each is stored before the next is looked at.
bool CPolePage::CheckPage()
{
    bool ok = true;
    if (Pole().hasValues)
        for (int i = 0; ok && i < 3; ++i) {
            if (!KindUsed(i))
                continue;
            double value = 0;
            ok = !texts[static_cast<std::size_t>(i)].IsEmpty() && drummel::ParseNumber(texts[static_cast<std::size_t>(i)].GetString(), value);
            if (ok)
                Value(i) = value;
        }
    EnableNext(ok);
    return ok;
}

// ---- states 19 to 21, 23 and 24: value fields

BEGIN_MESSAGE_MAP(CValueFieldPage, CTemplateWizardPage)
    ON_EN_CHANGE(1059, OnChangeBox)
    ON_EN_CHANGE(1115, OnChangeBox)
    ON_EN_KILLFOCUS(1115, OnKillFocusMultiplier)
END_MESSAGE_MAP()

CValueFieldPage::CValueFieldPage(UINT templateId, CTemplateWizard& wizard, drummel::GridImportValueField drummel::GridImportTemplate::*field)
    : CTemplateWizardPage(templateId, wizard), field_(field)
{
}

drummel::GridImportValueField& CValueFieldPage::Field() { return Tmpl().*field_; }

// Some pages may have no Next button in their template, so its presence is asked of the window.
bool CValueFieldPage::HasNext() const { return GetDlgItem(202) != nullptr; }

// Tells whether another value field page follows, and has to agree with StateShown. With latitude
// shifts and geoid separations only, page 156 has a successor although 157 is skipped. Templates
// 158 and 160 come last in their rows, so they fall under default.
bool CValueFieldPage::NextShown() const
{
    const drummel::GridImportTemplate& t = Tmpl();
    switch (m_nIDTemplate) {
    case 156: return t.hasLonShifts || t.hasGeoidSeparations;
    case 157: return t.hasGeoidSeparations;
    case 159: return t.hasEastingShifts;
    default: return false;
    }
}

BOOL CValueFieldPage::OnInitDialog()
{
    opening_ = true;
    CDialog::OnInitDialog();
    bool wrote = false;
    // An offset below 0 and a multiplier of 0 mean not entered. Offset 0 is a real position and is
    // shown.
    if (Field().offset >= 0) {
        offsetText = TwWhole(Field().offset).c_str();
        SetBoxText(1059, offsetText.GetString());
        wrote = true;
    }
    if (Field().multiplier != 0) {
        multiplierText = TwFormat("%.12lf", Field().multiplier).c_str();
        SetBoxText(1115, multiplierText.GetString());
        wrote = true;
    }
    opening_ = false;
    // Runs after both boxes are filled and opening_ is cleared, so that it reads a complete page.
    if (wrote)
        Changed();
    const bool binary = Tmpl().fileType == 1;
    Show(1151, !binary);
    Show(1152, binary);
    // The data type can be chosen for file type 1 only; otherwise the group is disabled and the
    // stored type stays.
    for (int id : {1154, 1109, 1110, 1111, 1112, 1113, 1114})
        Enable(id, binary);
    if (HasNext()) {
        EnableNext(!offsetText.IsEmpty() && !multiplierText.IsEmpty());
        Show(202, NextShown());
    }
    ApplyFinishRule();
    return TRUE;
}

// The six buttons from 1109 on give types 0 to 5. An index outside this range, such as -1 for no
// choice, keeps the old type.
void CValueFieldPage::DoDataExchange(CDataExchange* pDX)
{
    int type = Field().dataType;
    DDX_Radio(pDX, 1109, type);
    DDX_Text(pDX, 1059, offsetText);
    DDX_Text(pDX, 1115, multiplierText);
    if (pDX->m_bSaveAndValidate && type >= 0 && type <= 5)
        Field().dataType = static_cast<std::uint8_t>(type);
}

// The offset is stored before the multiplier is looked at: offset "12" with multiplier "0" stores
// 12, keeps the old multiplier and fails. A multiplier of 0 cannot pass, as it is the mark for not
// entered.
bool CValueFieldPage::CheckPage()
{
    drummel::GridImportValueField& f = Field();
    if (!IsOpen()) {
        if (f.offset >= 0)
            offsetText = TwWhole(f.offset).c_str();
        if (f.multiplier != 0)
            multiplierText = TwFormat("%.12lf", f.multiplier).c_str();
    }
    bool ok = !offsetText.IsEmpty() && !multiplierText.IsEmpty();
    std::int32_t offset = 0;
    ok = ok && drummel::ParseWholeNumber(offsetText.GetString(), offset) && offset >= 0;
    if (ok)
        f.offset = offset;
    double multiplier = 0;
    ok = ok && drummel::ParseNumber(multiplierText.GetString(), multiplier) && multiplier != 0;
    if (ok)
        f.multiplier = multiplier;
    if (HasNext())
        EnableNext(ok);
    return ok;
}

// Shows the multiplier with twelve decimals, 0.5 as 0.500000000000. The template is set first,
// because writing the box sends a change notice.
void CValueFieldPage::OnKillFocusMultiplier()
{
    double value = 0;
    if (drummel::ParseNumber(multiplierText.GetString(), value)) {
        Field().multiplier = value;
        SetBoxText(1115, TwFormat("%.12lf", value));
    }
    ApplyFinishRule();
}

// ---- the wizard

CTemplateWizard::CTemplateWizard(CWnd* parentWindow, std::vector<std::string> entries, bool isEditing)
    : parent(parentWindow), listTexts(std::move(entries)), editing(isEditing)
{
}

// The pages refer to this wizard, so they go while its template and list still exist.
CTemplateWizard::~CTemplateWizard() { DeletePages(); }

// The index is the state number used by StateShown, IsComplete and RunWizard, so entries cannot be
// moved alone. States 8 to 15 are pairs, the row range and then the column range, in the order of
// columnAxis: axis 2 has 12 (eastings) and 13 (northings). The numbers passed to the constructors
// are dialog templates and follow no such order.
void CTemplateWizard::CreatePages()
{
    using T = drummel::GridImportTemplate;
    using K = CAxisRangePage::Kind;
    pages_[0] = std::make_unique<CTemplateDescriptionPage>(*this);
    pages_[1] = std::make_unique<CDatumBasisPage>(*this);
    pages_[2] = std::make_unique<CTemplateInterpolationPage>(*this);
    pages_[3] = std::make_unique<CFileTypePage>(*this);
    pages_[4] = std::make_unique<CDataOffsetsPage>(*this);
    pages_[5] = std::make_unique<CRecordLengthPage>(*this);
    pages_[6] = std::make_unique<CMissingValuesPage>(*this);
    pages_[7] = std::make_unique<CAxisOrientationPage>(*this);
    pages_[8] = std::make_unique<CAxisRangePage>(147, *this, &T::rowLongitudes, K::Longitude);
    pages_[9] = std::make_unique<CAxisRangePage>(146, *this, &T::columnLatitudes, K::Latitude);
    pages_[10] = std::make_unique<CAxisRangePage>(149, *this, &T::rowLatitudes, K::Latitude);
    pages_[11] = std::make_unique<CAxisRangePage>(148, *this, &T::columnLongitudes, K::Longitude);
    pages_[12] = std::make_unique<CAxisRangePage>(153, *this, &T::rowEastings, K::Metres);
    pages_[13] = std::make_unique<CAxisRangePage>(150, *this, &T::columnNorthings, K::Metres);
    pages_[14] = std::make_unique<CAxisRangePage>(152, *this, &T::rowNorthings, K::Metres);
    pages_[15] = std::make_unique<CAxisRangePage>(151, *this, &T::columnEastings, K::Metres);
    pages_[16] = std::make_unique<CValueKindsPage>(*this);
    pages_[17] = std::make_unique<CPolePage>(*this, true);
    pages_[18] = std::make_unique<CPolePage>(*this, false);
    pages_[19] = std::make_unique<CValueFieldPage>(156, *this, &T::latShiftField);
    pages_[20] = std::make_unique<CValueFieldPage>(157, *this, &T::lonShiftField);
    pages_[21] = std::make_unique<CValueFieldPage>(158, *this, &T::geoidField);
    pages_[22] = std::make_unique<CPlaneValueKindsPage>(*this);
    pages_[23] = std::make_unique<CValueFieldPage>(159, *this, &T::northingShiftField);
    pages_[24] = std::make_unique<CValueFieldPage>(160, *this, &T::eastingShiftField);
}

void CTemplateWizard::DeletePages()
{
    for (auto& page : pages_)
        page.reset();
}

// Null for a number out of range and also before CreatePages or after DeletePages.
CTemplateWizardPage* CTemplateWizard::Page(int state) const
{
    return state >= 0 && state < kStates ? pages_[static_cast<std::size_t>(state)].get() : nullptr;
}

// Axes 2 and 3 are in metres and have no poles. Otherwise the latitudes lie along the columns for
// axis 0 and along the rows for axis 1; either end may be the pole, as a range can run both ways.
bool CTemplateWizard::ReachesNorthPole() const
{
    if (tmpl.columnAxis > 1)
        return false;
    const drummel::GridImportAxisRange& r = tmpl.columnAxis == 0 ? tmpl.columnLatitudes : tmpl.rowLatitudes;
    return r.first == 90 || r.last == 90;
}

bool CTemplateWizard::ReachesSouthPole() const
{
    if (tmpl.columnAxis > 1)
        return false;
    const drummel::GridImportAxisRange& r = tmpl.columnAxis == 0 ? tmpl.columnLatitudes : tmpl.rowLatitudes;
    return r.first == -90 || r.last == -90;
}

// Judges by the template as it is now, so the route changes with the answers already given.
bool CTemplateWizard::StateShown(int state) const
{
    const int axis = tmpl.columnAxis;
    const bool geographic = axis <= 1;
    if (state <= 7)
        return true;
    // Integer division maps each pair of states to its axis: 8 and 9 to 0, 10 and 11 to 1, up to
    // 14 and 15 to 3. An axis above 3 matches none.
    if (state <= 15)
        return (state - 8) / 2 == axis;
    switch (state) {
    case 16: return geographic;
    case 17: return geographic && ReachesNorthPole();
    case 18: return geographic && ReachesSouthPole();
    case 19: return geographic && tmpl.hasLatShifts;
    case 20: return geographic && tmpl.hasLonShifts;
    case 21: return geographic && tmpl.hasGeoidSeparations;
    case 22: return !geographic;
    case 23: return !geographic && tmpl.hasNorthingShifts;
    case 24: return !geographic && tmpl.hasEastingShifts;
    default: return false;
    }
}

// Goes through the pages in the order of dependence and stops at the first that fails. The common
// pages come first, then the two ranges of the chosen axis, then the value pages, whose need
// follows from those ranges and flags. Because CheckPage stores what it accepts, this call can
// also write to the template.
bool CTemplateWizard::IsComplete()
{
    auto passes = [this](int state) {
        CTemplateWizardPage* page = Page(state);
        return page && page->CheckPage();
    };
    for (int state = 0; state <= 7; ++state)
        if (!passes(state))
            return false;
    const int axis = tmpl.columnAxis;
    // The axis is tested first, as a larger number would lead to states of other pages.
    if (axis > 3 || !passes(8 + 2 * axis) || !passes(9 + 2 * axis))
        return false;
    if (axis <= 1) {
        if (!passes(16))
            return false;
        // The ranges have passed by now, so the test for the pole sees valid latitudes.
        if (ReachesNorthPole() && !passes(17))
            return false;
        if (ReachesSouthPole() && !passes(18))
            return false;
        for (int state : {19, 20, 21})
            if (StateShown(state) && !passes(state))
                return false;
        return true;
    }
    if (!passes(22))
        return false;
    for (int state : {23, 24})
        if (StateShown(state) && !passes(state))
            return false;
    return true;
}

// Shows the pages until Finish, Cancel or the end of the states; reaching the end counts as
// finished. The return value alone tells whether to use tmpl, as its changes are not taken back on
// Cancel.
bool CTemplateWizard::RunWizard()
{
    shown.clear();
    // Holds the pages left with Next. Back returns to the last of them and so never lands on a
    // skipped state. On the first page it is empty, and Back shows the same page again.
    std::vector<int> history;
    int state = 0;
    bool finished = true;
    while (state < kStates) {
        if (!StateShown(state)) {
            ++state;
            continue;
        }
        shown.push_back(state);
        const int result = static_cast<int>(Page(state)->DoModal());
        if (result == 1049)
            break;
        if (result == 1046) {
            if (!history.empty()) {
                state = history.back();
                history.pop_back();
            }
            continue;
        }
        if (result != 202) {  // Cancel, or a page that could not be shown
            finished = false;
            break;
        }
        history.push_back(state);
        // Only steps to the next number; the loop's test then skips states that do not apply.
        // After Back and a change of axis, the way forward therefore follows the new axis.
        ++state;
    }
    if (parent) {
        parent->ShowWindow(SW_SHOW);
        parent->SetFocus();
    }
    return finished;
}
