/*
 * Drives a small counter component through the class table: it is registered before each fixture
 * test, created by CLSID, by ProgID or through its class object, and then used directly, by name
 * through dispatch, or inside variants. Its constructor and destructor keep a global count of
 * living objects, which the teardown requires to be zero, so a leaked reference fails the test
 * that caused it. One test changes the table from two threads in turn. The tests of GUID text, the
 * member table and per-thread initialisation need no component.
 */
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

// A small component: a counter with a name, exposed both through its own interface and by name.
struct ICounter : IDispatch {
    static constexpr IID iid = MakeGuid("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E01}");
    using ComBaseInterface = IDispatch;
    // Adds n to the running total and reports the new total. The total pointer may be null when
    // the caller does not want it.
    virtual HRESULT Add(LONG n, LONG* total) = 0;
};

// An interface the counter does not implement, used to see a query for it fail.
struct IOther : IUnknown {
    static constexpr IID iid = MakeGuid("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E02}");
};

// A plain int is enough although counters are also made on other threads: those threads are joined
// before this one goes on.
int liveCounters = 0;

class Counter final : public DispatchObject<ICounter> {
public:
    Counter() {
        ++liveCounters;
        // The 1 is the number of arguments; a call with none or with two is refused with
        // DISP_E_BADPARAMCOUNT. The cast to long does the conversion, so the text "7" counts as 7
        // while "seven" raises a type mismatch.
        Members().AddMethod("Add", 1, [this](const DispatchArgs& a, _variant_t& r) {
            LONG total = 0;
            Add(static_cast<long>(a[0]), &total);
            r = _variant_t(total);
        });
        // The first function reads and the second writes. The name is stored as UTF-8, whatever
        // type the variant had that was put.
        Members().AddProperty(
            "Name", [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(name_); },
            [this](const DispatchArgs&, const _variant_t& v) { name_ = static_cast<_bstr_t>(v).str(); });
        // The empty setter makes the property read-only, and DISPID_VALUE makes it the default
        // member, the one asked when the object itself is converted to a number.
        Members().AddProperty("Total", [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(total_); }, {},
                              DISPID_VALUE);
        // The member fails by throwing. Callers through Invoke get DISP_E_EXCEPTION with the
        // details in EXCEPINFO, and callers through DispatchCall get the error thrown again with
        // its own code.
        Members().AddMethod("Fail", 0, [](const DispatchArgs&, _variant_t&) {
            _com_issue_error(E_INVALIDARG, "The counter refuses.", "Counter");
        });
    }
    ~Counter() override { --liveCounters; }
    HRESULT Add(LONG n, LONG* total) override {
        total_ += n;
        if (total) *total = total_;
        return S_OK;
    }

private:
    LONG total_ = 0;
    std::string name_;
};

constexpr CLSID kCounterClsid = MakeGuid("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E10}");
constexpr const char* kCounterProgId = "Test.Counter";

class ComObjects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ComClassTable::Register<Counter>(kCounterClsid, kCounterProgId, "Counter"), S_OK); }
    // Hidden classes are restored first, since a test that stopped early may have left some
    // hidden, and then the class is taken out of the table.
    void TearDown() override {
        ComClassTable::RestoreAllClasses();
        ComClassTable::Unregister(kCounterClsid);
        EXPECT_EQ(liveCounters, 0);   // every reference was released
    }
};

}  // namespace

