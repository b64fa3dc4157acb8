/*
 * Saves settings through tSettingsSaver and restores them from three places: memory, the registry
 * and the ini file of an open project. The control tests save a set of windows, change them,
 * restore them, and check both the returned 1 or 0 and the resulting state. Memory needs
 * Initialise first, the registry test brackets its work with tAppConfig::Initialise and Shutdown,
 * and the project test relies on its fixture to open a project. Memory keeps a combo box's
 * selection by index, while the registry and the project keep it by text, so the tests expect
 * different results when the list no longer matches.
 */
#include "engine/settings/tSettingsSaver.h"

#include "SettingsTestProject.h"

#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The memory stores for one test.
struct MemoryStores {
    // Construction and destruction bracket the test, so Shutdown also runs when a failing ASSERT
    // returns early from the test body.
    MemoryStores() { tSettingsSaver::Initialise(); }
    ~MemoryStores() { tSettingsSaver::Shutdown(); }
};

// A dialog-like parent with one control of each kind.
struct ControlSet {
    // Uses EXPECT because the ASSERT macros return from the function, which does not compile in a
    // constructor; a failed Create is reported and the test goes on.
    ControlSet()
    {
        EXPECT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(), nullptr, 0));
        // The ids 1001 to 1007 become part of the setting keys: 1001 is written as 0x3e9 and 1002
        // as 0x3ea. The tests spell out some of these keys, so changing an id here breaks them.
        EXPECT_TRUE(edit.Create(nullptr, "", WS_CHILD, CRect(), &parent, 1001));
        EXPECT_TRUE(combo.Create(nullptr, "", WS_CHILD | CBS_DROPDOWNLIST, CRect(), &parent, 1002));
        // CBS_DROPDOWN has an edit field, so this box can hold a text that is not in its list; the
        // CBS_DROPDOWNLIST box above can only show one of its items.
        EXPECT_TRUE(editCombo.Create(nullptr, "", WS_CHILD | CBS_DROPDOWN, CRect(), &parent, 1003));
        EXPECT_TRUE(list.Create(nullptr, "", WS_CHILD, CRect(), &parent, 1004));
        // BS_3STATE is what lets the button take BST_INDETERMINATE, which the memory test saves.
        EXPECT_TRUE(check.Create(nullptr, "", WS_CHILD | BS_3STATE, CRect(), &parent, 1005));
        EXPECT_TRUE(tab.Create(nullptr, "", WS_CHILD, CRect(), &parent, 1006));
        EXPECT_TRUE(other.Create(nullptr, "", WS_CHILD, CRect(), &parent, 1007));
        for (const char* s : {"Metres", "Feet", "US survey feet"}) {
            combo.AddString(s);
            editCombo.AddString(s);
            list.AddString(s);
        }
        for (int i = 0; i < 3; ++i) tab.InsertItem(i, "tab");
    }
    // Declared first so that it is destroyed last, after the child windows created under it.
    CWnd parent;
    CEdit edit;
    CComboBox combo, editCombo;
    CListBox list;
    CButton check;
    CTabCtrl tab;
    CStatic other;
};

}  // namespace

