/*
 * Checks the library model from its header statements to loading and saving, with one fixture
 * holding the library under test. Tests either put items straight into the library's public lists,
 * or write a short library text to a temporary folder and load it, then compare names, source
 * lines and messages. Expected messages are fetched by number, so their wording is not repeated
 * here. The locale and the screen cursor outlive a test, so the tests that change them set them
 * back at the end.
 */
#include "feature-editor/source/tests/LintroveTest.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "testing/TempDir.h"
#include "testing/TestLocales.h"

#include <clocale>

namespace {

// Googletest builds a new fixture for each test, so no codes or header lines carry over. The
// helpers append to the lists without any check for duplicates, which lets the validation tests
// set up clashing names.
class ModelTest : public LintroveTest {
public:
    // An empty match text falls back to the name, so AddCode("A") matches "A" while AddCode("")
    // leaves both empty. The returned reference survives later additions, since the list holds
    // pointers and only those move; clearing the library ends it.
    TFeatureCode& AddCode(const std::string& name, const std::string& match = std::string())
    {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        lib.FeatureCodes.back()->Name = name;
        lib.FeatureCodes.back()->MatchText = match.empty() ? name : match;
        return *lib.FeatureCodes.back();
    }
    // Unlike AddCode, the match text is stored as given, even when empty.
    TControlCode& AddControl(const std::string& name, const std::string& match)
    {
        lib.ControlCodes.push_back(std::make_unique<TControlCode>(&lib));
        lib.ControlCodes.back()->Name = name;
        lib.ControlCodes.back()->MatchText = match;
        return *lib.ControlCodes.back();
    }
    TFeatureCodeLibrary lib;
};

TEST_F(ModelTest, HeaderStatements)
{
    ASSERT_EQ(lib.Header.Items(), std::vector<std::string>{"VERSION FC SRCLIB C"});
    lib.SetDescription("Roads");
    lib.SetDescription("Streets");
    // The second call replaces the DESCRIPTION line instead of adding another.
    EXPECT_EQ(lib.Header.Items(), (std::vector<std::string>{"VERSION FC SRCLIB C", "DESCRIPTION Streets"}));
    // An empty description keeps its line, with the space after the keyword.
    lib.SetDescription("");
    EXPECT_EQ(lib.Header[1], "DESCRIPTION ");

    EXPECT_FALSE(lib.GetCloneData());
    for (const char* value : {"1", "T", "Y", "t", "y", "yes", "true"}) {
        // Put overwrites the description line at index 1, so the header stays at two lines through
        // both loops. The three spaces check that a run of spaces counts as one separator.
        lib.Header.Put(1, std::string("CLONEDATA   ") + value);
        EXPECT_TRUE(lib.GetCloneData()) << value;
    }
    for (const char* value : {"no", "0", "false", ""}) {
        lib.Header.Put(1, std::string("CLONEDATA ") + value);
        EXPECT_FALSE(lib.GetCloneData()) << value;
    }
    // The last loop left an empty CLONEDATA line; the setter rewrites that line in place, hence
    // still two lines.
    lib.SetCloneData(true);
    EXPECT_EQ(lib.Header[1], "CLONEDATA yes");
    EXPECT_EQ(lib.Header.Count(), 2);
    // Only spaces separate the words: a tab belongs to the keyword.
    lib.Header.Add("WARNING\tx");
    EXPECT_EQ(lib.GetWarning(), "");
}

TEST_F(ModelTest, UniqueNames)
{
    AddCode("A");
    AddCode("A2");
    AddCode("123");
    AddCode("KERB1");
    AddCode("KERB7");
    AddCode("Z", std::string(32, 'M'));
    EXPECT_EQ(lib.UniqueFeatureCodeName("B"), "B");
    // "a" clashes with "A" and "a2" with "A2", so 3 is the first free number. The result keeps the
    // case the caller passed in.
    EXPECT_EQ(lib.UniqueFeatureCodeName("a"), "a3");
    // A text of digits only has no trailing number to count on from, so the 2 is appended to the
    // whole name: "1232", not "124".
    EXPECT_EQ(lib.UniqueFeatureCodeName("123"), "1232");
    // With a prefix, counting goes on from the name's own number: 1 gives 2 although KERB7 exists,
    // and 7 gives 8.
    EXPECT_EQ(lib.UniqueFeatureCodeName("KERB1"), "KERB2");
    EXPECT_EQ(lib.UniqueFeatureCodeName("KERB7"), "KERB8");
    const std::string match = lib.UniqueMatchText(std::string(32, 'M'));
    // The result is still 32 characters long: the last M gives way to the digit.
    EXPECT_EQ(match, std::string(31, 'M') + "2");

    AddControl("S", "AB");
    AddControl("T", "CD1");
    // The number goes after the prefix "AB", and the "$" follows it behind a space.
    EXPECT_EQ(lib.UniqueControlCodeMatch("AB$"), "AB2 $");
    // Control code matches count differently from feature code names: CD1 moves on to CD3, where
    // KERB1 above moved to KERB2.
    EXPECT_EQ(lib.UniqueControlCodeMatch("CD1"), "CD3");
    EXPECT_EQ(lib.UniqueControlCodeName("s"), "s2");
    // By prefix, "ab !" is compared by its part before the space and finds "AB", ignoring case.
    // Without it the whole text counts, and nothing is found.
    EXPECT_EQ(lib.FindControlCodeByMatch("ab !", true), lib.ControlCodes[0].get());
    EXPECT_EQ(lib.FindControlCodeByMatch("ab !", false), nullptr);
}

// Names and match texts are equal ignoring case by the user's locale, also beyond ASCII: the
// finders, the unique names and the duplicate check before writing agree on it.
TEST_F(ModelTest, CaseIsIgnoredByTheUsersLocale)
{
    // The text is copied because a later setlocale call may overwrite the string the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!suite_testing::SetBuiltLocale(LC_CTYPE, "de_DE.UTF-8"))
        GTEST_SKIP() << "the build made no de_DE.UTF-8 locale";
    // The UTF-8 bytes are written as hex escapes, which take in every hex digit that follows. That
    // works here because the next letter is never one of a to f; a word where it is needs its
    // literal split.
    TFeatureCode& trees = AddCode("b\xC3\xA4ume", "\xC3\xB6l");  // "bäume", match "öl"
    EXPECT_EQ(lib.FindFeatureCode("B\xC3\x84UME"), &trees);       // "BÄUME"
    EXPECT_EQ(lib.FindFeatureCodeByMatch("\xC3\x96L"), &trees);  // "ÖL"
    // Only case is ignored: a plain A does not stand for the accented letter.
    EXPECT_EQ(lib.FindFeatureCode("BAUME"), nullptr);
    EXPECT_EQ(lib.UniqueFeatureCodeName("B\xC3\x84UME"), "B\xC3\x84UME2");
    // The match text differs from the first code's, so the name is the only clash.
    AddCode("B\xC3\x84UME", "X");
    lib.Validate = true;
    TStringList lines;
    try {
        lib.WriteSource(lines);
        ADD_FAILURE() << "a second code of the same name was written";
    } catch (const ELibraryError& e) {
        // The message carries the lower-case spelling, that of the first code in the list.
        EXPECT_EQ(std::string(e.what()), Msg(22108, {"b\xC3\xA4ume"}));
    }
    // Attributes compare their names and texts the same way.
    TTextAttribute a(nullptr), b(nullptr);
    a.Name = "H\xC3\xB6he";  // "Höhe"
    b.Name = "H\xC3\x96HE";  // "HÖHE"
    EXPECT_TRUE(a.IsEqual(b));
    b.Name = "HOHE";
    EXPECT_FALSE(a.IsEqual(b));
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST_F(ModelTest, ValidationMessages)
{
    struct Case {
        const char* what;
        std::function<void(ModelTest&)> build;
        unsigned message;
    };
    // Match texts are checked more strictly than they are searched: " M " clashes with "M" once
    // its spaces are gone, while "m" and "M" may stand side by side. Message 0 marks a case that
    // must be written without an exception.
    const std::vector<Case> cases = {
        {"feature code without a name", [](ModelTest& t) { t.AddCode(""); }, 22107},
        {"feature code names in other case", [](ModelTest& t) { t.AddCode("A", "X"); t.AddCode("a", "Y"); }, 22108},
        {"one match text twice", [](ModelTest& t) { t.AddCode("A", "M"); t.AddCode("B", " M "); }, 22109},
        {"control code without a name", [](ModelTest& t) { t.AddControl("", "X"); }, 22132},
        {"control code names in other case", [](ModelTest& t) { t.AddControl("S", "X"); t.AddControl("s", "Y"); }, 22133},
        {"one control match twice", [](ModelTest& t) { t.AddControl("S", "X"); t.AddControl("T", "X"); }, 22134},
        {"point style without a name",
         [](ModelTest& t) { t.lib.PointStyles.push_back(std::make_unique<TPointStyle>(&t.lib)); }, 22111},
        {"match texts in other case pass", [](ModelTest& t) { t.AddCode("A", "m"); t.AddCode("B", "M"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the fixture's library, so each must start from an empty one.
        lib.Clear();
        c.build(*this);
        TStringList lines;
        try {
            lib.WriteSource(lines);
            // Reached only when nothing was raised, so a case that expects a message fails here.
            EXPECT_EQ(c.message, 0u);
        } catch (const ELibraryError& e) {
            const std::string templ = LoadLangString(c.message);
            // Only the start is compared, because the raised text can have inserts filled in that
            // the template does not.
            EXPECT_EQ(std::string(e.what()).substr(0, 10), templ.substr(0, 10)) << e.what();
        }
    }
    // Both codes of the passing case are found by either match text.
    EXPECT_EQ(lib.FindFeatureCodeByMatch("M"), lib.FeatureCodes[0].get());
}

TEST_F(ModelTest, ValidationTidiesCommentsAndMatchTexts)
{
    TFeatureCode& fc = AddCode("A", "  A  ");
    // Covers a line that starts with a semicolon, one without, a blank one and one with spaces
    // before its semicolon. Only the second is changed.
    fc.Comments.Assign({"; kept", "note", "   ", "  ;also kept"});
    // Validate is not a pure check: it rewrites the comments and trims the match text of the code
    // itself.
    fc.Validate();
    EXPECT_EQ(fc.Comments.Items(), (std::vector<std::string>{"; kept", "; note", "   ", "  ;also kept"}));
    EXPECT_EQ(fc.MatchText, "A");
}

TEST_F(ModelTest, SavingUnderANewNameFollowsTheDescription)
{
    suite_testing::TempDir dir;
    lib.SetDescription("old");
    // The description equals the base name of the current file, so saving as new.fcl turns it into
    // "new". "Streets" is not the base name of new.fcl, so the next save leaves it alone.
    lib.FileName = dir.file("old.fcl");
    lib.SaveToFile(dir.file("new.fcl"));
    EXPECT_EQ(lib.GetDescription(), "new");
    lib.SetDescription("Streets");
    lib.SaveToFile(dir.file("other.fcl"));
    EXPECT_EQ(lib.GetDescription(), "Streets");
}

TEST_F(ModelTest, AssignCopiesTheAttributesDeeply)
{
    TFeatureCode& a = AddCode("A");
    auto menu = std::make_unique<TMenuAttribute>(&a.Attributes);
    menu->Name = "Kind";
    menu->Values.push_back({"Oak", "O", "", true});
    a.Attributes.Items.push_back(std::move(menu));
    a.Point.SetLayer("Trees");
    // The copy points to the library but is not in its list of codes.
    TFeatureCode copy(&lib);
    copy.Assign(a);
    ASSERT_EQ(copy.Attributes.Count(), 1);
    EXPECT_NE(copy.Attributes.Items[0].get(), a.Attributes.Items[0].get());
    // The copied attribute must belong to the copy's own list, or it would point into the source
    // code's.
    EXPECT_EQ(copy.Attributes.Items[0]->Owner, &copy.Attributes);
    EXPECT_TRUE(copy.Attributes.IsEqual(a.Attributes));
    EXPECT_EQ(copy.Point.Layer, "Trees");
    // SetLayer entered the layer in the library's list, and copying the code did not enter it
    // twice.
    EXPECT_EQ(lib.Layers.Items(), std::vector<std::string>{"Trees"});
}

// An attribute type of a later library version that this registry does not know.
class TColourAttribute final : public TAttributeBase {
public:
    using TAttributeBase::TAttributeBase;
    std::string TypeName() const override { return "Colour"; }
    std::string DisplayTypeName() const override { return "Colour"; }
    std::string KindWord() const override { return "COLOUR"; }
    void WriteOwnLines(TStringList&) const override {}
    void WriteToDictionary(TSusxddfState&) const override {}
};

TEST_F(ModelTest, AttributesOfAnUnknownTypeAndEmptySlots)
{
    TFeatureCode& a = AddCode("A");
    a.Attributes.Items.push_back(std::make_unique<TColourAttribute>(&a.Attributes));
    // The unknown type and the empty slot come before the text attribute, so the copy has to pass
    // over both and go on.
    a.Attributes.Items.push_back(nullptr);
    auto text = a.Attributes.FindClass("Text")->Make(&a.Attributes);
    text->Name = "Note";
    a.Attributes.Items.push_back(std::move(text));
    // The copy leaves out what it cannot make again.
    TFeatureCode copy(&lib);
    copy.Assign(a);
    ASSERT_EQ(copy.Attributes.Count(), 1);
    EXPECT_EQ(copy.Attributes.Items[0]->TypeName(), "Text");
    EXPECT_EQ(copy.Attributes.Items[0]->Name, "Note");
    // Empty slots are equal to each other only.
    TFeatureCodeAttributes one, two;
    one.Items.push_back(nullptr);
    two.Items.push_back(nullptr);
    EXPECT_TRUE(one.IsEqual(two));
    // One side now has an attribute where the other has an empty slot; comparing both ways covers
    // an empty slot on either side.
    two.Items[0] = one.FindClass("Text")->Make(&two);
    EXPECT_FALSE(one.IsEqual(two));
    EXPECT_FALSE(two.IsEqual(one));
    TStringList lines;
    one.WriteSource(lines);
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(ModelTest, AttributeEquality)
{
    TFeatureCodeAttributes owner;
    // Both attributes of a case get the same name and comment, so only what the setter changes can
    // tell them apart. The type is looked up ignoring case, as "menu" in the first case shows.
    auto make = [&](const std::string& type, const std::function<void(TAttributeBase&)>& set = nullptr) {
        auto a = owner.FindClass(type)->Make(&owner);
        a->Name = "N";
        a->Comment = "C";
        if (set)
            set(*a);
        return a;
    };
    struct Case {
        const char* what;
        std::unique_ptr<TAttributeBase> a, b;
        bool equal;
    };
    std::vector<Case> cases;
    cases.push_back({"same menu, other case", make("menu", [](TAttributeBase& x) {
                         static_cast<TMenuAttribute&>(x).Values.push_back({"Oak", "o", "", true});
                     }),
                     make("Menu", [](TAttributeBase& x) {
                         static_cast<TMenuAttribute&>(x).Values.push_back({"OAK", "O", "", true});
                     }),
                     true});
    cases.push_back({"menu default differs", make("Menu", [](TAttributeBase& x) {
                         static_cast<TMenuAttribute&>(x).Values.push_back({"Oak", "", "", true});
                     }),
                     make("Menu", [](TAttributeBase& x) {
                         static_cast<TMenuAttribute&>(x).Values.push_back({"Oak", "", "", false});
                     }),
                     false});
    // The plain attribute keeps its constructor's values, so the number set on the other must
    // differ from that default. The same holds for the cases below that change one field.
    cases.push_back({"numeric default differs", make("Numeric"),
                     make("Numeric", [](TAttributeBase& x) { static_cast<TNumericAttribute&>(x).Default = 2; }), false});
    cases.push_back({"text length differs", make("Text"),
                     make("Text", [](TAttributeBase& x) { static_cast<TTextAttribute&>(x).Length = 31; }), false});
    cases.push_back({"date format differs", make("Date"),
                     make("Date", [](TAttributeBase& x) { static_cast<TDateAttribute&>(x).DateFormat = 1; }), false});
    cases.push_back({"time generation differs", make("Time"),
                     make("Time", [](TAttributeBase& x) { static_cast<TTimeAttribute&>(x).AutoGenerate = false; }),
                     false});
    cases.push_back({"text against numeric", make("Text"), make("Numeric"), false});
    cases.push_back({"field entry differs", make("File name"),
                     make("File name", [](TAttributeBase& x) { x.FieldEntry = 1; }), false});
    // These two types compare equal when their common fields agree, unlike text and numeric above.
    cases.push_back({"file name against separator", make("File name"), make("Separator"), true});
    cases.push_back({"comment in other case", make("Separator"),
                     make("Separator", [](TAttributeBase& x) { x.Comment = "c"; }), true});
    for (const Case& c : cases)
        EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << c.what;

    TFeatureCodeAttributes one, two;
    one.Items.push_back(make("Text"));
    one.Items.push_back(make("Date"));
    two.Items.push_back(make("Date"));
    two.Items.push_back(make("Text"));
    EXPECT_FALSE(one.IsEqual(two)) << "the order counts";
}

} // namespace

namespace {

TEST_F(ModelTest, AttributeSourceFollowsActionsOfAndStopsOnACycle)
{
    TFeatureCode& a = AddCode("A");
    TFeatureCode& b = AddCode("B");
    TFeatureCode& c = AddCode("C");
    TFeatureCode& d = AddCode("D");
    // The lower-case "b" finds code B, so the chain is looked up ignoring case.
    a.ActionsOf = "b";
    b.ActionsOf = "C";
    c.Attributes.Items.push_back(std::make_unique<TTextAttribute>(&c.Attributes));
    EXPECT_EQ(a.GetAttributeSource(), &c);
    EXPECT_EQ(c.GetAttributeSource(), &c);
    EXPECT_EQ(d.GetAttributeSource(), nullptr);
    d.ActionsOf = "missing";
    EXPECT_EQ(d.GetAttributeSource(), nullptr);
    // A uses B, B uses C, C uses B: the walk ends instead of running for ever.
    c.Attributes.Items.clear();
    // The loop runs between B and C and never returns to A, so comparing with the starting code
    // alone would not end the walk.
    c.ActionsOf = "B";
    EXPECT_EQ(a.GetAttributeSource(), nullptr);
}

TEST_F(ModelTest, NewReadsTheTemplateBesideTheProgram)
{
    suite_testing::TempDir dir;
    dir.write("New.dft", "VERSION FC SRCLIB C\r\nDESCRIPTION New library\r\nPROCEDURE TREE\r\nBEGIN\r\nEND\r\n");
    ASSERT_TRUE(lib.New(dir.path()));
    // After New the file name is a text from the resources, not the path of the template that was
    // read.
    EXPECT_EQ(lib.FileName, LoadLangString(22135));
    EXPECT_EQ(lib.FeatureCodes.size(), 1u);
    EXPECT_EQ(lib.Header.Count(), 2);
}

TEST_F(ModelTest, ALibraryOpenedWithADuplicateNameTellsTheRename)
{
    suite_testing::TempDir dir;
    const std::string twice = dir.write("Twice.fcl", "VERSION FC SRCLIB C\r\nPROCEDURE A\r\nBEGIN\r\nEND\r\n"
                                                     "PROCEDURE a\r\nBEGIN\r\nEND\r\n");
    CScriptedPrompter prompter;
    // While the scope lives, the prompter records each message and the test can count them.
    CPrompterScope scope(prompter);
    ASSERT_TRUE(lib.LoadFromFile(twice));
    ASSERT_EQ(lib.FeatureCodes.size(), 2u);
    EXPECT_EQ(lib.FeatureCodes[1]->Name, "a2");
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), Msg(22343, {"a", "a2"}));
    EXPECT_EQ(prompter.Prompts()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

    // The template of a new library tells it too; a silent load (the converter, without a
    // window) keeps the renames in Warnings for its caller and shows nothing.
    dir.write("New.dft", "VERSION FC SRCLIB C\r\nPROCEDURE A\r\nBEGIN\r\nEND\r\nPROCEDURE A\r\nBEGIN\r\nEND\r\n");
    ASSERT_TRUE(lib.New(dir.path()));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    lib.Silent = true;
    ASSERT_TRUE(lib.LoadFromFile(twice));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    // Each of the three loads renamed one code, yet one warning is held: the list starts afresh
    // with every load.
    EXPECT_EQ(lib.Warnings.size(), 1u);
}

TEST_F(ModelTest, LoadAndSaveReportTheirStatusUnderTheHourglass)
{
    suite_testing::TempDir dir;
    // A save tells its status first, then shows the hourglass; the end is told before the cursor
    // is reset.
    std::vector<std::string> seen;
    // The cursor is noted at the moment of each call, so the list below checks the order of status
    // text and hourglass as well as the texts.
    lib.OnStatus = [&](const std::string& text) {
        seen.push_back(text + (Screen()->Cursor == crHourGlass ? " [busy]" : " [idle]"));
    };
    const std::string good = dir.write("Good.fcl", "VERSION FC SRCLIB C\r\nPROCEDURE TREE\r\nBEGIN\r\nEND\r\n");
    const std::string bad = dir.write("Bad.fcl", "not a library\r\n");
    lib.Silent = true;
    EXPECT_TRUE(lib.LoadFromFile(good));
    EXPECT_FALSE(lib.LoadFromFile(bad));
    // The failed load cleared the library, so the good file is read again before saving.
    ASSERT_TRUE(lib.LoadFromFile(good));
    // Saving under the current name reports a message without a file name; the next save, under
    // another name, reports one that includes it.
    lib.SaveToFile(good);
    lib.SaveToFile(dir.file("Copy.fcl"));
    AddCode("");   // no name: the validation fails
    // A failed save still sends its closing status, and the library keeps the name of the last
    // file saved.
    EXPECT_THROW(lib.SaveToFile(dir.file("Other.fcl")), ELibraryError);
    EXPECT_EQ(lib.FileName, dir.file("Copy.fcl"));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        Msg(22137, {good}) + " [busy]", " [idle]", Msg(22137, {bad}) + " [busy]", " [idle]",
                        Msg(22137, {good}) + " [busy]", " [idle]", Msg(22140) + " [idle]", " [busy]",
                        Msg(22139, {dir.file("Copy.fcl")}) + " [idle]", " [busy]",
                        Msg(22139, {dir.file("Other.fcl")}) + " [idle]", " [busy]"}));
    EXPECT_EQ(Screen()->Cursor, crDefault);
    // A caller that shows the hourglass already keeps it after a load.
    Screen()->Cursor = crHourGlass;
    lib.LoadFromFile(good);
    // A load puts back the cursor it found rather than the default one.
    EXPECT_EQ(Screen()->Cursor, crHourGlass);
    Screen()->Cursor = crDefault;
}

} // namespace
