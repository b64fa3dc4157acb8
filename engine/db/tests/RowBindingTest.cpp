#include "RecordSetFixture.h"

#include "engine/db/TolvarADO.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "engine/units/UnitTypes.h"
#include "platform/ado/Ado.h"
#include "platform/com/ClassFactory.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using recordset_test::ProjectTest;

class RowBindings : public ProjectTest {
protected:
    tADO& Ado() { return *master_->ADO(); }
};

// A view of a table that is not the table itself (the derived view of the point styles).
long RsDerivedView()
{
    const tSchema* schema = tTableQuery::CurrentSchema();
    long v = tTableQuery::NormalizeViewID(-2);
    return v > 0 && schema->BaseView(static_cast<int>(v)) != v ? v : 0;
}

TEST_F(RowBindings, ColumnsAreReadAndWrittenByTheirOrdinalWhateverTheirPlaceInTheBinding)
{
    tZorPointRS points;
    points.OpenTable(3);
    points.AddNew(1);
    std::strcpy(points.RowData().Name, "P7");
    long id = points.UpdateAndMoveLast();
    ASSERT_GT(id, 0);

    // The name first, the record identifier second.
    struct Row {
        char name[16];
        std::int32_t id;
        double northing;
    } row{};
    tQueryBindingInfo info[] = {
        {sftName, 1, static_cast<std::int32_t>(offsetof(Row, name)), 0},
        {sftRecordID, 0, static_cast<std::int32_t>(offsetof(Row, id)), 0},
        {sftNorthing, 6, static_cast<std::int32_t>(offsetof(Row, northing)), 0},
    };
    tBinding binding;
    Ado().MakeMultiRowBinding(binding, 3, info);
    binding.columns[0].size = sizeof row.name;
    binding.rowBase = reinterpret_cast<unsigned char*>(&row);
    ASSERT_EQ(points.SeekByHandle(id), 1);
    ASSERT_EQ(Ado().ReadRow(*points.Recordset(), binding), S_OK);
    EXPECT_STREQ(row.name, "P7");
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.northing, kNullDouble);

    std::strcpy(row.name, "Q8");
    row.northing = 5;
    ASSERT_EQ(Ado().WriteRow(*points.Recordset(), binding, 0), S_OK);
    ASSERT_EQ(points.Recordset()->Update(), S_OK);
    EXPECT_EQ(Query("SELECT PointID, Name, Northing FROM Point;"), std::to_string(id) + "|Q8|5.0\n");
}

TEST_F(RowBindings, AFieldThatIsNoColumnOfTheTableIsNotBound)
{
    long view = RsDerivedView();
    ASSERT_NE(view, 0);
    auto* definition = const_cast<tSurveyPacketDefn*>(master_->TableQuery()->Definition(view));
    int fields = definition->FieldCount();
    definition->AddField("NoSuchColumn", sftLong, 0);

    tBinding binding;
    tSurveyPacket* packet = definition->Generate();
    EXPECT_EQ(Ado().MakePacketBinding(binding, view, *packet), 0);
    // The known fields are bound to their own columns; the unknown one to none.
    ASSERT_EQ(binding.Count(), fields);
    for (int i = 0; i < binding.Count(); ++i) {
        EXPECT_EQ(binding.types[static_cast<std::size_t>(i)].fieldIndex, i);
        EXPECT_EQ(binding.columns[static_cast<std::size_t>(i)].ordinal, i);
    }
    delete packet;

    // A row written through the view leaves the record identifier to the database.
    tPacketRS rs(static_cast<int>(view));
    rs.OpenTable(3);
    rs.AddNew(1);
    rs.RowPacket()->SetField(1, "style");
    rs.RowPacket()->SetField(fields, static_cast<std::int32_t>(77));
    long id = rs.UpdateAndMoveLast();
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 77);
    EXPECT_EQ(Query("SELECT PointStyleID, Name FROM [Point Style];"), std::to_string(id) + "|style\n");
}

// Units of the database: heights in international feet, angles in degrees.
class StoredUnits : public ProjectTest {
protected:
    void PrepareDatabase(const std::string& path) override
    {
        recordset_test::Sqlite3(path,
                                "INSERT INTO [Database Setting] (Name, Value) VALUES ('Height units', '1');"
                                "INSERT INTO [Database Setting] (Name, Value) VALUES ('Angle units', '0');");
    }
};

