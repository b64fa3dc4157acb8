// Annotation templates in memory and in their row and packet forms, the skip list index and the
// template cache over a project's table (checked with sqlite3), its row events, undo and redo.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/annotation/tAnnotTemplate.h"
#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/shell/tSkipListIndex.h"
#include "cad/shell/tTextColumn.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace annot_template_test {

using cad_test::CADShell;
using cad_test::Sql;

// Gives each placement its own text, so a value stored in the wrong column shows up. With 4 point,
// 7 line, 7 arc and one extra text plus the layer name, all 20 text columns are in use.
tAnnotTemplate Full(const char* name)
{
    tAnnotTemplate t;
    t.SetName(name);
    t.SetTextStyleID(4);
    t.SetLayerMode(0);
    t.SetLayerName("Labels", -1);
    // Held in radians; the table shows the same angle as 14.3239448782706 degrees.
    t.PointTexts().SetAzimuth(0.25);
    for (int p = 1; p <= 4; ++p)
        t.PointTexts().SetText(p, tString("P") + std::to_string(p).c_str());
    // Line and arc sets hold placement 1 and placements 5 to 10, while points hold 1 to 4. The
    // fallback checks below use numbers outside these sets.
    for (int p : {1, 5, 6, 7, 8, 9, 10}) {
        t.LineTexts().SetText(p, tString("L") + std::to_string(p).c_str());
        t.ArcTexts().SetText(p, tString("A") + std::to_string(p).c_str());
    }
    t.ExtraText().SetText(11, "X");
    return t;
}

TEST(AnnotTemplate, TextSetsMapPlacementsAndCompare)
{
    tAnnotTemplate t = Full("T");
    // A placement a set does not hold is its first text.
    EXPECT_EQ(t.LineTexts().Text(0), tString("L1"));
    EXPECT_EQ(t.LineTexts().Text(11), tString("L1"));
    EXPECT_EQ(t.PointTexts().Text(5), tString("P1"));
    tPointAnnotTexts empty;
    empty.SetAzimuth(1.0);
    EXPECT_FALSE(empty.HasText()) << "the azimuth is no text";
    // A copy that differs in azimuth alone: HasText ignores the azimuth, but equality must not.
    tPointAnnotTexts other = t.PointTexts();
    other.SetAzimuth(0.5);
    EXPECT_FALSE(other == t.PointTexts());
    tAnnotTemplate same = Full("T");
    same.SetID(9);
    EXPECT_TRUE(same == t) << "ids take no part";
    same.LineTexts().SetText(6, "l6");
    EXPECT_FALSE(same == t) << "texts compare with case";
}

TEST(AnnotTemplate, StoredNamesResolve)
{
    // Numbers no resource table holds read as unknown.
    struct Case {
        // A stored name counts as a number only when = is followed by digits. A bare = and =abc
        // are ordinary text with id -1. The layer flag picks the wording of the placeholder.
        const char* stored;
        bool layer;
        const char* text;
        long id;
    } cases[] = {
        {"=123456", false, "Unknown Template (123456)", 123456}, {"=654321", true, "Unknown Layer (654321)", 654321},
        {"", true, "", -1},          {"=", false, "=", -1},
        {"=abc", false, "=abc", -1}, {"Lot", false, "Lot", -1},
    };
    for (const Case& c : cases) {
        tString text;
        // Starts at 0, not -1, so an id of -1 proves that the function wrote it.
        long id = 0;
        tAnnotTemplate::ResolveStored(c.stored, c.layer, text, id);
        EXPECT_EQ(text, tString(c.text)) << c.stored;
        EXPECT_EQ(id, c.id) << c.stored;
    }
    // Read back and written again: the number, not the placeholder.
    tAnnotTemplateTbl row{};
    // The row was zeroed, so all other texts read as empty strings. The first text column holds
    // the layer name.
    std::strcpy(row.Name, "=123456");
    std::strcpy(row.TemplateText1, "=654321");
    tAnnotTemplate t;
    t.FromRow(row);
    tAnnotTemplateTbl again{};
    t.ToRow(again);
    EXPECT_STREQ(again.Name, "=123456");
    EXPECT_STREQ(again.TemplateText1, "=654321");
    // Renamed: the own text is stored.
    t.SetName("Mine");
    // Setting a name without a number drops the old one; otherwise ToRow would go on storing
    // =123456 in place of the new name.
    EXPECT_EQ(t.NameTextID(), -1);
    t.ToRow(again);
    EXPECT_STREQ(again.Name, "Mine");
    // An own text of = and digits would be read back as a number, so it does not qualify as one.
    EXPECT_FALSE(tAnnotTemplate::IsOwnText("=7"));
    EXPECT_TRUE(tAnnotTemplate::IsOwnText("=x"));
}