TEST(Guid, TextFormRoundTrips) {
    // The text has a lower-case "c" and is parsed at compile time, so the comparison can be a
    // static_assert. Writing it out again gives upper case.
    constexpr GUID g = MakeGuid("{00020400-0000-0000-c000-000000000046}");
    static_assert(g == IID_IDispatch);
    EXPECT_EQ(GuidToString(g), "{00020400-0000-0000-C000-000000000046}");
    GUID back{};
    EXPECT_TRUE(GuidFromString("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E10}", &back));
    EXPECT_EQ(back, kCounterClsid);
    // In turn: empty text, a last group one digit short, a plus sign in place of a hyphen, letters
    // that are not hex digits, and the wrong kind of bracket.
    for (const char* bad : {"", "{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E1}", "{6B1E4C2A-93D5-4F1A-8C0E+2D7A5B9F1E10}",
                            "{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1EXY}", "[6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E10]"})
        EXPECT_FALSE(GuidFromString(bad, &back)) << bad;
    // The text form has 38 characters and the terminator makes 39. A buffer of 38 is too small,
    // and the result is 0 rather than a shortened text.
    OLECHAR buf[39];
    EXPECT_EQ(StringFromGUID2(kCounterClsid, buf, 39), 39);
    EXPECT_EQ(StringFromGUID2(kCounterClsid, buf, 38), 0);
}

TEST_F(ComObjects, CreateByProgIdAndClsid) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("test.COUNTER", &clsid), S_OK);   // ProgIDs ignore case
    EXPECT_EQ(clsid, kCounterClsid);

    ICounter* raw = nullptr;
    ASSERT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, reinterpret_cast<void**>(&raw)),
              S_OK);
    LONG total = 0;
    raw->Add(4, &total);
    EXPECT_EQ(total, 4);
    // The creation handed over one reference, and this gives it back, which ends the object.
    raw->Release();

    _com_ptr_t<ICounter> counter;
    ASSERT_EQ(counter.CreateInstance(kCounterProgId), S_OK);
    counter->Add(2, &total);
    // The total is 2 and not 6, because this creation made a new object instead of returning the
    // earlier one.
    EXPECT_EQ(total, 2);
    _com_ptr_t<IDispatch> asDispatch(counter);   // a base interface of ICounter
    EXPECT_TRUE(asDispatch);
    _com_ptr_t<IOther> other(counter.GetInterfacePtr());
    EXPECT_FALSE(other);   // not offered: the smart pointer stays null
    // COM tells objects apart by their IUnknown pointer, so a query for it must give the same
    // address whichever interface it starts from. Both queries add a reference, released below.
    IUnknown* unk1 = nullptr;
    IUnknown* unk2 = nullptr;
    counter->QueryInterface(&unk1);
    asDispatch->QueryInterface(&unk2);
    EXPECT_EQ(unk1, unk2);   // one identity
    unk1->Release();
    unk2->Release();

    CComPtr<ICounter> byClsidText;
    EXPECT_EQ(byClsidText.CoCreateInstance("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E10}"), S_OK);

    // Through the class object.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(kCounterClsid, CLSCTX_ALL, nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory)),
              S_OK);
    ICounter* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, ICounter::iid, reinterpret_cast<void**>(&made)), S_OK);
    made->Release();
    // A borrowed pointer, so it is not released. Any outer object asks for aggregation, which this
    // class refuses.
    IUnknown* outer = counter.GetInterfacePtr();
    EXPECT_EQ(factory->CreateInstance(outer, ICounter::iid, reinterpret_cast<void**>(&made)), CLASS_E_NOAGGREGATION);
    factory->Release();
}

