#include "AccessTestProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tNameUtility.h"
#include "engine/db/TolvarADO.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tTableColumns.h"
#include "engine/schema/tTableRows.h"

#include "platform/ado/Ado.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Appends n points, each named by `format` with its number and then filled in by `fill`; their ids.
template <class Fill>
std::vector<long> AppendPoints(tAccessTable& points, int n, const char* format, Fill fill)
{
    std::vector<long> ids;
    for (int i = 0; i < n; ++i) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, format, i);
        fill(p, i);
        ids.push_back(points.Append(&p));
    }
    return ids;
}

TEST(AccessTable, LayoutsCoverEveryColumnOfTheirTables)
{
    AccessTestProject project;
    for (tTableType t : {ttPoint, ttNECoordinate, ttLLCoordinate, ttLevelRun, ttReducedObservation, ttAzimuth,
                         ttSelectionSetName, ttSelectionSetData, ttSourceReference, ttDatabaseSetting, ttPointObs,
                         ttAntennaSetup, ttPointObsPair, ttPositionSolution, ttSolution, ttStakeOutPoint,
                         ttStationAndOffset, ttTerrestrialObservation, ttTerrestrialSetup, ttVector, ttVectorQuality,
                         ttLaserObservation}) {
        const tRowLayout* layout = RowLayoutOf(t);
        ASSERT_NE(layout, nullptr) << t;
        const tSurveyPacketDefn* d = project.Context().Definition(project.Context().TableIDFromTableType(t));
        ASSERT_NE(d, nullptr) << t;
        EXPECT_EQ(static_cast<int>(layout->columns.size()), d->FieldCount()) << t;
    }
}

TEST(AccessTable, RowsRoundTripWithNullsAndQuotesAndArePublished)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    tZorPointTbl p{};
    std::strcpy(p.Name, "O'Neil|North");
    std::strcpy(p.Description, "say \"hi\"; DROP TABLE Point");
    p.Latitude = p.Longitude = p.Elevation = p.EllipsoidHeight = 1e308;
    p.Northing = 1000.25;
    p.Easting = -2000.5;
    p.fHorizontalFixed = 1;
    p.PointClass = 3;
    long id = points.Append(&p);
    ASSERT_GT(id, 0);

    tZorPointTbl back{};
    ASSERT_EQ(points.Read(id, &back), 1);
    EXPECT_STREQ(back.Name, "O'Neil|North");
    EXPECT_STREQ(back.Description, "say \"hi\"; DROP TABLE Point");
    EXPECT_EQ(back.Northing, 1000.25);
    EXPECT_EQ(back.Easting, -2000.5);
    EXPECT_EQ(back.Elevation, 1e308);
    EXPECT_EQ(back.fHorizontalFixed, 1);
    EXPECT_EQ(back.PointClass, 3);
    EXPECT_EQ(project.Column("SELECT COUNT(*) FROM Point WHERE Elevation IS NULL"), std::vector<std::string>{"1"});

    // Names are found ignoring letter case, in id order.
    std::strcpy(p.Name, "o'neil|NORTH");
    long second = points.Append(&p);
    EXPECT_EQ(points.IDsNamed(1, "O'NEIL|north"), (std::vector<long>{id, second}));
    EXPECT_EQ(points.IDsNamed(1, "O'Neil"), std::vector<long>{});

    back.Elevation = 12.5;
    EXPECT_EQ(points.Update(&back), 1);
    EXPECT_EQ(points.Delete(id), 1);
    EXPECT_EQ(points.Read(id, &back), 0);
    std::vector<int> kinds;
    for (auto& e : project.events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<int>{4, 4, 2, 3, 5, 6}));
    EXPECT_EQ(project.events[0].view, project.Context().PointTableID());
}

// Ids read together in turns: every row of an id once, whatever the order and count of the ids
// (ids without rows, ids given twice in a turn, more ids than one turn takes), none of another.
TEST(AccessTable, RowsReadTogetherAreThoseOfTheIdsGiven)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    const std::vector<long> stored = AppendPoints(points, 400, "R%d", [](tZorPointTbl& p, int i) { p.Northing = i; });
    const struct {
        const char* what;
        std::vector<long> ids;
    } cases[] = {
        {"none", {}},
        {"one", {stored[17]}},
        {"every row backwards and a missing id between", [&] {
             std::vector<long> ids(stored.rbegin(), stored.rend());
             ids.insert(ids.begin() + 300, stored.back() + 1000);
             return ids;
         }()},
        {"every other row twice", [&] {
             std::vector<long> ids;
             for (size_t i = 0; i < stored.size(); i += 2) ids.insert(ids.end(), {stored[i], stored[i]});
             return ids;
         }()},
    };
    for (const auto& c : cases) {
        std::set<long> expected;
        for (long id : c.ids)
            if (std::find(stored.begin(), stored.end(), id) != stored.end()) expected.insert(id);
        std::multiset<long> seen;
        tZorPointTbl row{};
        points.ReadTogether(c.ids, &row, [&] {
            seen.insert(row.PointID);
            const auto at = std::find(stored.begin(), stored.end(), row.PointID);
            EXPECT_EQ(std::string(row.Name), "R" + std::to_string(at - stored.begin()));
            return true;
        });
        EXPECT_EQ(std::set<long>(seen.begin(), seen.end()), expected) << c.what;
        EXPECT_EQ(seen.size(), expected.size()) << c.what;
    }
}

// Rows found by a column's values in turns: the rows of every value given, by value and then by
// id, each once, whatever the values (close together or far apart, given twice, without rows,
// more than one turn takes), and none of another value.
TEST(AccessTable, RowsWhereAColumnHoldsAnyOfTheValuesComeByValueThenId)
{
    AccessTestProject project;
    tAccessTable obs(ttPointObs);
    // Point 1000 + i holds i % 3 rows; their ids interleave with other points' rows.
    std::map<long, std::vector<long>> byPoint;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            if (i % 3 <= round) continue;
            tPointObsTbl row{};
            row.PointID = 1000 + i;
            row.SourceReferenceID = round + 1;
            byPoint[row.PointID].push_back(obs.Append(&row));
        }
    const struct {
        const char* what;
        std::vector<long> values;
    } cases[] = {
        {"none", {}},
        {"one", {1005}},
        {"every point backwards, a value without rows between", [] {
             std::vector<long> v;
             for (long p = 1599; p >= 1000; --p) v.push_back(p);
             v.insert(v.begin() + 100, 99999);
             return v;
         }()},
        {"far apart and twice", [] {
             std::vector<long> v;
             for (long p = 1000; p < 1600; p += 7) v.insert(v.end(), {p, p});
             return v;
         }()},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<long, long>> expected, seen;
        for (long v : std::set<long>(c.values.begin(), c.values.end()))
            if (byPoint.count(v))
                for (long id : byPoint[v]) expected.push_back({v, id});
        tPointObsTbl row{};
        obs.ForEachWhereAny(1, c.values, &row, [&] {
            seen.push_back({row.PointID, row.PointObservationID});
            return true;
        });
        EXPECT_EQ(seen, expected) << c.what;
    }
}

