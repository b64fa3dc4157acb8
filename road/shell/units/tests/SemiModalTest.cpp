#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/vcl/StdCtrls.h"
#include "road/shell/units/NumComps.h"

#include <vector>

namespace {

using SemiModalTest = RoadFormsTest;

class TTestEditorForm : public TSemiModalForm {
    VCL_CLASS(TTestEditorForm)
public:
    TTestEditorForm(TComponent* owner, unsigned char state) : TSemiModalForm(owner)
    {
        stateByte_ = state;
        ReadFormText(*this, "object TestEditorForm: TTestEditorForm\n"
                            "  object E: TEastingEdit\n FFIAble = True\n FFIGroup = 1\n TabOrder = 0\n end\n"
                            "  object Other: TFloatEdit\n FFIGroup = 2\n TabOrder = 1\n end\n"
                            "  object N: TNorthingEdit\n FFIAble = True\n FFIGroup = 1\n TabOrder = 2\n end\n"
                            "  object Lonely: TDistanceEdit\n FFIAble = True\n TabOrder = 3\n end\n"
                            "  object Button: TButton\n TabOrder = 4\n end\n"
                            "end\n");
    }
};

struct Recorder {
    std::vector<int> states;
    int beforeShow = 0;
    int afterClose = 0;
    void Install()
    {
        VesqorSeams().SemiModalStateChanged = [this](int s) { states.push_back(s); };
        VesqorSeams().BeforeSemiModalShow = [this] { ++beforeShow; };
        VesqorSeams().AfterSemiModalClose = [this] { ++afterClose; };
    }
};

TEST_F(SemiModalTest, TheStackDisablesAllButTheTopAndTellsTheMainWindow)
{
    for (bool closeTopFirst : {true, false}) {
        SCOPED_TRACE(closeTopFirst ? "top first" : "bottom first");
        TSemiModality::Instance().Reset();
        Recorder r;
        r.Install();
        TTestEditorForm a(nullptr, 8), b(nullptr, 0);
        a.ShowSemiModal();
        b.ShowSemiModal();
        EXPECT_EQ((std::vector<int>{8, 4}), r.states);
        EXPECT_FALSE(a.Enabled());
        EXPECT_TRUE(b.Enabled());
        EXPECT_EQ(&b, TSemiModality::Instance().Top());
        if (closeTopFirst) {
            b.Close();
            EXPECT_TRUE(a.Enabled());
            a.Close();
            EXPECT_EQ((std::vector<int>{8, 4, 8, 2}), r.states);
        } else {
            a.Close();
            EXPECT_TRUE(b.Enabled());
            b.Close();
            EXPECT_EQ((std::vector<int>{8, 4, 4, 2}), r.states);
        }
        EXPECT_EQ(2, r.beforeShow);
        EXPECT_EQ(2, r.afterClose);
        EXPECT_TRUE(TSemiModality::Instance().Forms().empty());
        EXPECT_FALSE(a.Visible());
    }
}

TEST_F(SemiModalTest, AClosedRefusedStaysOnTheStack)
{
    Recorder r;
    r.Install();
    TTestEditorForm a(nullptr, 6);
    a.OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
    a.ShowSemiModal();
    a.Close();
    EXPECT_EQ(&a, TSemiModality::Instance().Top());
    EXPECT_TRUE(a.Visible());
    EXPECT_EQ(1, r.afterClose);
    EXPECT_EQ((std::vector<int>{6}), r.states);
}

TEST_F(SemiModalTest, PicksAreOfferedToTheActiveTypedEditAndItsGroup)
{
    TTestEditorForm f(nullptr, 8);
    EXPECT_FALSE(f.AcceptsFieldPick()); // not showing
    f.ShowSemiModal();
    int hookCalls = 0;
    TSemiModality::Instance().ActiveControlHook = [&](TSemiModalForm* form) {
        EXPECT_EQ(&f, form);
        ++hookCalls;
    };
    f.Find<TButton>("Button")->SetFocus();
    EXPECT_FALSE(f.AcceptsFieldPick());
    EXPECT_TRUE(f.TakeActiveControlChanged());
    EXPECT_FALSE(f.TakeActiveControlChanged());

    auto* e = f.Find<TBasicEdit>("E");
    e->SetFocus();
    EXPECT_EQ(2, hookCalls);
    EXPECT_TRUE(f.AcceptsFieldPick());
    TFFIFieldSet& all = f.GetFieldInfoPackets(0);
    ASSERT_EQ(2, all.Count());
    EXPECT_EQ(e, all[0].Edit);
    EXPECT_EQ(ed_east_fld, all[0].FieldType);
    EXPECT_EQ(f.Find<TBasicEdit>("N"), all[1].Edit);
    EXPECT_EQ(ed_north_fld, all[1].FieldType);
    // Only the focused edit's packet says it had the focus.
    EXPECT_TRUE(all[0].WasFocused);
    EXPECT_FALSE(all[1].WasFocused);
    EXPECT_TRUE(TFFIInfoPacket(nullptr, ed_north_fld).WasFocused);
    EXPECT_EQ(1, f.GetFieldInfoPackets(2).Count());
    // An edit of no group is offered alone.
    f.Find<TBasicEdit>("Lonely")->SetFocus();
    EXPECT_EQ(1, f.GetFieldInfoPackets(0).Count());
    // An edit that is not FFIAble refuses.
    f.Find<TBasicEdit>("Other")->SetFocus();
    EXPECT_FALSE(f.AcceptsFieldPick());
}

class FakeHandlers : public TFFIFieldHandlers {
public:
    bool HandlesFieldType(field_types t) const override { return t == ed_east_fld || t == ed_north_fld; }
    bool GetFieldValues(TFFIInfoPacket& p) override
    {
        p.Value1 = p.FieldType == ed_east_fld ? 1 : 2;
        p.SetText(p.FieldType == ed_east_fld ? "100.000" : "200.000");
        return true;
    }
};

TEST_F(SemiModalTest, AnAbandonedPickPutsTheTextsBack)
{
    FakeHandlers handlers;
    const std::vector<TFFIFieldHandlers*> registered = TFFIFieldHandlersSet::Instance().Sets();
    TFFIFieldHandlersSet::Instance().Clear();
    TFFIFieldHandlersSet::Instance().Add(&handlers);
    TTestEditorForm f(nullptr, 8);
    f.ShowSemiModal();
    auto* e = f.Find<TBasicEdit>("E");
    auto* n = f.Find<TBasicEdit>("N");
    e->SetText("1.000");
    n->SetText("2.000");
    e->SetFocus();
    TFFIFieldSet& packets = f.GetFieldInfoPackets(0);
    f.SaveFieldValues();
    f.AssignFieldHandlers();
    EXPECT_EQ(&handlers, packets[0].Handler);
    EXPECT_EQ(&handlers, packets[1].Handler);
    f.FillFromFieldHandlers(packets);
    EXPECT_EQ("100.000", e->Text());
    EXPECT_EQ("200.000", n->Text());
    EXPECT_EQ(2, packets[1].Value1);
    f.RestoreFieldValues();
    EXPECT_EQ("1.000", e->Text());
    EXPECT_EQ("2.000", n->Text());
    TFFIFieldHandlersSet::Instance().Clear();
    for (TFFIFieldHandlers* h : registered)
        TFFIFieldHandlersSet::Instance().Add(h);
}

class TMainTestForm : public TPellamMDIParentForm {
    VCL_CLASS(TMainTestForm)
public:
    using TPellamMDIParentForm::TPellamMDIParentForm;
};

TEST_F(SemiModalTest, TheMainFramesActivationFollowsTheTopEditor)
{
    TMainTestForm main(nullptr);
    Application()->SetMainForm(&main);
    main.Show();
    main.FrameActivation(true);
    EXPECT_TRUE(main.FrameActive());

    TTestEditorForm editor(nullptr, 8);
    editor.ShowSemiModal();
    EXPECT_TRUE(TSemiModality::Instance().TopActive());
    // While the editor is active the main window's activation goes no further and its frame is
    // drawn inactive; a click on its frame brings the editor forward, one on its menu does not.
    EXPECT_FALSE(main.HandleActivate(true));
    main.FrameActivation(true);
    EXPECT_FALSE(main.FrameActive());
    EXPECT_EQ(&editor, main.FrameClick(false));
    EXPECT_EQ(nullptr, main.FrameClick(true));
    EXPECT_FALSE(main.MouseActivates(true, false));
    EXPECT_TRUE(main.MouseActivates(true, true));
    main.KeepActive = true;
    main.FrameActivation(true);
    EXPECT_TRUE(main.FrameActive());
    main.KeepActive = false;

    // Minimised, the editors hide; restored, they come back.
    main.SetWindowState(wsMinimized);
    EXPECT_FALSE(editor.Visible());
    main.SetWindowState(wsNormal);
    EXPECT_TRUE(editor.Visible());

    editor.Close();
    EXPECT_EQ(&main, main.FrameClick(false));
    main.FrameActivation(true);
    EXPECT_TRUE(main.FrameActive());
    Application()->SetMainForm(nullptr);
}

TEST_F(SemiModalTest, TheFormDumpGoesToTheSettingsFolder)
{
    TMainTestForm main(nullptr);
    main.SetCaption("Road link");
    TTestEditorForm editor(nullptr, 8);
    editor.SetCaption("Editor");
    const std::string path = main.DumpForms("/opt/corvane/vesqor");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(win::RegistryStore::folder() + "/vesqor_Forms.txt", path);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("FORM:TMainTestForm --> Road link\r\n"));
    EXPECT_NE(std::string::npos, text.find("FORM:TTestEditorForm --> Editor\r\nControl:TEastingEdit --> E\r\n"));
    EXPECT_NE(std::string::npos, text.find(std::string(77, '#')));
    EXPECT_EQ("Form dump file " + path + " written.", prompter.LastText());
}

} // namespace
