// The new layer dialog: the styles of layer 0 proposed, the layer added as one undoable step with
// its name cut to the table's size, an empty name refused.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tLayerNameLib.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tNewLayerDlg.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"

#include <cstdio>
#include <string>

namespace new_layer_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Opens the new layer dialog twice on one project and checks each layer in the database and in the
// layer library held in memory. The callback that works the dialog must be queued on
// shell.frontEnd before newLayer() is called, and newLayer() hands back the layer's id through its
// second argument. The first run covers the refusal, the styles, the name's length and undo; the
// second covers an unselectable layer and the event it sends. The helper here returns sqlite3's
// output as text, so a table can be compared whole before and after an undo.
std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(NewLayer, AddsAVisibleSelectableLayerAsOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string folder = shell.dir.file("Projects/Layers"), db = folder + "/qvx_v160.MDB";
    MakeProject(folder);
    // Layer 0 takes style 2 for points, 1 for lines and 2 for texts, so mixing up the line style
    // with one of the others would show in the "2|1|2" expected below.
    sql(db, "INSERT INTO [Point Style] (Name) VALUES ('Dot'), ('Cross'); INSERT INTO [Line Style] (Name) VALUES ('Solid'), ('Dashed');"
            "INSERT INTO [Text Style] (Name) VALUES ('Plain'), ('Bold');"
            "INSERT INTO Layer (LayerID, Name, PointStyleID, LineStyleID, TextStyleID) VALUES (0, '0', 2, 1, 2)");
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallEditDialogs();
    tLayerNameLib* layers = tLayerNameLib::Current();
    ASSERT_NE(layers, nullptr);
    const tMapLayer* base = layers->QuastelLayer(0);
    ASSERT_NE(base, nullptr);
    tUndoManager* undo = tTolvarApp::Client()->TheUndoManager();
    // Leaves an empty undo list, so CanUndo() turning false after one undo proves that the layer
    // was one step.
    undo->Clear();
    const std::string before = sql(db, "SELECT * FROM Layer ORDER BY 1");

    // An empty name is refused and the dialog stays open; the proposed name then goes in.
    const std::string longName(300, 'L');
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNewLayerDlg&>(w);
        // 1504 starts checked and 1907 unchecked; checking 1907, as the second run does, makes the
        // layer unselectable.
        EXPECT_TRUE(d.IsDlgButtonChecked(1504));
        EXPECT_FALSE(d.IsDlgButtonChecked(1907));
        EXPECT_EQ(d.PointStyleID, base->PointStyleID());
        EXPECT_EQ(d.LineStyleID, base->LineStyleID());
        EXPECT_EQ(d.TextStyleID, base->TextStyleID());
        d.GetDlgItem(1006)->SetWindowText("");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("Enter a name for the layer"), std::string::npos);
        // The dialog is still open after the refusal, so the same callback goes on. Of these 300
        // characters 255 are stored, as length(Name) shows.
        d.GetDlgItem(1006)->SetWindowText(longName.c_str());
        d.OnOK();
    });
    // Starts at 0, the id of the existing layer, so a value above 0 can only have been set by
    // newLayer().
    std::int32_t id = 0;
    EXPECT_EQ(tDesktopDialogs::Current().newLayer("Proposed", id), IDOK);
    ASSERT_GT(id, 0);
    EXPECT_EQ(sql(db, "SELECT length(Name), PointStyleID, LineStyleID, TextStyleID FROM Layer WHERE LayerID = " + std::to_string(id)),
              "255|2|1|2") << "the styles of layer 0";
    EXPECT_TRUE(layers->QuastelLayer(id)->Selectable());
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_FALSE(undo->CanUndo()) << "one step";
    EXPECT_EQ(sql(db, "SELECT * FROM Layer ORDER BY 1"), before);

    // Not selectable on request; the proposed name is shown.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNewLayerDlg&>(w);
        EXPECT_EQ(std::string(d.GetDlgItem(1006)->GetWindowTextString().GetString()), "Kerbs");
        d.CheckDlgButton(1907, BST_CHECKED);
        d.OnOK();
    });
    // A layer made unselectable is announced as the layer manager announces it (event 16), so
    // that the layer lists and the selection follow.
    static int layerEvents = 0;
    // Subscribe takes a plain function, and a local class cannot use the test's automatic
    // variables, so the count is kept in a static.
    struct Counter {
        static void Count(void*, tSystemEvent* event)
        {
            if (event && event->code == 16)
                ++layerEvents;
        }
    };
    // Only the address matters: it identifies this subscription, and Unsubscribe is given the same
    // address and function.
    int listener = 0;
    KodrinMasterClient* client = tTolvarApp::Client();
    client->SystemEventPublisher().Subscribe(&listener, &Counter::Count);
    // Set to zero just before the dialog runs, so that only events from this newLayer() call are
    // counted.
    layerEvents = 0;
    EXPECT_EQ(tDesktopDialogs::Current().newLayer("Kerbs", id), IDOK);
    // Ends the subscription before the listener's address goes out of scope.
    client->SystemEventPublisher().Unsubscribe(&listener, &Counter::Count);
    EXPECT_EQ(layerEvents, 1);
    EXPECT_EQ(layers->Handle("Kerbs"), id);
    EXPECT_FALSE(layers->QuastelLayer(id)->Selectable());
    tDesktopDialogs::Reset();
    shell.app->CloseProject();
}

}  // namespace new_layer_test
