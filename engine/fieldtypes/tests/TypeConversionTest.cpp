// The type conversion library, the standard converters of the type settings and the converters'
// formatting, parsing, dialog exchange and choice lists.
#include "../../comconvert/tests/ConverterTestSupport.h"

#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMAreaConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tdserver.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/fieldtypes/tCOMStringConverter.h"
#include "engine/fieldtypes/tSpecialTypeConverters.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tRatioConverter.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Gives each test an empty conversion library and no display settings, as both are process-wide
// and would otherwise carry over from one test to the next. A test calls MakeTypeSettings before
// it uses Display, which dereferences the global settings that SetUp has cleared.
class TypeConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        cvt_testing::LoadUnitTexts();
        tTypeConversionLibrary::DeleteLibrary();
        // Takes the installed settings out and keeps them. Left in place, they would be adopted by
        // the tTypeSettings of the test and deleted by its destructor.
        previous_ = tDisplaySettings::Global(nullptr);
    }
    void TearDown() override
    {
        // The type settings go first, since their destructor unsubscribes and deletes the display
        // settings made for the test. Only then are the earlier settings put back; the delete two
        // lines down frees whatever a test may have left installed, and does nothing for null.
        settings_.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(previous_);
    }
    void MakeTypeSettings() { settings_ = std::make_unique<tTypeSettings>(); }
    tTypeConversionLibrary& Library() { return *tTypeConversionLibrary::GetLibrary(); }
    tDisplaySettings& Display() { return *tDisplaySettings::Global(); }
    // Calls the handler directly, so no server is needed. The null context is fine because the
    // handler does not read it.
    static void Publish(int code)
    {
        tSystemEvent event;
        event.code = code;
        tTypeSettings::OnSystemEvent(nullptr, &event);
    }
    // Reaches the component behind a registered converter of doubles. An unregistered type, a
    // converter of another value kind or a component of another class all give null, so callers
    // assert on the result before using it.
    template <class C>
    C* Component(int type)
    {
        auto* typed = dynamic_cast<tTypedConverterBase<double>*>(Library().Registered(static_cast<tSurveyFieldTypes>(type)));
        return typed ? dynamic_cast<C*>(typed->Component()) : nullptr;
    }

    std::unique_ptr<tTypeSettings> settings_;
    // Display settings that were installed before the test, owned here until TearDown gives them
    // back.
    tDisplaySettings* previous_ = nullptr;
};

// A converter that counts its destructions.
class CountedConverter : public tTypeConverter<long, tCOMLongConverter> {
public:
    CountedConverter(tSurveyFieldTypes type, int& deaths)
        : tTypeConverter<long, tCOMLongConverter>(type, new tCOMLongConverter()), deaths_(deaths)
    {
    }
    ~CountedConverter() override { ++deaths_; }

private:
    // A reference to the test's own counter, which must outlive the converter. The test using it
    // therefore deletes the library before its local count goes out of scope.
    int& deaths_;
};

// Lets the tables hold plain numbers, and lets tests ask for values outside the field types, such
// as -1 and 191.
tSurveyFieldTypes Sft(int t) { return static_cast<tSurveyFieldTypes>(t); }

} // namespace