// A write binds only the columns that differ from the row written before it through the same
// statement: every row stored is still the whole row given, whatever the row before it held (a
// shorter name that begins as the last one did, a value made null and back, a flag and a class
// set back, the same row twice, updates of two rows one after the other).
TEST(AccessTable, EachWriteStoresItsWholeRowWhateverTheRowBeforeIt)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    struct Case {
        const char* name;
        const char* description;
        double elevation;
        unsigned char fixed;
        int pointClass;
    };
    // Texts of the longest length a column holds, differing in their last byte only.
    const std::string longest(255, 'd'), longestOther = std::string(254, 'd') + "e";
    const std::vector<Case> cases = {
        {"ABC", "first", 5.0, 1, 3},  {"AB", "", 5.0, 1, 3},    {"AB", "", 1e308, 0, 0},
        {"ABC", "first", 5.0, 1, 3},  {"ABC", "first", 5.0, 1, 3}, {"X", "long description of it", 2.5, 0, 3},
        {"X", longest.c_str(), 2.5, 0, 3}, {"X", longestOther.c_str(), 2.5, 0, 3}, {"X", "long", 2.5, 0, 3},
        {"X", longestOther.c_str(), 2.5, 0, 3},
    };
    auto row = [](const Case& c) {
        tZorPointTbl p{};
        std::strcpy(p.Name, c.name);
        std::strcpy(p.Description, c.description);
        p.Latitude = p.Longitude = p.EllipsoidHeight = 1e308;
        p.Northing = 100.0;
        p.Easting = 200.0;
        p.Elevation = c.elevation;
        p.fHorizontalFixed = c.fixed;
        p.PointClass = c.pointClass;
        return p;
    };
    auto stored = [&](long id) {
        return project.Column("SELECT Name || '|' || IFNULL(Description, '') || '|' || IFNULL(Elevation, 'null') || '|' || "
                              "fHorizontalFixed || '|' || PointClass FROM Point WHERE PointID = " + std::to_string(id));
    };
    auto expected = [](const Case& c) {
        const std::string elevation = c.elevation >= 1e308 ? "null" : c.elevation == 5.0 ? "5.0" : "2.5";
        return std::vector<std::string>{std::string(c.name) + "|" + c.description + "|" + elevation + "|" +
                                        (c.fixed ? "-1" : "0") + "|" + std::to_string(c.pointClass)};
    };
    std::vector<long> ids;
    for (const Case& c : cases) {
        const tZorPointTbl p = row(c);
        ids.push_back(points.Append(&p));
        ASSERT_GT(ids.back(), 0);
    }
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(stored(ids[i]), expected(cases[i])) << i;

    // Updates: the first two rows swap their values.
    for (size_t i : {0u, 1u}) {
        tZorPointTbl p = row(cases[1 - i]);
        p.PointID = static_cast<std::int32_t>(ids[i]);
        EXPECT_EQ(points.Update(&p), 1);
    }
    EXPECT_EQ(stored(ids[0]), expected(cases[1]));
    EXPECT_EQ(stored(ids[1]), expected(cases[0]));
    EXPECT_EQ(stored(ids[2]), expected(cases[2]));
}

// Rows are read through statements; a value stored with another kind than its column's reads as a
// record set reads it, through every way of reading a row.
TEST(AccessTable, ValuesStoredWithAnotherKindReadAsARecordSetReadsThem)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    tZorPointTbl p{};
    p.Latitude = p.Longitude = p.Elevation = p.EllipsoidHeight = 1e308;
    p.Northing = 10.5;
    p.LayerID = 7;
    std::strcpy(p.Name, "plain \xC3\xA9");
    const long plain = points.Append(&p);
    std::strcpy(p.Name, "odd");
    const long odd = points.Append(&p);
    ASSERT_NE(odd, 0);
    {
        // Written past the engine's column types, as another program may have written them.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(project.Connection()->DataSource().c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE Point SET HorizontalQuality = 2.5, ElevationQuality = 3.5, fHorizontalFixed = 0.25, "
                                "Name = CAST(X'41E942' AS TEXT) WHERE PointID = " + std::to_string(odd) +
                                "; UPDATE Point SET Description = CAST(X'6100620063' AS TEXT) WHERE PointID = " +
                                std::to_string(plain);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The bytes a text column of the row structure holds for a record set's value.
    auto recordSetText = [&](const char* column, long id) {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT [" + std::string(column) + "] FROM [Point] WHERE [PointID] = " + std::to_string(id),
                 project.Connection(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        std::string text = static_cast<std::string>(static_cast<_bstr_t>(rs->GetField(0L).Value()));
        std::vector<char> held(256, 0);
        std::memcpy(held.data(), text.data(), std::min<size_t>(text.size(), 255));
        return held;
    };

    tZorPointTbl read{};
    ASSERT_EQ(points.Read(odd, &read), 1);
    EXPECT_EQ(read.HorizontalQuality, 2);   // the dialect rounds halves to even
    EXPECT_EQ(read.ElevationQuality, 4);
    EXPECT_EQ(read.fHorizontalFixed, 1);
    EXPECT_EQ(std::memcmp(read.Name, recordSetText("Name", odd).data(), 256), 0);
    EXPECT_EQ(read.LayerID, 7);
    EXPECT_EQ(read.Northing, 10.5);
    // One whole-number column alone reads as in the row, the odd values too; other columns not.
    const tRowLayout* layout = RowLayoutOf(ttPoint);
    for (size_t i = 0; i < layout->columns.size(); ++i) {
        const tRowColumn& c = layout->columns[i];
        const bool whole = c.kind == tRowColumnKind::Long || c.kind == tRowColumnKind::Short || c.kind == tRowColumnKind::Byte;
        tZorPointTbl one;
        std::memset(&one, 0x5A, sizeof one);
        EXPECT_EQ(points.ReadWholeNumber(odd, static_cast<int>(i), &one), whole ? 1 : 0) << i;
        if (!whole) continue;
        const size_t size = c.kind == tRowColumnKind::Long ? 4 : c.kind == tRowColumnKind::Short ? 2 : 1;
        const auto* got = reinterpret_cast<const unsigned char*>(&one) + c.offset;
        EXPECT_EQ(std::memcmp(got, reinterpret_cast<const unsigned char*>(&read) + c.offset, size), 0) << i;
        if (c.offset + size < sizeof one) EXPECT_EQ(got[size], 0x5A) << i;   // nothing beyond its member
    }
    EXPECT_EQ(points.ReadWholeNumber(odd + 1000, 1, &read), 0);
    tZorPointTbl first{};
    ASSERT_EQ(points.Read(plain, &first), 1);
    EXPECT_STREQ(first.Name, "plain \xC3\xA9");
    EXPECT_EQ(std::memcmp(first.Description, recordSetText("Description", plain).data(), 256), 0);
    EXPECT_EQ(first.Latitude, 1e308);

    // The same rows through a walk by link, through every row and read together by their ids
    // (the ids as a list and as a range), in id order.
    for (int walk = 0; walk < 4; ++walk) {
        std::vector<tZorPointTbl> rows;
        tZorPointTbl row{};
        auto collect = [&] {
            rows.push_back(row);
            return true;
        };
        if (walk == 0) points.ForEachWhere(14, 7, &row, collect);
        else if (walk == 1) points.ForEachRow(&row, collect);
        else if (walk == 2) points.ReadTogether({odd, plain}, &row, collect);
        else points.ReadTogether({odd, plain, odd + 100000}, &row, collect);
        ASSERT_EQ(rows.size(), 2u) << walk;
        EXPECT_EQ(std::memcmp(&rows[0], &first, sizeof first), 0) << walk;
        EXPECT_EQ(std::memcmp(&rows[1], &read, sizeof read), 0) << walk;
    }
    // By name, letter case ignored; a walk inside a walk of the same table reads its own rows.
    {
        std::vector<tZorPointTbl> rows;
        tZorPointTbl row{};
        points.ForEachNamed(1, "PLAIN \xC3\xA9", &row, [&] {
            rows.push_back(row);
            return true;
        });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::memcmp(&rows[0], &first, sizeof first), 0);
        std::vector<long> outer, inner;
        points.ForEachRow(&row, [&] {
            outer.push_back(row.PointID);
            tZorPointTbl other{};
            points.ForEachWhere(14, 7, &other, [&] {
                inner.push_back(other.PointID);
                return true;
            });
            return true;
        });
        EXPECT_EQ(outer, (std::vector<long>{plain, odd}));
        EXPECT_EQ(inner, (std::vector<long>{plain, odd, plain, odd}));
        // So too rows read together inside a visit of rows read together.
        std::vector<tZorPointTbl> outerRows, innerRows;
        points.ReadTogether({plain, odd}, &row, [&] {
            outerRows.push_back(row);
            tZorPointTbl other{};
            points.ReadTogether({odd}, &other, [&] {
                innerRows.push_back(other);
                return true;
            });
            return true;
        });
        ASSERT_EQ(outerRows.size(), 2u);
        ASSERT_EQ(innerRows.size(), 2u);
        EXPECT_EQ(std::memcmp(&outerRows[0], &first, sizeof first), 0);
        EXPECT_EQ(std::memcmp(&outerRows[1], &read, sizeof read), 0);
        EXPECT_EQ(std::memcmp(&innerRows[1], &read, sizeof read), 0);
    }
    EXPECT_EQ(points.Read(odd + 100, &read), 0);
}

