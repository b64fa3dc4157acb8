// The confidence scalar tables against the probabilities they print and the engine's confidence
// region, and the data exchange and text helpers of the adjustment dialogs.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "adjust/shell/tConfidenceScalars.h"
#include "adjustment-engine/Keltor.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The unsigned underlying type matches the UINT ids that the helpers take. kR2 to kR4 follow kR1
// as 112, 113 and 114.
enum : UINT { kEdit = 101, kCombo = 102, kList = 103, kR1 = 111, kR2, kR3, kR4 };

// A dialog whose data exchange is whatever function a test installs, so a DDX function runs inside
// a real UpdateData call, with the direction and the failure handling of the framework around it.
class ExchangeDialog : public CDialog {
public:
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Calling an empty std::function throws, so an exchange that comes while no body is
        // installed must do nothing.
        if (exchange) exchange(pDX);
    }
    CComboBox& Combo(UINT id = kCombo) { return *static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id))); }
};

// Describes one control as a visible child window; the style argument adds to these two bits and
// does not replace them.
CDialogItemRes Item(const char* kind, UINT id, DWORD style = 0)
{
    CDialogItemRes item;
    item.kind = kind;
    item.written = kind;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    return item;
}

// Gives each test a fresh dialog with an edit, two combo boxes and four radio buttons. The
// resource modules and the converter library are shared by the process, so what a test changes
// there has to be put back.
class ConfidenceScalars : public ::testing::Test {
protected:
    // The resource module and the display settings come first, then the dialog is created from a
    // resource built in memory.
    void SetUp() override
    {
        tResourceModules::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        CDialogRes res;
        res.id = 9001;
        res.style = WS_POPUP;
        res.items = {Item("edit", kEdit), Item("combo", kCombo, CBS_DROPDOWN), Item("combo", kList, CBS_DROPDOWNLIST),
                     Item("button", kR1, BS_AUTORADIOBUTTON | WS_GROUP), Item("button", kR2, BS_AUTORADIOBUTTON),
                     Item("button", kR3, BS_AUTORADIOBUTTON), Item("button", kR4, BS_AUTORADIOBUTTON)};
        ASSERT_TRUE(dialog.CreateIndirect(res));
    }
    // The real converters outlive the fixture. Without the reset to a point and three places, the
    // comma set by one test would change the texts the next one expects.
    void TearDown() override
    {
        dialog.DestroyWindow();
        SetReal(".", 3);
        tResourceModules::Reset();
    }
    // Runs one exchange: TRUE saves from the controls into the variables, FALSE loads the
    // controls. The result is false when the body makes UpdateData fail, as an unreadable number
    // does.
    bool Exchange(BOOL save, std::function<void(CDataExchange*)> body)
    {
        dialog.exchange = std::move(body);
        const BOOL ok = dialog.UpdateData(save);
        // The bodies capture locals of the test by reference, so none may stay installed after the
        // call.
        dialog.exchange = nullptr;
        return ok != FALSE;
    }
    // The decimal separator and places of the real converter and of the user's punctuation.
    static void SetReal(const char* separator, long places)
    {
        tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
        for (auto* c : {library->RealValueCvtr(sftDouble)->Component(),
                        library->DoubleCvtr(static_cast<tSurveyFieldTypes>(68))->Component()}) {
            // The cast is not checked at run time; it relies on both converters having a component
            // of this class.
            auto* real = static_cast<tCOMRealConverterAbs*>(c);
            real->PutDecimalSeparator(separator);
            // The grouping separator takes the character the decimal separator leaves free, so one
            // character never has both meanings: "," for decimals gives "." for groups, and "."
            // gives ",".
            real->PutGroupingSeparator(std::string(separator) == "," ? "." : ",");
            real->PutDecimalPlaces(places);
        }
    }

    PointsTestProject project;
    CScriptedPrompter prompter;
    // Declared after the prompter it refers to, so it is destroyed before it.
    CPrompterScope scope{prompter};
    ExchangeDialog dialog;
};