TEST_F(TypeConversion, LookupFallsBackByStorageKind)
{
    // Before the type settings the fallback entries are empty.
    EXPECT_EQ(nullptr, Library().Cvtr(Sft(68)));
    EXPECT_EQ(nullptr, Library().Cvtr(Sft(98)));
    // One below and one above the range of 0 to 190: both must be answered with null.
    EXPECT_EQ(nullptr, Library().Cvtr(Sft(-1)));
    EXPECT_EQ(nullptr, Library().Cvtr(Sft(191)));

    MakeTypeSettings();
    // Pairs a requested type with the field type of the converter that should answer. Type 139 has
    // none of its own and is served by 74, and 31 by 9; 68 and 74 are served by themselves.
    const struct {
        int type;
        int servedBy;
    } cases[] = {
        {68, 68},   {139, 74},  {140, 74},  {141, 74},  {142, 73}, {143, 73}, {144, 73}, {138, 75},
        {177, 168}, {178, 168}, {31, 9},    {98, 68},   {94, 68},  {173, 168}, {11, 9},  {74, 74},
    };
    for (const auto& c : cases) {
        tTypeConverterBase* found = Library().Cvtr(Sft(c.type));
        ASSERT_NE(nullptr, found) << c.type;
        EXPECT_EQ(c.servedBy, found->FieldType()) << c.type;
        // Both sides must agree: a converter found under its own type is the registered one, and
        // one found by fallback must not have been registered under the requested type as a side
        // effect.
        EXPECT_EQ(c.type == c.servedBy, Library().Registered(Sft(c.type)) == found) << c.type;
    }

    // A type that no fallback serves gets a text converter of its own, registered.
    int other = -1;
    // Searches for a type instead of naming one, so the test still holds when the standard table
    // grows. It takes the first unregistered type that none of the storage kinds covers; 31 is
    // left out because the table above shows it served by 9.
    for (int t = 0; t < 191 && other < 0; ++t) {
        const tSurveyFieldTypes f = Sft(t);
        if (!Library().Registered(f) && t != 31 && !IsDouble(f) && !IsFloat(f) && !IsString(f) && !IsLong(f) &&
            !IsBoolean(f) && !IsByte(f))
            other = t;
    }
    ASSERT_GE(other, 0);
    tTypeConverterBase* text = Library().Cvtr(Sft(other));
    using tTextConverter = tTypeConverter<tString, tCOMStringConverter>;
    ASSERT_NE(nullptr, dynamic_cast<tTextConverter*>(text));
    EXPECT_EQ(other, text->FieldType());
    // The same pointer on a second lookup shows that the text converter is made once and kept, not
    // made anew for each call.
    EXPECT_EQ(text, Library().Cvtr(Sft(other)));
    EXPECT_EQ(text, Library().Registered(Sft(other)));

    // The typed accessors answer only a converter of their class.
    EXPECT_NE(nullptr, Library().LengthCvtr(Sft(73)));
    // Type 73 converts doubles, but through a length component, so the accessor for plain reals
    // must refuse it.
    EXPECT_EQ(nullptr, Library().DoubleCvtr(Sft(73)));
    EXPECT_NE(nullptr, Library().LengthCvtr(Sft(69)));
    EXPECT_NE(nullptr, Library().DateCvtr(Sft(77)));
    EXPECT_NE(nullptr, Library().AngleCvtr(Sft(72)));
    EXPECT_NE(nullptr, Library().LatitudeCvtr(Sft(118)));
    EXPECT_NE(nullptr, Library().LongitudeCvtr(Sft(119)));
    // Nothing is registered for 31, so the typed accessors must go through the fallback too; here
    // type 9 answers.
    EXPECT_NE(nullptr, Library().LongCvtr(Sft(31)));
    EXPECT_NE(nullptr, Library().StringCvtr(Sft(170)));
    EXPECT_EQ(nullptr, Library().LongCvtr(Sft(-5)));
}

TEST_F(TypeConversion, RegisterReplacesAndTheLibraryStartsAfresh)
{
    MakeTypeSettings();
    int deaths = 0;
    // Register returns false when it replaces an entry and true when the place was empty. The
    // standard converter replaced here is not a counted one, so the count stays 0; the second call
    // replaces a counted one and brings it to 1.
    EXPECT_FALSE(Library().Register(new CountedConverter(Sft(9), deaths)));
    EXPECT_EQ(0, deaths);
    EXPECT_FALSE(Library().Register(new CountedConverter(Sft(9), deaths)));
    EXPECT_EQ(1, deaths);
    // Type 31 has no standard converter, so this fills an empty place. Until it is removed it
    // hides the fallback to type 9, which is back as soon as it has gone.
    EXPECT_TRUE(Library().Register(new CountedConverter(Sft(31), deaths)));
    EXPECT_EQ(31, Library().Cvtr(Sft(31))->FieldType());
    tTypeConversionLibrary::Remove(Sft(31));
    EXPECT_EQ(2, deaths);
    // Removing a type that has no entry must be harmless and must not delete anything twice.
    tTypeConversionLibrary::Remove(Sft(31));
    EXPECT_EQ(2, deaths);
    EXPECT_EQ(9, Library().Cvtr(Sft(31))->FieldType());

    // A replacement gets the display settings like the converter it replaced.
    Display().SeparateThousands(1);
    // Goes through the library to the counted converter now registered for type 9, showing that
    // the rules follow the field type and not the object first registered.
    Publish(6);
    tString text;
    Library().LongCvtr(Sft(9))->ToString(1234567, text);
    EXPECT_EQ(tString("1,234,567"), text);

    // The type settings go before the library here too. The third death is that of the converter
    // still registered for type 9.
    settings_.reset();
    tTypeConversionLibrary::DeleteLibrary();
    EXPECT_EQ(3, deaths) << "the replacement is deleted with the library";
    // The library fetched here is a new one: it has no standard converters, yet it can still
    // supply a scale converter.
    EXPECT_EQ(nullptr, Library().Cvtr(Sft(9)));
    EXPECT_NE(nullptr, Library().ScaleCvtr(1));
}

TEST_F(TypeConversion, ScaleConverterFollowsTheInchToFeetSetting)
{
    MakeTypeSettings();
    // Kept for comparison by pointer: argument 1 gives the plain converter whatever the setting,
    // while argument 0 depends on the inch-to-feet setting.
    tScaleConverter* plain = Library().ScaleCvtr(1);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(6, plain->ClassID());
    EXPECT_EQ(plain, Library().ScaleCvtr(0));
    Display().ScaleInchToFeet(1);
    // No event is published in between, so the setting must be read at the time of the lookup. The
    // answer changes from class 6 to class 8 at once.
    EXPECT_EQ(8, Library().ScaleCvtr(0)->ClassID());
    EXPECT_EQ(plain, Library().ScaleCvtr(7));
    EXPECT_NE(nullptr, plain->IsKindOf(5));
    // The inch-to-feet converter also answers to kind 6, that of the plain one, so code that asks
    // for the plain kind accepts either.
    EXPECT_NE(nullptr, Library().ScaleCvtr(0)->IsKindOf(6));
}

