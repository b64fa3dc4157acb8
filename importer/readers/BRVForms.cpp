/*
 * Builds and runs two modal dialogs that ask for coordinates or a backsight azimuth, and converts
 * between the typed texts and numbers. Both constructors lay out the controls and take axis order,
 * null text and decimals from ReadBRVUnitSettings. The caller sets the value members before the
 * form is shown, FormShow turns them into text, and leaving an edit checks its text and stores the
 * number back. OK repeats those checks and closes the form when they pass. The coordinate form
 * reads and writes the user's decimal separator, while the orientation form works with a dot.
 */
#include "importer/readers/BRVForms.h"

#include "importer/driver/SurveyRoutines.h"
#include "importer/driver/TessalyText.h"
#include "importer/readers/TessalyStrings.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "platform/vcl/SysUtils.h"

#include <cmath>
#include <sys/stat.h>

namespace tessaly {

namespace {

// Name and parent are set before the bounds, which are relative to the parent and not to the form.
// The owner frees the control in the VCL manner, so the forms keep plain pointers and delete
// nothing.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width, int height)
{
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A folder of that name does not count, since the mode must be that of a regular file.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing file, section or key yields the fallback. The buffer holds 511 characters and the
// terminator, so a longer value is cut.
std::string ProfileText(const std::string& file, const char* key, const char* fallback)
{
    char buf[512];
    GetPrivateProfileString("Units", key, fallback, buf, sizeof buf, file.c_str());
    return buf;
}

std::string ShownValue(double v, int decimals, const std::string& nullText)
{
    return IsNull(v) ? nullText : FormatFixed(v, decimals);
}

// The focus is moved after the message box has closed. CanFocus is asked first because VCL raises
// an exception when a hidden or disabled control is given the focus.
void ShowError(unsigned text, TEdit& field)
{
    PrompterMessageBox(TessalyStr(text).c_str(), "Error", MB_OK | MB_ICONERROR);
    if (field.CanFocus()) field.SetFocus();
}

// Blanks and tabs are refused anywhere in the text, so "12 5" is no number whatever ParseFloatDot
// makes of it. ParseAzimuth relies on this to reject pieces that still hold a blank.
bool ReadNumber(const std::string& text, double& v)
{
    return ParseFloatDot(text, v) && text.find_first_of(" \t") == std::string::npos;
}

// The station's coordinates are typed and shown with the user's decimal separator.
std::string UserFixed(double v, int decimals)
{
    std::string text = FormatFixed(v, decimals);
    for (char& c : text)
        if (c == '.') c = DecimalSeparator;
    return text;
}

std::string UserShownValue(double v, int decimals, const std::string& nullText)
{
    return IsNull(v) ? nullText : UserFixed(v, decimals);
}

// StrToFloat reports bad text by an exception, which becomes false here. An infinite or NaN result
// also gives false but has been stored in v by then, so callers pass a local and copy it on
// success.
bool ReadUserNumber(const std::string& text, double& v)
{
    try {
        v = static_cast<double>(StrToFloat(text));
    } catch (const EConvertError&) {
        return false;
    }
    return std::isfinite(v);
}

} // namespace

// Each way out returns a usable set of settings: without a recent project folder or a settings
// file the defaults of the struct stand.
BRVUnitSettings ReadBRVUnitSettings()
{
    BRVUnitSettings s;
    std::string folder;
    bool fromRecent = false;
    if (!GetProjectFolder(folder, fromRecent) || !fromRecent) return s;
    std::string file;
    // Both spellings are tried because file names may be case-sensitive; the first one found wins.
    for (const char* name : {"qvx_v160.ini", "QVX_V160.INI"})
        if (FileExists(folder + "/" + name)) {
            file = folder + "/" + name;
            break;
        }
    if (file.empty()) return s;
    // "1", "TRUE", "YES" and "-1" count as yes in any case and with blanks around them; other
    // texts mean north first.
    std::string east = UpperStr(TrimSpaces(ProfileText(file, "East before North", "0")));
    s.eastBeforeNorth = east == "1" || east == "TRUE" || east == "YES" || east == "-1";
    s.nullText = ProfileText(file, "Null String", "?");
    // The number is read as a double and cut to an integer, so "2.0" gives 2. A value outside 0 to
    // 12, such as 13, or one that does not read leaves the default of 3.
    double decimals = 3;
    if (ParseFloatDot(ProfileText(file, "Coordinate Decimal Places", "3"), decimals) && decimals >= 0 &&
        decimals <= 12)
        s.decimals = static_cast<int>(decimals);
    return s;
}

// ---------------------------------------------------------------------------------------------

TInitCoordsForm::TInitCoordsForm(TComponent* owner, bool stayOnTop)
    : TAutoSizeForm(owner), FStayOnTop(stayOnTop), FOrd1(kNull), FOrd2(kNull), FElevation(kNull)
{
    SetName("InitCoordsForm");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(500);
    SetClientHeight(190);
    Label1 = Place<TLabel>(this, this, "Label1", 8, 8, 484, 15);
    HeadingPanel = Place<TSizingPanel>(this, this, "HeadingPanel", 8, 32, 110, 130);
    const char* hdgNames[] = {"PointHdg", "CodeHdg", "Ord1Hdg", "Ord2Hdg", "ElevHdg"};
    // The arrays hold the addresses of the member pointers, so the loop below fills the members
    // themselves. The three lists of each kind must keep the same order.
    TLabel** hdgs[] = {&PointHdg, &CodeHdg, &Ord1Hdg, &Ord2Hdg, &ElevHdg};
    const char* fldNames[] = {"PointFld", "CodeFld", "Ord1Fld", "Ord2Fld", "ElevFld"};
    TEdit** flds[] = {&PointFld, &CodeFld, &Ord1Fld, &Ord2Fld, &ElevFld};
    // Rows are 26 pixels apart. The headings sit in a panel whose top is 32, so for row 2 the edit
    // is at 84 and its label at 32 + 56 = 88, four pixels lower.
    for (int i = 0; i < 5; ++i) {
        *hdgs[i] = Place<TLabel>(this, HeadingPanel, hdgNames[i], 0, 4 + 26 * i, 106, 15);
        *flds[i] = Place<TEdit>(this, this, fldNames[i], 124, 32 + 26 * i, 140, 21);
    }
    // Point and code are shown for information and cannot be edited, hence the grey face colour.
    for (TEdit* f : {PointFld, CodeFld}) {
        f->SetEnabled(false);
        f->SetColor(clBtnFace);
    }
    // The handlers drop the result of the check. A bad entry still brings its message here, but it
    // is OKBtnClick that keeps the form open.
    Ord1Fld->OnExit = [this](TObject*) { Ord1FldExit(); };
    Ord2Fld->OnExit = [this](TObject*) { Ord2FldExit(); };
    ElevFld->OnExit = [this](TObject*) { ElevFldExit(); };
    OKBtn = Place<TButton>(this, this, "OKBtn", 417, 32, 75, 25);
    OKBtn->SetCaption(TessalyStr(14));
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = Place<TButton>(this, this, "CancelBtn", 417, 64, 75, 25);
    CancelBtn->SetCaption(TessalyStr(15));
    CancelBtn->Cancel = true;
    // Cancel runs no check of its own. Values accepted when an edit was left stay in the members,
    // so the modal result has to tell the caller whether to use them.
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormShow(); };

