/*
 * Runs the undo steps against a real library while a fake main window records what they ask of it.
 * Each test puts the library in a state, adds a step, makes the edit by hand as the editor would,
 * then undoes it and compares library, log, selection and page. Steps reach the window through the
 * global UndoWindow, which the fixture sets before a test and clears after it. The order matters:
 * steps that keep a former state must be built before the edit they cover.
 */
#include "feature-editor/undo/Undo.h"
#include "feature-editor/source/tests/LintroveTest.h"

namespace {

// The main window as the steps see it: list views holding library indexes, the selection, the
// page shown and the modified flag.
class FakeWindow : public TUndoWindow {
public:
    // Calls on the lists are logged as a word and the page number, so "fill 0" stands for
    // tabFeatureCodes, and a test can compare the whole sequence at once.
    void FillList(TLibraryPage page) override { log.push_back("fill " + std::to_string(page)); }
    void RefreshItems(TLibraryPage page) override { log.push_back("refresh " + std::to_string(page)); }
    void RemoveItem(TLibraryPage page, int index) override
    {
        log.push_back("remove " + std::to_string(page) + ":" + std::to_string(index));
    }
    // Selection, page and modified flag stay out of the log; only their last values are kept.
    void SelectItems(TLibraryPage page, const std::vector<int>& indexes) override
    {
        selectedPage = page;
        selected = indexes;
    }
    void ShowPage(TLibraryPage page) override { shown = page; }
    void SetModified(bool value) override { modified = value; }

    std::vector<std::string> log;
    // -1 is no page, so a test that expects a page also proves that the call was made.
    int selectedPage = -1;
    std::vector<int> selected;
    int shown = -1;
    bool modified = false;
};

class UndoTest : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        UndoWindow = &window;
        // The event writes to the fixture's members, and the list is itself a member, so the
        // captured pointer stays valid as long as the list can call it.
        undo.SetOnChange([this](TUndo*, const std::string& text, bool canUndo) {
            lastText = text;
            lastCanUndo = canUndo;
        });
    }
    void TearDown() override
    {
        // The window is a member of the fixture and goes with it; the global must not keep
        // pointing at it when the next test starts.
        UndoWindow = nullptr;
        LintroveTest::TearDown();
    }
    // The reference stays valid while more codes are added, because the vector moves its owning
    // pointers and not the codes themselves. Erasing the code ends it.
    TFeatureCode& addCode(const std::string& name)
    {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        lib.FeatureCodes.back()->Name = name;
        return *lib.FeatureCodes.back();
    }
    template <class T>
    T& addStyle(std::vector<std::unique_ptr<T>>& list, const std::string& name)
    {
        list.push_back(std::make_unique<T>(&lib));
        list.back()->Name = name;
        return *list.back();
    }
    std::vector<std::string> codeNames() const
    {
        std::vector<std::string> names;
        for (const auto& fc : lib.FeatureCodes)
            names.push_back(fc->Name);
        return names;
    }
    static TStringList names(std::initializer_list<const char*> items)
    {
        TStringList list;
        for (const char* s : items)
            list.Add(s);
        return list;
    }

    TFeatureCodeLibrary lib;
    FakeWindow window;
    TUndo undo;
    std::string lastText;
    // Starts as true so that a later false can only come from a notification.
    bool lastCanUndo = true;
};