TEST_F(TypeConversion, StandardConvertersAreTheClassesOfTheirTypes)
{
    MakeTypeSettings();
    int count = 0;
    const int* types = tTypeSettings::StandardTypes(count);
    ASSERT_EQ(106, count);
    int registered = 0;
    // Counts over the whole range, not just over the table. Together with the loop at the end of
    // this test, which finds each listed type registered, 106 proves that no unlisted type was
    // registered.
    for (int t = 0; t < 191; ++t)
        registered += Library().Registered(Sft(t)) ? 1 : 0;
    EXPECT_EQ(106, registered);

    // Each group names sample types and a test of their class. Where typeid is used the class must
    // match exactly; dynamic_cast would also accept a class derived from it, and so could not tell
    // a plain length converter from a specialised one.
    const struct {
        std::vector<int> types;
        bool (*is)(tTypeConverterBase*);
    } groups[] = {
        {{8, 9, 10, 60, 66}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<long, tCOMLongConverter>*>(c); }},
        {{68, 97, 124, 136, 145, 153}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMRealConverter>*>(c); }},
        {{71, 73, 110, 154, 190}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tTypeConverter<double, tCOMLengthConverter>); }},
        {{69, 160, 162}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tEastingTypeConverter); }},
        {{70, 159, 161}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tNorthingTypeConverter); }},
        {{89, 99, 103}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tAzimuthTypeConverter); }},
        {{72, 129, 167}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMAngleConverter>*>(c); }},
        {{104, 105}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMGradeConverter>*>(c); }},
        {{109}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMAreaConverter>*>(c); }},
        {{155}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMStationingConverter>*>(c); }},
        {{77, 86, 147}, [](tTypeConverterBase* c) { return !!dynamic_cast<tTypeConverter<double, tCOMDateTimeConverter>*>(c); }},
        {{168, 176}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tTypeConverter<tString, tCOMStringConverter>); }},
        {{170}, [](tTypeConverterBase* c) { return typeid(*c) == typeid(tPointNameTypeConverter); }},
        {{25}, [](tTypeConverterBase* c) { return !!dynamic_cast<tEnumTypeConverter<tQuality, tQualityConverter>*>(c); }},
        {{27}, [](tTypeConverterBase* c) { return !!dynamic_cast<tEnumTypeConverter<tFieldType27Values, tFieldTypeEnum27Converter>*>(c); }},
        {{64}, [](tTypeConverterBase* c) { return !!dynamic_cast<tEnumTypeConverter<tAzimuthTypes, tAzimuthTypesConverter>*>(c); }},
    };
    for (const auto& g : groups)
        for (int t : g.types) {
            tTypeConverterBase* c = Library().Registered(Sft(t));
            ASSERT_NE(nullptr, c) << t;
            EXPECT_TRUE(g.is(c)) << t;
            EXPECT_EQ(t, c->FieldType());
        }
    for (int i = 0; i < count; ++i)
        EXPECT_NE(nullptr, Library().Registered(Sft(types[i]))) << types[i];
    // No event has been published, so this is the value given when the converter was created and
    // not one from the display settings.
    EXPECT_EQ(6, Component<tCOMRealConverter>(97)->GetDecimalPlaces());
}

// Every standard converter reads back what it shows. Grades are read as plain numbers, whatever
// form they are shown in, so they are left out.
TEST_F(TypeConversion, StandardTypesRoundTrip)
{
    MakeTypeSettings();
    // Applies the display settings first, so that the texts are made by the rules of each type and
    // not by the components' initial state.
    Publish(6);
    int count = 0;
    const int* types = tTypeSettings::StandardTypes(count);
    for (int i = 0; i < count; ++i) {
        const int t = types[i];
        tTypeConverterBase* c = Library().Registered(Sft(t));
        if (t == 104 || t == 105)
            continue;
        // The chain tries the value kinds in turn: doubles, longs, texts. Enumerations match none
        // of them and end in the last branch, as would a null converter, which the assertion there
        // catches.
        if (auto* real = dynamic_cast<tTypedConverterBase<double>*>(c)) {
            const bool date = dynamic_cast<tTypeConverter<double, tCOMDateTimeConverter>*>(c) != nullptr;
            const double value = date ? 45000.5 : 0.75;
            tString text;
            ASSERT_TRUE(real->ToString(value, text)) << t;
            double back = 0;
            ASSERT_TRUE(real->FromString(text, back)) << t << " " << text.GetString();
            tString again;
            real->ToString(back, again);
            // Compares texts, as the value itself may not survive: a date type that shows only the
            // time loses the day, and one that shows only the day loses the time.
            EXPECT_EQ(text, again) << t;
            if (!date) {
                // The tolerance covers the types shown with one decimal. Type 152 shows 0.75
                // rounded to one place, which is 0.05 off when read back, just inside 0.06.
                EXPECT_NEAR(value, back, 0.06) << t << " " << text.GetString();
            }
        } else if (auto* whole = dynamic_cast<tTypedConverterBase<long>*>(c)) {
            tString text;
            ASSERT_TRUE(whole->ToString(4321, text)) << t;
            long back = 0;
            ASSERT_TRUE(whole->FromString(text, back)) << t;
            EXPECT_EQ(4321, back) << t;
        } else if (auto* words = dynamic_cast<tTypedConverterBase<tString>*>(c)) {
            tString back;
            ASSERT_TRUE(words->FromString("Pt 17", back));
            tString text;
            ASSERT_TRUE(words->ToString(back, text));
            EXPECT_EQ(tString("Pt 17"), text) << t;
        } else {
            // Enumerations offer their items.
            ASSERT_NE(nullptr, c) << t;
            CListBox list;
            c->DDU_BuildList(list, "", nullptr, 0);
            EXPECT_GE(list.GetCount(), 2) << t;
        }
    }
}

