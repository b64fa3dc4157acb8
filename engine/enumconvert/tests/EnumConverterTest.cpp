// The enumerated converter family and its catalogue.
#include "../../comconvert/tests/ConverterTestSupport.h"

#include "engine/enumconvert/tEnumConverters.h"
#include "platform/com/ClassFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using EnumConverters = cvt_testing::WithDisplaySettings;

// Copies the texts into standard strings so that a whole list, its order included, is checked by
// one comparison. The const reference lets a temporary converter be passed directly.
template <class C>
std::vector<std::string> ItemTexts(const C& c)
{
    std::vector<std::string> out;
    tArrayOfStrings items = c.Items();
    for (int i = 0; i < items.GetSize(); ++i)
        out.emplace_back(items[i].GetString());
    return out;
}

// An enumeration object of the component that fails every call after its creation.
class FailingEnum : public ComObject<CORECVTLib::IEnumConverter> {
public:
    HRESULT LoadRegionalSettings(LCID, LONG*) override { return E_FAIL; }
    HRESULT get_LenientParsing(VARIANT_BOOL*) override { return E_FAIL; }
    HRESULT put_LenientParsing(VARIANT_BOOL) override { return S_OK; }
    HRESULT Format(LONG, BSTR*) override { return E_FAIL; }
    HRESULT Parse(BSTR, LONG*, VARIANT_BOOL*) override { return E_FAIL; }
    // Reports success without storing anything or writing the count, so a converter can still hand
    // over its items while it is constructed. The failures then appear when the finished converter
    // is used.
    HRESULT Add(LONG, BSTR, LONG*) override { return S_OK; }
    HRESULT Remove(LONG, LONG*) override { return E_FAIL; }
    // Leaves the output pointer unwritten and fails, which is how the test below gets a copy
    // without a component object.
    HRESULT Clone(CORECVTLib::IEnumConverter**) override { return E_FAIL; }
};

} // namespace

TEST_F(EnumConverters, FamilyIdentity)
{
    tYesNoConverter yesNo;
    tLengthUnitsConverter units;
    // The class identifier names the family, not the catalogue member: two different converters
    // both answer 1012. Telling members apart takes a dynamic_cast, as done on the copy below.
    EXPECT_EQ(1012, yesNo.ClassID());
    EXPECT_EQ(1012, units.ClassID());
    for (unsigned short id : {1012, 1013})
        EXPECT_EQ(&yesNo, yesNo.IsKindOf(id));
    for (unsigned short id : {0, 1001, 1011, 1014})
        EXPECT_EQ(nullptr, yesNo.IsKindOf(id));
    // Clone hands over ownership through a pointer to the family's base, while the object keeps
    // its concrete type.
    std::unique_ptr<tCOMEnumConverter<int>> copy(yesNo.Clone());
    EXPECT_NE(nullptr, dynamic_cast<tYesNoConverter*>(copy.get()));
    EXPECT_EQ(nullptr, dynamic_cast<tCoordOrderConverter*>(copy.get()));
    EXPECT_EQ(tString("Yes"), copy->AsString(1));
    // A copy formats through its own clone of the component and lists no texts.
    EXPECT_EQ(1, copy->AsValue("Yes"));
    EXPECT_TRUE(ItemTexts(*copy).empty());
    EXPECT_EQ(2u, ItemTexts(yesNo).size());
}

