// The style changes of feature code procedures on a project's style libraries: the new local
// style a changed style record gives, its name, sizes and base style; local styles copied for
// records that take them; and the installed fonts against fontconfig's own fc-list.
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tests/LineWorkSupport.h"
#include "cad/gis-export/tFCStyleOverride.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace style_override_test {

class StyleOverrides : public linework_test::LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        tFCSchema::Override() = tFCSchema();
        ASSERT_EQ(1, tDesktop::Open(KodrinClient::InternalClient()));
        tTableQuery query;
        lineTable = query.LineTableID();
    }
    void TearDown() override
    {
        tDesktop::Close();
        LineWorkProject::TearDown();
    }
    std::int32_t AddLineStyle(const char* name, std::int32_t space, std::int32_t base = 0)
    {
        tLineStyle s;
        s.SetName(name);
        s.SetColour(0x0000FF);
        s.SetDimensionSpace(space);
        s.linetype = "Dashed";
        s.length = 4;
        s.width = 0.25;
        EXPECT_TRUE(tDesktop::TheLineStyleLib()->Store(s));
        if (base) {
            s.SetStyleRef(base);
            EXPECT_TRUE(tDesktop::TheLineStyleLib()->Store(s));
        }
        return s.ID();
    }
    // A Line record drawn in the style, as the processing holds it.
    std::unique_ptr<tSurveyPacket> LineRecord(std::int32_t style, int& field)
    {
        tTableQuery query;
        std::unique_ptr<tSurveyPacket> p(query.Definition(lineTable)->Generate());
        EXPECT_TRUE(tPacketUtility::FindFieldOfType(p.get(), 21, field));
        p->SetField(field, style);
        return p;
    }
    static std::unique_ptr<tSurveyPacket> StylePacket(long view)
    {
        tTableQuery query;
        return std::unique_ptr<tSurveyPacket>(query.Definition(view)->Generate());
    }
    static int FieldOfType(const tSurveyPacket& p, int type)
    {
        int f = -1;
        tPacketUtility::FindFieldOfType(&p, type, f);
        return f;
    }
    std::string Sep() const { return tNameUtility::DuplicateSeparator().GetString(); }

    long lineTable = 0;
};