TEST(tSettingsSaver, KeysAndMemoryStores)
{
    // The id is written in lower case hex without padding: 3*256 + 14*16 + 9 = 1001 gives 0x3e9,
    // followed by the type letter.
    EXPECT_STREQ(tSettingsSaver::ControlKey("Export", 1001, 'i'), "Export:0x3e9i");
    EXPECT_STREQ(tSettingsSaver::ControlKey("Export", 1001, 's'), "Export:0x3e9s");
    EXPECT_STREQ(tSettingsSaver::ControlKey("Dlg", 0, 'i'), "Dlg:0x0i");

    // Outside Initialise and Shutdown nothing is kept.
    tSettingsSaver::SaveSetting(tString("k"), 5, stMemory);
    // The 9 is a marker: both failed restores below must leave it as it is.
    int n = 9;
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tString("k"), n, stMemory), 0);

    MemoryStores stores;
    // Still missing after Initialise, so the save made before it was dropped, not held back.
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tString("k"), n, stMemory), 0);
    EXPECT_EQ(n, 9);
    // Keys differing in case are different; numbers and texts under one key are separate.
    tSettingsSaver::SaveSetting(tString("Key"), 1, stMemory);
    tSettingsSaver::SaveSetting(tString("key"), 2, stMemory);
    tSettingsSaver::SaveSetting(tString("Key"), tString("text"), stMemory);
    ASSERT_EQ(tSettingsSaver::RestoreSetting(tString("Key"), n, stMemory), 1);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(tSettingsSaver::RestoreSetting(tString("key"), n, stMemory), 1);
    EXPECT_EQ(n, 2);
    tString t;
    ASSERT_EQ(tSettingsSaver::RestoreSetting(tString("Key"), t, stMemory), 1);
    EXPECT_STREQ(t, "text");
    // This key holds the number 2 but no text, so asking for a text finds nothing.
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tString("key"), t, stMemory), 0);

    // Many keys in any order are all found, and overwriting keeps one entry per key.
    for (int i = 0; i < 2000; ++i) tSettingsSaver::SaveSetting(tString(std::to_string((i * 7919) % 2000).c_str()), i, stMemory);
    // The pass above wrote each key from 0 to 1999 once in scattered order, because 7919 and 2000
    // share no factor: i = 1 gives 1919, i = 2 gives 1838. This pass rewrites them in rising order
    // with negated values, so a leftover first entry would show up as a wrong number.
    for (int i = 0; i < 2000; ++i) tSettingsSaver::SaveSetting(tString(std::to_string(i).c_str()), -i, stMemory);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(tSettingsSaver::RestoreSetting(tString(std::to_string(i).c_str()), n, stMemory), 1) << i;
        ASSERT_EQ(n, -i);
    }

    // A new Initialise starts empty.
    tSettingsSaver::Initialise();
    // The key held the number 1 until the second Initialise, which needed no Shutdown before it to
    // drop the old entries.
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tString("Key"), n, stMemory), 0);
}

TEST(tSettingsSaver, ControlsInMemory)
{
    MemoryStores stores;
    ControlSet c;
    // An empty text is a real value: restoring it must return 1 and clear the field, unlike a key
    // that was never saved.
    c.edit.SetWindowText("");
    c.combo.SetCurSel(2);
    c.list.SetCurSel(-1);
    c.check.SetCheck(BST_INDETERMINATE);
    c.tab.SetCurSel(1);
    // The casts give the list one element type. The saver therefore receives a plain CWnd and has
    // to find the kind of control itself.
    for (CWnd* w : {static_cast<CWnd*>(&c.edit), static_cast<CWnd*>(&c.combo), static_cast<CWnd*>(&c.list),
                    static_cast<CWnd*>(&c.check), static_cast<CWnd*>(&c.tab), static_cast<CWnd*>(&c.other)})
        tSettingsSaver::SaveSetting("Dlg", *w, stMemory);

    // Each control moves away from its saved state, so a restore that did nothing could not pass.
    c.edit.SetWindowText("typed");
    c.combo.SetCurSel(0);
    c.list.SetCurSel(1);
    c.check.SetCheck(BST_UNCHECKED);
    c.tab.SetCurSel(0);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.edit, stMemory), 1);
    EXPECT_EQ(c.edit.GetWindowTextString(), "");
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.combo, stMemory), 1);
    EXPECT_EQ(c.combo.GetCurSel(), 2);
    // Nothing was selected: the saved -1 is not applied.
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.list, stMemory), 0);
    EXPECT_EQ(c.list.GetCurSel(), 1);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.check, stMemory), 1);
    EXPECT_EQ(c.check.GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.tab, stMemory), 1);
    EXPECT_EQ(c.tab.GetCurSel(), 1);
    // A static control is not a kind the saver handles: it was in the save loop too, yet there is
    // nothing to restore.
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.other, stMemory), 0);
    // Saved by index, not seen as a text, nor under another type.
    tString text;
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tSettingsSaver::ControlKey("Dlg", 1002, 's'), text, stMemory), 0);

    // An index the list no longer has is applied as any other, and selects nothing.
    c.combo.ResetContent();
    c.combo.AddString("only");
    c.combo.SetCurSel(0);
    // The saved index is 2 and the list now has only index 0. The return value of 1 means that a
    // saved number was found and applied, not that an item is selected.
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Dlg", c.combo, stMemory), 1);
    EXPECT_EQ(c.combo.GetCurSel(), -1);
}