TEST(AnnotTemplate, RowTextsAreCutOnWholeCharacters)
{
    tAnnotTemplateTbl row;
    // Filled with a nonzero pattern so that any byte ToRow fails to write is visible. The id set
    // next must survive, because ToRow leaves that field to the record set.
    std::memset(&row, 0x55, sizeof row);
    row.AnnotationTemplateID = 17;
    tAnnotTemplate t;
    const std::string longText(300, 'a');
    // A 256-byte field has room for 255 bytes and the final zero. This text is 254 + 2 = 256
    // bytes, so a plain cut at 255 would keep half of the accented letter.
    const std::string accent = std::string(254, 'b') + "\xC3\xA9";  // 254 bytes and an e acute
    t.LineTexts().SetText(6, longText.c_str());
    t.ArcTexts().SetText(6, accent.c_str());
    t.ToRow(row);
    EXPECT_EQ(row.AnnotationTemplateID, 17);
    EXPECT_EQ(std::strlen(row.TemplateText7), 255u);
    EXPECT_EQ(std::string(row.TemplateText14), std::string(254, 'b')) << "the character that does not fit goes";
    // This column belongs to arc placement 5, which has no text here, so any 0x55 found would be
    // left from the fill above.
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(row.TemplateText13[i], 0) << "zero after the text";
    // The accented letter takes bytes 2 and 3 of four. A limit of 3 would split it, so the prefix
    // ends at 2; a limit of 4 keeps it whole.
    EXPECT_EQ(WholeCharacterPrefix("ab\xC3\xA9", 4, 3), 2u);
    EXPECT_EQ(WholeCharacterPrefix("ab\xC3\xA9", 4, 4), 4u);
}

TEST(SkipListIndex, KeepsOrderDuplicatesAndLevels)
{
    // The level generator is global, so a fixed seed makes the index's shape repeatable.
    tSkipListLevels::Global().Seed(7);
    tSkipListIndex<std::string, int, tByteOrder> index;
    const std::vector<std::string> keys{"b", "B", "\xC3\xA9t\xC3\xA9", "a", "Z", "b", "m"};
    // Each value is the key's position, which tells the two entries for b apart: 0 and 5.
    for (size_t i = 0; i < keys.size(); ++i)
        index.Insert(keys[i], static_cast<int>(i));
    std::vector<std::string> walked;
    index.ForEach([&](const std::string& k, int) { walked.push_back(k); });
    std::vector<std::string> sorted = keys;
    // std::string compares characters as unsigned bytes, so capitals come before small letters and
    // the accented word comes last.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walked, sorted) << "byte order, duplicates kept";
    EXPECT_EQ(*index.Find("b"), 0) << "the first entry of a key";
    // The predicate picks the second b although Find stops at the first. The plain Remove after it
    // takes the entry that remains.
    EXPECT_TRUE(index.RemoveIf("b", [](const int& v) { return v == 5; }));
    EXPECT_EQ(*index.Find("b"), 0);
    EXPECT_TRUE(index.Remove("b"));
    EXPECT_EQ(index.Find("b"), nullptr);
    EXPECT_FALSE(index.Remove("q"));
    // Seven entries less two removed; the failed removal of q must not change the count.
    EXPECT_EQ(index.Count(), 5);
    // Many keys: never more than 10 levels, and the same seed builds the same shape.
    tSkipListIndex<long, long> big, twin;
    // Seeded again before each of the two builds. They draw from one generator, so filling both
    // indexes in one loop would give them different levels.
    tSkipListLevels::Global().Seed(99);
    for (long i = 0; i < 5000; ++i)
        big.Insert(i * 7 % 5000, i);
    tSkipListLevels::Global().Seed(99);
    for (long i = 0; i < 5000; ++i)
        twin.Insert(i * 7 % 5000, i);
    EXPECT_LE(big.Height(), 10);
    EXPECT_GE(big.Height(), 4);
    EXPECT_EQ(big.Height(), twin.Height());
    for (long k = 0; k < 5000; k += 499)
        ASSERT_NE(big.Find(k), nullptr);
    // Gives up the fixed seed so that later tests do not inherit it.
    tSkipListLevels::Global().Reset();
}

