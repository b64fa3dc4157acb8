/*
 * Drives a DDE server and a client in one process, so both ends of a conversation are checked
 * without a second program. One test takes string and data handles through creation, reading and
 * release. The other registers a service, connects to it and requests an item, and the server
 * callback decides the outcome by comparing topic and item names. The order matters there: a
 * connection succeeds only after the service name is registered.
 */
#include "platform/win/Dde.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Null refuses in both cases: a refused connect gives the client no conversation, and a refused
// request ends in DMLERR_NOTPROCESSED. Any other value accepts a connect, so 1 serves as a plain
// yes.
HDDEDATA DdeTestServerCallback(UINT type, UINT format, HCONV, HSZ topic, HSZ item, HDDEDATA, DWORD_PTR, DWORD_PTR)
{
    char name[64] = {};
    switch (type) {
    case XTYP_CONNECT:
        // The callback is not told its instance, so it looks names up with instance 0.
        DdeQueryString(0, topic, name, sizeof name, CP_WINANSI);
        return std::string(name) == "Data" ? reinterpret_cast<HDDEDATA>(std::uintptr_t{1}) : nullptr;
    case XTYP_REQUEST: {
        DdeQueryString(0, item, name, sizeof name, CP_WINANSI);
        if (std::string(name) != "Value") return nullptr;
        BYTE bytes[] = "42";
        DWORD inst = 0;
        DdeInitialize(&inst, &DdeTestServerCallback, 0, 0);  // any valid instance makes data
        // The size counts the closing zero: '4', '2' and 0 make the 3 bytes the client later
        // reads.
        const HDDEDATA h = DdeCreateDataHandle(inst, bytes, sizeof bytes, 0, item, format, 0);
        // The handle is returned after its instance has ended, so the data must outlive that
        // instance.
        DdeUninitialize(inst);
        return h;
    }
    default:
        return nullptr;
    }
}

HDDEDATA DdeTestClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD_PTR, DWORD_PTR) { return nullptr; }

}  // namespace

TEST(Dde, StringHandlesAreSharedNamesWithoutCase)
{
    DWORD inst = 0;
    ASSERT_EQ(DdeInitialize(&inst, &DdeTestClientCallback, 0, 0), DMLERR_NO_ERROR);
    const HSZ a = DdeCreateStringHandle(inst, "Topic", CP_WINANSI);
    // The second creation returns the same handle but adds a reference, which is why two frees
    // succeed below and the third fails.
    const HSZ b = DdeCreateStringHandle(inst, "TOPIC", CP_WINANSI);
    EXPECT_EQ(a, b);
    EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
    char buf[4];
    EXPECT_EQ(DdeQueryString(inst, a, nullptr, 0, CP_WINANSI), 5u);
    EXPECT_EQ(DdeQueryString(inst, a, buf, sizeof buf, CP_WINANSI), 3u);  // cut to the buffer
    EXPECT_STREQ(buf, "Top");
    EXPECT_TRUE(DdeFreeStringHandle(inst, a));
    EXPECT_EQ(DdeQueryString(inst, b, nullptr, 0, CP_WINANSI), 5u);  // one reference left
    EXPECT_TRUE(DdeFreeStringHandle(inst, b));
    EXPECT_FALSE(DdeFreeStringHandle(inst, b));
    EXPECT_EQ(DdeCreateStringHandle(inst, "", CP_WINANSI), nullptr);

    BYTE bytes[] = {1, 2, 3, 4};
    const HDDEDATA d = DdeCreateDataHandle(inst, bytes, 4, 2, nullptr, CF_TEXT, 0);
    EXPECT_EQ(DdeGetData(d, nullptr, 0, 0), 6u);  // the offset leaves room in front
    BYTE out[8] = {};
    // The four bytes sit at offsets 2 to 5, so three bytes from offset 3 are 2, 3, 4, which is
    // bytes + 1.
    EXPECT_EQ(DdeGetData(d, out, 3, 3), 3u);
    EXPECT_EQ(std::memcmp(out, bytes + 1, 3), 0);
    // Offset 9 lies past the 6 bytes of data, so nothing is copied.
    EXPECT_EQ(DdeGetData(d, out, 8, 9), 0u);
    EXPECT_TRUE(DdeFreeDataHandle(d));
    EXPECT_FALSE(DdeFreeDataHandle(d));
    EXPECT_TRUE(DdeUninitialize(inst));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_DLL_NOT_INITIALIZED);
}

TEST(Dde, ConnectOnlyToRegisteredServicesAndAcceptedTopics)
{
    DWORD server = 0, client = 0;
    ASSERT_EQ(DdeInitialize(&server, &DdeTestServerCallback, 0, 0), DMLERR_NO_ERROR);
    ASSERT_EQ(DdeInitialize(&client, &DdeTestClientCallback, 0, 0), DMLERR_NO_ERROR);
    // Made under the server's instance yet passed to the client's calls: string handles work
    // across instances.
    const HSZ service = DdeCreateStringHandle(server, "Svc", CP_WINANSI);
    const HSZ data = DdeCreateStringHandle(client, "Data", CP_WINANSI);
    const HSZ other = DdeCreateStringHandle(client, "Other", CP_WINANSI);
    const HSZ value = DdeCreateStringHandle(client, "Value", CP_WINANSI);

    EXPECT_EQ(DdeConnect(client, service, data, nullptr), nullptr);  // not registered yet
    EXPECT_EQ(DdeGetLastError(client), DMLERR_NO_CONV_ESTABLISHED);
    ASSERT_NE(DdeNameService(server, service, nullptr, DNS_REGISTER), nullptr);
    // The service is known by now, so this refusal comes from the callback, which accepts only
    // "Data".
    EXPECT_EQ(DdeConnect(client, service, other, nullptr), nullptr);
    const HCONV conv = DdeConnect(client, service, data, nullptr);
    ASSERT_NE(conv, nullptr);
    CONVINFO info;
    ASSERT_NE(DdeQueryConvInfo(conv, QID_SYNC, &info), 0u);
    EXPECT_EQ(info.wStatus & ST_ISSELF, 0u);

    const HDDEDATA answer = DdeClientTransaction(nullptr, 0, conv, value, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    ASSERT_NE(answer, nullptr);
    char text[8] = {};
    EXPECT_EQ(DdeGetData(answer, reinterpret_cast<BYTE*>(text), sizeof text, 0), 3u);
    EXPECT_STREQ(text, "42");
    DdeFreeDataHandle(answer);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conv, other, CF_TEXT, XTYP_REQUEST, 5000, nullptr), nullptr);
    EXPECT_EQ(DdeGetLastError(client), DMLERR_NOTPROCESSED);

    EXPECT_TRUE(DdeDisconnect(conv));
    // The first disconnect ends the conversation for good; its handle then fails for a second
    // disconnect and for a request that worked before.
    EXPECT_FALSE(DdeDisconnect(conv));
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conv, value, CF_TEXT, XTYP_REQUEST, 5000, nullptr), nullptr);
    for (HSZ h : {data, other, value}) DdeFreeStringHandle(client, h);
    DdeFreeStringHandle(server, service);
    DdeUninitialize(client);
    DdeUninitialize(server);
}