TEST_F(TypeConversion, NullTextParsesToTheNullValueOfEachKind)
{
    MakeTypeSettings();
    // No event follows, so the null text must be taken from the display settings when a text is
    // parsed.
    Display().NullString("<none>");
    long whole = 5;
    // The variables start at 5, 5, "x" and 3, so an accepted null text must really write the null
    // value: 0 for whole numbers, 1e308 for reals, the empty text for strings and 0 for
    // enumerations.
    EXPECT_TRUE(Library().LongCvtr(Sft(9))->FromString("<none>", whole));
    EXPECT_EQ(0, whole);
    double real = 5;
    EXPECT_TRUE(Library().LengthCvtr(Sft(73))->FromString("<none>", real));
    EXPECT_EQ(1e308, real);
    tString text("x");
    EXPECT_TRUE(Library().StringCvtr(Sft(168))->FromString("<none>", text));
    EXPECT_EQ(tString(), text);
    auto* quality = dynamic_cast<tEnumTypeConverter<tQuality, tQualityConverter>*>(Library().Cvtr(Sft(25)));
    ASSERT_NE(nullptr, quality);
    tQuality q = static_cast<tQuality>(3);
    EXPECT_TRUE(quality->FromString("<none>", q));
    EXPECT_EQ(0, static_cast<int>(q));
    // Letter case counts: another case is the component's to read.
    real = 5;
    // The length component gets this text and cannot read it, so the result is false and not the
    // null value.
    EXPECT_FALSE(Library().LengthCvtr(Sft(73))->FromString("<NONE>", real));
    // Zero is shown as zero, not as the null text.
    tString zero;
    Library().LongCvtr(Sft(9))->ToString(0, zero);
    EXPECT_EQ(tString("0"), zero);
}

TEST_F(TypeConversion, DisplaySettingsAreAppliedOnEventsFourAndSix)
{
    MakeTypeSettings();
    Display().CoordinateUnits(luUSSurveyFeet);
    Display().CoordinateOptions().decimalPlaces = 2;
    auto* northing = Component<tCOMLengthConverter>(74);
    ASSERT_NE(nullptr, northing);
    // Still the component's 3 places: changing the settings alone alters no converter. Event 5
    // below must leave it so as well, and event 4 then brings the 2 places.
    EXPECT_EQ(3, northing->GetDecimalPlaces());
    Publish(5);
    EXPECT_EQ(3, northing->GetDecimalPlaces());
    Publish(4);
    EXPECT_EQ(2, northing->GetDecimalPlaces());
    EXPECT_EQ(luUSSurveyFeet, northing->GetUnits());

    // Each row gives the angle units, the degrees format, the type and the places expected. In
    // degrees with format 3, type 72 gets 4 places and the precise type 100 gets 9. With units 1,
    // type 100 still gets 9, but type 89 takes the 3 of the angle option. Types 129 and 149 have 6
    // in either case.
    const struct {
        int angleUnits;
        int degreesFormat;
        int type;
        long places;
    } angles[] = {
        {0, 3, 72, 4}, {0, 3, 100, 9}, {0, 0, 72, 0}, {0, 2, 101, 7}, {0, 1, 89, 1},
        {1, 0, 100, 9}, {1, 0, 89, 3}, {2, 0, 103, 5}, {1, 3, 129, 6}, {0, 0, 149, 6},
    };
    for (const auto& a : angles) {
        Display().AngleUnits(static_cast<tAngleUnits>(a.angleUnits));
        Display().DegreesFormat(static_cast<tDegreesFormat>(a.degreesFormat));
        Publish(6);
        // Asks for the common base class, because the table mixes angle types with azimuth types,
        // whose components are of different classes.
        auto* c = Component<tCOMAngleConverterAbs>(a.type);
        ASSERT_NE(nullptr, c) << a.type;
        EXPECT_EQ(a.places, c->GetDecimalPlaces()) << a.type << " units " << a.angleUnits << " format " << a.degreesFormat;
    }

    // An option not marked as set gives 0 decimal places.
    Display().DistanceOptions().on = 0;
    Display().SeparateThousands(1);
    Publish(6);
    EXPECT_EQ(0, Component<tCOMLengthConverter>(73)->GetDecimalPlaces());
    tString grouped, plain;
    Library().LongCvtr(Sft(9))->ToString(1234567, grouped);
    // Type 10 is never grouped, even with separation on, while type 9 follows the setting.
    Library().LongCvtr(Sft(10))->ToString(1234567, plain);
    EXPECT_EQ(tString("1,234,567"), grouped);
    EXPECT_EQ(tString("1234567"), plain);

    // A converter of another kind registered for a type of the rules is left alone.
    Library().Register(new tTypeConverter<tString, tCOMStringConverter>(Sft(74), new tCOMStringConverter()));
    Publish(6);
}