// ---- in a project

struct Project {
    explicit Project(const std::string& name, const std::string& sql = "")
    {
        ok = s.Start() && s.Open(name, sql);
    }
    // Global makes the cache on first call, so a test that checks for its absence must not come
    // through here first. The reference is good while the project is open.
    tAnnotTemplateCache& Cache() { return *tAnnotTemplateCache::Global(); }
    std::vector<std::string> Rows(const std::string& columns = "AnnotationTemplateID, Name")
    {
        return Sql(s.Database(), "SELECT " + columns + " FROM [Annotation Template] ORDER BY AnnotationTemplateID");
    }
    // What the cache holds, as the table's rows would print.
    std::vector<std::string> Cached()
    {
        // Names come in byte order, so each is looked up for its id and the pairs are sorted by id
        // to line up with Rows. This also checks that every listed name can be found.
        std::vector<std::string> out;
        tArrayOfStrings names;
        Cache().Names(names);
        std::vector<std::pair<long, std::string>> rows;
        for (int i = 0; i < names.GetSize(); ++i)
            rows.emplace_back(Cache().IDByName(names[i]), names[i].GetString());
        std::sort(rows.begin(), rows.end());
        for (const auto& [id, n] : rows)
            out.push_back(std::to_string(id) + "|" + n);
        return out;
    }
    // The table's rows with their names read as the cache reads them.
    std::vector<std::string> Resolved()
    {
        std::vector<std::string> out;
        for (const std::string& row : Rows()) {
            // The first bar ends the id, so a name that contains a bar itself would stay whole.
            const size_t bar = row.find('|');
            tString name;
            long textID = 0;
            tAnnotTemplate::ResolveStored(row.substr(bar + 1).c_str(), false, name, textID);
            out.push_back(row.substr(0, bar + 1) + name.GetString());
        }
        return out;
    }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }
    CADShell s;
    bool ok = false;
};

TEST(AnnotTemplateForms, RowsRoundTripThroughTheTable)
{
    Project p("Forms");
    ASSERT_TRUE(p.ok);
    // Built-in names as text numbers; 490 has a text of ours, 123456 none.
    tAnnotTemplate builtIn = Full("ignored");
    // A number is kept only when the text passed equals the text it stands for. The layer name
    // below shows both sides: "whatever" loses its number, the text of 492 keeps it.
    builtIn.SetName(LoadStr(490), 490);
    builtIn.SetLayerName("whatever", 123456);
    builtIn.SetLayerMode(2);
    EXPECT_EQ(builtIn.LayerNameTextID(), -1) << "a layer name other than its text keeps no number";
    builtIn.SetLayerName(LoadStr(492), 492);
    tAnnotTemplate plain = Full("Plain");
    plain.SetLayerMode(1);
    // Too long for its column on purpose: the table and the packet must both cut it to 255 bytes.
    plain.LineTexts().SetText(6, std::string(300, 'x').c_str());
    long a = 0, b = 0;
    ASSERT_TRUE(p.Cache().Add(&builtIn, &a));
    ASSERT_TRUE(p.Cache().Add(&plain, &b));
    EXPECT_EQ(p.Rows("Name, TextStyleID, TemplateRotation, TemplateCount, TemplateText1, TemplateText2, TemplateText5,"
                     " TemplateText6, TemplateText12, TemplateText13, TemplateText19, TemplateText20"),
              (std::vector<std::string>{"=490|4|14.3239448782706|2|=492|P2|P1|L5|L1|A5|A1|X",
                                        "Plain|4|14.3239448782706|1|Labels|P2|P1|L5|L1|A5|A1|X"}))
        << "the table keeps angles in degrees";
    EXPECT_EQ(Sql(p.s.Database(), "SELECT length(TemplateText7) FROM [Annotation Template] WHERE Name = 'Plain'"),
              (std::vector<std::string>{"255"}));
    // The cache holds the readable text together with its number, though the row stores only =490.
    const tAnnotTemplate* cached = p.Cache().Find(a);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Name(), tString(LoadStr(490)));
    EXPECT_EQ(cached->NameTextID(), 490);
    EXPECT_EQ(cached->LayerName(), tString(LoadStr(492)));

    // The packet: every value back, the record id from its field 0. Its text fields are the
    // table's 256-byte fields, so a longer text is cut there too.
    const tSurveyPacketDefn* definition = tCADSubSystem::TheClient()->TableQuery()->Definition(tTableQuery::TableID(-5));
    ASSERT_NE(definition, nullptr);
    tSurveyPacket packet;
    packet.SetDefinition(definition);
    // Field 0 is set before ToPacket, which leaves it alone, so 77 must still be there when the
    // template is read back.
    packet.SetField(0, static_cast<std::int32_t>(77));
    plain.ToPacket(packet);
    tAnnotTemplate back;
    back.FromPacket(packet);
    EXPECT_EQ(back.ID(), 77);
    EXPECT_EQ(back.LineTexts().Text(6).GetLength(), 255);
    // The packet cut this text from 300 to 255 characters. Putting the full text back lets one
    // comparison cover everything else.
    back.LineTexts().SetText(6, plain.LineTexts().Text(6));
    EXPECT_TRUE(back == plain);
    // The same packet and template are used again, so any field not overwritten would carry over
    // from the plain template and break the equality.
    builtIn.ToPacket(packet);
    back.FromPacket(packet);
    EXPECT_TRUE(back == builtIn);
    EXPECT_EQ(back.NameTextID(), 490);
}