// The probability of a scalar k in one, two and three dimensions: the normal distribution's
// two-sided interval and the chi-square distribution of k squared with 2 and 3 degrees of freedom.
double Probability(double k, int dimensions)
{
    // For example 1.96 in one dimension and 2.447 in two both give about 0.95: 2.447 squared over
    // 2 is 2.994, and 1 - exp(-2.994) is 0.950.
    const double pi = 3.14159265358979323846;
    if (dimensions == 1) return std::erf(k / std::sqrt(2.0));
    if (dimensions == 2) return 1 - std::exp(-k * k / 2);
    return std::erf(k / std::sqrt(2.0)) - std::sqrt(2 / pi) * k * std::exp(-k * k / 2);
}

}  // namespace

TEST_F(ConfidenceScalars, EveryTableEntryPrintsTheProbabilityOfItsScalarAsTheEngineGivesIt)
{
    tString (*tables[])(int) = {&UnivariateScalarText, &BivariateScalarText, &TrivariateScalarText};
    for (int d = 1; d <= 3; ++d)
        for (int i = 0; i < 4; ++i) {
            const std::string text = static_cast<const char*>(tables[d - 1](i));
            double k = 0;
            int percent = 0;
            // Both numbers must be read: "1.960 (95%)" gives k = 1.96 and percent = 95. The
            // doubled percent sign in the format stands for one literal sign.
            ASSERT_EQ(std::sscanf(text.c_str(), "%lf (%d%%)", &k, &percent), 2) << text;
            // Adding 0.5 before floor rounds to the nearest whole percent, so 0.95004 becomes
            // 95.504 and then 95.
            EXPECT_EQ(static_cast<int>(std::floor(Probability(k, d) * 100 + 0.5)), percent) << text;
            double scalar = k, result = 0;
            if (d < 3) {
                // The last argument, 1, asks for the probability of a scalar; any other direction
                // would treat the input as a probability.
                ASSERT_EQ(KT_GetConfidenceRegion(&scalar, &result, d, 1), 0) << text;
                EXPECT_NEAR(result, Probability(k, d), 1e-6) << text;
            }
        }
    // The indices just outside 0 to 3 must give the placeholder text and not read beyond the
    // table.
    for (int bad : {-1, 4})
        for (auto* table : tables) EXPECT_EQ(std::string(table(bad)), "?.??? (??%)");
    // The second argument chooses the table: 0 takes the univariate one, while 1 and 7 show that
    // another value takes the table of more dimensions.
    EXPECT_EQ(UniOrBivariateScalarText(2, 1), BivariateScalarText(2));
    EXPECT_EQ(UniOrBivariateScalarText(2, 0), UnivariateScalarText(2));
    EXPECT_EQ(UniOrTrivariateScalarText(3, 7), TrivariateScalarText(3));
}

TEST_F(ConfidenceScalars, TheScalarExchangeReadsEntriesAndTypedNumbersAndRefusesText)
{
    FillUnivariateScalars(dialog.Combo());
    FillUnivariateScalars(dialog.Combo());  // a second fill adds nothing
    ASSERT_EQ(dialog.Combo().GetCount(), 4);
    // An entry's text is read up to its number, a bare number is taken as typed, and refused text
    // must leave the variable at its starting 7.0.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1.960 (95%)", true, 1.96}, {"2.2", true, 2.2}, {"abc", false, 7.0}};
    for (const Case& c : cases) {
        double value = 7.0;
        dialog.Combo().SetWindowText(c.text);
        EXPECT_EQ(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ConfidenceScalar(pDX, kCombo, value); }), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // Of the three cases just "abc" may prompt, so the message is counted once.
    EXPECT_EQ(prompter.Count(LoadStr(confidence_scalars::kUnreadableScalarText)), 1);

    // A comma as the decimal separator: every entry shows it, and the 95 % entry still saves 1.96.
    SetReal(",", 3);
    // The texts are formatted when the list is filled and a filled list is not filled again, so it
    // must be emptied before the new separator can show.
    dialog.Combo().ResetContent();
    FillUnivariateScalars(dialog.Combo());
    for (int i = 0; i < 4; ++i) {
        const std::string entry = static_cast<const char*>(dialog.Combo().GetLBText(i));
        EXPECT_NE(entry.find(','), std::string::npos) << entry;
        EXPECT_EQ(entry.find('.'), std::string::npos) << entry;
    }
    // Index 2 is the 95 % entry of the table.
    dialog.Combo().UserSelect(2);
    double value = 0;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ConfidenceScalar(pDX, kCombo, value); }));
    EXPECT_DOUBLE_EQ(value, 1.96);
}