TEST(NameUtility, UniqueNamesCountFromTheBaseAndFitTheField)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    auto add = [&](const char* name) {
        tZorPointTbl p{};
        std::strcpy(p.Name, name);
        p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
        points.Append(&p);
    };
    for (const char* n : {"STN", "STN-1", "STN-2", "STN-3", "A-B"}) add(n);
    tNameUtility names;
    long pointTable = project.Context().PointTableID();
    struct Case {
        const char* in;
        int changed;
        const char* out;
    } cases[] = {
        {"stn", 1, "stn-4"},    // the database compares ignoring case; the base is kept as given
        {"STN-3", 1, "STN-4"},  // the base is cut at the first separator
        {"FREE-9", 0, "FREE-9"},
        {"A-B", 1, "A-1"},
    };
    for (const Case& c : cases) {
        tString name(c.in);
        EXPECT_EQ(names.MakeUniqueName(static_cast<int>(pointTable), name), c.changed) << c.in;
        EXPECT_EQ(name, tString(c.out)) << c.in;
    }
    unsigned length = 0;
    ASSERT_EQ(names.AutoNameLength(static_cast<int>(pointTable), length), 1);
    EXPECT_GT(length, 0u);

    // A view without a name field: nothing is touched.
    tString untouched("X");
    long neTable = project.Context().TableIDFromTableType(ttNECoordinate);
    EXPECT_EQ(names.MakeUniqueName(static_cast<int>(neTable), untouched), 0);
    EXPECT_EQ(names.AutoName(static_cast<int>(neTable), untouched), 0);
    EXPECT_EQ(untouched, tString("X"));

    project.Context().AutoPointName("PT99");
    names.AdvanceAutoName(static_cast<int>(pointTable));
    tString proposed;
    EXPECT_EQ(names.AutoName(static_cast<int>(pointTable), proposed), 1);
    EXPECT_EQ(proposed, tString("PT100"));
}

TEST(AccessContext, FindsRecordsByNameAndSeesEveryLaterChange)
{
    AccessTestProject project;
    tAccessContext& context = project.Context();
    tAccessTable points(ttPoint);
    auto add = [&](const char* name) {
        tZorPointTbl p{};
        std::strcpy(p.Name, name);
        p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
        return points.Append(&p);
    };
    long pointTable = context.PointTableID();
    long first = add("O'Neil North");
    long second = add("o'neil north");
    add("'; DROP TABLE Point; --");
    auto find = [&](const char* name) { return context.RecordHandle(pointTable, name); };

    EXPECT_TRUE(find("O'NEIL NORTH") == tRecordHandle(pointTable, first));   // the first of the name, case ignored
    EXPECT_TRUE(find("'; DROP TABLE Point; --") != tRecordHandle());
    EXPECT_TRUE(find("O'Neil") == tRecordHandle());
    EXPECT_TRUE(find("") == tRecordHandle());
    EXPECT_TRUE(context.RecordHandle(context.TableIDFromTableType(ttNECoordinate), "O'Neil North") == tRecordHandle());

    // The kept look-up sees rows written after it ran, here and by another connection.
    ASSERT_EQ(points.Delete(first), 1);
    EXPECT_TRUE(find("O'Neil North") == tRecordHandle(pointTable, second));
    long later = add("LATER");
    EXPECT_TRUE(find("later") == tRecordHandle(pointTable, later));
    {
        auto other = ado::Connection::Create();
        other->Open(project.Folder() + "/qvx_v160.MDB");
        other->Execute("INSERT INTO [Point] ([Name]) VALUES ('ELSEWHERE')");
        other->Close();
    }
    long elsewhere = std::stol(project.Column("SELECT PointID FROM Point WHERE Name = 'ELSEWHERE'").at(0));
    EXPECT_TRUE(find("elsewhere") == tRecordHandle(pointTable, elsewhere));

    // A closed connection is refused; once it is open again the look-up runs again.
    project.Connection()->Close();
    EXPECT_THROW(find("LATER"), _com_error);
    project.Connection()->Open(project.Folder() + "/qvx_v160.MDB");
    EXPECT_TRUE(find("LATER") == tRecordHandle(pointTable, later));
}

// A table whose key is not the row id (a key of another type, a table without row ids) learns
// the ids the database gave from the insert itself.
TEST(AccessTable, AppendAnswersTheGivenIdWhenTheKeyIsNotTheRowId)
{
    const char* tails[] = {
        "[DatabaseSettingID] INT PRIMARY KEY DEFAULT (abs(random() % 1000000000) + 1), [Name] TEXT(255) COLLATE NOCASE, "
        "[Value] TEXT(255) COLLATE NOCASE)",
        "[DatabaseSettingID] INTEGER PRIMARY KEY DEFAULT (abs(random() % 1000000000) + 1), [Name] TEXT(255) COLLATE "
        "NOCASE, [Value] TEXT(255) COLLATE NOCASE) WITHOUT ROWID",
    };
    for (const char* tail : tails) {
        SCOPED_TRACE(tail);
        AccessTestProject project;
        project.Connection()->Execute("DROP TABLE [Database Setting]");
        project.Connection()->Execute(std::string("CREATE TABLE [Database Setting] (") + tail);
        project.Connection()->Execute("CREATE TRIGGER [refuse] BEFORE INSERT ON [Database Setting] WHEN NEW.[Name] = 'NO' "
                                      "BEGIN SELECT RAISE(IGNORE); END");
        tAccessTable settings(ttDatabaseSetting);
        tDatabaseSettingTbl row{};
        std::vector<long> ids;
        for (const char* name : {"first", "it's", "NO", "last"}) {
            std::strcpy(row.Name, name);
            std::strcpy(row.Value, "v");
            ids.push_back(settings.Append(&row));
        }
        EXPECT_EQ(ids[2], 0);   // the row the trigger dropped
        EXPECT_EQ(project.Count("Database Setting"), 3);
        for (size_t i : {0u, 1u, 3u}) {
            ASSERT_GT(ids[i], 0);
            tDatabaseSettingTbl back{};
            ASSERT_EQ(settings.Read(ids[i], &back), 1);
            EXPECT_STREQ(back.Name, i == 0 ? "first" : i == 1 ? "it's" : "last");
        }
    }
}

