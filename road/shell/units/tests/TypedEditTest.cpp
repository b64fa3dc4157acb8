#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/vcl/ComCtrls.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadTypes.h"

#include <functional>

namespace {

using TypedEditTest = RoadFormsTest;

// A form to put edits on, shown so that they can take the focus.
class TEditHost : public TForm {
    VCL_CLASS(TEditHost)
public:
    using TForm::TForm;
};

struct EditCase {
    const char* what;
    std::function<TBasicEdit*(TComponent*)> make;
    std::function<void()> units; // settings before the edit is used
    const char* text;
    long double value;           // RoadNull: the null value; NAN: not read (bad text)
    const char* shown;           // after leaving the edit
    const char* message;         // what Validate reports ("" none)
};

template <class T>
std::function<TBasicEdit*(TComponent*)> Make(std::function<void(T&)> setup = nullptr)
{
    return [setup](TComponent* owner) -> TBasicEdit* {
        T* e = new T(owner);
        if (setup)
            setup(*e);
        return e;
    };
}

long double ValueOf(TBasicEdit& e)
{
    if (auto* i = dynamic_cast<TIntegerEdit*>(&e))
        return static_cast<long double>(i->Value());
    return dynamic_cast<TFloatEdit&>(e).Value();
}

TEST_F(TypedEditTest, TextsReadAndShowByKindAndUnits)
{
    auto none = [] {};
    auto feet = [] { UseDistanceUnits(0); };
    auto ratio = [](int style) {
        return [style] {
            WriteSysDatInteger(2831, (style << 16) | 2);
            LoadUnitSettings();
        };
    };
    auto station = [](int style) { return [style] { UseStationStyle(style); }; };
    auto gons = [] {
        WriteSysDatInteger(530, 2);
        LoadUnitSettings();
    };
    const long double nan = NAN;
    const EditCase cases[] = {
        {"thousands and blanks", Make<TIntegerEdit>(), none, " 1,234 ", 1234, "1234", ""},
        {"a lone minus", Make<TFloatEdit>(), none, "-", 0, "0.000", ""},
        {"the null value", Make<TFloatEdit>(), none, "?", RoadNull, "?", "Enter a value here: \"?\" stands for no value."},
        {"international feet", Make<TDistanceEdit>(), feet, "10.000", 3.048L, "10.000", ""},
        {"ratio style 1", Make<TGradientEdit>(), ratio(1), "2:1", 0.5, "2.000:1", ""},
        {"ratio style 0", Make<TGradientEdit>(), ratio(0), "2:1", 2, "1:0.500", ""},
        {"a vertical ratio", Make<TGradientEdit>(), ratio(1), "0:1", 99999999.999L, "0:1", ""},
        {"a percentage", Make<TGradientEdit>(), none, "2", 0.02L, "2.000%", ""},
        {"a negative percentage", Make<TGradientEdit>(), ratio(1), "-2.5%", -0.025L, "-2.500%", ""},
        {"station 1+234.5", Make<TChainageEdit>(), station(3), "1+234.5", 1234.5, "1+234.500", ""},
        {"station 12+34.5", Make<TChainageEdit>(), station(2), "12+34.5", 1234.5, "12+34.500", ""},
        {"station 1/234.5", Make<TChainageEdit>(), station(4), "1/234.5", 1234.5, "1/234.500", ""},
        {"plain station", Make<TChainageEdit>(), station(1), "1234.5", 1234.5, "1234.500", ""},
        {"not a station", Make<TChainageEdit>(), station(3), "abc", nan, "abc", "'abc' is not a valid station."},
        {"gons", Make<TAngleEdit>(), gons, "100", 90, "100.0000000", ""},
        {"percent edit", Make<TPercentEdit>(), none, "12.5%", 12.5, "12.500%", ""},
        {"percent zero", Make<TPercentEdit>(), none, "%", 0, "0%", ""},
        {"bad number left as typed", Make<TFloatEdit>(), none, "12a", nan, "12a", "'12a' is not a valid number."},
        {"bad integer left as typed", Make<TIntegerEdit>(), none, "1.5", nan, "1.5", "'1.5' is not a valid number."},
        {"zero minimum, big maximum", Make<TFloatEdit>([](TFloatEdit& e) { e.MinValue = 0; }), none, "-1", -1,
         "-1.000", "The value must not be negative."},
        {"zero minimum, maximum 100", Make<TFloatEdit>([](TFloatEdit& e) {
             e.MinValue = 0;
             e.MaxValue = 100;
         }), none, "200", 200, "200.000", "The value must lie between 0 and 100.000."},
        {"both bounds", Make<TIntegerEdit>([](TIntegerEdit& e) {
             e.MinValue = 1;
             e.MaxValue = 255;
         }), none, "0", 0, "0", "The value must lie between 1 and 255."},
        {"ordinate bounds in feet", Make<TDistanceEdit>([](TDistanceEdit& e) {
             e.MinValue = 3.048L;
             e.MaxValue = 30.48L;
         }), feet, "1", 0.3048L, "1.000", "The value must lie between 10.000 and 100.000."},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        win::RegistryStore::erase();
        LoadUnitSettings();
        TEditHost form(nullptr);
        TBasicEdit* e = c.make(&form);
        e->SetParent(&form);
        form.Show();
        c.units();
        e->SetText(c.text);
        const size_t asked = prompter.Prompts().size();
        const bool valid = e->Validate();
        EXPECT_EQ(*c.message == 0, valid);
        if (*c.message) {
            ASSERT_EQ(asked + 1, prompter.Prompts().size());
            EXPECT_EQ(c.message, prompter.LastText());
            EXPECT_TRUE(e->Focused());
        }
        if (std::isnan(c.value)) {
            EXPECT_THROW(ValueOf(*e), EConvertError);
        } else if (IsRoadNull(c.value)) {
            EXPECT_TRUE(IsRoadNull(ValueOf(*e)));
        } else {
            EXPECT_NEAR(static_cast<double>(c.value), static_cast<double>(ValueOf(*e)), 1e-9);
        }
        e->DoExit();
        EXPECT_EQ(c.shown, e->Text());
    }
}

TEST_F(TypedEditTest, DecimalPlacesAboveFifteenAreIgnored)
{
    // A form's stored decimal places show the value again; more than 15 are ignored.
    TEditHost host(nullptr);
    ReadFormText(host, "object Host: TEditHost\n"
                       "  object Few: TFloatEdit\n    Value = 1.26\n    DecimalPlaces = 1\n  end\n"
                       "  object Many: TFloatEdit\n    Value = 1.26\n    DecimalPlaces = 16\n  end\n"
                       "end\n");
    auto* few = dynamic_cast<TFloatEdit*>(host.FindComponent("Few"));
    auto* many = dynamic_cast<TFloatEdit*>(host.FindComponent("Many"));
    ASSERT_TRUE(few && many);
    EXPECT_EQ(1, few->DecimalPlaces());
    EXPECT_EQ("1.3", few->Text());
    EXPECT_EQ(3, many->DecimalPlaces());
    many->SetValue(1.26);
    EXPECT_EQ("1.260", many->Text());
    TDistanceEdit d(nullptr);
    EXPECT_EQ(DistanceDecimals, d.DecimalPlaces());
}

TEST_F(TypedEditTest, OutOfRangeBringsTheTabSheetToTheFrontAndTakesTheFocus)
{
    TEditHost form(nullptr);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    auto* first = new TTabSheet(&form);
    first->SetPageControl(pages);
    auto* second = new TTabSheet(&form);
    second->SetPageControl(pages);
    auto* edit = new TFloatEdit(&form);
    edit->SetParent(second);
    edit->MinValue = 1;
    edit->MaxValue = 10;
    form.Show();
    ASSERT_EQ(first, pages->ActivePage());
    edit->SetText("11");
    EXPECT_FALSE(edit->Validate());
    EXPECT_EQ(second, pages->ActivePage());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ("The value must lie between 1.000 and 10.000.", prompter.LastText());
    // Quietly: no message and no focus move.
    pages->SetActivePage(first);
    const size_t asked = prompter.Prompts().size();
    EXPECT_FALSE(edit->ValidateQuiet());
    EXPECT_EQ(asked, prompter.Prompts().size());
    EXPECT_EQ(first, pages->ActivePage());
}

TEST_F(TypedEditTest, ValuesAreSavedOnlyWhenValidAndComeBack)
{
    TIntegerEdit e(nullptr);
    e.SetValue(7);
    e.SaveValue();
    e.SetValue(9);
    e.RestoreValue();
    EXPECT_EQ(7, e.Value());
    e.SetText("x");
    e.SaveValue(); // not valid: nothing kept
    e.SetValue(3);
    e.RestoreValue();
    EXPECT_EQ(3, e.Value());
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(TypedEditTest, ExtraFormatsDecorateAndAreStrippedBeforeReading)
{
    TFloatEdit e(nullptr);
    e.OnAddExtraFormat = [](std::string& t) { t += " m"; };
    e.OnRemoveExtraFormat = [](std::string& t) {
        if (t.size() > 2 && t.compare(t.size() - 2, 2, " m") == 0)
            t.resize(t.size() - 2);
    };
    e.SetValue(2.5);
    EXPECT_EQ("2.500 m", e.Text());
    e.SetText("4.25 m");
    EXPECT_DOUBLE_EQ(4.25, static_cast<double>(e.Value()));
}

TEST_F(TypedEditTest, PointNamesAreCheckedWhenAPlanModelIsThere)
{
    TPointNameEdit e(nullptr);
    e.InvalidAction = iaDisplayMessage;
    e.SetText("P1  ");
    EXPECT_EQ("P1", e.Value());
    EXPECT_TRUE(e.Validate());
    VesqorSeams().PointNameExists = [](const std::string& n) { return n == "P1"; };
    EXPECT_TRUE(e.Validate());
    e.SetText("P2");
    EXPECT_FALSE(e.Validate());
    EXPECT_EQ("There is no point named 'P2'.", prompter.LastText());
    VesqorSeams().PointNameExists = nullptr;
}

TEST_F(TypedEditTest, EnablingChangesTheColour)
{
    TTextEdit e(nullptr);
    e.SetEnabled(false);
    EXPECT_EQ(clBtnFace, e.Color());
    e.SetEnabled(true);
    EXPECT_EQ(clWindow, e.Color());
}

TEST_F(TypedEditTest, FieldTypesKeepTheirOrder)
{
    EXPECT_EQ(0, ed_start_real);
    EXPECT_EQ(21, ed_gradient_fld);
    EXPECT_EQ(37, ed_alphanum_fld);
    EXPECT_EQ(44, ed_existpt_name_fld);
    EXPECT_EQ(100, ed_end_external);
    EXPECT_STREQ("ed_rd_browse_element_name", FieldTypeName(ed_rd_browse_element_name));
    TChainageEdit c(nullptr);
    TBatterGradientEdit b(nullptr);
    TPointNameEdit p(nullptr);
    EXPECT_EQ(ed_chain_fld, c.FieldType);
    EXPECT_EQ(ed_gradient_fld, b.FieldType);
    EXPECT_EQ(ed_existpt_name_fld, p.FieldType);
    EXPECT_EQ(24234, c.BadValueText());
}

} // namespace