TEST_F(EnumConverters, CatalogueItemsInOrder)
{
    EXPECT_EQ((std::vector<std::string>{"Normal", "None", "Control", "Backup", "Check"}), ItemTexts(tQualityConverter()));
    EXPECT_EQ((std::vector<std::string>{"Meters", "International feet", "Inches", "Yards", "Kilometers", "Millimeters",
                                        "International miles", "Nautical miles", "US survey feet", "Chains", "Links",
                                        "Centimeters", "Namibian meters"}),
              ItemTexts(tLengthUnitsConverter()));
    // The last two entries stand the other way round from the full list: there Centimeters is at
    // index 11 and Namibian meters at 12, here m is at 11 and cm at 12. An index into one list
    // must not be used in the other.
    EXPECT_EQ((std::vector<std::string>{"m", "ft", "in", "yd", "km", "mm", "mi", "nmi", "ft", "ch", "lk", "m", "cm"}),
              ItemTexts(tAbbreviatedLengthUnitsConverter()));
    tAbbreviatedLengthUnitsConverter abbreviated;
    // Two feet units share one text, and so do two meter units, so an abbreviation read back
    // cannot tell which of the pair was meant.
    EXPECT_EQ(abbreviated.AsString(luInternationalFeet), abbreviated.AsString(luUSSurveyFeet));
    EXPECT_EQ(abbreviated.AsString(luMeters), abbreviated.AsString(luNamibianMeters));

    tVolumeTypesConverter volumes;
    EXPECT_EQ(tString("Cubic meters"), volumes.AsString(vtCubicMeters));
    EXPECT_EQ(tString("Cubic yards"), volumes.AsString(vtCubicYards));   // field 2 of its list
    EXPECT_EQ(tString("Cubic feet"), volumes.AsString(vtCubicFeet));
    tGPSTimeDisplayTypeConverter gps;
    EXPECT_EQ(tString("Local time"), gps.AsString(gtdLocal));
    EXPECT_EQ(tString("UTC"), gps.AsString(gtdUTC));
    EXPECT_EQ((std::vector<std::string>{"0.000", "0.0000", "0.00000"}), ItemTexts(tGradsMilsFormatConverter()));
    tAzimuthAbbreviatedTypeConverter azimuthTypes;
    EXPECT_EQ(tString("Grid"), azimuthTypes.AsString(aztGrid));
    EXPECT_EQ(tString("Geod"), azimuthTypes.AsString(aztGeodetic));
    // Distance types: 0 is the ellipsoid distance, 1 the ground distance.
    tDistanceTypesConverter distanceTypes;
    EXPECT_EQ(tString("Ellipsoid"), distanceTypes.AsString(dtEllipsoid));
    EXPECT_EQ(tString("Ground"), distanceTypes.AsString(dtGround));
    EXPECT_EQ(0, static_cast<int>(dtEllipsoid));
    EXPECT_EQ(1, static_cast<int>(dtGround));
    EXPECT_EQ(tString("Gnd"), tAbbreviatedDistanceTypesConverter().AsString(dtGround));
    tFieldType50Converter ft50;
    EXPECT_EQ(tString("Other"), ft50.AsString(ft50Other));
    EXPECT_EQ(tString("Other"), tString(ft50.Items()[ft50.Items().GetSize() - 1]));
    EXPECT_EQ(20, tFieldType65Converter().Items().GetSize());
    EXPECT_EQ(tString("Class 19"), tFieldType65Converter().AsString(static_cast<tFieldType65Values>(19)));
    tFixedHeightsConverter fixed;
    EXPECT_EQ(tString("EllipHeightFixed"), fixed.AsString(EllipHeightFixed));
    // Angle units: the component's units only; the display units from 0.
    tAngleUnitsConverter angleUnits;
    EXPECT_EQ(tString("Degrees"), angleUnits.AsString(CORECVTLib::cvtDegrees));
    // The result is a digit, neither a unit name nor an empty text, so a non-empty result does not
    // prove that the unit has a name here.
    EXPECT_EQ(tString("0"), angleUnits.AsString(CORECVTLib::cvtRadians));
    EXPECT_EQ(tString("Degrees"), tDisplayAngleUnitsConverter().AsString(auDegrees));
}

