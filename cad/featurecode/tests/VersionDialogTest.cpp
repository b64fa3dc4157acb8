// The data collector version dialog of the feature library export.
#include "cad/featurecode/tDCVersionDialog.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "platform/mfc/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dc_version_test {

// What the dialog showed at one moment, copied out because the dialog is gone when the checks run.
// The two flags start opposite to what the standard list test expects, so a look that never
// happened fails there.
struct Seen {
    std::vector<std::string> devices;
    bool deviceEnabled = true;
    std::vector<std::string> versions;
    std::string selected;
    bool versionEnabled = false;
};

Seen Look(tDCVersionDialog& d)
{
    Seen s;
    for (int i = 0; i < d.DeviceBox().GetCount(); ++i)
        s.devices.push_back(d.DeviceBox().GetLBText(i).GetString());
    s.deviceEnabled = d.DeviceBox().IsWindowEnabled() != 0;
    for (int i = 0; i < d.VersionBox().GetCount(); ++i)
        s.versions.push_back(d.VersionBox().GetLBText(i).GetString());
    // The index is negative when nothing is selected; `selected` then stays empty.
    if (d.VersionBox().GetCurSel() >= 0)
        s.selected = d.VersionBox().GetLBText(d.VersionBox().GetCurSel()).GetString();
    s.versionEnabled = d.VersionBox().IsWindowEnabled() != 0;
    return s;
}

class DCVersionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlavetLoadResources());
        // The versions are held by the class, not by a dialog, so TearDown has to empty them
        // again. They are given oldest first, the reverse of the order in which the box shows
        // them.
        tDCExportDlgVersions::SetVersions({"OV V01", "OV V02", "OV V03", "OV V04"}, {100, 200, 300, 400});
    }
    void TearDown() override { tDCExportDlgVersions::SetVersions({}, {}); }

    // Runs the dialog; the script sees it initialised and may pick an entry (-1: none) and press
    // OK (true) or Cancel.
    tString Run(const tString& version, const std::vector<tString>* list, Seen& seen, int pick, bool ok,
                INT_PTR* answer = nullptr)
    {
        CScriptedFrontEnd front;
        CFrontEndScope scope(front);
        // The script must be in place before DoModal, which returns only after the script has
        // pressed a button.
        front.Add([&](CWnd& wnd) {
            auto& d = dynamic_cast<tDCVersionDialog&>(wnd);
            // Taken before the pick, so `selected` is the dialog's own first choice and not the
            // script's.
            seen = Look(d);
            if (pick >= 0)
                d.VersionBox().SetCurSel(pick);
            ok ? d.OnOK() : d.OnCancel();
        });
        tDCVersionDialog dialog;
        // The choices go in before DoModal, because the boxes are already filled when the script
        // looks at them.
        dialog.SetChoices(version, list);
        tString chosen = version;
        const INT_PTR result = dialog.DoModal();
        if (answer)
            *answer = result;
        // Only OK reads the selection. After Cancel the result is still the version passed in.
        if (result == IDOK)
            dialog.SelectedVersion(chosen);
        return chosen;
    }
};

TEST_F(DCVersionDialog, TheStandardListNewestFirst)
{
    Seen seen;
    INT_PTR answer = 0;
    // Entry 0 is the newest, so the answer is OV V04 even though OV V02 was selected at the start.
    EXPECT_EQ(Run("OV V02", nullptr, seen, 0, true, &answer), "OV V04");
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(seen.devices, (std::vector<std::string>{"Orvelt"}));
    EXPECT_FALSE(seen.deviceEnabled);
    EXPECT_EQ(seen.versions, (std::vector<std::string>{"OV V04", "OV V03", "OV V02", "OV V01"}));
    EXPECT_EQ(seen.selected, "OV V02");
    EXPECT_TRUE(seen.versionEnabled);

    // A version in none of the entries selects the newest; Cancel leaves the caller's text.
    EXPECT_EQ(Run("OV V99", nullptr, seen, 2, false, &answer), "OV V99");
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(seen.selected, "OV V04");
}

TEST_F(DCVersionDialog, ACallersListOfOneLeavesTheBoxDisabled)
{
    const std::vector<tString> one{"OV V03"};
    Seen seen;
    // Nothing is picked here: the only entry is already selected, although the version passed in
    // is not in the list.
    EXPECT_EQ(Run("OV V01", &one, seen, -1, true), "OV V03");
    EXPECT_EQ(seen.versions, (std::vector<std::string>{"OV V03"}));
    EXPECT_EQ(seen.selected, "OV V03");
    EXPECT_FALSE(seen.versionEnabled);
}

} // namespace dc_version_test