// Each new step becomes the last one, so the text reported after Add is that step's own. The
// expected number depends on the page, the reason and whether one or several items are named.
TEST_F(UndoTest, DescriptionsFollowKindReasonAndCount)
{
    TPointStyle& p1 = addStyle(lib.PointStyles, "P1");
    TPointStyle& p2 = addStyle(lib.PointStyles, "P2");
    TFeatureCode& fc = addCode("FC");
    struct Case {
        std::unique_ptr<TUndoBase> step;
        // A paste of one style expects 22505 and a paste of three 22504; reason 2 is neither new
        // nor paste and falls back to 22459, the text an empty list reports too.
        unsigned message;   // 0: no text of its own
    };
    Case cases[] = {
        {std::make_unique<TUndoNewPointStyle>(names({"P1"}), 1, &lib), 22505},
        {std::make_unique<TUndoNewPointStyle>(names({"P1", "P2", "P3"}), 1, &lib), 22504},
        {std::make_unique<TUndoNewPointStyle>(names({"P1", "P2"}), 0, &lib), 22503},
        {std::make_unique<TUndoNewControlCode>(names({"C"}), 2, &lib), 0},
        {std::make_unique<TUndoDeletePointStyles>(std::vector<TPointStyle*>{&p1}, 0, &lib), 22487},
        {std::make_unique<TUndoDeletePointStyles>(std::vector<TPointStyle*>{&p1, &p2}, 1, &lib), 22488},
        {std::make_unique<TUndoDeleteFeatureCodes>(std::vector<TFeatureCode*>{&fc}, 1, &lib), 22481},
        {std::make_unique<TUndoChangeFeatureCode>(fc, 1, &lib, "FC"), 22465},
        {std::make_unique<TUndoChangePointStyle>(p1, 0, &lib, "P1"), 22468},
        {std::make_unique<TUndoLibraryProperties>(&lib), 22490},
        {std::make_unique<TUndoSsfImport>(&lib), 22506},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        undo.Add(std::move(c.step));
        EXPECT_TRUE(lastCanUndo);
        EXPECT_EQ(lastText, LoadLangString(c.message ? c.message : 22459));
    }
    undo.Clear();
    EXPECT_FALSE(lastCanUndo);
    EXPECT_EQ(lastText, LoadLangString(22459));
    EXPECT_EQ(undo.Count(), 0);
}