TEST(tSettingsSaver, ControlsInTheRegistryByText)
{
    tAppConfig::Initialise();
    ControlSet c;
    c.edit.SetWindowText("12.5");
    c.combo.SetCurSel(1);
    // Not one of the three items, so it can come back only as edit text, not as a selection.
    c.editCombo.SetWindowText("Chains");
    c.list.SetCurSel(2);
    c.check.SetCheck(BST_CHECKED);
    for (CWnd* w : {static_cast<CWnd*>(&c.edit), static_cast<CWnd*>(&c.combo), static_cast<CWnd*>(&c.editCombo),
                    static_cast<CWnd*>(&c.list), static_cast<CWnd*>(&c.check)})
        tSettingsSaver::SaveSetting("Units", *w, stRegistry);

    tString stored;
    // The combo box has id 1002, hence 0x3ea, and the letter s marks a text. Reading it through
    // tAppConfig pins the section and key under which it is stored.
    ASSERT_EQ(tAppConfig::Get("Dialog Settings", "Units:0x3eas", stored), 1);
    EXPECT_STREQ(stored, "Feet");

    c.edit.SetWindowText("");
    c.combo.SetCurSel(0);
    c.editCombo.SetWindowText("");
    c.list.SetCurSel(0);
    c.check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.edit, stRegistry), 1);
    EXPECT_EQ(c.edit.GetWindowTextString(), "12.5");
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.combo, stRegistry), 1);
    // The stored text Feet is looked up in the list and found at index 1.
    EXPECT_EQ(c.combo.GetCurSel(), 1);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.editCombo, stRegistry), 1);
    EXPECT_EQ(c.editCombo.GetWindowTextString(), "Chains");
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.list, stRegistry), 1);
    EXPECT_EQ(c.list.GetCurSel(), 2);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.check, stRegistry), 1);
    EXPECT_EQ(c.check.GetCheck(), BST_CHECKED);
    // Saved in the registry: not in memory.
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.edit, stMemory), 0);

    // A text no item starts with selects nothing and leaves the selection.
    ASSERT_EQ(tAppConfig::Put("Dialog Settings", "Units:0x3eas", tString("Links")), 1);
    // A text is found under the key but cannot be applied, and that also counts as 0. This differs
    // from memory, where an index past the end still returns 1.
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Units", c.combo, stRegistry), 0);
    EXPECT_EQ(c.combo.GetCurSel(), 1);
    tAppConfig::Shutdown();
}

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SettingsSaverProject : public SettingsTestProject {};

}  // namespace

TEST_F(SettingsSaverProject, ProjectSettingsLiveInTheProjectIni)
{
    ControlSet c;
    c.combo.SetCurSel(2);
    tSettingsSaver::SaveSetting("Export", c.combo, stProject);
    tSettingsSaver::SaveSetting(tString("Export:count"), 7, stProject);
    tString stored;
    // Same section and key form as in the registry, but read through tProjCfg from the project
    // opened by the fixture.
    ASSERT_EQ(tProjCfg::Get("Dialog Settings", "Export:0x3eas", stored), 1);
    EXPECT_STREQ(stored, "US survey feet");

    c.combo.SetCurSel(0);
    EXPECT_EQ(tSettingsSaver::RestoreSetting("Export", c.combo, stProject), 1);
    EXPECT_EQ(c.combo.GetCurSel(), 2);
    int n = 0;
    ASSERT_EQ(tSettingsSaver::RestoreSetting(tString("Export:count"), n, stProject), 1);
    EXPECT_EQ(n, 7);
    // A text saved under the same key replaces the number there.
    tSettingsSaver::SaveSetting(tString("Export:count"), tString("seven"), stProject);
    tString t;
    // The project has one value per key, whereas memory keeps a number and a text side by side
    // under the same key.
    ASSERT_EQ(tSettingsSaver::RestoreSetting(tString("Export:count"), t, stProject), 1);
    EXPECT_STREQ(t, "seven");
    // A marker again: a missing key must return 0 and leave the caller's string alone.
    t = "keep";
    EXPECT_EQ(tSettingsSaver::RestoreSetting(tString("Export:none"), t, stProject), 0);
    EXPECT_STREQ(t, "keep");
}