    // FormCreate
    if (FStayOnTop) SetFormStyle(fsStayOnTop);
    // The settings must be read before the captions are chosen, and FormShow needs the null text
    // and decimals later on.
    BRVUnitSettings s = ReadBRVUnitSettings();
    FEastBeforeNorth = s.eastBeforeNorth;
    FNullText = s.nullText;
    FDecimals = s.decimals;
    // The first ordinate is east when east comes first. The error texts 59 and 60 chosen in
    // Ord1FldExit and Ord2FldExit follow the same switch, so both choices must change together.
    Ord1Hdg->SetCaption(TessalyStr(FEastBeforeNorth ? 52 : 53));
    Ord2Hdg->SetCaption(TessalyStr(FEastBeforeNorth ? 53 : 52));
    PointHdg->SetCaption(TessalyStr(55));
    ElevHdg->SetCaption(TessalyStr(54));
    CodeHdg->SetCaption(TessalyStr(56));
    Label1->SetCaption(TessalyStr(57));
    SetCaption(TessalyStr(58));
}

// The edits are filled again at each showing, so the caller assigns FOrd1, FOrd2 and FElevation
// before that.
void TInitCoordsForm::FormShow()
{
    Ord1Fld->SetText(UserShownValue(FOrd1, FDecimals, FNullText));
    Ord2Fld->SetText(UserShownValue(FOrd2, FDecimals, FNullText));
    ElevFld->SetText(UserShownValue(FElevation, FDecimals, FNullText));
    if (Ord1Fld->CanFocus()) Ord1Fld->SetFocus();
}

// An emptied edit is filled with the null text and counts as no value. On a bad number the stored
// value stays as it was.
bool TInitCoordsForm::FieldExit(TEdit& field, double& value, unsigned errorText)
{
    if (field.Text().empty()) field.SetText(FNullText);
    // The null text is compared before any parsing, since a text such as "?" would otherwise be
    // reported as a bad number.
    if (field.Text() == FNullText) {
        value = kNull;
        return true;
    }
    double v = 0;
    if (!ReadUserNumber(field.Text(), v)) {
        ShowError(errorText, field);
        return false;
    }
    value = v;
    // The accepted number is shown again with FDecimals places, so 12.5 becomes 12.500 with three
    // decimals. A later check, the one on OK included, reads this rewritten text.
    field.SetText(UserFixed(v, FDecimals));
    return true;
}

void TInitCoordsForm::OKBtnClick()
{
    // The chain stops at the first bad entry, so one message appears and the focus stays on that
    // edit.
    if (!Ord1FldExit() || !Ord2FldExit() || !ElevFldExit()) return;
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------------------------

TInitOrientationForm::TInitOrientationForm(TComponent* owner, bool stayOnTop)
    : TAutoSizeForm(owner), FOrd1(kNull), FOrd2(kNull), FElevation(kNull), FAzimuth(kNull), FStayOnTop(stayOnTop)
{
    SetName("InitOrientationForm");
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(520);
    SetClientHeight(300);
    Label1 = Place<TLabel>(this, this, "Label1", 8, 8, 504, 15);
    PointPanel = Place<TTwoItemPanel>(this, this, "PointPanel", 8, 30, 270, 25);
    // The label and edit belong to the panel, so their positions count from its corner.
    PointHdg = Place<TLabel>(this, PointPanel, "PointHdg", 0, 4, 90, 15);
    PointFld = Place<TEdit>(this, PointPanel, "PointFld", 96, 0, 170, 21);
    BSPointPanel = Place<TTwoItemPanel>(this, this, "BSPointPanel", 8, 58, 270, 25);
    BSPointHdg = Place<TLabel>(this, BSPointPanel, "BSPointHdg", 0, 4, 90, 15);
    BSPointFld = Place<TEdit>(this, BSPointPanel, "BSPointFld", 96, 0, 170, 21);
    for (TEdit* f : {PointFld, BSPointFld}) {
        f->SetEnabled(false);
        f->SetColor(clBtnFace);
    }
    AzEntryRadioBtn = Place<TRadioButton>(this, this, "AzEntryRadioBtn", 8, 92, 380, 17);
    AzimuthGroup = Place<TGroupBox>(this, this, "AzimuthGroup", 24, 112, 260, 48);
    AzHdg = Place<TLabel>(this, AzimuthGroup, "AzHdg", 8, 20, 80, 15);
    AzFld = Place<TEdit>(this, AzimuthGroup, "AzFld", 96, 16, 150, 21);
    CoordEntryRadioBtn = Place<TRadioButton>(this, this, "CoordEntryRadioBtn", 8, 168, 380, 17);
    CoordGroup = Place<TGroupBox>(this, this, "CoordGroup", 24, 188, 260, 100);
    Ord1Hdg = Place<TLabel>(this, CoordGroup, "Ord1Hdg", 8, 20, 80, 15);
    Ord1Fld = Place<TEdit>(this, CoordGroup, "Ord1Fld", 96, 16, 150, 21);
    Ord2Hdg = Place<TLabel>(this, CoordGroup, "Ord2Hdg", 8, 46, 80, 15);
    Ord2Fld = Place<TEdit>(this, CoordGroup, "Ord2Fld", 96, 42, 150, 21);
    ElevHdg = Place<TLabel>(this, CoordGroup, "ElevHdg", 8, 72, 80, 15);
    ElevFld = Place<TEdit>(this, CoordGroup, "ElevFld", 96, 68, 150, 21);
    // The starting choice is made before the click handlers are attached, so it runs none of them;
    // FormShow brings the two groups into line.
    CoordGroup->SetEnabled(false);
    AzEntryRadioBtn->SetChecked(true);
    AzEntryRadioBtn->OnClick = [this](TObject*) { AzEntryRadioBtnClick(); };
    CoordEntryRadioBtn->OnClick = [this](TObject*) { CoordEntryRadioBtnClick(); };
    // Leaving a field checks it while its entry is the chosen one.
    Ord1Fld->OnExit = [this](TObject*) {
        if (CoordEntryRadioBtn->Checked()) Ord1FldExit();
    };
    Ord2Fld->OnExit = [this](TObject*) {
        if (CoordEntryRadioBtn->Checked()) Ord2FldExit();
    };
    ElevFld->OnExit = [this](TObject*) {
        if (CoordEntryRadioBtn->Checked()) ElevFldExit();
    };
    AzFld->OnExit = [this](TObject*) {
        if (AzEntryRadioBtn->Checked()) AzFldExit();
    };
    OKBtn = Place<TButton>(this, this, "OKBtn", 437, 30, 75, 25);
    OKBtn->SetCaption(TessalyStr(14));
    OKBtn->Default = true;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn = Place<TButton>(this, this, "CancelBtn", 437, 62, 75, 25);
    CancelBtn->SetCaption(TessalyStr(15));
    CancelBtn->Cancel = true;
    CancelBtn->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnShow = [this](TObject*) { FormShow(); };

    // FormCreate
    if (FStayOnTop) SetFormStyle(fsStayOnTop);
    BRVUnitSettings s = ReadBRVUnitSettings();
    FEastBeforeNorth = s.eastBeforeNorth;
    FNullText = s.nullText;
    FDecimals = s.decimals;
    Ord1Hdg->SetCaption(TessalyStr(FEastBeforeNorth ? 52 : 53));
    Ord2Hdg->SetCaption(TessalyStr(FEastBeforeNorth ? 53 : 52));
    PointHdg->SetCaption(TessalyStr(55));
    BSPointHdg->SetCaption(TessalyStr(62));
    ElevHdg->SetCaption(TessalyStr(54));
    AzHdg->SetCaption(TessalyStr(63));
    AzEntryRadioBtn->SetCaption(TessalyStr(64));
    CoordEntryRadioBtn->SetCaption(TessalyStr(65));
    Label1->SetCaption(TessalyStr(66));
    SetCaption(TessalyStr(67));
}

void TInitOrientationForm::FormShow()
{
    Ord1Fld->SetText(ShownValue(FOrd1, FDecimals, FNullText));
    Ord2Fld->SetText(ShownValue(FOrd2, FDecimals, FNullText));
    ElevFld->SetText(ShownValue(FElevation, FDecimals, FNullText));
    // The azimuth goes through FAngleUnit, so the caller has to set the unit as well as the value
    // before the form is shown.
    AzFld->SetText(IsNull(FAzimuth) ? FNullText : FormatAzimuth(FAngleUnit, FAzimuth));
    // Called directly, because the chosen button may not have been clicked since the groups were
    // last set.
    AzEntryRadioBtnClick();
    if (AzEntryRadioBtn->Checked() && AzFld->CanFocus()) AzFld->SetFocus();
}

void TInitOrientationForm::EnableAzimuthGroup(bool on)
{
    // Disabling the group box blocks its edit without greying it, so the colour is set by hand.
    AzimuthGroup->SetEnabled(on);
    AzFld->SetColor(on ? clWindow : clBtnFace);
}

void TInitOrientationForm::EnableCoordGroup(bool on)
{
    CoordGroup->SetEnabled(on);
    for (TEdit* f : {Ord1Fld, Ord2Fld, ElevFld}) f->SetColor(on ? clWindow : clBtnFace);
}

// This handler and CoordEntryRadioBtnClick each set both groups from their own button, so
// whichever runs leaves exactly one group enabled.
void TInitOrientationForm::AzEntryRadioBtnClick()
{
    EnableAzimuthGroup(AzEntryRadioBtn->Checked());
    EnableCoordGroup(!AzEntryRadioBtn->Checked());
}

void TInitOrientationForm::CoordEntryRadioBtnClick()
{
    EnableAzimuthGroup(!CoordEntryRadioBtn->Checked());
    EnableCoordGroup(CoordEntryRadioBtn->Checked());
}

// Unlike the check of the coordinate form, this one does not turn an empty edit into the null text
// first, and it expects a dot as decimal separator.
bool TInitOrientationForm::FieldExit(TEdit& field, double& value, unsigned errorText)
{
    if (field.Text() == FNullText) {
        value = kNull;
        return true;
    }
    double v = 0;
    if (!ReadNumber(field.Text(), v)) {
        ShowError(errorText, field);
        return false;
    }
    value = v;
    field.SetText(FormatFixed(v, FDecimals));
    return true;
}

// ParseAzimuth accepts an empty text as no value, which is why the result is tested for null again
// before it is shown. On a failure FAzimuth keeps its former value.
bool TInitOrientationForm::AzFldExit()
{
    if (AzFld->Text() == FNullText) {
        FAzimuth = kNull;
        return true;
    }
    double v = 0;
    if (!ParseAzimuth(AzFld->Text(), FAngleUnit, v)) {
        ShowError(68, *AzFld);
        return false;
    }
    FAzimuth = v;
    AzFld->SetText(IsNull(v) ? FNullText : FormatAzimuth(FAngleUnit, v));
    return true;
}

// The entry that was not chosen is left unchecked and its members keep what they held, so the
// caller must look at the radio buttons to know which values count.
void TInitOrientationForm::OKBtnClick()
{
    if (AzEntryRadioBtn->Checked()) {
        if (!AzFldExit()) return;
    } else if (!Ord1FldExit() || !Ord2FldExit() || !ElevFldExit()) {
        return;
    }
    SetModalResult(mrOk);
}

namespace {

// A piece of an azimuth text as a number; false for an empty piece or no number.
bool AzimuthPart(const std::string& text, double& v) { return !text.empty() && ReadNumber(text, v); }

// The seconds of an azimuth text: empty 0, one character a failure; longer texts get a "." after
// their second character when the whole text had none.
bool AzimuthSeconds(std::string sec, bool hadSeparator, bool dmsForm, double& s)
{
    if (sec.empty()) {
        s = 0;
        return true;
    }
    // A single digit is refused, so "123.453", with minutes 45 and seconds 3, fails.
    if (sec.size() == 1) return false;
    // Digits behind the second one are decimals: "305" becomes "30.5".
    if (sec.size() > 2 && !hadSeparator) sec.insert(2, ".");
    if (dmsForm) {
        // The inserted dot can land before the closing quote: 30" becomes 30." and, once the quote
        // is cut off, "30.", whose last dot is dropped to leave 30.
        size_t quote = sec.find('"');
        if (quote != std::string::npos) sec.erase(quote);
        if (!sec.empty() && sec.back() == '.') sec.pop_back();
    }
    return AzimuthPart(sec, s);
}

} // namespace

// Degrees, unit 0, are first brought to a form with a degree sign or a dot, then split into three
// numbers and joined to decimal degrees. Other units take the text as one plain number.
bool TInitOrientationForm::ParseAzimuth(const std::string& input, int angleUnit, double& value)
{
    if (input.empty()) {
        value = kNull;
        return true;
    }
    if (angleUnit != 0) return AzimuthPart(input, value);
    const std::string d = DegreeSign();
    std::string t = input;
    // Taken from the text as typed, because it decides later whether the seconds still need a
    // decimal dot.
    const bool hadSeparator = t.find('.') != std::string::npos;
    // "123 45 30" gets a degree sign for its first blank here and an apostrophe for the next blank
    // in the step below, which gives 123°45'30.
    if (!hadSeparator && t.find(d) == std::string::npos) {
        size_t blank = t.find(' ');
        if (blank != std::string::npos) t.replace(blank, 1, d);
    }
    if (t.find(d) != std::string::npos && t.find('\'') == std::string::npos) {
        size_t blank = t.find(' ');
        if (blank != std::string::npos) t.replace(blank, 1, "'");
    }
    double deg = 0, min = 0, sec = 0;
    size_t at = t.find(d);
    if (at != std::string::npos) {
        if (!AzimuthPart(t.substr(0, at), deg)) return false;
        // The degree sign is two bytes long in UTF-8, so its size is added and not 1.
        const std::string behind = t.substr(at + d.size());
        const std::string minutes = behind.substr(0, 2);
        if (minutes.empty()) {
            min = sec = 0;
        } else {
            if (minutes.size() == 1 || !AzimuthPart(minutes, min)) return false;
            size_t apostrophe = t.find('\'', at);
            // Without an apostrophe the seconds follow the two digits of the minutes, so 123°4530
            // reads as 45 minutes and 30 seconds.
            std::string s = apostrophe != std::string::npos ? t.substr(apostrophe + 1) : behind.substr(2);
            if (!AzimuthSeconds(s.substr(0, 20), hadSeparator, true, sec)) return false;
        }
    } else {
        // A text without a dot is whole degrees. At most nine characters may stand before the dot,
        // and none at all means 0 degrees.
        size_t p = t.find('.');
        if (p == std::string::npos) p = t.size();
        if (p + 1 > 10) return false;
        if (p > 0 && !AzimuthPart(t.substr(0, p), deg)) return false;
        const std::string rest = p < t.size() ? t.substr(p + 1) : std::string();
        const std::string minutes = rest.substr(0, 2);
        if (!minutes.empty() && (minutes.size() == 1 || !AzimuthPart(minutes, min))) return false;
        // The dot here divides degrees from minutes and is no decimal dot of the seconds, so false
        // is passed: in "123.45305" the seconds are 30.5.
        if (!AzimuthSeconds(rest.size() > 2 ? rest.substr(2) : std::string(), false, false, sec)) return false;
    }
    if (min > 59 || sec >= 60 || min < 0 || sec < 0) return false;
    const double frac = (min + sec / 60) / 60;
    // The sign comes from the text, since the degrees of "-0.3000" are zero and would lose it.
    // That text gives -(0 + 0.5) = -0.5.
    value = (!input.empty() && input[0] == '-') ? -(std::fabs(deg) + frac) : deg + frac;
    return true;
}

std::string TInitOrientationForm::FormatAzimuth(int angleUnit, double value) const
{
    if (IsNull(value)) return FNullText;
    if (angleUnit == 1) return FormatFixed(value, 4);
    if (angleUnit == 2) return FormatFixed(value, FDecimals);
    const std::string sign = value < 0 ? "-" : "";
    double a = std::fabs(value);
    // Values beyond 32767 show as no value; below that the conversion to whole degrees cannot
    // overflow.
    if (a > 32767) return FNullText;
    long long deg = static_cast<long long>(a);
    double restMin = (a - static_cast<double>(deg)) * 60;
    long long min = static_cast<long long>(restMin);
    long long sec = std::llround((restMin - static_cast<double>(min)) * 60);
    // Rounding can bring the seconds to 60, which must carry: 59.99999 splits into 59, 59 and 60,
    // then becomes 60 degrees, 0 minutes, 0 seconds.
    if (sec >= 60) {
        sec -= 60;
        ++min;
    }
    if (min >= 60) {
        min -= 60;
        ++deg;
    }
    char buf[64];
    // Full turns are dropped in the text alone, so 725.5 shows as 5 degrees 30 minutes.
    std::snprintf(buf, sizeof buf, "%lld%s%02lld'%02lld\"", deg % 360, DegreeSign().c_str(), min, sec);
    return sign + buf;
}

} // namespace tessaly
