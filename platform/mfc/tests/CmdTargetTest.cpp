/*
 * Checks how OnCmdMsg finds a handler through message maps: it looks in the map of the object's
 * own class, goes on to the base maps, and returns whether an entry matched. The command handlers
 * of both targets log into the one calls vector, so the test sees which ran and in what order.
 */
#include "platform/mfc/CmdTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BaseTarget : public CCmdTarget {
public:
    std::vector<std::string> calls;
    void OnOpen() { calls.push_back("base open"); }
    void OnSave() { calls.push_back("base save"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
    ON_COMMAND(1, OnOpen)
    ON_COMMAND(2, OnSave)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    void OnSave2() { calls.push_back("derived save"); }
    void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    void OnUpdateSave(CCmdUI* ui) { ui->Enable(FALSE); ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(2, OnSave2)
    ON_COMMAND_RANGE(10, 19, OnRange)
    ON_UPDATE_COMMAND_UI(2, OnUpdateSave)
END_MESSAGE_MAP()

}  // namespace

TEST(CCmdTarget, MessageMapsSearchTheDerivedClassFirst)
{
    DerivedTarget t;
    EXPECT_TRUE(t.OnCmdMsg(2, CN_COMMAND, nullptr, nullptr));  // the derived entry hides the base one
    EXPECT_TRUE(t.OnCmdMsg(1, CN_COMMAND, nullptr, nullptr));  // found in the base map
    EXPECT_TRUE(t.OnCmdMsg(15, CN_COMMAND, nullptr, nullptr));
    // The range 10 to 19 includes both ends, so 20 is the first id outside it.
    EXPECT_FALSE(t.OnCmdMsg(20, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(t.calls, (std::vector<std::string>{"derived save", "base open", "range 15"}));

    CCmdUI ui(2);
    EXPECT_TRUE(t.OnCmdMsg(2, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 1);
    CCmdUI other(1);
    // Entries match on the code as well as the id: 1 has a command entry but no update entry, so
    // nothing is found.
    EXPECT_FALSE(t.OnCmdMsg(1, CN_UPDATE_COMMAND_UI, &other, nullptr));

    CCmdTarget plain;
    EXPECT_FALSE(plain.OnCmdMsg(1, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(t.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
}
