// The survey enumeration converters through the type conversion library: formatting, parsing and
// choice lists of field types 41, 42, 48 and 49, and the open going on without the component.
#include "../../../engine/comconvert/tests/ConverterTestSupport.h"

#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Controls.h"
#include "survey/shell/tSurveyConverters.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace survey_converters_test {

// Registration goes into a library reached through static calls, so it outlives the test that made
// it. The fixture loads the resources before each test and takes the four survey types out again
// afterwards.
class SurveyConverters : public cvt_testing::WithDisplaySettings {
protected:
    void SetUp() override
    {
        cvt_testing::WithDisplaySettings::SetUp();
        // A fatal failure here makes the framework skip the test body, so no test runs without the
        // resources.
        ASSERT_TRUE(MosselLoadResources());
    }
    void TearDown() override
    {
        // The last test expects nothing under these four numbers, and a converter left by an
        // earlier test would break it. The removal also runs after tests that registered nothing.
        for (int type : {41, 42, 48, 49})
            tTypeConversionLibrary::Remove(static_cast<tSurveyFieldTypes>(type));
        cvt_testing::WithDisplaySettings::TearDown();
    }
    static tTypeConverterBase* Registered(int type)
    {
        return tTypeConversionLibrary::GetLibrary()->Registered(static_cast<tSurveyFieldTypes>(type));
    }
};

// Formats and parses every value of one field type through its registered converter.
template <class E>
void CheckType(int type, const std::vector<std::string>& texts)
{
    SCOPED_TRACE(type);
    // The cast fails when the converter handles another enumeration. The assertion below then
    // leaves only this function, and the calling test goes on with its next type.
    auto* converter = dynamic_cast<tTypedConverterBase<E>*>(
        tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(type)));
    ASSERT_NE(converter, nullptr);
    // The index is the enumeration value, so the order of the texts matters: for type 41, index 3
    // must format as "Float" and "Float" must parse to 3.
    for (size_t v = 0; v < texts.size(); ++v) {
        tString text;
        EXPECT_TRUE(converter->ToString(static_cast<E>(v), text));
        EXPECT_EQ(std::string(text.GetString()), texts[v]);
        // 99 lies outside the tested lists, so a parse that reports success without writing the
        // value is noticed.
        E value = static_cast<E>(99);
        EXPECT_TRUE(converter->FromString(tString(texts[v].c_str()), value));
        EXPECT_EQ(static_cast<int>(value), static_cast<int>(v));
    }
    // The empty text and the display settings' null text are 0.
    for (const tString& empty : {tString(), comcvt::NullText()}) {
        // Starting from 3 shows that the parse really writes 0.
        E value = static_cast<E>(3);
        EXPECT_TRUE(converter->FromString(empty, value));
        EXPECT_EQ(static_cast<int>(value), 0);
    }
    E value = static_cast<E>(0);
    EXPECT_FALSE(converter->FromString(tString("Zebra"), value));
}

std::vector<std::string> ComboTexts(const tTypeConverterBase& converter, int sort)
{
    CComboBox combo;
    converter.DDU_BuildList(combo, tString(), nullptr, sort);
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts.emplace_back(combo.GetLBText(i).GetString());
    return texts;
}

// Python's sorted() of the texts, one a line.
std::vector<std::string> PythonSorted(const std::vector<std::string>& texts)
{
    // The texts go unescaped into single quotes inside a double-quoted shell argument, so they
    // must hold no quotes, dollar signs, backticks or backslashes. Python accepts the trailing
    // comma.
    std::string list = "[";
    for (const std::string& t : texts)
        list += "'" + t + "',";
    list += "]";
    const std::string command = "/usr/bin/python3 -c \"print('\\n'.join(sorted(" + list + ")))\"";
    std::vector<std::string> out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) {
            // A text of more than 255 characters would arrive as several entries.
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            out.push_back(line);
        }
        pclose(pipe);
    }
    return out;
}

TEST_F(SurveyConverters, FormatAndParseEachFieldType)
{
    EXPECT_EQ(RegisterSurveyConverters(), 4);
    CheckType<tSolutionType>(41, {"Unknown", "Code", "Mixed", "Float", "Fixed"});
    CheckType<tSolutionFrequency>(42, {"Unknown", "L1", "L2", "L2 squared", "Wide lane", "Narrow lane", "Iono-free"});
    // Types 48 and 49 share one enumeration but not its texts: value 1 is "Control" for 48 and
    // "Disabled" for 49.
    CheckType<tObservationClass>(48, {"Normal", "Control", "Processed"});
    CheckType<tObservationClass>(49, {"Enabled", "Disabled", "Processed"});
}

TEST_F(SurveyConverters, ChoiceListsInValueOrderOrSorted)
{
    RegisterSurveyConverters();
    const std::vector<std::string> byValue = ComboTexts(*Registered(42), 0);
    EXPECT_EQ(byValue, (std::vector<std::string>{"Unknown", "L1", "L2", "L2 squared", "Wide lane", "Narrow lane", "Iono-free"}));
    const std::vector<std::string> sorted = ComboTexts(*Registered(42), 1);
    // Python compares code points, which gives Iono-free, L1, L2, L2 squared, Narrow lane,
    // Unknown, Wide lane.
    EXPECT_EQ(sorted, PythonSorted(byValue));
    EXPECT_EQ(ComboTexts(*Registered(41), 0).size(), 5u);
    EXPECT_EQ(ComboTexts(*Registered(49), 0), (std::vector<std::string>{"Enabled", "Disabled", "Processed"}));
}

TEST_F(SurveyConverters, ACopyKeepsItsClassAndFormatsButListsNoItems)
{
    tObservationStatusConverter status;
    // The caller owns the clone. It formats and parses like the source, although its item list is
    // empty while the source keeps three.
    std::unique_ptr<tCOMEnumConverter<tObservationClass>> copy(status.Clone());
    EXPECT_NE(dynamic_cast<tObservationStatusConverter*>(copy.get()), nullptr);
    EXPECT_EQ(std::string(copy->AsString(obcSecond).GetString()), "Disabled");
    EXPECT_EQ(copy->AsValue("Processed"), obcThird);
    EXPECT_EQ(copy->Items().GetSize(), 0);
    EXPECT_EQ(status.Items().GetSize(), 3);
    EXPECT_TRUE(copy->GetLenientParsing());
}

TEST_F(SurveyConverters, WithoutTheComponentNoneIsRegisteredAndNothingRaises)
{
    ScopedMissingClass missing("Corvane.Core.Converter.Enum");
    // The constructor itself throws when the class is missing, so the registration has to absorb
    // that error for each type and count none.
    EXPECT_THROW(tSolutionTypeConverter(), _com_error);
    int registered = -1;
    EXPECT_NO_THROW(registered = RegisterSurveyConverters());
    EXPECT_EQ(registered, 0);
    for (int type : {41, 42, 48, 49})
        EXPECT_EQ(Registered(type), nullptr) << type;
}

} // namespace survey_converters_test