TEST_F(TypeConversion, TheServersEventsReachTheTypeSettingsWhileTheyLive)
{
    // Must be made before the type settings, whose constructor subscribes only to a server that
    // already exists.
    auto server = std::make_unique<KodrinServer>();
    MakeTypeSettings();
    Display().CoordinateOptions().decimalPlaces = 1;
    tSystemEvent event;
    event.code = 6;
    server->PublishSystemEvent(&event);
    tString text;
    // One decimal place turns 2.26 into 2.3, which shows that the event went from the server
    // through the subscription to the converter.
    Library().LengthCvtr(Sft(74))->ToString(2.26, text);
    EXPECT_EQ(tString("2.3"), text);

    // Gone type settings hear nothing more, and take the display settings with them.
    settings_.reset();
    EXPECT_EQ(nullptr, tDisplaySettings::Global());
    // Fresh settings with 4 places are installed so that a handler still subscribed would have
    // something to apply: the text would then become 2.2600. That it stays 2.3 proves the
    // subscription ended.
    tDisplaySettings::Global(new tDisplaySettings);
    Display().CoordinateOptions().decimalPlaces = 4;
    server->PublishSystemEvent(&event);
    Library().LengthCvtr(Sft(74))->ToString(2.26, text);
    EXPECT_EQ(tString("2.3"), text);
    // No type settings are left to delete these, so the test does it itself before TearDown puts
    // the earlier ones back.
    delete tDisplaySettings::Global(nullptr);
    server.reset();
}

TEST_F(TypeConversion, ClonesAreIndependentAndKeepTheirBehaviour)
{
    MakeTypeSettings();
    auto* easting = dynamic_cast<tEastingTypeConverter*>(Library().Registered(Sft(69)));
    ASSERT_NE(nullptr, easting);
    // Set on the original only, to show that a clone starts with its own flag cleared.
    easting->Flag(true);
    std::unique_ptr<tEastingTypeConverter> copy(easting->Clone());
    EXPECT_FALSE(copy->Flag());
    EXPECT_EQ(69, copy->FieldType());
    EXPECT_NE(easting->Converter(), copy->Converter());
    // Takes the original out of the library before the copy is used, so a copy that leaned on the
    // original's component would be found out here.
    tTypeConversionLibrary::Remove(Sft(69));
    tString text;
    EXPECT_TRUE(copy->ToString(12.5, text));
    EXPECT_EQ(tString("12.500"), text);

    // The point name clone still refuses what names may not hold. An enumeration clone formats and
    // parses through its own copy of the component but lists nothing: choice lists come from the
    // registered converter, which keeps its texts.
    std::unique_ptr<tTypedConverterBase<tString>> names(Library().StringCvtr(Sft(170))->Clone());
    EXPECT_NE(nullptr, dynamic_cast<tPointNameTypeConverter*>(names.get()));
    auto* registered = dynamic_cast<tTypedConverterBase<tQuality>*>(Library().Registered(Sft(25)));
    ASSERT_NE(nullptr, registered);
    std::unique_ptr<tTypedConverterBase<tQuality>> quality(registered->Clone());
    EXPECT_NE(nullptr, (dynamic_cast<tEnumTypeConverter<tQuality, tQualityConverter>*>(quality.get())));
    CListBox list;
    quality->DDU_BuildList(list, "", nullptr, 0);
    // The clone adds nothing to the list, while the registered converter next fills the same list
    // with its 5 items.
    EXPECT_EQ(0, list.GetCount());
    registered->DDU_BuildList(list, "", nullptr, 0);
    EXPECT_EQ(5, list.GetCount());
    tString normal;
    quality->ToString(static_cast<tQuality>(1), normal);
    EXPECT_EQ(tString("Normal"), normal);
    tQuality parsed{};
    EXPECT_TRUE(quality->FromString("Normal", parsed));
    EXPECT_EQ(static_cast<tQuality>(1), parsed);
}

