#include "ServerAccessProject.h"

#include "engine/db/tTableQuery.h"

#include <gtest/gtest.h>

namespace {

// Refuses every handle of the one record id it was given.
struct RefuseRecord : tUnselectableFilter {
    explicit RefuseRecord(long id) : refused(id) {}
    void RemoveUnselectableRecords(tSelectionSet& set) override
    {
        ++calls;
        set.Remove(tRecordHandle(tTableQuery::ViewIDFromTableType(ttPoint), refused));
    }
    long refused;
    int calls = 0;
};

struct RefuseByHandler : tSelectionHandler {
    explicit RefuseByHandler(long id) : refused(id) {}
    void RemoveUnselectable(tSelectionSet& set) override
    {
        set.Remove(tRecordHandle(tTableQuery::ViewIDFromTableType(ttPoint), refused));
    }
    void AddAssociatedRecords(tSelectionSet&) override {}
    long refused;
};

tSelectionSet Points(std::initializer_list<long> ids)
{
    tSelectionSet set;
    for (long id : ids) set.Append(ttPoint, id);
    return set;
}

}  // namespace

// The filter the application installs with the server and the selection handler are one rule:
// a set cleaned on its own and the same set made the current selection keep the same records.
TEST(UnselectableRule, TheSetAndTheCurrentSelectionAgree)
{
    ServerAccessProject project;
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    RefuseRecord filter(2);
    RefuseByHandler handler(3);
    client->SetClientValue(reinterpret_cast<long>(&filter));
    tSelectionHandler* previous = tSelectionSet::SelectionHandler();
    tSelectionSet::SetSelectionHandler(&handler);

    tSelectionSet own = Points({1, 2, 3, 4});
    own.RemoveUnselectableRecords();
    EXPECT_EQ(own.Count(), 2u);
    EXPECT_EQ(filter.calls, 1);

    tSelectionSet current = Points({1, 2, 3, 4});
    client->TheSelectionSet(current, 1 | 4);
    ASSERT_NE(client->TheSelectionSet(), nullptr);
    EXPECT_TRUE(*client->TheSelectionSet() == own);
    EXPECT_EQ(filter.calls, 2);

    // Flag 2 skips the rule as a whole.
    tSelectionSet all = Points({1, 2, 3, 4});
    client->TheSelectionSet(all, 1 | 2 | 4);
    EXPECT_EQ(client->TheSelectionSet()->Count(), 4u);
    EXPECT_EQ(filter.calls, 2);

    tSelectionSet::SetSelectionHandler(previous);
    client->SetClientValue(0);
    tSelectionSet untouched = Points({2, 3});
    untouched.RemoveUnselectableRecords();
    EXPECT_EQ(untouched.Count(), 2u);
}