// Rows held for appending: inside a transaction each gets the id the engine would give it (a
// row id of a deleted last row is not used again where the table says so), its row and event
// once the connection is used again or a statement's worth is held, in the order held; outside a
// transaction, and on a table with a trigger, each is written at once; a rollback takes them
// back as it takes back rows appended one at a time.
TEST(AccessTable, HeldRowsAreWrittenWithTheirIdsBeforeTheConnectionIsUsedAgain)
{
    AccessTestProject project;
    const ado::ConnectionPtr& c = project.Connection();
    c->Execute("DELETE FROM Point");
    c->Execute("INSERT INTO Point (Name) VALUES ('TOP')");
    const long top = std::stol(project.Column("SELECT MAX(PointID) FROM Point").at(0));
    c->Execute("DELETE FROM Point");
    const bool unused = project.Column("SELECT sql FROM sqlite_master WHERE name = 'Point'").at(0).find("AUTOINCREMENT") !=
                        std::string::npos;
    tAccessTable points(ttPoint);
    tZorPointTbl p{};
    p.Northing = 5;
    const auto appends = [&] {
        std::vector<long> ids;
        for (auto& e : project.events)
            if (e.kind == 4) ids.push_back(e.record);
        return ids;
    };

    // Outside a transaction: at once.
    std::strcpy(p.Name, "ALONE");
    const long alone = points.AppendHeld(&p);
    EXPECT_EQ(alone, unused ? top + 1 : top);
    EXPECT_EQ(appends(), std::vector<long>{alone});
    EXPECT_FALSE(c->Holds());

    c->BeginTrans();
    std::vector<long> held;
    for (int i = 0; i < 70; ++i) {
        std::snprintf(p.Name, sizeof p.Name, "H%d", i);
        p.Easting = i;
        held.push_back(points.AppendHeld(&p));
    }
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i], alone + 1 + static_cast<long>(i)) << i;
    // A statement's worth is written; the rest waits for the connection's next use.
    EXPECT_EQ(appends().size(), 1u + 64u);
    EXPECT_TRUE(c->Holds());
    EXPECT_EQ(project.Column("SELECT COUNT(*) FROM Point WHERE Name LIKE 'H%'"), std::vector<std::string>{"70"});
    EXPECT_FALSE(c->Holds());
    std::vector<long> told = {alone};
    told.insert(told.end(), held.begin(), held.end());
    EXPECT_EQ(appends(), told);
    tZorPointTbl back{};
    ASSERT_EQ(points.Read(held[69], &back), 1);
    EXPECT_STREQ(back.Name, "H69");
    EXPECT_EQ(back.Easting, 69);
    EXPECT_EQ(back.Northing, 5);

    // Held again, then taken back with the transaction.
    std::strcpy(p.Name, "GONE");
    const long gone = points.AppendHeld(&p);
    EXPECT_EQ(gone, held.back() + 1);
    c->RollbackTrans();
    EXPECT_FALSE(c->Holds());
    EXPECT_EQ(appends().back(), gone);
    EXPECT_EQ(project.Column("SELECT COUNT(*) FROM Point"), std::vector<std::string>{"1"});

    // A row another connection added between two transactions: the next row held comes after it.
    c->BeginTrans();
    std::strcpy(p.Name, "FIRST");
    const long first = points.AppendHeld(&p);
    c->CommitTrans();
    {
        ado::ConnectionPtr other = ado::Connection::Create();
        other->Open(c->DataSource());
        other->Execute("INSERT INTO Point (Name) VALUES ('OTHER')");
        other->Close();
    }
    c->BeginTrans();
    std::strcpy(p.Name, "AFTER");
    const long after = points.AppendHeld(&p);
    c->CommitTrans();
    EXPECT_EQ(after, first + 2);
    EXPECT_EQ(project.Column("SELECT Name FROM Point ORDER BY PointID"),
              (std::vector<std::string>{"ALONE", "FIRST", "OTHER", "AFTER"}));
    c->Execute("DELETE FROM Point WHERE Name <> 'ALONE'");

    // A table with a trigger: each row at once, a row the trigger drops refused.
    c->Execute("CREATE TRIGGER [refuse] BEFORE INSERT ON [Point] WHEN NEW.[Name] = 'NO' BEGIN SELECT RAISE(IGNORE); END");
    tAccessTable guarded(ttPoint);
    c->BeginTrans();
    std::strcpy(p.Name, "NO");
    EXPECT_EQ(guarded.AppendHeld(&p), 0);
    std::strcpy(p.Name, "YES");
    const long yes = guarded.AppendHeld(&p);
    EXPECT_GT(yes, 0);
    EXPECT_FALSE(c->Holds());
    EXPECT_EQ(appends().back(), yes);
    c->CommitTrans();
    EXPECT_EQ(project.Column("SELECT Name FROM Point ORDER BY PointID"), (std::vector<std::string>{"ALONE", "YES"}));
}

// Rows of three tables held in turn, as an import holds a target point, its set-up and the
// observation to it: each table's rows are written by statements of their own, with the ids
// given, when any of them has a statement's worth or the connection is used again; the append
// events come in the order of the appends. A rollback takes back all of them.
TEST(AccessTable, RowsHeldOfSeveralTablesAreWrittenTogetherAndToldInTheOrderOfTheAppends)
{
    AccessTestProject project;
    const ado::ConnectionPtr& c = project.Connection();
    tAccessTable points(ttPoint), setups(ttTerrestrialSetup), observations(ttTerrestrialObservation);
    const auto appends = [&] {
        std::vector<std::pair<long, long>> told;
        for (auto& e : project.events)
            if (e.kind == 4) told.emplace_back(e.view, e.record);
        return told;
    };
    const auto viewOf = [](tTableType type) {
        tAccessContext* context = tAccessContext::Current();
        return context->TableIDFromTableType(type);
    };
    c->BeginTrans();
    std::vector<std::pair<long, long>> expected;
    std::vector<long> pointIds, setupIds, observationIds;
    for (int i = 0; i < 100; ++i) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "T%d", i);
        const long point = points.AppendHeld(&p);
        tTerrestrialSetupTbl setup{};
        setup.PointID = static_cast<std::int32_t>(point);
        setup.InstrumentHeight = 1.5 + i;
        const long setupId = setups.AppendHeld(&setup);
        tTerrestrialObservationTbl o{};
        o.TargetSetupID = static_cast<std::int32_t>(setupId);
        o.Distance = 10.0 + i;
        const long observation = observations.AppendHeld(&o);
        ASSERT_GT(point, 0);
        ASSERT_GT(setupId, 0);
        ASSERT_GT(observation, 0);
        if (i > 0) {
            EXPECT_EQ(point, pointIds.back() + 1);
            EXPECT_EQ(setupId, setupIds.back() + 1);
            EXPECT_EQ(observation, observationIds.back() + 1);
        }
        pointIds.push_back(point);
        setupIds.push_back(setupId);
        observationIds.push_back(observation);
        expected.insert(expected.end(), {{viewOf(ttPoint), point},
                                         {viewOf(ttTerrestrialSetup), setupId},
                                         {viewOf(ttTerrestrialObservation), observation}});
    }
    // A statement's worth of one table wrote what all three held then, told in order; the rest
    // is held still.
    EXPECT_TRUE(c->Holds());
    const std::vector<std::pair<long, long>> toldFirst = appends();
    EXPECT_GE(toldFirst.size(), 3u * 63u);
    ASSERT_LT(toldFirst.size(), expected.size());
    const std::vector<std::pair<long, long>> heldFirst(expected.begin(), expected.begin() + toldFirst.size());
    EXPECT_EQ(toldFirst, heldFirst);
    EXPECT_EQ(project.Column("SELECT p.Name || ' ' || s.InstrumentHeight || ' ' || o.Distance FROM [Terrestrial "
                             "Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TargetSetupID "
                             "JOIN Point p ON p.PointID = s.PointID WHERE o.TerrestrialObservationID = " +
                             std::to_string(observationIds[99])),
              std::vector<std::string>{"T99 100.5 109.0"});
    EXPECT_FALSE(c->Holds());
    EXPECT_EQ(appends(), expected);
    EXPECT_EQ(project.Column("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON "
                             "s.TerrestrialSetupID = o.TargetSetupID JOIN Point p ON p.PointID = s.PointID WHERE "
                             "p.Name = 'T' || CAST(s.InstrumentHeight - 1.5 AS INTEGER) AND o.Distance = s.InstrumentHeight + 8.5"),
              std::vector<std::string>{"100"});

    // Held in two tables, then taken back with the transaction.
    tZorPointTbl p{};
    std::strcpy(p.Name, "GONE");
    const long gone = points.AppendHeld(&p);
    tTerrestrialSetupTbl setup{};
    setup.PointID = static_cast<std::int32_t>(gone);
    const long goneSetup = setups.AppendHeld(&setup);
    EXPECT_EQ(gone, pointIds.back() + 1);
    EXPECT_EQ(goneSetup, setupIds.back() + 1);
    c->RollbackTrans();
    EXPECT_FALSE(c->Holds());
    const std::pair<long, long> lastTold(viewOf(ttTerrestrialSetup), goneSetup);
    EXPECT_EQ(appends().back(), lastTold);
    EXPECT_EQ(project.Column("SELECT (SELECT COUNT(*) FROM Point WHERE Name LIKE 'T%' OR Name = 'GONE') || ' ' || "
                             "(SELECT COUNT(*) FROM [Terrestrial Setup])"),
              std::vector<std::string>{"0 0"});
}