TEST_F(StoredUnits, EachUnitClassConvertsWithItsOwnDatabaseUnit)
{
    tADO& ado = *master_->ADO();
    tDBSettings* db = tDBSettings::Instance();
    ASSERT_EQ(db->heightUnits, luInternationalFeet);
    // The settings the project did not hold are written to its settings table, one row each.
    EXPECT_EQ(Query("SELECT Name, Value FROM [Database Setting] ORDER BY Name"),
              "Angle units|0\nCoord units|" + std::to_string(db->coordinateUnits) + "\nDist units|" +
                  std::to_string(db->distanceUnits) + "\nHeight units|1\n");
    db->distanceUnits = luKilometers;
    db->coordinateUnits = luInches;
    const double pi = 3.141592653589793;
    struct Case {
        int type;
        double si;
        double stored;
    };
    const Case cases[] = {
        {sftDistance, 1500.0, 1.5},                 // distance unit
        {sftEasting, 0.254, 10.0},                  // coordinate unit
        {sftNorthing, -0.0254, -1.0},
        {sftDeltaCoordinate, 0.0508, 2.0},
        {sftElevation, 0.3048, 1.0},                // height unit
        {sftDeltaElevation, -0.9144, -3.0},         // an elevation difference counts as a height
        {sftAngle, pi / 2, 90.0},                   // angle unit
        {89, 0.0, 90.0},                            // orientation: counted from the other axis
        {118, pi / 4, 45.0},                        // latitude, kept in degrees
        {93, pi, 180.0},                            // an angle kept in degrees
        {sftLong, 12.5, 12.5},                      // no unit class: unchanged
    };
    for (const Case& c : cases) {
        const auto type = static_cast<tSurveyFieldTypes>(c.type);
        double value = c.si;
        ado.SIToDB(type, value);
        EXPECT_NEAR(value, c.stored, 1e-9) << "type " << c.type;
        ado.DBToSI(type, value);
        EXPECT_NEAR(value, c.si, 1e-9) << "type " << c.type;
        double null = kNullDouble;
        ado.SIToDB(type, null);
        EXPECT_EQ(null, kNullDouble) << "type " << c.type;
    }
}

TEST_F(StoredUnits, AConversionThatCannotBeMadeRaisesAndNothingIsWrittenUnconverted)
{
    // Without the converter component no length or angle is converted: each conversion raises and
    // leaves the value as it was, and a row holding such a value is not written.
    ScopedMissingClass lengths("Corvane.Core.Converter.Length");
    ScopedMissingClass angles("Corvane.Core.Converter.Angle");
    tADO ado;
    for (const int type : {int(sftElevation), int(sftAngle)}) {
        for (const bool toDatabase : {true, false}) {
            double value = 1.25;
            if (toDatabase)
                EXPECT_THROW(ado.SIToDB(static_cast<tSurveyFieldTypes>(type), value), _com_error) << type;
            else
                EXPECT_THROW(ado.DBToSI(static_cast<tSurveyFieldTypes>(type), value), _com_error) << type;
            EXPECT_EQ(value, 1.25) << type;
        }
    }
    // Values that need no converter still convert.
    double latitude = 3.141592653589793 / 4;
    ado.SIToDB(static_cast<tSurveyFieldTypes>(118), latitude);
    EXPECT_NEAR(latitude, 45.0, 1e-12);
    double null = kNullDouble;
    ado.SIToDB(sftElevation, null);
    EXPECT_EQ(null, kNullDouble);
}