TEST_F(EnumConverters, EmptyItemsAndTheNullText)
{
    tFieldMethodConverter method;
    // This value formats as the empty text, but the empty text reads back as 0, so it does not
    // survive a round trip.
    EXPECT_EQ(tString(), method.AsString(fmNone));
    // Starting from 5 makes sure that the 0 seen afterwards was written by the call.
    tFieldMethod value = static_cast<tFieldMethod>(5);
    EXPECT_TRUE(method.FromString("", value));
    EXPECT_EQ(0, value);   // the empty text is 0, not the item -1
    value = static_cast<tFieldMethod>(5);
    EXPECT_TRUE(method.FromString("<null>", value));
    EXPECT_EQ(0, value);
    tYesNoConverter yesNo;
    int v = 7;
    EXPECT_TRUE(yesNo.FromString("Yes", v));
    EXPECT_EQ(1, v);
    // Another letter case of the null text, and blanks, go to the component.
    EXPECT_FALSE(yesNo.FromString("<NULL>", v));
    // A refused text still overwrites the value: v was 1 before the call. Since 0 is also the
    // value of No, callers have to look at the returned flag.
    EXPECT_EQ(0, v);
    EXPECT_FALSE(yesNo.FromString("   ", v));
    // AsValue has no success flag, so an unknown text and No both give 0.
    EXPECT_EQ(0, yesNo.AsValue("Maybe"));
    EXPECT_TRUE(yesNo.GetLenientParsing());
    // With lenient parsing on, surrounding blanks and letter case do not matter.
    EXPECT_TRUE(yesNo.FromString(" yes ", v));
    EXPECT_EQ(1, v);
}

TEST_F(EnumConverters, DegreeSymbolIsTakenAtConstruction)
{
    tDegreesFormatConverter before;
    // C2 B0 is the degree sign in UTF-8. A hexadecimal digit written straight after such an escape
    // would be taken as part of it.
    EXPECT_EQ(tString("DDD\xC2\xB0MM'SS\""), before.AsString(dfDMS));
    EXPECT_EQ((std::vector<std::string>{"DD.DDDDD\xC2\xB0", "DD\xC2\xB0MM.MMMMM'", "DD\xC2\xB0MM'SS.SSSSS\""}),
              ItemTexts(tLatLongFormatConverter()));
    // Without the component the settings made now have no degree symbol; the first converter keeps
    // its texts.
    {
        // Has to come before the settings below, because they pick up the degree symbol while they
        // are constructed.
        ScopedMissingClass missing("Corvane.Core.Converter.Longitude");
        tDisplaySettings plain;
        tDisplaySettings* installed = tDisplaySettings::Global(&plain);
        tDegreesFormatConverter after;
        EXPECT_EQ(tString("DDD"), after.AsString(dfWholeDegrees));
        // The earlier settings go back before plain leaves scope, otherwise the global pointer
        // would refer to a destroyed object.
        tDisplaySettings::Global(installed);
    }
    EXPECT_EQ(tString("DDD\xC2\xB0"), before.AsString(dfWholeDegrees));
}

TEST_F(EnumConverters, MissingResourceFieldsGiveEmptyTexts)
{
    tStringTable shortTable;
    // Resource 333 gets a single field here, while the yes/no converter wants two. The assertion
    // stands before the handle is switched, so a failed parse leaves the handle alone.
    ASSERT_TRUE(shortTable.Parse("333\t|No\n", "short"));
    const tStringTable* before = tResourceModules::ResourceHandle();
    tResourceModules::SetResourceHandle(&shortTable);
    tYesNoConverter yesNo;
    // Restored straight after construction, so the checks below also show that the texts were read
    // by the constructor.
    tResourceModules::SetResourceHandle(before);
    EXPECT_EQ((std::vector<std::string>{"No", ""}), ItemTexts(yesNo));
    // A missing field gives an empty text, not the number 1.
    EXPECT_EQ(tString(), yesNo.AsString(1));
}

