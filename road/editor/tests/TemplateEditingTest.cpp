// The template editor's element operations on a library in a folder of the test's own: automatic
// names, the type list and New after each kind, kind changes with followers, the checks before an
// element is left, renames, the wild cross fall, skin mode codes and the close without saving.
#include "road/editor/TemplateEditing.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include <string>
#include <vector>

namespace {

namespace K = TemplateKind;

class TemplateEditingTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        ASSERT_TRUE(TemplateCreate("ROAD"));
        start = MakeTemplateElement(K::Start, "S01");
        SetTemplateText(start, TemplateField::SurfaceName, "KERB");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, start));
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    // An element of the kind (a line of the method) after the record.
    TemplateElementRecord Add(std::int32_t after, const std::string& name, int kind, int method = 0)
    {
        TemplateElementRecord r = NewTemplateElement(name);
        ChangeTemplateElementKind(r, kind, last, style);
        if (kind == K::DesignLine || kind == K::ConstructionLine) ChangeTemplateLineMethod(r, method, last.line);
        if (kind == K::DesignPoint) SetTemplateText(r, TemplateField::PointName, "EDGE");
        EXPECT_TRUE(TemplateInsertElement(after, true, true, false, r)) << name;
        return r;
    }
    static TemplateElementRecord Reread(const TemplateElementRecord& r)
    {
        TemplateElementRecord out{};
        EXPECT_TRUE(TemplateFindElement(TemplateRecordName(r), out)) << TemplateRecordName(r);
        return out;
    }
    // The chain of names after a record, a decision's branches in braces.
    static std::string Chain(std::int32_t n)
    {
        std::string out;
        for (int guard = 0; n != 0 && guard < 100; ++guard) {
            TemplateElementRecord r;
            std::int32_t a, b, c;
            if (!TemplateReadElement(n, r) || !TemplateRecordLinks(n, a, b, c)) return out + "?";
            out += " " + TemplateRecordName(r);
            if (r.kind == K::Decision) return out + " {" + Chain(a) + " } {" + Chain(b) + " }";
            n = a;
        }
        return out;
    }
    std::string Tree() const
    {
        std::int32_t a, b, c;
        TemplateRecordLinks(start.number, a, b, c);
        return Chain(a);
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
    TTemplateLastValues last;
    TTemplateTextStyle style;
    TemplateElementRecord start{};
};

}  // namespace

TEST_F(TemplateEditingTest, AutomaticNames)
{
    Add(start.number, "02", K::DesignLine);
    struct Case {
        std::string current, next;
    };
    for (const Case& c : std::vector<Case>{{"EDGE09", "EDGE10"}, {"EA9", "EB0"}, {"Z9", "03"}, {"", "KERB01"}, {"LZ", "MA"}})
        EXPECT_EQ(NextTemplateElementName(c.current, "KERB"), c.next) << c.current;
    // Z9 wraps to 02 when no element bears that name.
    ASSERT_TRUE(TemplateDeleteRecord(Reread(NewTemplateElement("02")).number));
    EXPECT_EQ(NextTemplateElementName("Z9", "KERB"), "02");
}

TEST_F(TemplateEditingTest, TheTypeListAndNewAfterEachKind)
{
    const TemplateElementRecord line = Add(start.number, "L01", K::DesignLine);
    const TemplateElementRecord batter = Add(line.number, "B01", K::Batter);
    const TemplateElementRecord text = Add(batter.number, "T01", K::Text);
    const std::vector<int> all = {K::DesignLine, K::ConstructionLine, K::DesignPoint, K::Batter,
                                  K::Decision,   K::GoTo,             K::Chain,       K::Text};
    EXPECT_EQ(TemplateTypeChoices(line, false, false), all);
    EXPECT_EQ(TemplateTypeChoices(line, false, true), (std::vector<int>{K::DesignLine, K::Batter}));
    EXPECT_EQ(TemplateTypeChoices(line, true, false), std::vector<int>{K::Text});
    EXPECT_EQ(TemplateTypeChoices(batter, false, false), std::vector<int>{K::Text});
    EXPECT_TRUE(TemplateNewEnabled(batter, false));
    EXPECT_FALSE(TemplateNewEnabled(batter, true));
    // A text after a batter: nothing more than texts may follow.
    EXPECT_FALSE(TemplateNewEnabled(text, false));

    // New on a batter: text only from then on.
    TemplateElementRecord made;
    bool onlyText = false;
    ASSERT_TRUE(AddTemplateElementAfter(batter, true, last, "KERB", made, onlyText));
    EXPECT_TRUE(onlyText);
    EXPECT_EQ(TemplateRecordName(made), "B02");
    EXPECT_EQ(Tree(), " L01 B01 B02 T01");

    // After a fixed template intersection a design point may follow too; after a wild one not.
    TemplateElementRecord wild = Add(start.number, "W01", K::DesignLine, 8);
    EXPECT_EQ(TemplateTypeChoices(wild, false, false), std::vector<int>{K::Text});
    ASSERT_TRUE(SetTemplateCrossFallWild(wild, false, 0, 0.02));
    EXPECT_EQ(TemplateTypeChoices(Reread(wild), false, false), (std::vector<int>{K::Text, K::DesignPoint}));

    // A goto: New is disabled, and forcing it gives road error 62.
    const TemplateElementRecord go = Add(text.number, "G01", K::GoTo);
    EXPECT_FALSE(TemplateNewEnabled(go, false));
    EXPECT_FALSE(AddTemplateElementAfter(go, true, last, "KERB", made, onlyText));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), FormatRoadMessage(62, "G01"));
}