TEST_F(StoredUnits, RealsAreSIInMemoryAndInTheDatabaseUnitsOnDisk)
{
    // Units only: the project's coordinate system derives nothing here.
    struct NoConversion {
        tPointCoordinateConverter* previous = tPointCoordinateConverter::SetCurrent(nullptr);
        ~NoConversion() { tPointCoordinateConverter::SetCurrent(previous); }
    } noConversion;
    tZorPointRS rs;
    rs.OpenTable(3);
    rs.AddNew(1);
    rs.RowData().Latitude = 0.5;
    rs.RowData().Longitude = -1.0;
    rs.RowData().Northing = 100.0;
    rs.RowData().Elevation = 1.0;
    long id = rs.UpdateAndMoveLast();
    ASSERT_GT(id, 0);
    std::string row = Query("SELECT printf('%.14f|%.14f|%.4f|%.12f', Latitude, Longitude, Northing, Elevation), "
                            "EllipsoidHeight IS NULL FROM Point;");
    EXPECT_EQ(row, "28.64788975654116|-57.29577951308232|100.0000|3.280839895013|1\n");

    rs.RowData() = tZorPointTbl{};
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    EXPECT_NEAR(rs.RowData().Latitude, 0.5, 1e-15);
    EXPECT_NEAR(rs.RowData().Longitude, -1.0, 1e-15);
    EXPECT_NEAR(rs.RowData().Elevation, 1.0, 1e-12);
    EXPECT_EQ(rs.RowData().EllipsoidHeight, kNullDouble);

    // An orientation counts from the other axis: 0 in memory is a quarter turn on disk.
    tAnyAnnotationRS notes(ttPointAnnotation);
    notes.OpenTable(3);
    notes.AddNew(1);
    notes.RowData().Orientation = 0.0;
    notes.RowData().Orientation2 = 3.141592653589793;
    long note = notes.UpdateAndMoveLast();
    EXPECT_EQ(Query("SELECT printf('%.9f|%.9f', Orientation, Orientation2) FROM [Point Annotation];"),
              "90.000000000|270.000000000\n");
    ASSERT_EQ(notes.SeekByHandle(note), 1);
    EXPECT_NEAR(notes.RowData().Orientation, 0.0, 1e-12);
    EXPECT_NEAR(notes.RowData().Orientation2, 3.141592653589793, 1e-12);

    // The settings missing from the project were written with the display units.
    EXPECT_EQ(Query("SELECT Name, Value FROM [Database Setting] ORDER BY Name;"),
              "Angle units|0\nCoord units|0\nDist units|0\nHeight units|1\n");
}

TEST_F(RowBindings, WritingOnlyChangesTheColumnsThatChanged)
{
    tZorPointRS rs;
    rs.OpenTable(3);
    long id = 0;
    rs.AddNew(1);
    std::strcpy(rs.RowData().Name, "P1");
    rs.RowData().Northing = 5;
    id = rs.UpdateAndMoveLast();
    // Another writer changes the description behind the record set's back.
    ASSERT_EQ(master_->Database()->Execute("UPDATE [Point] SET [Description] = 'theirs'"), S_OK);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    rs.Edit();
    rs.RowData().Northing = 6;
    EXPECT_EQ(rs.Update(), S_OK);
    // The unchanged description was not written over theirs.
    EXPECT_EQ(Query("SELECT Northing, Description FROM Point;"), "6.0|theirs\n");
}

// A row read into a binding holds what its fields read: the row's own values at rest, the values
// put while an edit of it is under way; a column the set does not hold fails the read.
TEST_F(RowBindings, ARowReadHoldsWhatItsFieldsRead)
{
    tZorPointRS points;
    points.OpenTable(3);
    points.AddNew(1);
    std::strcpy(points.RowData().Name, "P\u00f81");
    points.RowData().Northing = 5;
    points.RowData().HorizontalQuality = 2;
    const long id = points.UpdateAndMoveLast();
    ASSERT_GT(id, 0);

    struct Row {
        std::int32_t id;
        char name[16];
        double northing;
        double easting;
        std::int32_t quality;
    };
    const tSurveyPacketDefn* d = points.Definition();
    tQueryBindingInfo info[] = {
        {d->SurveyFieldType(0), 0, static_cast<std::int32_t>(offsetof(Row, id)), 0},
        {d->SurveyFieldType(1), 1, static_cast<std::int32_t>(offsetof(Row, name)), 0},
        {d->SurveyFieldType(6), 6, static_cast<std::int32_t>(offsetof(Row, northing)), 0},
        {d->SurveyFieldType(7), 7, static_cast<std::int32_t>(offsetof(Row, easting)), 0},
        {d->SurveyFieldType(10), 10, static_cast<std::int32_t>(offsetof(Row, quality)), 0},
    };
    tBinding binding;
    Ado().MakeMultiRowBinding(binding, 5, info);
    binding.columns[1].size = sizeof(Row::name);
    ASSERT_EQ(points.SeekByHandle(id), 1);
    ado::Recordset& set = *points.Recordset()->Recordset();
    const struct {
        const char* when;
        bool editing;
        const char* name;
        double northing;
    } cases[] = {
        {"at rest", false, "P\u00f81", 5},
        {"while an edit is under way", true, "Q2", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.editing) {
            set.GetField(1).PutText("Q2", false);
            set.GetField(6).PutReal(7, false);
        }
        Row row{};
        row.easting = 1;
        binding.rowBase = reinterpret_cast<unsigned char*>(&row);
        ASSERT_EQ(Ado().ReadRow(*points.Recordset(), binding), S_OK);
        EXPECT_EQ(row.id, id);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.northing, c.northing);
        EXPECT_EQ(row.easting, kNullDouble);
        EXPECT_EQ(row.quality, 2);
    }
    set.CancelUpdate();

    Row row{};
    binding.rowBase = reinterpret_cast<unsigned char*>(&row);
    binding.columns[4].ordinal = static_cast<std::int32_t>(set.GetFields().Count());
    EXPECT_NE(Ado().ReadRow(*points.Recordset(), binding), S_OK);
}