// The old row of an edit is published as a packet read through a kept statement: it holds what
// the packet made from a record set's values of the row holds, whatever the columns store.
TEST(AccessTable, OldRowPacketsHoldWhatARecordSetGivesWhateverTheColumnsStore)
{
    AccessTestProject project;
    const auto sqlValue = [](tPacketBase::tFieldType type, int k) -> std::string {
        static const char* reals[] = {"NULL", "2.5", "7", "-1e-300", "123456789012", "-0.125"};
        static const char* wholes[] = {"NULL", "7", "70000", "3000000000", "2.5", "-1"};
        static const char* flags[] = {"NULL", "1", "0", "-1", "255", "2.5"};
        static const char* texts[] = {"NULL", "'abc'", "'Z\xC3\xBCrich'", "''", "12", "'O''Neil'"};
        switch (type) {
        case tPacketBase::ftDouble: return reals[k];
        case tPacketBase::ftLong:
        case tPacketBase::ftShort: return wholes[k];
        case tPacketBase::ftChar:
        case tPacketBase::ftBoolean:
        case tPacketBase::ftByte: return flags[k];
        case tPacketBase::ftString:
        case tPacketBase::ftFixedText: return texts[k];
        default: return "NULL";
        }
    };
    for (tTableType t : {ttPoint, ttNECoordinate, ttAzimuth, ttPointObs}) {
        const long table = project.Context().TableIDFromTableType(t);
        const tSurveyPacketDefn* d = project.Context().Definition(table);
        ASSERT_NE(d, nullptr) << t;
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(std::to_string(t) + " row " + std::to_string(k));
            const long id = 900001 + k;
            std::string columns = "[" + d->FieldName(0).str() + "]", values = std::to_string(id);
            tSurveyPacket* shape = d->Generate();
            for (int f = 1; f < d->FieldCount(); ++f) {
                columns += ", [" + d->FieldName(f).str() + "]";
                values += ", " + sqlValue(shape->FieldType(f), k);
            }
            delete shape;
            project.Connection()->Execute("INSERT INTO [" + d->TableName().str() + "] (" + columns + ") VALUES (" +
                                          values + ")");

            std::unique_ptr<tSurveyPacket> read(ReadRecordPacket(table, id));
            ASSERT_NE(read, nullptr);
            std::unique_ptr<tSurveyPacket> expected(d->Generate());
            ado::RecordsetPtr rs = project.Connection()->Execute("SELECT * FROM [" + d->TableName().str() + "] WHERE [" +
                                                                 d->FieldName(0).str() + "] = " + std::to_string(id));
            ASSERT_FALSE(rs->EndOfFile());
            for (int f = 0; f < d->FieldCount(); ++f) {
                StoreValueInPacket(*expected, f, rs->GetField(static_cast<long>(f)).Value());
                SCOPED_TRACE(d->FieldName(f).str());
                switch (expected->FieldType(f)) {
                case tPacketBase::ftDouble: {
                    if (tADO::HasDatabaseUnit(d->SurveyFieldType(f))) break;   // converted to SI alike
                    double a = 0, b = 0;
                    read->GetField(f, a);
                    expected->GetField(f, b);
                    EXPECT_EQ(a, b);
                    break;
                }
                case tPacketBase::ftLong: {
                    std::int32_t a = 0, b = 0;
                    read->GetField(f, a);
                    expected->GetField(f, b);
                    EXPECT_EQ(a, b);
                    break;
                }
                case tPacketBase::ftShort: {
                    short a = 0, b = 0;
                    read->GetField(f, a);
                    expected->GetField(f, b);
                    EXPECT_EQ(a, b);
                    break;
                }
                case tPacketBase::ftChar:
                case tPacketBase::ftBoolean:
                case tPacketBase::ftByte: {
                    signed char a = 0, b = 0;
                    read->GetField(f, a);
                    expected->GetField(f, b);
                    EXPECT_EQ(a, b);
                    break;
                }
                case tPacketBase::ftString:
                case tPacketBase::ftFixedText: {
                    tString a, b;
                    read->GetField(f, a);
                    expected->GetField(f, b);
                    EXPECT_EQ(a.str(), b.str());
                    break;
                }
                default: break;
                }
            }
        }
    }
}

// The field of two packets of one definition that differ ("" when none): reals bit for bit.
std::string FirstDifference(const tSurveyPacketDefn& d, tSurveyPacket& a, tSurveyPacket& b)
{
    for (int f = 0; f < d.FieldCount(); ++f) {
        bool same = true;
        switch (a.FieldType(f)) {
        case tPacketBase::ftDouble: {
            double x = 0, y = 0;
            a.GetField(f, x);
            b.GetField(f, y);
            same = std::memcmp(&x, &y, sizeof x) == 0;
            break;
        }
        case tPacketBase::ftLong: {
            std::int32_t x = 0, y = 0;
            a.GetField(f, x);
            b.GetField(f, y);
            same = x == y;
            break;
        }
        case tPacketBase::ftShort: {
            short x = 0, y = 0;
            a.GetField(f, x);
            b.GetField(f, y);
            same = x == y;
            break;
        }
        case tPacketBase::ftChar:
        case tPacketBase::ftBoolean:
        case tPacketBase::ftByte: {
            signed char x = 0, y = 0;
            a.GetField(f, x);
            b.GetField(f, y);
            same = x == y;
            break;
        }
        case tPacketBase::ftString:
        case tPacketBase::ftFixedText: {
            tString x, y;
            a.GetField(f, x);
            b.GetField(f, y);
            same = x.str() == y.str();
            break;
        }
        default: break;
        }
        if (!same) return d.FieldName(f).str();
    }
    return "";
}