TEST_F(ConfidenceScalars, LoadingAScalarSelectsTheEntryBeginningWithItAndShowsTheBareNumber)
{
    SetReal(".", 3);
    FillBivariateScalars(dialog.Combo());
    // The entry begins with "2.447", so it is selected, yet the edit part must show the number
    // without its percentage.
    double value = 2.447;
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ConfidenceScalar(pDX, kCombo, value); }));
    EXPECT_EQ(dialog.Combo().GetCurSel(), 2);
    CString text;
    dialog.Combo().GetWindowText(text);
    EXPECT_EQ(std::string(text), "2.447");
    // Clearing the selection first makes the later -1 a real result: 2.3 begins no entry, so
    // nothing may be selected and the number is shown with three places.
    dialog.Combo().SetCurSel(-1);
    value = 2.3;
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ConfidenceScalar(pDX, kCombo, value); }));
    EXPECT_EQ(dialog.Combo().GetCurSel(), -1);
    dialog.Combo().GetWindowText(text);
    EXPECT_EQ(std::string(text), "2.300");
    // An edit control takes the bare number as well.
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ConfidenceScalar(pDX, kEdit, value); }));
    dialog.GetDlgItem(kEdit)->GetWindowText(text);
    EXPECT_EQ(std::string(text), "2.300");
}

TEST_F(ConfidenceScalars, ChoiceListsAreKeyedByItemDataAndAnEntryWithoutDataKeepsTheValue)
{
    CComboBox& list = dialog.Combo(kList);
    FillFourChoices(list);
    FillThreeChoices(list);  // the list is not empty: nothing is added
    ASSERT_EQ(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetItemData(i), static_cast<DWORD_PTR>(i));
        // The texts have consecutive resource numbers, so entry 0 shows text 40031 and entry 3
        // shows 40034.
        EXPECT_EQ(std::string(list.GetLBText(i)), LoadStr(40031 + i));
    }
    int value = 3;
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kList, value); }));
    EXPECT_EQ(list.GetCurSel(), 3);
    value = 9;  // no entry has it: the selection stays
    EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kList, value); }));
    EXPECT_EQ(list.GetCurSel(), 3);
    list.UserSelect(1);
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kList, value); }));
    EXPECT_EQ(value, 1);
    // No selection, or the selection's data the error value: the value stays.
    list.SetCurSel(-1);
    value = 5;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kList, value); }));
    EXPECT_EQ(value, 5);
    // CB_ERR is also what GetItemData returns on failure, so an entry carrying it cannot be told
    // from a failed read and must not reach the variable.
    list.SetItemData(0, static_cast<DWORD_PTR>(CB_ERR));
    list.SetCurSel(0);
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kList, value); }));
    EXPECT_EQ(value, 5);
    // Not a combo box: nothing happens.
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_ComboItemData(pDX, kEdit, value); }));
    EXPECT_EQ(value, 5);

    CComboBox& three = dialog.Combo();
    FillThreeChoices(three);
    ASSERT_EQ(three.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(three.GetItemData(i), static_cast<DWORD_PTR>(i));
    // The result is the index of the new entry, 3 behind the three existing ones, while 42 is its
    // item data.
    EXPECT_EQ(AddComboEntry(three, "extra", 42), 3);
    EXPECT_EQ(three.GetItemData(3), 42u);
}