TEST_F(RowBindings, SetNullsGivesEachKindItsNullValue)
{
    tZorPointRS rs;
    rs.OpenTable(3);
    tZorPointTbl& r = rs.RowData();
    std::strcpy(r.Name, "x");
    r.Northing = 1;
    r.HorizontalQuality = 99;
    r.PointStyleID = 99;
    r.fHorizontalFixed = 1;
    rs.SetNull();
    EXPECT_EQ(r.Name[0], 0);
    EXPECT_EQ(r.Northing, kNullDouble);
    EXPECT_EQ(r.HorizontalQuality, 4);   // the quality type's default
    EXPECT_EQ(r.PointStyleID, 0);
    EXPECT_EQ(r.fHorizontalFixed, 0);
}

TEST_F(RowBindings, ManyRowsAreReadUpToWhatIsLeft)
{
    tZorPointRS points;
    points.OpenTable(3);
    for (int i = 0; i < 5; ++i) {
        points.AddNew(1);
        // One name beyond plain ASCII.
        std::snprintf(points.RowData().Name, sizeof points.RowData().Name, i == 3 ? "P\u00f8%d" : "P%d", i);
        points.RowData().Latitude = 0.01 * i;
        ASSERT_GT(points.UpdateAndMoveLast(), 0);
    }
    struct Row {
        std::int32_t id;
        char name[32];
        double latitude;
    };
    const tSurveyPacketDefn* d = points.Definition();
    tQueryBindingInfo info[] = {
        {d->SurveyFieldType(0), 0, static_cast<std::int32_t>(offsetof(Row, id)), 0},
        {d->SurveyFieldType(1), 1, static_cast<std::int32_t>(offsetof(Row, name)), 0},
        {d->SurveyFieldType(4), 4, static_cast<std::int32_t>(offsetof(Row, latitude)), 0},
    };
    tBinding binding;
    Ado().MakeMultiRowBinding(binding, 3, info);
    binding.columns[1].size = sizeof(Row::name);
    KodrinRecordset rs = master_->Database()->OpenRecordset("SELECT * FROM [Point] ORDER BY PointID", 3, 1, 1);
    rs.MoveFirst();
    rs.MoveNext();
    rs.MoveNext();
    Row rows[50] = {};
    ASSERT_EQ(Ado().GetMultiRows(rs, binding, rows, sizeof(Row), 50), 3);
    EXPECT_STREQ(rows[0].name, "P2");
    EXPECT_STREQ(rows[1].name, "P\u00f83");
    EXPECT_STREQ(rows[2].name, "P4");
    EXPECT_NEAR(rows[2].latitude, 0.04, 1e-15);
    EXPECT_EQ(rows[3].id, 0);
    EXPECT_EQ(rows[3].latitude, 0.0);
}

}  // namespace