// An update from the stored row in hand publishes the before-edit image made from that row: it is
// the packet the database row reads back as, whatever the columns store (nulls, reals, whole
// numbers out of range or with a fraction, flags other than 0 and 1, texts of digits, quotes and
// letters beyond ASCII), and the rows come out as a whole-row update leaves them in every column
// it changes, the others as stored.
TEST(AccessTable, UpdateFromTheStoredRowPublishesTheImageTheRowReadsBackAs)
{
    AccessTestProject project;
    const auto sqlValue = [](tPacketBase::tFieldType type, int k) -> std::string {
        static const char* reals[] = {"NULL", "2.5", "7", "-1e-300", "123456789012", "-0.125"};
        static const char* wholes[] = {"NULL", "7", "70000", "3000000000", "2.5", "-1"};
        static const char* flags[] = {"NULL", "1", "0", "-1", "255", "2.5"};
        static const char* texts[] = {"NULL", "'abc'", "'Z\xC3\xBCrich'", "''", "12", "'O''Neil'"};
        switch (type) {
        case tPacketBase::ftDouble: return reals[k];
        case tPacketBase::ftLong:
        case tPacketBase::ftShort: return wholes[k];
        case tPacketBase::ftChar:
        case tPacketBase::ftBoolean:
        case tPacketBase::ftByte: return flags[k];
        case tPacketBase::ftString:
        case tPacketBase::ftFixedText: return texts[k];
        default: return "NULL";
        }
    };
    int images = 0;
    std::string differences;
    project.Context().SetPublisher([&](int kind, long view, long record) {
        project.events.push_back({kind, view, record});
        if (kind != 2) return;
        std::unique_ptr<tSurveyPacket> image(project.Context().TakeImage(view, record));
        if (!image) return;
        ++images;
        std::unique_ptr<tSurveyPacket> read(ReadRecordPacket(view, record));
        const std::string field = read ? FirstDifference(*project.Context().Definition(view), *image, *read) : "no row";
        if (!field.empty()) differences += std::to_string(view) + "/" + std::to_string(record) + ": " + field + "\n";
    });
    const auto rowText = [&](const tSurveyPacketDefn& d, long id) {
        std::string list;
        for (int f = 1; f < d.FieldCount(); ++f) list += (f > 1 ? " || '|' || " : "") + ("quote([" + d.FieldName(f).str() + "])");
        return project.Column("SELECT " + list + " FROM [" + d.TableName().str() + "] WHERE [" + d.FieldName(0).str() +
                              "] = " + std::to_string(id));
    };
    long updates = 0;
    int tableIndex = 0;
    for (tTableType t : {ttPoint, ttNECoordinate, ttAzimuth, ttPointObs}) {
        ++tableIndex;
        const long table = project.Context().TableIDFromTableType(t);
        const tSurveyPacketDefn* d = project.Context().Definition(table);
        ASSERT_NE(d, nullptr) << t;
        tAccessTable access(t);
        const tRowLayout& layout = *RowLayoutOf(t);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(std::to_string(t) + " row " + std::to_string(k));
            // Two rows alike: one written whole, one from its stored row.
            const long whole = 900001 + 2 * k, some = whole + 1;
            for (long id : {whole, some}) {
                std::string columns = "[" + d->FieldName(0).str() + "]", values = std::to_string(id);
                std::unique_ptr<tSurveyPacket> shape(d->Generate());
                for (int f = 1; f < d->FieldCount(); ++f) {
                    columns += ", [" + d->FieldName(f).str() + "]";
                    values += ", " + sqlValue(shape->FieldType(f), k);
                }
                project.Connection()->Execute("INSERT INTO [" + d->TableName().str() + "] (" + columns + ") VALUES (" +
                                              values + ")");
            }
            std::vector<unsigned char> stored(layout.size), row(layout.size), other(layout.size);
            // The stored row as Read reads it or, every other run, as ReadTogether reads it among
            // others (an id without a row, one twice): the same bytes, and the same image.
            const bool together = (tableIndex + k) % 2 == 0;
            if (together) {
                std::vector<unsigned char> each(layout.size), single(layout.size);
                std::vector<long> seen;
                access.ReadTogether({some + 500000, some, whole, some}, each.data(), [&] {
                    std::int32_t id;
                    std::memcpy(&id, each.data() + layout.columns[0].offset, sizeof id);
                    seen.push_back(id);
                    EXPECT_EQ(access.Read(id, single.data()), 1);
                    EXPECT_EQ(std::memcmp(each.data(), single.data(), layout.size), 0) << id;
                    if (id == some) stored = each;
                    return true;
                });
                EXPECT_EQ(seen, (std::vector<long>{whole, some}));
                // A Read of another row since leaves what ReadTogether kept of this one.
                ASSERT_EQ(access.Read(whole, other.data()), 1);
            } else {
                ASSERT_EQ(access.Read(some, stored.data()), 1);
                ASSERT_EQ(access.Read(whole, other.data()), 1);
            }
            // The second column changed (a name, a link, ...), the others as read.
            row = stored;
            const tRowColumn& c = layout.columns[1];
            switch (c.kind) {
            case tRowColumnKind::Long: row[c.offset] ^= 0x11; other[c.offset] ^= 0x11; break;
            case tRowColumnKind::Double: {
                const double v = 4321.5;
                std::memcpy(row.data() + c.offset, &v, sizeof v);
                std::memcpy(other.data() + c.offset, &v, sizeof v);
                break;
            }
            case tRowColumnKind::Text:
                std::strcpy(reinterpret_cast<char*>(row.data() + c.offset), "moved");
                std::strcpy(reinterpret_cast<char*>(other.data() + c.offset), "moved");
                break;
            default: row[c.offset] = other[c.offset] = row[c.offset] ? 0 : 1; break;
            }
            const std::vector<std::string> before = rowText(*d, some);
            project.events.clear();
            ASSERT_EQ(access.UpdateFrom(stored.data(), row.data()), 1);
            ASSERT_EQ(project.events.size(), 2u);
            EXPECT_EQ(project.events[0].kind, 2);
            EXPECT_EQ(project.events[1].kind, 3);
            EXPECT_EQ(project.events[1].record, some);
            ++updates;
            ASSERT_EQ(access.Update(other.data()), 1);
            // The changed column as the whole-row update wrote it; every other as stored.
            std::vector<unsigned char> back(layout.size), wholeBack(layout.size);
            ASSERT_EQ(access.Read(some, back.data()), 1);
            ASSERT_EQ(access.Read(whole, wholeBack.data()), 1);
            const std::string changed = project.Column("SELECT quote([" + d->FieldName(1).str() + "]) FROM [" +
                                                       d->TableName().str() + "] WHERE [" + d->FieldName(0).str() +
                                                       "] = " + std::to_string(some))[0];
            EXPECT_EQ(changed, project.Column("SELECT quote([" + d->FieldName(1).str() + "]) FROM [" + d->TableName().str() +
                                              "] WHERE [" + d->FieldName(0).str() + "] = " + std::to_string(whole))[0]);
            const std::vector<std::string> after = rowText(*d, some);
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0].substr(after[0].find('|')), before[0].substr(before[0].find('|')));
            // Unchanged: the same update again writes nothing and still finds the row.
            project.events.clear();
            EXPECT_EQ(access.UpdateFrom(back.data(), back.data()), 1);
            EXPECT_EQ(project.events.size(), 2u);
            EXPECT_EQ(rowText(*d, some), after);
        }
    }
    EXPECT_EQ(differences, "");
    // Rows whose texts all fit the row give their image (the images are not all left to the read).
    EXPECT_GE(images, updates);
    // A stored row of another record: a whole-row update.
    tAccessTable points(ttPoint);
    tZorPointTbl a{}, b{};
    ASSERT_EQ(points.Read(900001, &a), 1);
    ASSERT_EQ(points.Read(900003, &b), 1);
    std::strcpy(b.Name, "other");
    EXPECT_EQ(points.UpdateFrom(&a, &b), 1);
    EXPECT_EQ(project.Column("SELECT Name FROM Point WHERE PointID = 900003"), std::vector<std::string>{"other"});
}