TEST(AnnotTemplateCache, LivesWithTheProjectContext)
{
    Project empty("Empty");
    ASSERT_TRUE(empty.ok);
    tCADProjectContext* context = tCADProjectContext::Current();
    ASSERT_NE(context, nullptr);
    // Must come before any call to Global or Cache, since either would make the cache.
    EXPECT_EQ(context->TemplateCache(), nullptr) << "made on first use";
    tAnnotTemplateCache* cache = tAnnotTemplateCache::Global();
    EXPECT_EQ(context->TemplateCache(), cache);
    EXPECT_EQ(tAnnotTemplateCache::Global(), cache) << "one per project";
    EXPECT_EQ(empty.Cache().CurrentID(), 0);
    EXPECT_EQ(empty.Cache().Count(), 0);
    EXPECT_EQ(empty.Cache().Find(1), nullptr);
    EXPECT_EQ(empty.Cache().Find(0), nullptr);
    EXPECT_EQ(empty.Cache().Find(-1), nullptr);
    EXPECT_EQ(empty.Cache().FindByName(""), nullptr);
    // Closing the project deletes it; rows written afterwards reach no cache.
    empty.s.shell.app->CloseProject();
    // The cache went with the context, so the pointer taken above must not be used from here on.
    EXPECT_EQ(tCADProjectContext::Current(), nullptr);
}

