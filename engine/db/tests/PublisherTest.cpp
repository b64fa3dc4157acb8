/*
 * Checks how events travel from a publisher to its subscribers, how table events find their table,
 * how engine notices reach a front end, and how coordinate system blocks move between variants and
 * buffers. A subscriber is a pair of object pointer and static function, so the helper structs
 * cast the pointer back and record what arrived. The row source, the view look-up, the
 * notification owner and the ADO probe are installed through static calls. Tests that put in a
 * local object or function take it out again before they end.
 */
#include "engine/db/Kodrin.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tLumaricPublisher.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace {

// A scripted subscriber: records what it receives and runs an action on its first delivery.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    // Run on the first delivery only; an empty function means that the listener just records.
    std::function<void(Listener&, tSystemEvent*)> action;
    tSystemEventPublisher* pub = nullptr;
    // The entry is logged before the action runs, so deliveries caused by the action appear after
    // it in the log.
    static void OnEvent(void* self, tSystemEvent* e) {
        auto* l = static_cast<Listener*>(self);
        l->log->push_back(l->name + ":" + std::to_string(e->code));
        if (l->action) {
            // The action is moved out of the way before it is called. A nested publication that
            // reaches the same listener then finds none and cannot recurse, and the copy keeps the
            // function alive while the member is cleared.
            auto a = l->action;
            l->action = nullptr;
            a(*l, e);
        }
    }
};

}   // namespace

TEST(PublisherTest, SubscriptionsChangingDuringPublication) {
    std::vector<std::string> log;
    tSystemEventPublisher pub;
    // The four listeners share one log, so the order of delivery between them can be checked as
    // well.
    Listener a{"a", &log, {}}, b{"b", &log, {}}, c{"c", &log, {}}, d{"d", &log, {}};
    // a unsubscribes itself and c; b subscribes d; c would have been next.
    a.action = [&](Listener& self, tSystemEvent*) {
        pub.Unsubscribe(&self, Listener::OnEvent);
        pub.Unsubscribe(&c, Listener::OnEvent);
    };
    b.action = [&](Listener&, tSystemEvent*) { pub.Subscribe(&d, Listener::OnEvent); };
    pub.Subscribe(&a, Listener::OnEvent);
    pub.Subscribe(&b, Listener::OnEvent);
    pub.Subscribe(&c, Listener::OnEvent);
    tSystemEvent e{21, nullptr};
    pub.Publish(&e);
    // The first pass: a logs and removes itself and c, b logs and adds d, and d is reached in the
    // same pass. c was removed before its turn and gets nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a:21", "b:21", "d:21"}));
    EXPECT_FALSE(pub.IsASubscriber(&a, Listener::OnEvent));

    // A nested publication reaches everyone during the first, and the first still reaches each once.
    log.clear();
    tSystemEvent inner{9, nullptr};
    b.action = [&](Listener&, tSystemEvent*) { pub.Publish(&inner); };
    tSystemEvent outer{8, nullptr};
    pub.Publish(&outer);
    // The subscribers are now b and d. b logs 8 and publishes 9, which runs to its end as b:9 and
    // d:9, and then the outer publication goes on with d:8.
    EXPECT_EQ(log, (std::vector<std::string>{"b:8", "b:9", "d:9", "d:8"}));

    // The same pair twice receives twice; one Unsubscribe removes one.
    log.clear();
    // d has been subscribed since the first pass, so this adds a second, equal pair.
    pub.Subscribe(&d, Listener::OnEvent);
    pub.Publish(&e);
    EXPECT_EQ(std::count(log.begin(), log.end(), "d:21"), 2);
    pub.Unsubscribe(&d, Listener::OnEvent);
    EXPECT_TRUE(pub.IsASubscriber(&d, Listener::OnEvent));
    pub.Unsubscribe(&a, Listener::OnEvent);   // not subscribed: nothing happens
}

