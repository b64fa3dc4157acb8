// The device connection component of this platform: registered under its class identifier, every
// member raises "No field device is connected.".
#include "base/dravel/Dravel.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <gtest/gtest.h>

TEST(Dravel, RegisteredMembersRaiseNoDevice)
{
    // Has to come first: the lookup by program name and the creation below both depend on the
    // class being registered.
    dravel::RegisterComponent();
    CLSID clsid{};
    ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(dravel::kProgId, &clsid)));
    EXPECT_EQ(clsid, MakeGuid(dravel::kClassId));
    IDispatch* made = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&made))));
    _com_ptr_t<IDispatch> component;
    // CoCreateInstance hands over a reference that the caller owns. Attach takes it without adding
    // another, so the smart pointer's release balances it.
    component.Attach(made);
    EXPECT_FALSE(static_cast<bool>(DispatchGet(component, "DeviceConnected")));
    // The counts equal those given at registration, so each call reaches the member's own error.
    const std::pair<const char*, int> members[] = {{"SetOwner", 2}, {"SelectFiles", 5}, {"SaveFiles", 5}, {"Download", 1},
                                                   {"UploadFile", 3}, {"StandAloneApp", 0}};
    for (const auto& [member, count] : members) {
        try {
            DispatchCall(component, member, DispatchArgs(static_cast<std::size_t>(count), _variant_t(0L)));
            // Reached only when the call returns without raising, which is the failure.
            ADD_FAILURE() << member;
        } catch (const _com_error& e) {
            EXPECT_NE(e.Description().str().find("No field device"), std::string::npos)
                << member;
        }
    }
}

TEST(Dravel, ZeroSeparatedLists)
{
    // The length is given because the literal holds zeros: without it the string would stop after
    // "a". The six characters are a, 0, b, c, 0, 0.
    EXPECT_EQ(dravel::JoinZeroList({"a", "bc"}), std::u16string(u"a\0bc\0\0", 6));
    EXPECT_EQ(dravel::SplitZeroList(std::u16string(u"a\0bc\0\0", 6)), (std::vector<std::string>{"a", "bc"}));
    // A last item without its zero is still taken.
    EXPECT_EQ(dravel::SplitZeroList(u"abc"), (std::vector<std::string>{"abc"}));
    // A lone zero is what joining an empty list gives.
    EXPECT_TRUE(dravel::SplitZeroList(std::u16string(1, u'\0')).empty());
    EXPECT_TRUE(dravel::SplitZeroList(u"").empty());
}