// A binding whose column types change between uses is decided again: its null values follow the
// types it holds now, not those of its first use.
TEST_F(RowBindings, ABindingWhoseTypesChangeIsDecidedAgain)
{
    ASSERT_EQ(BindingKindOf(sftElevation), bkDouble);
    ASSERT_EQ(BindingKindOf(sftLong), bkLong);
    const tQueryBindingInfo info[] = {{sftElevation, 8, 0, 0}, {sftLong, 10, 8, 0}};
    tBinding binding;
    Ado().MakeMultiRowBinding(binding, 2, info);
    ASSERT_EQ(binding.Count(), 2);
    unsigned char row[16];
    auto longAt = [&](int offset) {
        std::int32_t l;
        std::memcpy(&l, row + offset, sizeof l);
        return l;
    };
    std::memset(row, 0x55, sizeof row);
    Ado().SetNulls(binding, row, 2);
    double d;
    std::memcpy(&d, row, sizeof d);
    EXPECT_EQ(d, kNullDouble);
    EXPECT_EQ(longAt(8), static_cast<std::int32_t>(TypeFlags(sftLong).DefaultLong()));
    // The first column becomes a whole number, the second a real: each gets its new kind's null.
    binding.types[0].type = sftLong;
    binding.types[1].type = sftElevation;
    binding.columns[1].offset = 8;
    std::memset(row, 0x55, sizeof row);
    Ado().SetNulls(binding, row, 2);
    EXPECT_EQ(longAt(0), static_cast<std::int32_t>(TypeFlags(sftLong).DefaultLong()));
    EXPECT_EQ(row[4], 0x55);   // a whole number writes four bytes only
    std::memcpy(&d, row + 8, sizeof d);
    EXPECT_EQ(d, kNullDouble);
}

// A new row's nulls are worked out once for a binding and then copied: they still follow the
// types' defaults set at run time, columns moved in the row, and columns sharing storage (set in
// their order, the later one's bytes last).
TEST_F(RowBindings, NewRowNullsFollowTheDefaultsAndPlacesOfTheMoment)
{
    struct Forget {
        ~Forget() { ResetFieldTypeDefaults(); }
    } forget;
    const tQueryBindingInfo info[] = {{sftElevation, 8, 0, 0}, {sftLong, 10, 8, 0}, {sftName, 1, 12, 0}};
    tBinding binding;
    Ado().MakeMultiRowBinding(binding, 3, info);
    ASSERT_EQ(binding.Count(), 3);
    binding.columns[2].size = 4;
    unsigned char row[32];
    auto longAt = [&](int offset) {
        std::int32_t l;
        std::memcpy(&l, row + offset, sizeof l);
        return l;
    };
    auto doubleAt = [&](int offset) {
        double d;
        std::memcpy(&d, row + offset, sizeof d);
        return d;
    };
    const std::int32_t builtInLong = static_cast<std::int32_t>(TypeFlags(sftLong).DefaultLong());
    struct Case {
        const char* what;
        std::function<void()> change;
        double real;            // at offset 0
        std::int32_t integer;   // at longOffset
        int longOffset;
    };
    const Case cases[] = {
        {"built-in defaults", [] {}, kNullDouble, builtInLong, 8},
        {"defaults set", [] { TypeFlags(sftElevation).DefaultDouble(12.5); TypeFlags(sftLong).DefaultLong(7); }, 12.5, 7, 8},
        {"a default set again", [] { TypeFlags(sftLong).DefaultLong(-3); }, 12.5, -3, 8},
        {"defaults forgotten", [] { ResetFieldTypeDefaults(); }, kNullDouble, builtInLong, 8},
        {"the whole number moved", [&] { binding.columns[1].offset = 20; }, kNullDouble, builtInLong, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        std::memset(row, 0x55, sizeof row);
        Ado().SetNulls(binding, row, 3);
        EXPECT_EQ(doubleAt(0), c.real);
        EXPECT_EQ(longAt(c.longOffset), c.integer);
        EXPECT_EQ(row[12], 0);      // the text emptied
        EXPECT_EQ(row[13], 0x55);   // by its first byte only
        EXPECT_EQ(row[c.longOffset == 8 ? 20 : 8], 0x55);
    }
    // Fewer columns: the text is left.
    std::memset(row, 0x55, sizeof row);
    Ado().SetNulls(binding, row, 2);
    EXPECT_EQ(row[12], 0x55);
    EXPECT_EQ(longAt(20), builtInLong);
    // The whole number over the real's last four bytes: written after it.
    binding.columns[1].offset = 4;
    TypeFlags(sftLong).DefaultLong(9);
    std::memset(row, 0x55, sizeof row);
    Ado().SetNulls(binding, row, 3);
    double real = kNullDouble;
    EXPECT_EQ(std::memcmp(row, &real, 4), 0);
    EXPECT_EQ(longAt(4), 9);
    EXPECT_EQ(row[8], 0x55);
}