TEST_F(EnumConverters, AddRemoveAndTheComponentMissing)
{
    tYesNoConverter yesNo;
    yesNo.Add(2, "Maybe");
    yesNo.Add(3, "Maybe");
    EXPECT_EQ((std::vector<std::string>{"No", "Yes", "Maybe", "Maybe"}), ItemTexts(yesNo));
    // Equal texts are allowed under different values, and the lookup gives the first one added: 2
    // now, and 3 once 2 is removed.
    EXPECT_EQ(2, yesNo.AsValue("Maybe"));
    EXPECT_EQ(0, yesNo.Remove(2));
    EXPECT_EQ(3, yesNo.AsValue("Maybe"));
    // Remove answers 0 when it took an item out and 1 when the value is no longer there.
    EXPECT_EQ(1, yesNo.Remove(2));

    // Declared after yesNo, which therefore already holds its component object. Only objects
    // created from here on are affected.
    ScopedMissingClass missing("Corvane.Core.Converter.Enum");
    try {
        tQualityConverter quality;
        ADD_FAILURE() << "constructed without the component";
    } catch (const _com_error& e) {
        // The error is that of a null pointer, not one about an unregistered class.
        EXPECT_EQ(E_POINTER, e.Error());
    }
    // A clone made now still clones the existing component object.
    std::unique_ptr<tCOMEnumConverter<int>> copy(yesNo.Clone());
    EXPECT_EQ(tString("Yes"), copy->AsString(1));
}

TEST_F(EnumConverters, ComponentErrorsAndConvertersWithoutComponent)
{
    // The component's enumeration class replaced by one that fails.
    const CLSID failing = MakeGuid("{0E1D2C3B-4A59-6877-8695-A4B3C2D1E0F1}");
    CLSID real;
    // The real class is looked up by name first, since its identifier is needed to unregister it
    // and make way for the failing one.
    ASSERT_TRUE(ComClassTable::FindProgID("Corvane.Core.Converter.Enum", &real));
    ComClassTable::Unregister(real);
    ASSERT_EQ(S_OK, ComClassTable::Register<FailingEnum>(failing, "Corvane.Core.Converter.Enum"));
    {
        tYesNoConverter failingYesNo;   // its items reach the failing object
        EXPECT_EQ(2, failingYesNo.Items().GetSize());
        tString text = "kept";
        // Formatting reports a component error by returning false and leaves the caller's text
        // alone, and AsString turns that into an empty text. Reading, removing and loading
        // settings throw instead.
        EXPECT_FALSE(failingYesNo.ToString(1, text));
        EXPECT_EQ(tString("kept"), text);
        EXPECT_EQ(tString(), failingYesNo.AsString(1));
        int v = 0;
        EXPECT_THROW(failingYesNo.FromString("Yes", v), _com_error);
        EXPECT_THROW(failingYesNo.Remove(1), _com_error);
        EXPECT_THROW(failingYesNo.LoadRegionalSettings(1024), _com_error);
        // Its clone has no component object: the clone's failure is swallowed.
        std::unique_ptr<tCOMEnumConverter<int>> copy(failingYesNo.Clone());
        EXPECT_FALSE(copy->HasComponent());
        EXPECT_FALSE(copy->ToString(1, text));
        // The empty text is answered without asking the component, so it succeeds even where there
        // is none, while any real text throws.
        EXPECT_TRUE(copy->FromString("", v));
        EXPECT_THROW(copy->FromString("Yes", v), _com_error);
        EXPECT_THROW(copy->GetLenientParsing(), _com_error);
        const int before = copy->Items().GetSize();
        EXPECT_THROW(copy->Add(5, "Five"), _com_error);
        EXPECT_EQ(before + 1, copy->Items().GetSize());   // the text joins the list first
    }
    // The converters above are gone by now, as their block has ended. The failing class gives up
    // the name before the real classes are registered again, and the last converter proves that
    // the real one answers for later tests.
    ComClassTable::Unregister(failing);
    CorvaneConverterRegisterClasses();
    tYesNoConverter again;
    EXPECT_EQ(tString("Yes"), again.AsString(1));
}