// A subscriber that publishes again from within its own delivery runs into the publisher's limit
// on nesting; once the levels have unwound, publishing works as before.
TEST(PublisherTest, NestingPastThirtyTwoLevelsDeliversNothingThenRecovers) {
    tSystemEventPublisher pub;
    struct Deep {
        tSystemEventPublisher* pub;
        int calls = 0;
        int depth = 0;
        static void On(void* self, tSystemEvent* e) {
            auto* d = static_cast<Deep*>(self);
            ++d->calls;
            // The counter alone would allow 41 calls, as depths 0 to 39 publish again. The 32
            // calls expected below therefore come from the publisher's limit and not from this
            // condition.
            if (d->depth++ < 40) d->pub->Publish(e);
        }
    } deep{&pub};
    pub.Subscribe(&deep, Deep::On);
    tSystemEvent e{0, nullptr};
    pub.Publish(&e);
    EXPECT_EQ(deep.calls, 32);
    deep.calls = 0;
    // A depth of 100 stops the subscriber from publishing again, so one call is expected if the
    // level count has gone back down.
    deep.depth = 100;
    pub.Publish(&e);
    EXPECT_EQ(deep.calls, 1);
}

TEST(PublisherTest, TablePublisherAndEvents) {
    tTableCRUDPublisher tables;
    struct Hits {
        int n = 0;
        static void On(void* self, tCRUDEvent*) { ++static_cast<Hits*>(self)->n; }
    } hits;
    // Subscribing to table 40 stretches the list to the 41 entries 0 to 40, but a publisher is
    // created for entry 40 alone; the others stay null.
    tables.Subscribe(40, &hits, Hits::On);
    EXPECT_EQ(tables.Size(), 41);
    for (long i = 0; i < 40; ++i) EXPECT_EQ(tables.PublisherOf(i), nullptr);
    ASSERT_NE(tables.PublisherOf(40), nullptr);
    tCRUDEvent ev(eAfterAppend, 1, 7);
    tables.PublishToTable(40, &ev);
    // Table 39 lies in the list without a publisher and table 400 lies beyond its end. Both events
    // are dropped, so the count stays at one hit.
    tables.PublishToTable(39, &ev);
    tables.PublishToTable(400, &ev);
    EXPECT_EQ(hits.n, 1);
    // Unsubscribing from a table that has no publisher is allowed and does nothing.
    tables.Unsubscribe(12, &hits, Hits::On);

    tCRUDEvent closed(eRecordSetClosed);
    EXPECT_EQ(closed.Row(), nullptr);
    // A row read through the row source is read once and kept.
    struct Source : tCRUDRowSource {
        int reads = 0;
        // Answers the same eight bytes for whatever handle is asked. The test looks at the number
        // of reads, not at the content.
        std::unique_ptr<tCRUDRowCopy> ReadRow(const tRecordHandle&, tTableType) override {
            ++reads;
            const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            return tCRUDRowCopy::Bytes(bytes, sizeof bytes);
        }
    } source;
    tCRUDRowSource::SetCurrent(&source);
    void* first = ev.Row();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(ev.Row(), first);
    EXPECT_EQ(source.reads, 1);
    // The source is a local object, so it is taken out before it goes out of scope.
    tCRUDRowSource::SetCurrent(nullptr);
}