TEST_F(TypeConversion, ChoiceListsOfEnumerations)
{
    MakeTypeSettings();
    tTypeConverterBase* quality = Library().Registered(Sft(25));
    CListBox list;
    CComboBox combo;
    // Must be gone after the fill: the sorted result below holds only the five items.
    combo.AddString("stale");
    quality->DDU_BuildList(list, "Check", nullptr, 0);
    // The last argument decides the order: 0 keeps the converter's own order, as in the list box,
    // and 1 sorts by text, as in the combo box.
    quality->DDU_BuildList(combo, "", nullptr, 1);
    std::vector<std::string> inOrder, sorted;
    for (int i = 0; i < list.GetCount(); ++i)
        inOrder.emplace_back(list.GetText(i).GetString());
    for (int i = 0; i < combo.GetCount(); ++i)
        sorted.emplace_back(combo.GetLBText(i).GetString());
    EXPECT_EQ((std::vector<std::string>{"Normal", "None", "Control", "Backup", "Check"}), inOrder);
    EXPECT_EQ((std::vector<std::string>{"Backup", "Check", "Control", "None", "Normal"}), sorted);

    // The solution types have their 19 and 15 items.
    Library().Registered(Sft(27))->DDU_BuildList(list, "", nullptr, 0);
    // The list box is reused without being emptied, so the exact count also shows that the items
    // of the previous fill were dropped.
    EXPECT_EQ(19, list.GetCount());
    Library().Registered(Sft(28))->DDU_BuildList(list, "", nullptr, 0);
    EXPECT_EQ(15, list.GetCount());

    // Other converters leave the control empty.
    Library().Registered(Sft(73))->DDU_BuildList(list, "", nullptr, 1);
    EXPECT_EQ(0, list.GetCount());
}

// A list is filled with the control's redrawing off: the front end hears of the new items once,
// not once for each item.
TEST_F(TypeConversion, ChoiceListsAreFilledInOneChange)
{
    MakeTypeSettings();
    // Counts the change notices that a control sends to its observer.
    struct Counter : CWndObserver {
        int changes = 0;
        void WindowChanged(CWnd&, UINT) override { ++changes; }
        void WindowDestroyed(CWnd&) override {}
    };
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CComboBox combo;
    CListBox list;
    ASSERT_TRUE(combo.Create(nullptr, "", WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 50, 80), &parent, 1));
    ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD, CRect(0, 0, 50, 80), &parent, 2));
    Counter seenCombo, seenList;
    // Attached only after the windows have been created, so that the count holds nothing but the
    // notices of the fill.
    combo.SetObserver(&seenCombo);
    list.SetObserver(&seenList);
    tTypeConverterBase* quality = Library().Registered(Sft(25));
    quality->DDU_BuildList(combo, "", nullptr, 1);
    quality->DDU_BuildList(list, "", nullptr, 0);
    EXPECT_EQ(5, combo.GetCount());
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ(1, seenCombo.changes);
    EXPECT_EQ(1, seenList.changes);
    // The counters are declared after the controls and so are destroyed before them. Detaching
    // here keeps the controls from notifying an observer that no longer exists.
    combo.SetObserver(nullptr);
    list.SetObserver(nullptr);
}

TEST_F(TypeConversion, AzimuthsAreShownClockwiseFromNorth)
{
    MakeTypeSettings();
    Display().AngleUnits(auDegrees);
    Display().DegreesFormat(dfWholeDegrees);
    Publish(6);
    auto* azimuth = dynamic_cast<tAzimuthTypeConverter*>(Library().Registered(Sft(89)));
    ASSERT_NE(nullptr, azimuth);
    // The shown angle is a quarter turn less the stored one, brought into the range from 0 up to a
    // full turn. Stored pi gives -pi/2, which is shown as 3pi/2; stored -pi/2 gives pi.
    const struct {
        double stored;
        double shown;
    } cases[] = {{0, kPi / 2}, {kPi / 2, 0}, {kPi, 3 * kPi / 2}, {3 * kPi / 2, kPi}, {-kPi / 2, kPi}};
    for (const auto& c : cases) {
        tString text, expected;
        azimuth->ToString(c.stored, text);
        // The expected text comes from the component itself, which does no turning, so the test
        // does not depend on how degrees are written.
        azimuth->Converter()->ToString(c.shown, expected);
        EXPECT_EQ(expected, text) << c.stored;
    }
    double value = 0;
    tString text;
    azimuth->Converter()->ToString(kPi, text);
    ASSERT_TRUE(azimuth->FromString(text, value));
    // Reading applies the same turn the other way: shown pi gives pi/2 - pi = -pi/2, stored as
    // 3pi/2.
    EXPECT_NEAR(3 * kPi / 2, value, 1e-9);
    tString nullText;
    // The null value must be recognised before the turn is applied, so that it gives the null text
    // and comes back as exactly 1e308.
    azimuth->ToString(1e308, nullText);
    EXPECT_EQ(tDisplaySettings::GlobalNullString(), nullText);
    ASSERT_TRUE(azimuth->FromString(nullText, value));
    EXPECT_EQ(1e308, value);
}