TEST(AnnotTemplateCache, OperationsAgainstTheTable)
{
    const std::vector<std::string> names{"lot", "Lot", "\xC3\x89glise", "apex", "Zone", "=123456", "Boundary"};
    std::string sql = "INSERT INTO [Annotation Template] (AnnotationTemplateID, Name) VALUES ";
    // Ids follow the order of the list from 1, so "lot" is 1, "=123456" is 6 and "Boundary" is 7.
    for (size_t i = 0; i < names.size(); ++i)
        sql += (i ? ", (" : "(") + std::to_string(i + 1) + ", '" + names[i] + "')";
    Project p("Cache", sql);
    ASSERT_TRUE(p.ok);
    tAnnotTemplateCache& cache = p.Cache();
    // The order Python gives the UTF-8 bytes.
    const std::string python = "/usr/bin/python3 -c \"import sys; "
                               "print('\\n'.join(b.decode() for b in sorted(n.encode() for n in sys.argv[1:])))\"";
    std::string shownNames;
    std::vector<std::string> shown = names;
    // The cache lists the placeholder and not the stored number, so the script has to sort that
    // text.
    shown[5] = "Unknown Template (123456)";
    // Quoted for the shell, as the placeholder contains a space and parentheses.
    for (const std::string& n : shown)
        shownNames += " '" + n + "'";
    std::vector<std::string> expected;
    if (FILE* pipe = popen((python + shownNames).c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string s(line);
            // Drops the line break that fgets keeps.
            s.pop_back();
            expected.push_back(s);
        }
        pclose(pipe);
    }
    // Also fails when the script could not run, because expected is then empty.
    ASSERT_EQ(expected.size(), names.size());
    tArrayOfStrings listed;
    cache.Names(listed);
    std::vector<std::string> got;
    for (int i = 0; i < listed.GetSize(); ++i)
        got.push_back(listed[i].GetString());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(cache.CurrentID(), 7) << "the last row read";

    // Lookups respect case, answer 0 for a name not held, and find an unresolved number by its
    // placeholder.
    struct Lookup {
        const char* name;
        long id;
    } lookups[] = {{"Lot", 2}, {"lot", 1}, {"LOT", 0}, {"\xC3\x89glise", 3}, {"Unknown Template (123456)", 6}, {"", 0}};
    for (const Lookup& l : lookups)
        EXPECT_EQ(cache.IDByName(l.name), l.id) << l.name;

    // Names: taken, refused as typed, available for their own template.
    struct Name {
        // Lot belongs to template 2, so it is free for id 2 and taken for a new template (0) or
        // for id 1. An id the cache does not hold, 99, is answered with true.
        const char* name;
        long id;
        bool available;
    } availability[] = {{"Lot", 0, false}, {"Lot", 2, true}, {"Lot", 1, false}, {"New", 0, true}, {"Lot", 99, true}};
    for (const Name& n : availability)
        EXPECT_EQ(cache.IsNameAvailable(n.name, n.id), n.available) << n.name << " " << n.id;
    for (const char* refused : {"", "=", "=12", "=Lot"})
        EXPECT_FALSE(tAnnotTemplateCache::IsValidName(refused)) << refused;
    EXPECT_TRUE(tAnnotTemplateCache::IsValidName("Lot ="));

    tAnnotTemplate t;
    t.SetName("Lot");
    long id = 0;
    EXPECT_FALSE(cache.Add(&t, &id));
    EXPECT_EQ(id, 2) << "the id of the template that has the name";
    t.SetName("=45");
    EXPECT_FALSE(cache.Add(&t, &id)) << "an own name that would read back as text 45";
    // Neither refused Add may have left a row behind.
    EXPECT_EQ(p.Rows().size(), 7u);
    t.SetName("Fence");
    ASSERT_TRUE(cache.Add(&t, &id));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(cache.CurrentID(), 7) << "a current template stays current";
    // An id that is not cached is ignored, and the current template stays.
    cache.SetCurrentID(99);
    EXPECT_EQ(cache.CurrentID(), 7);

    // Update: a rename, a taken name, an id not cached, a row gone behind the cache's back.
    tAnnotTemplate edit;
    // CopyTemplate fills a separate object, so the edits do not touch the cache until Update
    // accepts them.
    ASSERT_TRUE(cache.CopyTemplate(8, edit));
    edit.SetName("Fences");
    edit.SetTextStyleID(3);
    EXPECT_TRUE(cache.Update(&edit));
    EXPECT_EQ(cache.IDByName("Fences"), 8);
    EXPECT_EQ(cache.FindByName("Fence"), nullptr);
    edit.SetName("apex");
    EXPECT_FALSE(cache.Update(&edit));
    edit.SetID(50);
    EXPECT_FALSE(cache.Update(&edit));
    // Deleted straight through sqlite3, so no row event reaches the cache and template 8 is still
    // held there without a row.
    Sql(p.s.Database(), "DELETE FROM [Annotation Template] WHERE AnnotationTemplateID = 8");
    const std::vector<std::string> before = p.Rows("AnnotationTemplateID, Name, TextStyleID");
    // Copied afresh because edit still carries the taken name and id 50 from the refused updates.
    // Now the missing row is the only ground for failure.
    ASSERT_TRUE(cache.CopyTemplate(8, edit));
    edit.SetTextStyleID(5);
    EXPECT_FALSE(cache.Update(&edit)) << "the row is gone";
    EXPECT_EQ(p.Rows("AnnotationTemplateID, Name, TextStyleID"), before) << "no other row was written";
    // Update must switch listening back on even when it fails, or the cache would miss the changes
    // of other writers.
    EXPECT_TRUE(cache.Listening());

    // Delete: the current one makes the lowest id current; the last one leaves 0.
    EXPECT_FALSE(cache.Delete(42));
    EXPECT_TRUE(cache.Delete(7));
    EXPECT_EQ(cache.CurrentID(), 1);
    // Id 8 is included: its row is gone but its cache entry is not, and Delete has to clear that
    // too.
    for (long d : {1, 2, 3, 4, 5, 6, 8})
        EXPECT_TRUE(cache.Delete(d));
    EXPECT_EQ(cache.CurrentID(), 0);
    EXPECT_EQ(p.Rows().size(), 0u);
    EXPECT_TRUE(cache.Listening());
}