TEST(PublisherTest, AnEventReachesTheTableOfItsHandleAsTheHandleAndTheLookUpChange) {
    // Views 10 to 19 belong to table 10 + view % 3, or to table 20 + view % 3 in the other look-up.
    struct Lookup : tViewLookup {
        long base = 10;
        // Counts the questions; mutable because TableID is const.
        mutable int asked = 0;
        // View 12 gives 12 % 3 = 0 and so table 10, view 13 gives table 11, and with base 20 view
        // 13 gives table 21. Views outside 10 to 19 answer 0, which stands for no table.
        long TableID(long viewID) const override {
            ++asked;
            return viewID >= 10 && viewID < 20 ? base + viewID % 3 : 0;
        }
        tTableType TableTypeFromViewID(long) const override { return ttNone; }
        long ViewIDFromTableType(tTableType) const override { return 0; }
    } first, second;
    second.base = 20;
    // The look-up that was installed before is kept, to be put back at the end, because both
    // look-ups here are locals.
    const tViewLookup* before = tViewLookup::SetCurrent(&first);
    tTableCRUDPublisher tables;
    struct Hits {
        std::vector<long> tables;
        long table = 0;
        static void On(void* self, tCRUDEvent*) {
            auto* h = static_cast<Hits*>(self);
            h->tables.push_back(h->table);
        }
    } t10, t11, t21;
    t10.table = 10;
    t11.table = 11;
    t21.table = 21;
    tables.Subscribe(10, &t10, Hits::On);
    tables.Subscribe(11, &t11, Hits::On);
    tables.Subscribe(21, &t21, Hits::On);
    tCRUDEvent event(eAfterEdit, 12, 5);
    // Each step: the event's view, the look-up installed, the table it must reach.
    const struct {
        long view;
        const Lookup* lookup;
        long table;
    } steps[] = {{12, &first, 10}, {12, &first, 10}, {13, &first, 11}, {13, &second, 21}, {15, &first, 10}, {4, &first, 0}};
    for (const auto& step : steps) {
        // The same event object is changed in place. A table remembered from the step before must
        // be dropped when either the view or the installed look-up differs.
        event.handle.viewID = static_cast<std::int32_t>(step.view);
        tViewLookup::SetCurrent(step.lookup);
        EXPECT_EQ(event.TableID(), step.table) << step.view;
        EXPECT_EQ(event.TableID(), event.Handle().TableID()) << step.view;
        tables.Publish(&event);
    }
    // Steps one, two and five reach table 10, step three table 11 and step four table 21. The last
    // step resolves to table 0 and reaches none of the three.
    EXPECT_EQ(t10.tables.size(), 3u);
    EXPECT_EQ(t11.tables.size(), 1u);
    EXPECT_EQ(t21.tables.size(), 1u);
    // The handle unchanged, the table is not asked for again by the event's subscribers.
    const int asked = first.asked;
    for (int i = 0; i < 3; ++i) tables.Publish(&event);
    EXPECT_EQ(first.asked, asked);
    tViewLookup::SetCurrent(before);
}

namespace {
// Turns each notice into a text, so that one list shows which notices came, in which order and
// with what values.
struct ScriptedTarget : KodrinNotificationTarget {
    std::vector<std::string> calls;
    int cancel = 0;
    void StatusBarMessage(tString text) override { calls.push_back("status:" + text.str()); }
    void UpdateStatusBar() override { calls.push_back("update"); }
    void ResetStatusBarMessage() override { calls.push_back("reset"); }
    void ViewStatusChanged() override { calls.push_back("view"); }
    void ClearStatusIndicator(long i) override { calls.push_back("clear:" + std::to_string(i)); }
    void ShowStatusIndicator(long i, long, tString, long) override { calls.push_back("show:" + std::to_string(i)); }
    void ProgressBarStart(tString caption) override { calls.push_back("start:" + caption.str()); }
    void ProgressBarPercentComplete(long p) override { calls.push_back("percent:" + std::to_string(p)); }
    void ProgressBarStop() override { calls.push_back("stop"); }
    // Answers the scripted value without logging, so asking for it leaves no entry in the list.
    int ProgressBarCancelPressed() override { return cancel; }
    void HideLayer(long l) override { calls.push_back("hide:" + std::to_string(l)); }
};
}   // namespace