TEST_F(TypeConversion, EastingAndNorthingReportTheComponentsAnswer)
{
    MakeTypeSettings();
    tString text;
    EXPECT_TRUE(Library().LengthCvtr(Sft(69))->ToString(1.25, text));
    EXPECT_EQ(tString("1.250"), text);
    double v = 0;
    EXPECT_TRUE(Library().LengthCvtr(Sft(70))->FromString("2.5", v));
    EXPECT_EQ(2.5, v);
    v = 7;
    EXPECT_FALSE(Library().LengthCvtr(Sft(70))->FromString("abc", v));
    // A failed parse must leave the caller's variable as it was.
    EXPECT_EQ(7, v);

    // The two converters below are built while the length class is unavailable. Their ToString
    // must report this with false, where a converter that ignored the component's answer would
    // claim success.
    ScopedMissingClass missing("Corvane.Core.Converter.Length");
    tEastingTypeConverter easting(Sft(69), new tCOMLengthConverter());
    tNorthingTypeConverter northing(Sft(70), new tCOMLengthConverter());
    EXPECT_FALSE(easting.ToString(1.25, text));
    EXPECT_FALSE(northing.ToString(1.25, text));
}

// ---- Dialog exchange

namespace {

// Adds what a dialog exchange needs: a parent window with one edit box, the registered converters,
// and a scripted prompter that answers message boxes, so that tests can read which message was
// raised.
class ExchangeTest : public TypeConversion {
protected:
    enum : UINT { IDC_VALUE = 1001 };
    void SetUp() override
    {
        TypeConversion::SetUp();
        MakeTypeSettings();
        ASSERT_TRUE(parent_.Create(nullptr, "", WS_POPUP, CRect(), nullptr, 0));
        ASSERT_TRUE(edit_.Create(nullptr, "", WS_CHILD, CRect(), &parent_, IDC_VALUE));
    }
    void TearDown() override
    {
        // The child window is destroyed before its parent, and both before the base class takes
        // down the converters.
        edit_.DestroyWindow();
        parent_.DestroyWindow();
        TypeConversion::TearDown();
    }
    // Runs one exchange; false when it failed.
    template <class F>
    bool Exchange(BOOL save, F&& f)
    {
        // A refused value ends the exchange with a CUserException, as is usual in MFC, so catching
        // it is how a refusal is told from success. Other exceptions pass through and fail the
        // test.
        CDataExchange dx(&parent_, save);
        try {
            f(&dx);
            return true;
        } catch (CUserException&) {
            return false;
        }
    }
    void Type(const char* text) { edit_.UserType(text); }
    tString Shown() const { return tString(edit_.GetWindowTextString()); }

    CWnd parent_;
    CEdit edit_;
    CScriptedPrompter prompter_{IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK};
    // Declared after the prompter it refers to: members are built in order of declaration and
    // destroyed in reverse, so the scope ends while the prompter still exists.
    CPrompterScope scope_{prompter_};
};

} // namespace

TEST_F(ExchangeTest, UntouchedControlKeepsTheValueExactly)
{
    const auto* length = Library().LengthCvtr(Sft(73));
    double value = 1.23456789;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_EQ(tString("1.235"), Shown());
    // The control shows only 1.235, so reading its text back would lose digits. Since nothing was
    // typed, the value must stay exactly 1.23456789.
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_EQ(1.23456789, value);
    Type("2.5");
    ASSERT_TRUE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_EQ(2.5, value);

    // A refused entry changes nothing and says so with the converters' message.
    Type("abc");
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_EQ(2.5, value);
    ASSERT_EQ(1u, prompter_.Prompts().size());
    EXPECT_EQ(CString(LoadStr(65033)), prompter_.Prompts().back().text);
    // Without a message, and with no failure at all.
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0x40); }));
    EXPECT_EQ(1u, prompter_.Prompts().size());
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0x08); }));
    EXPECT_EQ(1u, prompter_.Prompts().size());
}

TEST_F(ExchangeTest, RequiredValueRefusesTheNullText)
{
    const auto* length = Library().LengthCvtr(Sft(73));
    double value = 1e308;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0x01); }));
    EXPECT_EQ(tDisplaySettings::GlobalNullString(), Shown());
    // With flag 0x01 the null value may be loaded and shown, but saving it is refused. Without the
    // flag the same text is accepted and the value stays 1e308.
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0x01); }));
    EXPECT_EQ(1u, prompter_.Prompts().size());
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* dx) { length->DDX(dx, IDC_VALUE, value, 0); }));
    EXPECT_EQ(1e308, value);
}