// What one changed (or unchanged) style record does to a Line record drawn in a style of the
// library; the style the record is left with, read back from the library.
TEST_F(StyleOverrides, ChangedStyleRecordsGiveTheRecordANewLocalStyle)
{
    const std::int32_t kerb = AddLineStyle("Kerb", 1);
    const std::int32_t fence = AddLineStyle("Fence", 1);
    AddLineStyle(("Fence" + Sep() + "1").c_str(), 1, fence);
    const std::int32_t fence2 = AddLineStyle(("Fence" + Sep() + "2").c_str(), 1, fence);
    const std::int32_t ground = AddLineStyle("Ditch", 2);
    // A style record whose field 0 is a property: it is never applied, even when marked changed.
    tSurveyPacketDefn firstIsColour;
    firstIsColour.AddField("Colour", static_cast<tSurveyFieldTypes>(35), 4);
    firstIsColour.AddField("LineWidth", static_cast<tSurveyFieldTypes>(91), 8);

    struct Case {
        const char* what;
        std::int32_t style;
        // How the style record is made and changed; -1: not changed at all.
        std::function<std::unique_ptr<tSurveyPacket>(tFCProcedureRecords&, std::int32_t key)> change;
        std::int32_t key;
        // Expected: a new style (else the record keeps its handle), its name, colour and width.
        bool newStyle;
        std::string name;
        std::int32_t colour;
        double width;
    };
    const auto symbol = [&](tFCProcedureRecords& r, std::int32_t key) {
        auto p = StylePacket(-2);
        r.SetSlot(key, p.get(), true);
        EXPECT_EQ(1, r.SetField(key, FieldOfType(*p, 175), tString("Cross")));
        return p;
    };
    const auto colour = [&](tFCProcedureRecords& r, std::int32_t key) {
        auto p = StylePacket(-3);
        r.SetSlot(key, p.get(), true);
        EXPECT_EQ(1, r.SetField(key, FieldOfType(*p, 35), 0x00FF00L));
        return p;
    };
    const auto width = [&](tFCProcedureRecords& r, std::int32_t key) {
        auto p = StylePacket(-3);
        r.SetSlot(key, p.get(), true);
        // Lengths of a procedure are held in metres.
        EXPECT_EQ(1, r.SetField(key, FieldOfType(*p, 91), 0.0005));
        return p;
    };
    const auto fieldZero = [&](tFCProcedureRecords& r, std::int32_t key) {
        std::unique_ptr<tSurveyPacket> p(firstIsColour.Generate());
        r.SetSlot(key, p.get(), true);
        EXPECT_EQ(1, r.SetField(key, 0, 0x00FF00L));
        EXPECT_EQ(1, r.SetField(key, 1, 0.0005));
        return p;
    };
    const auto untouched = [&](tFCProcedureRecords& r, std::int32_t key) {
        auto p = StylePacket(-3);
        r.SetSlot(key, p.get(), true);
        return p;
    };
    const std::string f3 = "Fence" + Sep() + "3";
    const Case cases[] = {
        {"a symbol changed for a Line record: a plain copy", kerb, symbol, -2, true, "Kerb" + Sep() + "1", 0x0000FF, 0.25},
        {"a colour: the first free number", fence, colour, -3, true, f3, 0x00FF00, 0.25},
        {"a paper width in millimetres", kerb, width, -3, true, "Kerb" + Sep() + "1", 0x0000FF, 0.5},
        {"a ground width stays in metres", ground, width, -3, true, "Ditch" + Sep() + "1", 0x0000FF, 0.0005},
        {"field 0 is not applied", kerb, fieldZero, -3, true, "Kerb" + Sep() + "1", 0x0000FF, 0.5},
        {"unchanged, a library style: kept", fence, untouched, -3, false, "Fence", 0x0000FF, 0.25},
        {"unchanged, a local style: a copy of its own", fence2, untouched, -3, true, f3, 0x0000FF, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int field = -1;
        const auto record = LineRecord(c.style, field);
        tFCProcedureRecords records(static_cast<std::int32_t>(lineTable), *record);
        const auto style = c.change(records, c.key);
        const std::vector<std::string> before = tDesktop::TheLineStyleLib()->Names();
        ApplyStyleOverrides(static_cast<std::int32_t>(lineTable), c.key, records);

        std::int32_t handle = 0;
        ASSERT_EQ(tPacketBase::rsSuccess, records.PacketOf(static_cast<std::int32_t>(lineTable))->GetField(field, handle));
        const std::vector<std::string> after = tDesktop::TheLineStyleLib()->Names();
        if (!c.newStyle) {
            EXPECT_EQ(c.style, handle);
            EXPECT_EQ(before, after);
            continue;
        }
        EXPECT_NE(c.style, handle);
        EXPECT_EQ(before.size() + 1, after.size());
        const auto made = tDesktop::TheLineStyleLib()->Style(handle);
        ASSERT_NE(made, nullptr);
        const auto& line = static_cast<const tLineStyle&>(*made);
        EXPECT_EQ(c.name, made->Name());
        EXPECT_EQ(c.colour, made->Colour());
        EXPECT_DOUBLE_EQ(c.width, line.width);
        EXPECT_EQ("Dashed", line.linetype);
        EXPECT_DOUBLE_EQ(4, line.length);
        // Local to the records drawn with it: made from the record's library style.
        EXPECT_TRUE(made->IsLocalStyle());
        EXPECT_EQ(c.style == fence2 ? fence : c.style, made->StyleRef());
        // Through the cache, the record's style field counts as changed; a copy of an unchanged
        // record's local style is not a change the procedure made.
        const auto* flags = records.FieldFlags(static_cast<std::int32_t>(lineTable));
        EXPECT_EQ(c.style != fence2, records.IsModified(static_cast<std::int32_t>(lineTable)) != 0);
        if (flags)
            EXPECT_EQ(c.style != fence2 ? 1 : 0, (*flags)[static_cast<size_t>(field)]);
        // The next case starts from the styles the table began with.
        tDesktop::TheLineStyleLib()->ReleaseReserved(handle);
    }
}

// The copy operation of the libraries alone: a library style or an unknown handle stay; a local
// point style is copied under its base's name.
TEST_F(StyleOverrides, LocalStylesAreCopiedForNewRecords)
{
    tPointStyle base;
    base.SetName("Tree");
    base.symbol = "Circle";
    base.diameter = 2;
    ASSERT_TRUE(tDesktop::ThePointStyleLib()->Store(base));
    tPointStyle local = base;
    local.SetID(0);
    local.SetName("Tree" + Sep() + "1");
    local.SetStyleRef(base.ID());
    local.symbol = "Cross";
    ASSERT_TRUE(tDesktop::ThePointStyleLib()->Store(local));

    long handle = base.ID();
    DuplicateLocalPointStyle(handle);
    EXPECT_EQ(base.ID(), handle);
    handle = 999999;
    DuplicateLocalPointStyle(handle);
    EXPECT_EQ(999999, handle);
    handle = local.ID();
    DuplicateLocalPointStyle(handle);
    ASSERT_NE(local.ID(), handle);
    const auto copy = tDesktop::ThePointStyleLib()->Style(static_cast<std::int32_t>(handle));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ("Tree" + Sep() + "2", copy->Name());
    EXPECT_EQ("Cross", static_cast<const tPointStyle&>(*copy).symbol);
    EXPECT_EQ(base.ID(), copy->StyleRef());
    // A line style handle is not a point style's.
    handle = local.ID();
    DuplicateLocalLineStyle(handle);
    EXPECT_EQ(local.ID(), handle);
}

// The override object: the view of the record's table and an empty packet of it; assignment
// empties the target.
TEST_F(StyleOverrides, TheOverrideFollowsTheTableOfTheRecord)
{
    tTableQuery query;
    const struct {
        long table;
        std::int32_t view;
    } cases[] = {{tTableQuery::TableID(-300), -2}, {query.LineTableID(), -3}, {query.TextTableID(), -4},
                 {tTableQuery::TableID(-5), 0}};
    tFCStyleOverride o;
    EXPECT_EQ(0, o.StyleView());
    EXPECT_EQ(nullptr, o.Packet());
    for (const auto& c : cases) {
        o.SetTable(c.table);
        EXPECT_EQ(c.view, o.StyleView()) << c.table;
        if (c.view)
            ASSERT_NE(nullptr, o.Packet()) << c.table;
        else
            EXPECT_EQ(nullptr, o.Packet()) << c.table;
    }
}

class InstalledFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* texts = tResourceModules::LoadLibrary("plavet/PlavetRes");
        ASSERT_NE(texts, nullptr);
        tResourceModules::AddExtension(texts);
        texts_ = texts;
        // A configuration that lists only the DejaVu fonts the suite installs.
        const char* old = std::getenv("FONTCONFIG_FILE");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        const std::string conf = dir_.file("fonts.conf");
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                               "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>"
                            << dir_.file("cache") << "</cachedir>\n</fontconfig>\n";
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_)
            setenv("FONTCONFIG_FILE", old_.c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        tResourceModules::RemoveExtension(texts_);
    }
    // fc-list's faces: family, style, weight, slant, format and outline, one a line.
    std::vector<std::vector<std::string>> FcList() const
    {
        std::vector<std::vector<std::string>> out;
        std::string text;
        if (FILE* p = popen("fc-list -f '%{family[0]}\\t%{style[0]}\\t%{weight}\\t%{slant}\\t%{fontformat}\\t%{outline}\\n'",
                            "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                text.append(buf, n);
            pclose(p);
        }
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            std::vector<std::string> row;
            std::istringstream fields(l);
            for (std::string f; std::getline(fields, f, '\t');)
                row.push_back(f);
            if (row.size() == 6)
                out.push_back(row);
        }
        return out;
    }
    static std::vector<std::string> Strings(const std::vector<tString>& names)
    {
        std::vector<std::string> out;
        for (const tString& n : names)
            out.emplace_back(n.GetString());
        return out;
    }

    suite_testing::TempDir dir_;