// A project whose database keeps lengths in metres or in US survey feet, latitudes and longitudes
// in degrees: rows appended together, or held and written a statement at a time, store what the
// same row appended alone stores, and rows read together are the rows read alone.
TEST(AccessTable, RowsWrittenOrReadTogetherTakeTheDatabaseUnitsAsARowAlone)
{
    const double foot = 1200.0 / 3937.0;
    const struct {
        const char* what;
        int lengths;
        double storedNorth;   // the database's value of the rows' northing
    } cases[] = {{"metres", 0, 5500123.25}, {"US survey feet", 7, 5500123.25 / foot}};
    tDBSettings* db = tDBSettings::Instance();
    const int coordinates = db->coordinateUnits, heights = db->heightUnits, distances = db->distanceUnits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccessTestProject project;
        db->coordinateUnits = db->heightUnits = db->distanceUnits = c.lengths;
        tAccessTable points(ttPoint);
        tZorPointTbl p{};
        p.Latitude = 0.8663;
        p.Longitude = -0.2617993877991494;
        p.Northing = 5500123.25;
        p.Easting = 499876.125;
        p.Elevation = 212.0625;
        p.EllipsoidHeight = 1e308;   // null
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        p.PointClass = 3;
        std::strcpy(p.Name, "ALONE");
        std::vector<long> ids = {points.Append(&p)};
        std::vector<tZorPointTbl> rows(70, p);
        std::vector<const void*> together;
        for (size_t i = 0; i < rows.size(); ++i) {
            std::snprintf(rows[i].Name, sizeof rows[i].Name, "T%zu", i);
            together.push_back(&rows[i]);
        }
        for (long id : points.AppendTogether(together)) ids.push_back(id);
        project.Connection()->BeginTrans();
        for (int i = 0; i < 70; ++i) {
            std::snprintf(p.Name, sizeof p.Name, "H%d", i);
            ids.push_back(points.AppendHeld(&p));
        }
        project.Connection()->CommitTrans();
        std::strcpy(p.Name, "ALONE");

        const std::vector<std::string> stored =
            project.Column("SELECT printf('%!.17g|%!.17g|%!.17g|%!.17g|%!.17g|', Latitude, Longitude, Northing, Easting, "
                           "Elevation) || ifnull(EllipsoidHeight, 'null') FROM Point ORDER BY PointID");
        ASSERT_EQ(stored.size(), 141u);
        for (size_t i = 1; i < stored.size(); ++i) EXPECT_EQ(stored[i], stored[0]) << i;
        EXPECT_NEAR(std::stod(project.Column("SELECT Northing FROM Point").at(0)), c.storedNorth, 1e-6);
        EXPECT_NEAR(std::stod(project.Column("SELECT Latitude FROM Point").at(0)), 0.8663 * 180 / M_PI, 1e-12);

        tZorPointTbl alone{};
        ASSERT_EQ(points.Read(ids[0], &alone), 1);
        size_t read = 0;
        tZorPointTbl row{};
        points.ReadTogether(ids, &row, [&] {
            const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
            EXPECT_TRUE(same(row.Latitude, alone.Latitude) && same(row.Longitude, alone.Longitude) &&
                        same(row.Northing, alone.Northing) && same(row.Easting, alone.Easting) &&
                        same(row.Elevation, alone.Elevation) && same(row.EllipsoidHeight, alone.EllipsoidHeight))
                << row.Name;
            ++read;
            return true;
        });
        EXPECT_EQ(read, ids.size());
        EXPECT_NEAR(alone.Northing, 5500123.25, 1e-6);
        EXPECT_NEAR(alone.Latitude, 0.8663, 1e-15);
        EXPECT_EQ(alone.EllipsoidHeight, 1e308);
    }
    db->coordinateUnits = coordinates;
    db->heightUnits = heights;
    db->distanceUnits = distances;
}

// A text written over another is stored where it reads otherwise up to its end or 255 bytes,
// whatever the bytes after its end hold: the bytes of a longer text it was written over, or a
// 256th byte.
TEST(AccessTable, RowsWrittenTogetherStoreEachTextThatReadsOtherwise)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    struct Case {
        std::string stored;   // the name stored before
        std::string given;    // the name field's bytes written (a text, its end and what follows it)
    };
    const auto with = [](std::string text, size_t at, char c) {
        text[at] = c;
        return text;
    };
    const std::string d255(255, 'd'), d254(254, 'd');
    const std::vector<Case> cases = {
        {"", ""},
        {"", "A"},
        {"A", ""},
        {"ABCDEFG", "ABCDEFG"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGH", "ABCDEFGI"},
        {"ABCDEFGH", "ABCDEFGHI"},
        {"ABCDEFGHI", "ABCDEFGH"},
        {"AB", "ABC"},
        {"ABC", "AB"},
        {"ABCDEFGHIJ", std::string("ABC\0EFGHIJ", 10)},
        {"ABC", std::string("ABC\0ZZZZZZZZZZZZ", 16)},
        {"ABCDEFG", std::string("ABCDEFG\0Z", 9)},
        {"M\xC3\xA9tre", "M\xC3\xA8tre"},
        {"M\xC3\xA9tre", std::string("M\xC3\xA9tre\0\x01\x80", 9)},
        {d255, d255},
        {d255, with(d255, 254, 'e')},
        {d255, with(d255, 248, 'e')},
        {d255, with(d255, 200, 'e')},
        {d255, d254},
        {d254, d255},
        {d255, d255 + "x"},
        {d254 + "\x01", d254 + "\x02"},
    };
    std::vector<long> ids;
    for (const Case& c : cases) {
        tZorPointTbl p{};
        std::memcpy(p.Name, c.stored.data(), c.stored.size());
        p.Latitude = p.Longitude = p.EllipsoidHeight = p.Elevation = 1e308;
        ids.push_back(points.Append(&p));
        ASSERT_GT(ids.back(), 0);
    }
    std::vector<tZorPointTbl> stored(cases.size()), given(cases.size());
    std::vector<std::pair<const void*, const void*>> pairs;
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(points.Read(ids[i], &stored[i]), 1);
        given[i] = stored[i];
        std::memset(given[i].Name, 0, sizeof given[i].Name);
        std::memcpy(given[i].Name, cases[i].given.data(), std::min(cases[i].given.size(), sizeof given[i].Name));
        pairs.emplace_back(&stored[i], &given[i]);
    }
    const auto name = [&](long id) {
        return project.Column("SELECT IFNULL(Name, '') FROM Point WHERE PointID = " + std::to_string(id)).at(0);
    };
    const auto read = [](const std::string& bytes) { return bytes.substr(0, std::min<size_t>(bytes.find('\0'), 255)); };
    points.UpdateTogether(pairs);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(name(ids[i]), read(cases[i].given)) << i;

    // Each back alone, over the row it reads as now.
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(points.Read(ids[i], &stored[i]), 1);
        tZorPointTbl back = stored[i];
        std::memcpy(back.Name, given[i].Name, sizeof back.Name);
        std::memset(back.Name, 0, std::min(cases[i].stored.size() + 1, sizeof back.Name));
        std::memcpy(back.Name, cases[i].stored.data(), cases[i].stored.size());
        ASSERT_EQ(points.UpdateFrom(&stored[i], &back), 1);
        EXPECT_EQ(name(ids[i]), read(cases[i].stored)) << i;
    }
}

}   // namespace