TEST_F(ExchangeTest, BoundedRealsCheckTheirRange)
{
    const auto* latitude = Library().LatitudeCvtr(Sft(118));
    const tString message(LoadStr(1219));
    // The bounds themselves, plus and minus pi/2, are allowed, and the next double beyond either
    // is refused. The value 2.0 lies outside but passes with 0x08. A null value passes unless 0x01
    // asks for one, and 0x09, which is both flags together, lets it pass again.
    const struct {
        double value;
        int flags;
        bool accepted;
    } cases[] = {
        {kPi / 2, 0, true},          {-kPi / 2, 0, true},      {std::nextafter(kPi / 2, 4.0), 0, false},
        {std::nextafter(-kPi / 2, -4.0), 0, false}, {2.0, 0x08, true}, {1e308, 0, true},
        {1e308, 0x01, false},        {1e308, 0x09, true},
    };
    for (const auto& c : cases) {
        // The control shows the value; saving it untouched checks the value itself, not its text.
        double value = c.value;
        ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, value, 0); }));
        EXPECT_EQ(c.accepted, Exchange(TRUE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, value, c.flags); }))
            << c.value << " " << c.flags;
        // Holds for both outcomes: neither a refusal nor an untouched save may alter the value.
        EXPECT_EQ(c.value, value);
    }
    EXPECT_EQ(CString(message), prompter_.Prompts().back().text);

    // Unreadable text: the message (the caller's) or, with 0x08, the null value.
    Type("north-ish");
    double v = 0.25;
    EXPECT_FALSE(Exchange(TRUE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, v, 0); }));
    EXPECT_EQ(0.25, v);
    EXPECT_EQ(CString(message), prompter_.Prompts().back().text);
    EXPECT_TRUE(Exchange(TRUE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, v, 0x08); }));
    // With 0x08 unreadable text counts as no value, so 0.25 is replaced by 1e308 instead of being
    // kept.
    EXPECT_EQ(1e308, v);

    // Loading a null value: the empty text with 0x04, the null text without.
    v = 1e308;
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, v, 0x04); }));
    EXPECT_EQ(tString(), Shown());
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { latitude->DDX(dx, IDC_VALUE, v, 0); }));
    EXPECT_EQ(tDisplaySettings::GlobalNullString(), Shown());
}

TEST_F(ExchangeTest, PointNamesRefuseReservedCharacters)
{
    const auto* names = Library().StringCvtr(Sft(170));
    std::unique_ptr<tTypedConverterBase<tString>> clone(names->Clone());
    // Double quotes are allowed, while a single quote, brackets of each kind tried, the percent
    // and equal signs and the vertical bar are refused. The empty name passes, so this check does
    // not make a name required.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"Pt17", true},      {"A \"B\" C", true}, {"P(1)", false}, {"P{1", false}, {"P]", false},
        {"50%", false},      {"a=b", false},      {"it's", false}, {"a|b", false}, {"", true},
    };
    // Runs the table against the registered converter and its clone, as a clone of a plainer class
    // would accept any text.
    for (const auto* converter : {static_cast<const tTypedConverterBase<tString>*>(names),
                                  static_cast<const tTypedConverterBase<tString>*>(clone.get())})
        for (const auto& c : cases) {
            Type(c.text);
            tString name("before");
            EXPECT_EQ(c.accepted, Exchange(TRUE, [&](CDataExchange* dx) { converter->DDX(dx, IDC_VALUE, name, 0); }))
                << c.text;
            // A refused name must not reach the variable, which keeps the text it had before the
            // exchange.
            EXPECT_EQ(c.accepted ? tString(c.text) : tString("before"), name) << c.text;
            if (!c.accepted) {
                EXPECT_EQ(CString(LoadStr(1233)), prompter_.Prompts().back().text);
            }
            // Seven of the ten texts are refused for each of the two converters, which makes 14
            // messages, more than the eight answers scripted at the start. Each round therefore
            // adds one.
            prompter_.Answer(IDOK);
        }
    tString name("Base 1");
    ASSERT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { names->DDX(dx, IDC_VALUE, name, 0); }));
    EXPECT_EQ(tString("Base 1"), Shown());
}

TEST_F(ExchangeTest, TextInListIsExactAndOnlyWhenSaving)
{
    tArrayOfStrings none, items;
    items.Add("Alpha");
    items.Add("Beta");
    // The match is on the whole text and its letter case: "Beta" passes and "beta" does not. An
    // empty list accepts nothing, not even the empty text.
    const struct {
        const char* text;
        const tArrayOfStrings* list;
        bool accepted;
    } cases[] = {
        {"Beta", &items, true}, {"beta", &items, false}, {"Gamma", &items, false}, {"", &none, false}, {"Alpha", &none, false},
    };
    for (const auto& c : cases) {
        Type(c.text);
        EXPECT_EQ(c.accepted, Exchange(TRUE, [&](CDataExchange* dx) { DDV_TextInList(dx, IDC_VALUE, *c.list); })) << c.text;
        // The same text that was just refused passes when the dialog is being loaded, since the
        // check applies only to saving.
        EXPECT_TRUE(Exchange(FALSE, [&](CDataExchange* dx) { DDV_TextInList(dx, IDC_VALUE, *c.list); }));
    }
    EXPECT_EQ(CString(LoadStr(1225)), prompter_.Prompts().back().text);
}