TEST_F(ComObjects, MissingClassesFailAsUninstalledComponents) {
    // Starts as a valid id, so the check for CLSID_NULL shows that a failed lookup clears the
    // output instead of leaving the old value.
    CLSID clsid = kCounterClsid;
    // Any non-null address will do: the failed creation has to set it to null. It is never
    // followed.
    void* p = reinterpret_cast<void*>(&clsid);
    EXPECT_EQ(CLSIDFromProgID("Test.NoSuchThing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
    constexpr CLSID unknown = MakeGuid("{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IUnknown::iid, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);

    {
        // Hides the class until the end of the block, so the lookup by name and the creation by id
        // both fail as if it had never been installed.
        ScopedMissingClass missing(kCounterProgId);
        EXPECT_EQ(CLSIDFromProgID(kCounterProgId, &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(CoCreateInstance(kCounterClsid, nullptr, CLSCTX_ALL, IUnknown::iid, &p), REGDB_E_CLASSNOTREG);
        _com_ptr_t<ICounter> counter;
        // A creation by ProgID stops at the name lookup, hence CO_E_CLASSSTRING here and
        // REGDB_E_CLASSNOTREG for the creation by CLSID.
        EXPECT_EQ(counter.CreateInstance(kCounterProgId), CO_E_CLASSSTRING);
        EXPECT_FALSE(counter);
        try {
            // The constructor has no return value to report through, so it throws the code that
            // CreateInstance returns.
            _com_ptr_t<ICounter> thrown(kCounterProgId);
            FAIL();
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), CO_E_CLASSSTRING);
        }
        ComClassTable::HideClass(kCounterProgId);   // nested hiding needs as many restores
        ComClassTable::RestoreClass(kCounterProgId);
        // The scope hid the class once and HideClass a second time; one restore leaves one hiding
        // in force.
        EXPECT_FALSE(ComClassTable::IsRegistered(kCounterClsid));
    }
    EXPECT_EQ(CLSIDFromProgID(kCounterProgId, &clsid), S_OK);
    EXPECT_TRUE(ComClassTable::IsRegistered(kCounterClsid));

    // A ProgID belongs to one class.
    constexpr CLSID another = MakeGuid("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E11}");
    // The name differs from the registered one in case alone, so it counts as taken.
    EXPECT_EQ(ComClassTable::Register<Counter>(another, "TEST.counter"), E_INVALIDARG);
}

// A class made again and again by its ProgID follows every change of the table between two
// creations, on the thread that made it before and on another.
TEST_F(ComObjects, ClassesMadeAgainByProgIdFollowEveryChangeOfTheTable) {
    // Makes an object by ProgID and tells from its first total which class served it: a fresh
    // counter gives 1, a replacement gives 100, and a failed creation gives "failed".
    const auto made = [] {
        _com_ptr_t<ICounter> counter;
        const HRESULT hr = counter.CreateInstance(kCounterProgId);
        if (FAILED(hr)) return std::string("failed");
        LONG total = 0;
        counter->Add(1, &total);
        return std::string(total == 1 ? "counter" : "replacement");
    };
    ASSERT_EQ(made(), "counter");
    // The repeat gives any lookup remembered from the first creation a chance to be used before
    // the table changes.
    ASSERT_EQ(made(), "counter");

    // The ProgID handed to another class, whose objects start at 100.
    constexpr CLSID replacement = MakeGuid("{6B1E4C2A-93D5-4F1A-8C0E-2D7A5B9F1E12}");
    // The old class has to leave first, since a ProgID already held by another class is refused.
    ASSERT_EQ(ComClassTable::Unregister(kCounterClsid), S_OK);
    EXPECT_EQ(made(), "failed");
    // Wraps the ordinary creator and adds 99 to the new object, so that the 1 added by the caller
    // brings it to 100. The creator's failures pass through untouched.
    const ComCreateFunction hundred = [](IUnknown* outer, REFIID riid, void** ppv) {
        const HRESULT hr = ComCreatorOf<Counter>()(outer, riid, ppv);
        if (SUCCEEDED(hr)) static_cast<ICounter*>(*ppv)->Add(99, nullptr);
        return hr;
    };
    ASSERT_EQ(ComClassTable::Register(replacement, kCounterProgId, hundred), S_OK);
    EXPECT_EQ(made(), "replacement");
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kCounterProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, replacement);

    // Hidden by its CLSID, by its ProgID in another spelling, and restored.
    ComClassTable::HideClass(replacement);
    EXPECT_EQ(made(), "failed");
    ComClassTable::RestoreClass(replacement);
    EXPECT_EQ(made(), "replacement");
    ComClassTable::HideClass("TEST.COUNTER");
    EXPECT_EQ(made(), "failed");
    ComClassTable::RestoreAllClasses();
    EXPECT_EQ(made(), "replacement");

    // Changed by another thread after this one made the class: this thread sees the change, and
    // the other sees what this one changes.
    std::string there;
    // Joined at once, so the result is complete before this thread reads it and no lock is needed.
    // The thread also puts the original class back, which is the one the teardown unregisters.
    std::thread([&] {
        there = made();
        ASSERT_EQ(ComClassTable::Unregister(replacement), S_OK);
        ASSERT_EQ(ComClassTable::Register<Counter>(kCounterClsid, kCounterProgId, "Counter"), S_OK);
    }).join();
    EXPECT_EQ(there, "replacement");
    EXPECT_EQ(made(), "counter");
    ComClassTable::HideClass(kCounterClsid);
    std::thread([&] { there = made(); }).join();
    EXPECT_EQ(there, "failed");
    ComClassTable::RestoreClass(kCounterClsid);
    std::thread([&] { there = made(); }).join();
    EXPECT_EQ(there, "counter");
}

TEST_F(ComObjects, DispatchByName) {
    _com_ptr_t<IDispatch> disp;
    ASSERT_EQ(disp.CreateInstance(kCounterProgId), S_OK);

    DISPID id = 0;
    EXPECT_EQ(DispatchGetID(disp, "aDD", &id), S_OK);   // names ignore case
    EXPECT_EQ(DispatchGetID(disp, "Subtract", &id), DISP_E_UNKNOWNNAME);
    // A failed lookup overwrites the number found by the earlier one, so a stale id cannot be
    // mistaken for a result.
    EXPECT_EQ(id, DISPID_UNKNOWN);

    EXPECT_EQ(static_cast<long>(DispatchCall(disp, "Add", {_variant_t(5)})), 5);
    // The object keeps its total between calls: 5 and then 7 make 12.
    EXPECT_EQ(static_cast<long>(DispatchCall(disp, "Add", {_variant_t("7")})), 12);   // the member converts the text
    DispatchPut(disp, "Name", _variant_t("Gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(disp, "name")).str(), "Gr\xC3\xBC\xC3\x9F" "e");
    // The default member gives the object's value in conversions.
    _variant_t object(disp.GetInterfacePtr());
    // The conversion asks the default member, Total, which stands at 12.
    EXPECT_EQ(static_cast<long>(object), 12);
    HRESULT hr;
    _variant_t text;
    // The flag forbids asking the default member, and an object without it has no number to give.
    hr = VariantChangeType(&text, &object, VARIANT_NOVALUEPROP, VT_I4);
    EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);

    struct Failure {
        const char* what;
        std::function<void()> call;
        HRESULT hr;
    };
    const Failure failures[] = {
        {"unknown member", [&] { DispatchCall(disp, "Nope"); }, DISP_E_UNKNOWNNAME},
        {"too few arguments", [&] { DispatchCall(disp, "Add"); }, DISP_E_BADPARAMCOUNT},
        {"too many arguments", [&] { DispatchCall(disp, "Add", {_variant_t(1), _variant_t(2)}); }, DISP_E_BADPARAMCOUNT},
        {"read-only property", [&] { DispatchPut(disp, "Total", _variant_t(1)); }, DISP_E_MEMBERNOTFOUND},
        {"argument of a wrong type", [&] { DispatchCall(disp, "Add", {_variant_t("seven")}); }, DISP_E_TYPEMISMATCH},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        try {
            f.call();
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), f.hr);
        }
    }
    try {
        DispatchCall(disp, "Fail");
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_EQ(e.Description().str(), "The counter refuses.");
    }
    // The raw call reports the member's failure through EXCEPINFO.
    EXPECT_EQ(DispatchGetID(disp, "Fail", &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO excep{};
    EXPECT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &excep, nullptr), DISP_E_EXCEPTION);
    // The return value says only that the member failed; its own code is in scode.
    EXPECT_EQ(excep.scode, E_INVALIDARG);
    EXPECT_EQ(BstrToUtf8(excep.bstrSource), "Counter");
    // The strings in EXCEPINFO belong to the caller.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
}

// Uses the member table on its own, without an object around it. A name, whatever its case, stands
// for one number, and under that number a method and a property can exist side by side.
TEST(DispatchTable, AddingANameAgainChangesThatMemberAndKeepsItsNumber) {
    DispatchMembers members;
    int called = 0;
    EXPECT_EQ(members.AddMethod("Run", 0, [&](const DispatchArgs&, _variant_t&) { called = 1; }), 1);
    EXPECT_EQ(members.AddProperty("Size", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(3); }, {}, 10), 10);
    // The same name in other case: the member keeps its number, whatever number is asked for.
    EXPECT_EQ(members.AddMethod("RUN", 0, [&](const DispatchArgs&, _variant_t&) { called = 2; }, 7), 1);
    // Adding the property does not replace the method: the calls below reach one or the other
    // through the same number 1, by the kind of call.
    EXPECT_EQ(members.AddProperty("run", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(9); }), 1);
    // The largest number in use is 10, so this one gets 11. Its empty function is never called.
    EXPECT_EQ(members.AddMethod("Stop", 0, {}), 11);   // the next number after the largest

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(members.Invoke(1, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // The value 2 shows that the second "Run" function took the place of the first.
    EXPECT_EQ(called, 2);
    _variant_t value;
    EXPECT_EQ(members.Invoke(1, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), S_OK);
    EXPECT_EQ(static_cast<long>(value), 9);
}

TEST_F(ComObjects, VariantsAndArraysHoldCountedReferences) {
    _com_ptr_t<ICounter> counter;
    ASSERT_EQ(counter.CreateInstance(kCounterClsid), S_OK);
    // The reference count is not part of ICounter. The cast down is valid because the class behind
    // this CLSID is known to be Counter.
    auto* impl = static_cast<Counter*>(counter.GetInterfacePtr());
    // Later counts are measured from here, so the test does not depend on how many references
    // creation leaves.
    const ULONG base = impl->RefCount();
    {
        _variant_t held(static_cast<IDispatch*>(counter.GetInterfacePtr()));
        _variant_t copy = held;
        EXPECT_EQ(impl->RefCount(), base + 2);

        SAFEARRAY* psa = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
        // The object goes into element 1 and element 0 stays empty, so a copy of the array adds
        // one reference and not two.
        LONG i = 1;
        ASSERT_EQ(SafeArrayPutElement(psa, &i, held.pdispVal), S_OK);
        _variant_t array;
        // The variant takes over the array as it is, which adds no reference. The count so far:
        // two variants, one array element and one element in the copied array make 4.
        array.vt = VT_ARRAY | VT_DISPATCH;
        array.parray = psa;
        _variant_t arrayCopy = array;
        EXPECT_EQ(impl->RefCount(), base + 4);

        // The object converted to another interface type holds a reference of its own.
        _variant_t asUnknown;
        ASSERT_EQ(VariantChangeType(&asUnknown, &held, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(impl->RefCount(), base + 5);
    }
    // Leaving the block destroyed the variants and both arrays, and with them all five extra
    // references.
    EXPECT_EQ(impl->RefCount(), base);
}

TEST(ComInit, CountsPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE means the thread was initialised already; it still counts and needs an undo of its
    // own. The refused call after it does not count, so two undos bring the thread back to the
    // start.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    OleUninitialize();
    // One initialisation is left: the thread keeps its model until it is undone too.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();   // one too many is harmless
    // The surplus undo was not carried over as a debt: the thread starts afresh and may now choose
    // the other model.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}