TEST_F(UndoTest, DeletedCodesComeBackAtTheEndSelected)
{
    for (const char* n : {"A", "B", "C", "D"})
        addCode(n).Description = std::string("code ") + n;
    // The pointers are needed only until the step has copied the codes; the erasing below destroys
    // the originals.
    std::vector<TFeatureCode*> deleted{lib.FeatureCodes[0].get(), lib.FeatureCodes[2].get()};
    undo.Add(std::make_unique<TUndoDeleteFeatureCodes>(deleted, 0, &lib));
    // The higher index goes first; erasing index 0 before it would move C from 2 to 1.
    lib.FeatureCodes.erase(lib.FeatureCodes.begin() + 2);
    lib.FeatureCodes.erase(lib.FeatureCodes.begin());
    addCode("a");   // a later code of the same name, ignoring case, is selected as well

    undo.UndoLast();
    // B and D were left, "a" was added, then the copies of A and C are appended, which puts the
    // restored codes at 3 and 4 and the matching "a" at 2.
    EXPECT_EQ(codeNames(), (std::vector<std::string>{"B", "D", "a", "A", "C"}));
    EXPECT_EQ(lib.FeatureCodes[3]->Description, "code A");
    EXPECT_EQ(lib.FeatureCodes[3]->Library, &lib);
    EXPECT_EQ(window.selectedPage, tabFeatureCodes);
    EXPECT_EQ(window.selected, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(window.log, (std::vector<std::string>{"fill 0", "refresh 0"}));
    EXPECT_EQ(window.shown, tabFeatureCodes);
    EXPECT_TRUE(window.modified);
}

TEST_F(UndoTest, RenamedStylesGetTheirReferencesBack)
{
    TLineStyle& style = addStyle(lib.LineStyles, "Kerb");
    style.LineType = "DASHED";
    TAnnotationStyle& labels = addStyle(lib.AnnotationStyles, "Labels");
    for (const char* n : {"K1", "K2", "OTHER"}) {
        TFeatureCode& fc = addCode(n);
        fc.Join.Style = std::string(n) == "OTHER" ? "Edge" : "Kerb";
        fc.Point.Annotation = "Labels";
        fc.Join.Annotation = "Labels";
    }
    // Built while the style is still named Kerb; the later name is passed in because Undo looks
    // the style up by it.
    undo.Add(std::make_unique<TUndoChangeLineStyle>(style, 1, &lib, "Curb"));
    style.Name = "Curb";
    style.LineType = "SOLID";
    for (auto& fc : lib.FeatureCodes)
        if (fc->Join.Style == "Kerb")
            fc->Join.Style = "Curb";
    undo.Add(std::make_unique<TUndoChangeAnnotationStyle>(labels, 0, &lib, "Texts"));
    labels.Name = "Texts";
    for (auto& fc : lib.FeatureCodes)
        fc->Point.Annotation = fc->Join.Annotation = "Texts";

    undo.UndoLast();
    EXPECT_EQ(labels.Name, "Labels");
    for (const auto& fc : lib.FeatureCodes) {
        EXPECT_EQ(fc->Point.Annotation, "Labels");
        EXPECT_EQ(fc->Join.Annotation, "Labels");
    }
    // Drops the entries of the annotation step, so the comparison below sees the line style step
    // alone.
    window.log.clear();
    undo.UndoLast();
    EXPECT_EQ(style.Name, "Kerb");
    EXPECT_EQ(style.LineType, "DASHED");
    EXPECT_EQ(lib.FeatureCodes[0]->Join.Style, "Kerb");
    EXPECT_EQ(lib.FeatureCodes[1]->Join.Style, "Kerb");
    // This code never referred to the renamed style, so restoring the references must pass it by.
    EXPECT_EQ(lib.FeatureCodes[2]->Join.Style, "Edge");
    EXPECT_EQ(window.log, (std::vector<std::string>{"refresh 2", "refresh 0"}));
    EXPECT_EQ(window.selected, std::vector<int>{0});
    EXPECT_EQ(window.shown, tabLineStyles);
    EXPECT_FALSE(lastCanUndo);

    // A step whose item is gone changes nothing.
    undo.Add(std::make_unique<TUndoChangeLineStyle>(style, 0, &lib, "Gone"));
    window.log.clear();
    undo.UndoLast();
    EXPECT_EQ(style.Name, "Kerb");
    EXPECT_TRUE(window.log.empty());
}

TEST_F(UndoTest, StepsUndoOneByOneUntilTheListIsEmpty)
{
    lib.SetDescription("Before");
    lib.SetWarning("Careful");
    lib.SetCloneData(false);
    addCode("KEEP");
    undo.Add(std::make_unique<TUndoLibraryProperties>(&lib));
    lib.SetDescription("After");
    lib.SetWarning("");
    lib.SetCloneData(true);

    undo.Add(std::make_unique<TUndoSsfImport>(&lib));
    // Destroys KEEP itself; what returns later is the copy held by the import step.
    lib.FeatureCodes.clear();
    for (const char* n : {"IMP1", "IMP2"})
        addCode(n);

    addStyle(lib.PointStyles, "Pasted");
    addStyle(lib.PointStyles, "pasted2");
    // "Missing" is in no list: the step has to skip it and still remove the name that follows.
    undo.Add(std::make_unique<TUndoNewPointStyle>(names({"Pasted", "Missing", "pasted2"}), 1, &lib));
    addCode("NEW");
    undo.Add(std::make_unique<TUndoNewFeatureCode>(names({"NEW"}), 0, &lib));

    undo.UndoLast();
    EXPECT_EQ(codeNames(), (std::vector<std::string>{"IMP1", "IMP2"}));
    EXPECT_EQ(window.log, std::vector<std::string>{"remove 0:2"});
    window.log.clear();

    undo.UndoLast();
    EXPECT_TRUE(lib.PointStyles.empty());
    // Both removals report index 0, since pasted2 moves from 1 to 0 once Pasted is gone. The
    // missing name leaves no entry.
    EXPECT_EQ(window.log, (std::vector<std::string>{"remove 1:0", "remove 1:0", "refresh 0"}));
    EXPECT_EQ(window.shown, tabPointStyles);

    undo.UndoLast();
    EXPECT_EQ(codeNames(), std::vector<std::string>{"KEEP"});
    EXPECT_EQ(window.shown, tabFeatureCodes);

    EXPECT_TRUE(lastCanUndo);
    // With three steps undone, the text describes the one that is now last, the library
    // properties.
    EXPECT_EQ(lastText, LoadLangString(22490));
    undo.UndoLast();
    EXPECT_EQ(lib.GetDescription(), "Before");
    EXPECT_EQ(lib.GetWarning(), "Careful");
    EXPECT_FALSE(lib.GetCloneData());
    EXPECT_FALSE(lastCanUndo);
    EXPECT_EQ(undo.Count(), 0);
    undo.UndoLast();   // nothing left to undo
    EXPECT_EQ(lib.GetDescription(), "Before");
}

} // namespace