TEST(AnnotTemplateCache, FollowsOtherWritersUndoAndRedo)
{
    Project p("Follow");
    ASSERT_TRUE(p.ok);
    tAnnotTemplateCache& cache = p.Cache();
    tUndoManager& undo = p.Undo();
    // The action lives for one call of this lambda, so each change becomes an undo step of its
    // own, closed when the lambda returns.
    const auto step = [&](const char* name, auto change) {
        tUndoAction action(undo, name);
        change();
    };
    tAnnotTemplate t;
    long id = 0;
    step("add", [&] {
        t.SetName("One");
        cache.Add(&t, &id);
    });
    step("add", [&] {
        t.SetName("Two");
        cache.Add(&t, &id);
    });
    // A second record set appends and edits rows; the cache hears both, a built-in name too.
    step("other", [&] {
        // Writes through its own record set, not the cache, so the cache can learn of the row only
        // from the table's events.
        tAnnotTemplateRS rs;
        rs.OpenTable(3);
        rs.AddNew(0);
        tAnnotTemplate other;
        other.SetName(LoadStr(491), 491);
        other.ToRow(rs.RowData());
        rs.UpdateAndMoveLast();
        rs.Close();
    });
    EXPECT_EQ(cache.IDByName(LoadStr(491)), 3);
    step("rename", [&] {
        tAnnotTemplateRS rs;
        rs.OpenTable(3);
        // A failed ASSERT here leaves only the lambda, not the test; the comparisons after it
        // would then report the missing rename.
        ASSERT_TRUE(rs.SeekByHandle(1));
        rs.Edit();
        std::strcpy(rs.RowData().Name, "Uno");
        rs.Update();
        rs.Close();
    });
    step("delete", [&] { cache.Delete(2); });
    EXPECT_EQ(p.Cached(), p.Resolved());
    EXPECT_EQ(p.Cached(), (std::vector<std::string>{"1|Uno", std::string("3|") + LoadStr(491)}));
    // Undoes three of the five steps, newest first: the delete, the rename and the other writer's
    // row. That leaves the two templates added through the cache.
    for (int i = 0; i < 3; ++i) {
        undo.Undo();
        EXPECT_EQ(p.Cached(), p.Resolved()) << "after undo " << i;
    }
    EXPECT_EQ(p.Cached(), (std::vector<std::string>{"1|One", "2|Two"}));
    // Two redos restore the other writer's row and the rename but not the delete, so Two is still
    // listed.
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(p.Cached(), p.Resolved());
    EXPECT_EQ(p.Cached(), (std::vector<std::string>{"1|Uno", "2|Two", std::string("3|") + LoadStr(491)}));
    EXPECT_EQ(cache.Count(), 3) << "nothing entered twice";
}

TEST(AnnotTemplateCache, AFailedWriteLeavesItListening)
{
    Project p("Refused");
    ASSERT_TRUE(p.ok);
    // The trigger refuses only the name Bad. Add fails inside the database after the cache's own
    // checks have passed, and other names still go in.
    Sql(p.s.Database(), "CREATE TRIGGER refuse BEFORE INSERT ON [Annotation Template] WHEN NEW.Name = 'Bad' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    tAnnotTemplateCache& cache = p.Cache();
    tAnnotTemplate t;
    t.SetName("Bad");
    long id = 0;
    // Both outcomes are accepted, a false answer or an exception. What counts is the state
    // afterwards: listening, nothing cached and no row.
    try {
        EXPECT_FALSE(cache.Add(&t, &id));
    } catch (...) {
        // A database error may pass to the caller; the flag must be back either way.
    }
    EXPECT_TRUE(cache.Listening());
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(p.Rows().size(), 0u);
    // Still listening: another writer's row is heard.
    tAnnotTemplateRS rs;
    rs.OpenTable(3);
    rs.AddNew(0);
    // Good passes the trigger and is written without the cache, so finding it there proves that
    // events still arrive.
    std::strcpy(rs.RowData().Name, "Good");
    rs.UpdateAndMoveLast();
    rs.Close();
    EXPECT_NE(cache.FindByName("Good"), nullptr);
}

} // namespace annot_template_test