TEST_F(ConfidenceScalars, RadioGroupsHoldAOneBasedValue)
{
    // Writes the state of the four buttons as one digit each, so "0100" means that just the second
    // is checked.
    auto checked = [&] {
        std::string s;
        for (int id : {kR1, kR2, kR3, kR4}) s += dialog.IsDlgButtonChecked(id) == BST_CHECKED ? '1' : '0';
        return s;
    };
    // Each case gives the value and the expected buttons for the group of four and the group of
    // three. The value 4 is valid for four buttons but falls back to the first of three.
    struct Case {
        int value;
        const char* four;
        const char* three;
    } cases[] = {{1, "1000", "1000"}, {2, "0100", "0100"}, {3, "0010", "0010"}, {4, "0001", "1000"},
                 {7, "1000", "1000"}, {0, "1000", "1000"}};
    for (const Case& c : cases) {
        int value = c.value;
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Radio4(pDX, kR1, kR2, kR3, kR4, value); }));
        EXPECT_EQ(checked(), c.four) << c.value;
        int read = 0;
        EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Radio4(pDX, kR1, kR2, kR3, kR4, read); }));
        // A value outside 1 to 4 was shown as the first button, so it reads back as 1: loading 7
        // and saving gives 1.
        EXPECT_EQ(read, c.value >= 1 && c.value <= 4 ? c.value : 1);
        // The fourth button is outside the group of three, which does not clear it. Left checked
        // after the value 4, it would turn the expected "1000" into "1001".
        dialog.CheckDlgButton(kR4, BST_UNCHECKED);
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* pDX) { DDX_Radio3(pDX, kR1, kR2, kR3, value); }));
        EXPECT_EQ(checked(), c.three) << c.value;
    }
    for (int id : {kR1, kR2, kR3, kR4}) dialog.CheckDlgButton(id, BST_UNCHECKED);
    int value = 3;
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* pDX) { DDX_Radio3(pDX, kR1, kR2, kR3, value); }));
    EXPECT_EQ(value, 1);
}

TEST_F(ConfidenceScalars, ComponentAndObservationTypeTexts)
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    ASSERT_NE(settings, nullptr);
    // The settings object is global, so the order found here is put back once the component texts
    // are checked.
    const int eastFirst = settings->PutEastBeforeNorth();
    const std::string en = LoadStr(40035), ne = LoadStr(40036), geo = LoadStr(40037), h = LoadStr(40241),
                      e = LoadStr(40242);
    settings->PutEastBeforeNorth(1);
    EXPECT_EQ(std::string(ComponentText(3, 3)), en);
    // Components in the second mask but not in the first go into parentheses: 15 without 3 leaves
    // 12, the two components whose texts are h and e.
    EXPECT_EQ(std::string(ComponentDescription(3, 15, 3)), en + " (" + h + e + ")");
    settings->PutEastBeforeNorth(0);
    EXPECT_EQ(std::string(ComponentText(1, 3)), ne);
    EXPECT_EQ(std::string(ComponentText(2, 0)), geo);
    EXPECT_EQ(std::string(ComponentText(2, 2)), geo);
    EXPECT_EQ(std::string(ComponentText(3, 1)), "");
    EXPECT_EQ(std::string(ComponentText(12, 1)), h + e);
    EXPECT_EQ(std::string(ComponentText(0, 3)), "");
    EXPECT_EQ(std::string(ComponentDescription(0, 4, 3)), "(" + h + ")");
    EXPECT_EQ(std::string(ComponentDescription(4, 4, 3)), h);
    settings->PutEastBeforeNorth(eastFirst);

    struct Case {
        int family, kind, sub;
        const char* expected;  // a text number or "?"
    } cases[] = {{0, 0, 0, "40041"}, {0, 1, 1, "40042"}, {0, 1, 0, "40043"}, {0, 2, 1, "40042"},
                 {0, 2, 2, "40044"}, {0, 3, 0, "?"},     {2, 9, 9, "40045"}, {1, 0, 0, "?"}};
    for (const Case& c : cases) {
        // The expected column holds resource numbers, so the comparison follows the loaded texts
        // and not a wording fixed in the test.
        const std::string want = c.expected[0] == '?' ? "?" : std::string(LoadStr(std::stoi(c.expected)));
        EXPECT_EQ(std::string(ObservationTypeText(c.family, c.kind, c.sub)), want) << c.family << c.kind << c.sub;
    }

    // Three outcomes are kept apart: a match gives its index in the whole string (5), no match
    // gives the length (6), and a start beyond the end gives -1.
    EXPECT_EQ(FindFrom("abcabc", "c", 3), 5);
    EXPECT_EQ(FindFrom("abcabc", "x", 0), 6);
    EXPECT_EQ(FindFrom("abc", "a", 4), -1);
    EXPECT_EQ(std::string(MidString("abcdef", 2, 3)), "cde");
}