TEST_F(TemplateEditingTest, KindChangesAndTheirFollowers)
{
    TemplateElementRecord a = Add(start.number, "A", K::DesignLine);
    TemplateElementRecord b = Add(a.number, "B", K::DesignLine);
    Add(b.number, "C", K::DesignLine);
    // A terminal kind cannot have followers: silently undone.
    for (int kind : {K::Batter, K::GoTo, K::Chain}) {
        EXPECT_EQ(ChangeTemplateElementType(b, kind, last, style), TTemplateTypeChange::Refused) << kind;
        EXPECT_EQ(Reread(b).kind, K::DesignLine);
    }
    // The last element may become a batter, with a batter's values.
    TemplateElementRecord c = Reread(NewTemplateElement("C"));
    ASSERT_EQ(ChangeTemplateElementType(c, K::Batter, last, style), TTemplateTypeChange::Changed);
    EXPECT_EQ(Reread(c).kind, K::Batter);
    EXPECT_EQ(Reread(c).body[0], 1);  // fixed cut
    // B becomes a decision: its followers hang on the branch chosen.
    ASSERT_EQ(ChangeTemplateElementType(b, K::Decision, last, style, false), TTemplateTypeChange::Changed);
    EXPECT_EQ(Tree(), " A B { } { C }");
    // A decision with one filled branch turns back into a plain element, the branch after it.
    ASSERT_EQ(ChangeTemplateElementType(b, K::DesignLine, last, style), TTemplateTypeChange::Changed);
    EXPECT_EQ(Tree(), " A B C");
    b = Reread(b);
    ASSERT_EQ(ChangeTemplateElementType(b, K::Decision, last, style, true), TTemplateTypeChange::Changed);
    EXPECT_EQ(Tree(), " A B { C } { }");
    // With both branches filled it keeps its kind, after text 20083.
    Add(b.number, "F", K::Text);  // a text on the true branch would not fill the false one
    TemplateElementRecord f = MakeTemplateElement(K::Text, "E");
    ASSERT_TRUE(TemplateInsertElement(b.number, false, true, false, f));
    EXPECT_EQ(Tree(), " A B { F C } { E }");
    prompter.Answer(IDOK);
    EXPECT_EQ(ChangeTemplateElementType(b, K::DesignLine, last, style), TTemplateTypeChange::DecisionFull);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TemplateDecisionFullText));
    EXPECT_EQ(Reread(b).kind, K::Decision);
}