TEST(KodrinNotificationTest, DroppedWithoutTargetAndForwardedWithOne) {
    // Starts without an owner, whatever an earlier test in the process has left.
    Kodrin::Reset();
    Kodrin::StatusBarMessage(tString("busy"));
    Kodrin::ProgressBarStart(tString("Importing"));
    EXPECT_EQ(Kodrin::ProgressBarCancelPressed(), 0);
    ScriptedTarget t;
    Kodrin::Owner(&t);
    Kodrin::StatusBarMessage(tString("busy"));
    // An empty text reaches the target as a reset and not as an empty status text.
    Kodrin::StatusBarMessage(tString(""));
    Kodrin::ProgressBarStart(tString("Importing"));
    // Zero percent is passed on as 1, while 50 arrives unchanged.
    Kodrin::ProgressBarPercentComplete(0);
    Kodrin::ProgressBarPercentComplete(50);
    Kodrin::ProgressBarStop();
    Kodrin::HideLayer(3);
    t.cancel = 1;
    EXPECT_EQ(Kodrin::ProgressBarCancelPressed(), 1);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"status:busy", "update", "reset", "update", "update", "start:Importing",
                                                 "percent:1", "percent:50", "stop", "hide:3"}));
    // The engine's wait cursor is the application's: the front end shows it while one is begun.
    const int shownBefore = win::waitCursorCount();
    Kodrin::BeginWaitCursor();
    Kodrin::BeginWaitCursor();
    Kodrin::EndWaitCursor();
    // Two begins and one end leave one level open, and the application's count stands one higher
    // than before.
    EXPECT_EQ(Kodrin::WaitCursorDepth(), 1);
    EXPECT_EQ(win::waitCursorCount(), shownBefore + 1);
    Kodrin::Reset();
    EXPECT_EQ(win::waitCursorCount(), shownBefore) << "the reset ends what the engine began";
    Kodrin::EndWaitCursor();
    EXPECT_EQ(win::waitCursorCount(), shownBefore) << "an end without a begin ends nothing";
    // The reset also lets go of the target, which is a local object of this test.
    EXPECT_EQ(Kodrin::Owner(), nullptr);

    unsigned csr = _mm_getcsr();
    // The bits 0x1F80 of the SSE control register mask the floating-point exceptions. They are
    // cleared first, so that the check passes only if the call sets them, and the saved register
    // value is put back afterwards.
    _mm_setcsr(csr & ~0x1F80u);
    Kodrin::SetFloatingPointExceptionFlags();
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u);
    _mm_setcsr(csr);
}

TEST(CSIBTest, BlocksBetweenVariantAndBufferAndTheAvailabilityCheck) {
    COleVariant v;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, 3);
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    std::memcpy(p, "\x0a\x0b\x0c", 3);
    SafeArrayUnaccessData(sa);
    // From here the variant owns the array and frees it when it is destroyed, so the test does not
    // destroy it itself.
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
    tByteBuffer buf;
    tLumaricCSIB::ToBuffer(buf, v);
    ASSERT_EQ(buf.Length(), 7u);
    // The buffer holds a four-byte count, lowest byte first, and then the bytes: 3 bytes make 4 +
    // 3 = 7. The length is given to the string because the zeros in the count would end it early.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.Data()), 7), std::string("\x03\x00\x00\x00\x0a\x0b\x0c", 7));
    COleVariant back;
    tLumaricCSIB::FromBuffer(buf, back);
    EXPECT_TRUE(tLumaricCSIB::Equal(v, back));
    EXPECT_EQ(tLumaricCSIB::Size(back), 3);
    EXPECT_FALSE(tLumaricCSIB::Equal(v, COleVariant()));
    SafeArrayAccessData(back.parray, &p);
    // The size stays the same and one byte differs, so the comparison has to look at the contents.
    // It also shows that the two variants do not share one array.
    static_cast<unsigned char*>(p)[2] = 0x0d;
    SafeArrayUnaccessData(back.parray);
    EXPECT_FALSE(tLumaricCSIB::Equal(v, back));
    tLumaricCSIB::ToBuffer(buf, COleVariant(_variant_t(5)));   // not an array: unchanged
    EXPECT_EQ(buf.Length(), 7u);
    // A count larger than the bytes that follow gives no block.
    tByteBuffer lying;
    // The count says 255 while one byte follows.
    lying.Append("\xff\x00\x00\x00\x01", 5);
    COleVariant none;
    tLumaricCSIB::FromBuffer(lying, none);
    EXPECT_EQ(none.vt, VT_EMPTY);
    EXPECT_STREQ(ADODataType(3), "");

    EXPECT_EQ(CheckADO(), 0);
    // Both a version that is too low and a text that is not a number are answered with
    // NTE_BAD_VER.
    tADOProbe::Current().version = [] { return std::string("2.1"); };
    EXPECT_EQ(CheckADO(), NTE_BAD_VER);
    tADOProbe::Current().version = [] { return std::string("next"); };
    EXPECT_EQ(CheckADO(), NTE_BAD_VER);
    tADOProbe::Current().version = [] { return std::string("2.8"); };
    // The version 2.8 is accepted, so the check goes on to create the catalog, and the error of
    // that step is handed back as it is.
    tADOProbe::Current().createCatalog = [] { return REGDB_E_CLASSNOTREG; };
    EXPECT_EQ(CheckADO(), REGDB_E_CLASSNOTREG);
    tADOProbe::Reset();
}