namespace {

// The Point table made again from its own declarations, its columns in the order given (each
// row's values kept), as another program may have left it.
void MakePointTableAgain(const std::string& path, const std::vector<std::string>& order, const std::string& extra)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::map<std::string, std::string> declared;
    sqlite3_stmt* info = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA table_info([Point])", -1, &info, nullptr), SQLITE_OK);
    while (sqlite3_step(info) == SQLITE_ROW)
        declared[reinterpret_cast<const char*>(sqlite3_column_text(info, 1))] =
            reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
    sqlite3_finalize(info);
    std::string columns, names;
    for (const std::string& name : order) {
        ASSERT_EQ(declared.count(name), 1u) << name;
        columns += (columns.empty() ? "[" : ", [") + name + "] " +
                   (name == "PointID" ? std::string("INTEGER PRIMARY KEY AUTOINCREMENT") : declared[name]);
        names += (names.empty() ? "[" : ", [") + name + "]";
    }
    const std::string sql = "CREATE TABLE [Point again] (" + columns + extra + "); INSERT INTO [Point again] (" + names +
                            ") SELECT " + names + " FROM [Point]; DROP TABLE [Point]; "
                            "ALTER TABLE [Point again] RENAME TO [Point]";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}   // namespace

// Rows read together hold what a row read alone holds, byte for byte, whatever the table's
// columns: as the project made them, with a column more after them, or in another order (a row
// read alone takes the columns by their places, and so do rows read together then); plain values,
// nulls and a text only a record set reads as it should among them.
TEST(AccessTable, RowsReadTogetherHoldWhatARowReadAloneHoldsWhateverTheTablesColumns)
{
    const tRowLayout* layout = RowLayoutOf(ttPoint);
    const char* const* columnNames = TableColumnNames(ttPoint);
    std::vector<std::string> order(columnNames, columnNames + layout->columns.size());
    std::vector<std::string> swapped = order;
    std::swap(swapped[1], swapped[2]);      // Name and Description
    std::swap(swapped[6], swapped[7]);      // Northing and Easting
    const struct {
        const char* what;
        const std::vector<std::string>* order;
        const char* extra;
    } cases[] = {
        {"as made", nullptr, ""},
        {"a column more", &order, ", [Remark] TEXT(255)"},
        {"another order", &swapped, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccessTestProject project;
        tAccessTable points(ttPoint);
        std::vector<long> ids = AppendPoints(points, 300, "N%d \xC3\xA9", [](tZorPointTbl& p, int i) {
            if (i % 3 == 0) std::snprintf(p.Description, sizeof p.Description, "d%d", i);
            p.Latitude = p.Longitude = p.EllipsoidHeight = 1e308;
            p.Northing = 5000.0 + i;
            p.Easting = 2000.0 - 0.125 * i;
            p.Elevation = i % 5 == 0 ? 1e308 : 100.5;
            p.LayerID = i % 4;
            p.fHorizontalFixed = static_cast<unsigned char>(i % 2);
        });
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(project.Connection()->DataSource().c_str(), &db), SQLITE_OK);
            const std::string sql = "UPDATE Point SET Name = CAST(X'41E942' AS TEXT), HorizontalQuality = 2.5 WHERE PointID = " +
                                    std::to_string(ids[10]);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // A read before the table is made again, so that its statements meet the new shape.
        tZorPointTbl row{};
        points.ReadTogether({ids[0]}, &row, [] { return true; });
        if (c.order) MakePointTableAgain(project.Connection()->DataSource(), *c.order, c.extra);
        // In the table's order (read as a range) and every third row backwards (as a list).
        std::vector<long> backwards;
        for (size_t i = ids.size(); i-- > 0;)
            if (i % 3 == 1) backwards.push_back(ids[i]);
        for (const std::vector<long>* asked : {&ids, &backwards}) {
            std::vector<long> seen;
            std::memset(&row, 0x5A, sizeof row);
            points.ReadTogether(*asked, &row, [&] {
                seen.push_back(row.PointID);
                tZorPointTbl alone;
                std::memset(&alone, 0x5A, sizeof alone);
                EXPECT_EQ(points.Read(row.PointID, &alone), 1);
                EXPECT_EQ(std::memcmp(&alone, &row, sizeof row), 0) << row.PointID;
                return true;
            });
            std::vector<long> expected = *asked;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(seen.size(), asked->size());
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, expected);
        }
    }
}

// A text read together holds the bytes a record set gives, cut to 255 and zero after them: plain
// ASCII of every length round the cut, the highest ASCII byte, a zero byte inside, bytes above
// ASCII.
TEST(AccessTable, TextsReadTogetherHoldTheBytesARecordSetGives)
{
    AccessTestProject project;
    tAccessTable points(ttPoint);
    const std::string cases[] = {
        "", "a", "seven77", "eight888", std::string(254, 'x'), std::string(255, 'y'), std::string(256, 'z'),
        std::string(300, 'w'), "del\x7F", std::string("a\0b", 3), "caf\xC3\xA9", std::string(254, 'v') + "\xC3\xA9",
    };
    std::vector<long> ids;
    for (size_t i = 0; i < std::size(cases); ++i) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "T%zu", i);
        ids.push_back(points.Append(&p));
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(project.Connection()->DataSource().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE Point SET Description = ? WHERE PointID = ?", -1, &st, nullptr), SQLITE_OK);
        for (size_t i = 0; i < std::size(cases); ++i) {
            sqlite3_bind_text(st, 1, cases[i].data(), static_cast<int>(cases[i].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, ids[i]);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    auto recordSetText = [&](long id) {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT [Description] FROM [Point] WHERE [PointID] = " + std::to_string(id), project.Connection(),
                 ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        std::string text = static_cast<std::string>(static_cast<_bstr_t>(rs->GetField(0L).Value()));
        std::vector<char> held(256, 0);
        size_t n = std::min<size_t>(text.size(), 255);
        while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(held.data(), text.data(), n);
        return held;
    };
    size_t k = 0;
    tZorPointTbl row;
    std::memset(&row, 0x5A, sizeof row);
    points.ReadTogether(ids, &row, [&] {
        const auto expected = recordSetText(row.PointID);
        EXPECT_EQ(std::memcmp(row.Description, expected.data(), 256), 0) << k << ": " << cases[k].size();
        tZorPointTbl alone;
        std::memset(&alone, 0x5A, sizeof alone);
        EXPECT_EQ(points.Read(row.PointID, &alone), 1);
        EXPECT_EQ(std::memcmp(alone.Description, expected.data(), 256), 0) << k;
        ++k;
        return true;
    });
    EXPECT_EQ(k, std::size(cases));
}