private:
    const tStringTable* texts_ = nullptr;
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(InstalledFonts, FamiliesAndFacesAsFcListGivesThem)
{
    auto faces = FcList();
    ASSERT_GT(faces.size(), 5u);
    // TrueType families in name order, once each; faces of a family in style order.
    std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) {
        return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1];
    });
    std::vector<std::string> families, perFace;
    for (const auto& f : faces) {
        ASSERT_EQ("TrueType", f[4]);
        ASSERT_EQ("True", f[5]);
        if (families.empty() || families.back() != f[0])
            families.push_back(f[0]);
        std::string name = f[0];
        if (std::atof(f[2].c_str()) >= 200)  // fontconfig's bold
            name += LoadStr(59872);
        if (std::atoi(f[3].c_str()) != 0)
            name += LoadStr(59873);
        perFace.push_back(name);
    }

    std::vector<tString> names{tString("left over")};
    EnumerateFonts(names, nullptr, 0);
    EXPECT_TRUE(names.empty());
    EnumerateFonts(names, nullptr, 1 | 2);
    EXPECT_TRUE(names.empty());
    EnumerateFonts(names, nullptr, 4);
    EXPECT_EQ(families, Strings(names));
    EnumerateFonts(names, nullptr, 4 | 8);
    const std::vector<std::string> got = Strings(names);
    EXPECT_EQ(perFace, got);
    EXPECT_NE(std::find(got.begin(), got.end(), "DejaVu Sans" + std::string(LoadStr(59872))), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "DejaVu Sans" + std::string(LoadStr(59872)) + LoadStr(59873)),
              got.end());
    EXPECT_EQ(" Bold", std::string(LoadStr(59872)));
}

} // namespace style_override_test