TEST_F(TemplateEditingTest, ChecksBeforeAnElementIsLeft)
{
    const TemplateElementRecord target = Add(start.number, "L01", K::DesignLine);
    const TemplateElementRecord point = Add(target.number, "P01", K::DesignPoint);
    struct Case {
        const char* what;
        std::function<TemplateElementRecord()> make;
        int error;  // 0: passes
    };
    const auto line = [](int method, const std::function<void(TemplateElementRecord&)>& fill) {
        return [=] {
            TemplateElementRecord r = NewTemplateElement("X");
            TTemplateLastValues l;
            ChangeTemplateLineMethod(r, method, l.line);
            fill(r);
            return r;
        };
    };
    const std::vector<Case> cases = {
        {"no name", [] { return NewTemplateElement(""); }, 67},
        {"steep", line(0, [](TemplateElementRecord& r) { SetTemplateDouble(r, 33, 99999999.999); }), 98},
        {"target", line(3, [](TemplateElementRecord&) {}), 66},
        {"join empty", line(4, [](TemplateElementRecord&) {}), 67},
        {"join unknown", line(4, [](TemplateElementRecord& r) { SetTemplateText(r, 33, "NONE"); }), 67},
        {"join a point", line(4, [](TemplateElementRecord& r) { SetTemplateText(r, 33, "P01"); }), 72},
        {"join a line", line(4, [](TemplateElementRecord& r) { SetTemplateText(r, 33, "L01"); }), 0},
        {"surface", line(6, [](TemplateElementRecord&) {}), 18},
        {"goto start", [] {
             TemplateElementRecord r = MakeTemplateElement(K::GoTo, "G");
             SetTemplateText(r, TemplateField::Target, "S01");
             return r;
         }, 69},
        {"point", [] { return MakeTemplateElement(K::DesignPoint, "Q"); }, 66},
        {"decision without a test", [] { return MakeTemplateElement(K::Decision, "D"); }, 65},
        {"decision test unreadable", [] {
             TemplateElementRecord r = MakeTemplateElement(K::Decision, "D");
             SetTemplateDecisionTest(r, "OFFSET > > 1");
             return r;
         }, 65},
        {"decision test", [] {
             TemplateElementRecord r = MakeTemplateElement(K::Decision, "D");
             SetTemplateDecisionTest(r, "OFFSET > 1");
             return r;
         }, 0},
        {"start feature", [] {
             TemplateElementRecord r = MakeTemplateElement(K::Start, "S");
             SetTemplateText(r, TemplateField::SurfaceName, "TOP");
             SetTemplateStartType(r, 1);
             return r;
         }, 66},
    };
    for (const Case& c : cases) {
        errors.clear();
        const bool ok = ValidateTemplateElement(c.make());
        EXPECT_EQ(ok, c.error == 0) << c.what;
        if (c.error != 0) {
            ASSERT_EQ(errors.size(), 1u) << c.what;
            // The syntax error of a decision's test names its column.
            const std::string detail = c.error == 65 ? errors[0].substr(errors[0].size() - 3, 2) : std::string();
            EXPECT_EQ(errors[0].rfind(FormatRoadMessage(c.error, detail), 0), 0u) << c.what << ": " << errors[0];
        }
    }
    // A rename to a name used in the template keeps the old one.
    EXPECT_FALSE(TemplateRenameElement(point.number, "l01"));
    EXPECT_EQ(TemplateRecordName(Reread(point)), "P01");
}

TEST_F(TemplateEditingTest, AWildCrossFallDeletesTheLaterDesignPoints)
{
    TemplateElementRecord line = Add(start.number, "W", K::DesignLine, 8);
    ASSERT_TRUE(SetTemplateCrossFallWild(line, false, 0, 0.02));
    const TemplateElementRecord p1 = Add(line.number, "P1", K::DesignPoint);
    const TemplateElementRecord t = Add(p1.number, "T", K::Text);
    Add(t.number, "P2", K::DesignPoint);
    EXPECT_EQ(Tree(), " W P1 T P2");
    line = Reread(line);
    ASSERT_TRUE(SetTemplateCrossFallWild(line, true, -0.05, 0.04));
    EXPECT_EQ(Tree(), " W T");
    line = Reread(line);
    EXPECT_EQ(line.body[33 - 30], 1);
    EXPECT_EQ(TemplateDouble(line, 34), 0.04);
    EXPECT_EQ(TemplateDouble(line, 42), -0.05);
}

TEST_F(TemplateEditingTest, SkinModeCodesAreTheDesignPointAfterTheLine)
{
    const TemplateElementRecord line = Add(start.number, "L", K::DesignLine);
    Add(line.number, "M", K::DesignLine);
    Add(line.number, "Code01", K::Text);  // the name is taken: the point gets the next one
    EXPECT_EQ(Tree(), " L Code01 M");
    // Typing a code adds a design point carrying it.
    ASSERT_TRUE(ApplyTemplateLineCode(line, " EDGE,1 "));
    EXPECT_EQ(Tree(), " L Code02 Code01 M");
    EXPECT_EQ(TemplateLineCode(line), "EDGE.1");
    // Another code changes that point; clearing it deletes the point.
    ASSERT_TRUE(ApplyTemplateLineCode(line, "KERB"));
    EXPECT_EQ(TemplateLineCode(line), "KERB");
    EXPECT_EQ(Tree(), " L Code02 Code01 M");
    ASSERT_TRUE(ApplyTemplateLineCode(line, ""));
    EXPECT_EQ(Tree(), " L Code01 M");
    EXPECT_EQ(TemplateLineCode(line), "");
}

