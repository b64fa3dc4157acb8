// Classes served by a program of their own: started through the registry with "/Automation",
// called by dispatch over a socket, ended when their last client goes; failures when the program
// cannot start, does not answer or dies.
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/com/LocalServer.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace local_server_test {

// The class served by the helper program, whose path the fixture writes into the registry.
inline constexpr CLSID kEcho = MakeGuid("{6B1D2E40-3C5F-4A7B-8D9E-0F1A2B3C4D5E}");

// Names the program that serves the class, as the default value of its LocalServer32 key. A failed
// assertion leaves this function but not the test that called it.
void setServer(const std::string& program)
{
    win::RegKey k;
    ASSERT_EQ(k.create(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kEcho) + "\\LocalServer32"), ERROR_SUCCESS);
    ASSERT_EQ(k.writeString("", program), ERROR_SUCCESS);
}

void removeServer()
{
    win::RegKey root;
    // If the parent key cannot be opened there is nothing to remove, and that is not an error.
    if (root.open(HKEY_CLASSES_ROOT, "CLSID", KEY_ALL_ACCESS) == ERROR_SUCCESS)
        root.deleteSubKey(GuidToString(kEcho), true);
}

// Whether the process is gone within the time (the client reaps its servers).
bool endsWithin(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        // Signal 0 is not delivered; it asks whether the process exists. One that has ended but is
        // not yet reaped still counts as existing, hence the repeated look.
        if (::kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Compares the kinds of value these tests send. The type must match first, so a number that came
// back in another width is a difference.
bool same(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_UI1: return a.bVal == b.bVal;
    // A VT_BOOL occupies the same 16 bits of the union as a short.
    case VT_I2:
    case VT_BOOL: return a.iVal == b.iVal;
    case VT_BSTR: return BstrToUtf8(a.bstrVal) == BstrToUtf8(b.bstrVal);
    // Serves the 32-bit kinds used here, VT_I4 and VT_ERROR.
    default: return a.lVal == b.lVal;
    }
}

class Fixture : public ::testing::Test {
protected:
    // The path is made absolute so that starting the program does not depend on the working
    // folder.
    void SetUp() override { setServer(std::filesystem::absolute(FAKE_LOCAL_SERVER).string()); }
    void TearDown() override { removeServer(); }

    IDispatchPtr create()
    {
        IDispatch* raw = nullptr;
        EXPECT_EQ(CoCreateInstance(kEcho, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&raw)), S_OK);
        // The false lets the pointer take over the reference from the creation without adding one.
        // With an extra reference the proxy would never go and the server would not end. After a
        // failed creation the result is null, which callers check.
        return IDispatchPtr(raw, false);
    }
};

}  // namespace local_server_test

class LocalServerProcess : public local_server_test::Fixture {};

TEST_F(LocalServerProcess, CallsCarryTheirValuesAndTheServerEndsWithItsLastClient)
{
    using namespace local_server_test;
    IDispatchPtr echo = create();
    ASSERT_TRUE(echo);
    DISPID id = 0;
    ASSERT_EQ(DispatchGetID(echo, "echo", &id), S_OK);
    // The calls below use numbers directly: 1 returns its argument, 2 the server's process id, 3
    // fails, and 4 returns a kind of value that cannot travel.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(DispatchGetID(echo, "Nothing", &id), DISP_E_UNKNOWNNAME);

    _variant_t errorValue;
    errorValue.vt = VT_ERROR;
    errorValue.scode = static_cast<SCODE>(0x81000002u);
    _variant_t null;
    null.vt = VT_NULL;
    // The values sit where an encoding tends to slip: negative numbers, a byte above 127, both
    // booleans, text outside ASCII, empty text, and the two kinds that carry no data.
    const _variant_t values[] = {_variant_t(), null, _variant_t(-123456789L), _variant_t(short(-2)),
                                 _variant_t(BYTE(200)), _variant_t(true), _variant_t(false), errorValue,
                                 _variant_t(_bstr_t(u"Grüße, 東京")), _variant_t(_bstr_t(u""))};
    for (const _variant_t& v : values) {
        SCOPED_TRACE(v.vt);
        _variant_t back;
        ASSERT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {v}, &back), S_OK);
        EXPECT_TRUE(same(back, v));
    }
    // A value passed by reference travels as its value.
    BSTR text = SysAllocString(u"by reference");
    _variant_t ref;
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &text;
    _variant_t back;
    ASSERT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {ref}, &back), S_OK);
    EXPECT_EQ(BstrToUtf8(back.bstrVal), "by reference");
    // The variant points at a string it does not own. Marked empty before that string is freed, it
    // no longer leads to it.
    ref.vt = VT_EMPTY;
    SysFreeString(text);

    // Kinds that do not travel, either way; a member's failure keeps its code and description.
    EXPECT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {_variant_t(2.5)}, &back), DISP_E_BADVARTYPE);
    EXPECT_EQ(DispatchInvoke(echo, 4, DISPATCH_METHOD, {}, &back), DISP_E_BADVARTYPE);
    std::string description;
    EXPECT_EQ(DispatchInvoke(echo, 3, DISPATCH_METHOD, {}, &back, &description), E_INVALIDARG);
    EXPECT_EQ(description, "no such record");
    EXPECT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {}, &back), DISP_E_BADPARAMCOUNT);

    // Each creation is a process of its own, which ends when its last proxy goes.
    ASSERT_EQ(DispatchInvoke(echo, 2, DISPATCH_METHOD, {}, &back), S_OK);
    const pid_t first = back.lVal;
    IDispatchPtr other = create();
    ASSERT_EQ(DispatchInvoke(other, 2, DISPATCH_METHOD, {}, &back), S_OK);
    const pid_t second = back.lVal;
    EXPECT_NE(first, second);
    EXPECT_NE(first, ::getpid());
    // This drops the last reference to the first server's object. The second server must outlive
    // it, which the signal 0 check below confirms.
    echo = nullptr;
    EXPECT_TRUE(endsWithin(first, std::chrono::seconds(10)));
    EXPECT_EQ(::kill(second, 0), 0);
    other = nullptr;
    EXPECT_TRUE(endsWithin(second, std::chrono::seconds(10)));
}

TEST_F(LocalServerProcess, AKilledServerFailsTheCallsOfItsProxy)
{
    using namespace local_server_test;
    IDispatchPtr echo = create();
    ASSERT_TRUE(echo);
    _variant_t pid;
    ASSERT_EQ(DispatchInvoke(echo, 2, DISPATCH_METHOD, {}, &pid), S_OK);
    ASSERT_EQ(::kill(pid.lVal, SIGKILL), 0);
    const auto before = std::chrono::steady_clock::now();
    _variant_t back;
    EXPECT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {_variant_t(1L)}, &back), RPC_E_DISCONNECTED);
    // The second call must fail in the same way as the first, so the proxy stays disconnected
    // instead of recovering or waiting.
    EXPECT_EQ(DispatchInvoke(echo, 1, DISPATCH_METHOD, {_variant_t(1L)}, &back), RPC_E_DISCONNECTED);
    // A lost connection has to be noticed as such, not by running into a long timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(LocalServerProcess, AProgramThatCannotServeIsAClearFailure)
{
    using namespace local_server_test;
    suite_testing::TempDir dir;
    // A program that ends at once, one that never answers, and one that is not there. The path
    // is the program as it stands: a value with an argument in it names no file.
    const std::string ends = dir.file("ends.sh"), silent = dir.file("silent.sh");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is made executable and started.
    std::ofstream(ends) << "#!/bin/sh\nexit 0\n";
    // With exec the shell becomes the sleep, so the started process is the one that stays silent
    // and no child is left behind it.
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 30\n";
    ::chmod(ends.c_str(), 0755);
    ::chmod(silent.c_str(), 0755);
    // The shorter limit keeps the silent program within the ten seconds checked below. The call
    // returns the previous limit, which is put back at the end because the setting outlives this
    // test.
    const unsigned old = ComLocalServer::SetStartTimeout(1500);
    struct Case {
        std::string program;
        HRESULT expect;
    };
    // Ending early and not being there give the same code; only the program that keeps running
    // without an answer counts as a timeout.
    const Case cases[] = {
        {ends, CO_E_SERVER_EXEC_FAILURE},
        {silent, CO_E_SERVER_START_TIMEOUT},
        {dir.file("missing"), CO_E_SERVER_EXEC_FAILURE},
        {std::filesystem::absolute(FAKE_LOCAL_SERVER).string() + " /Automation", CO_E_SERVER_EXEC_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        setServer(c.program);
        IDispatch* raw = nullptr;
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(CoCreateInstance(kEcho, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&raw)), c.expect);
        EXPECT_EQ(raw, nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    }
    ComLocalServer::SetStartTimeout(old);
}

TEST(LocalServerFolder, TheSocketFolderIsTheUsersAlone)
{
    // The folder in a runtime folder of the test's own, not the one other programs share.
    suite_testing::TempDir runtime;
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string saved = was ? was : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::string error;
    const std::string folder = ComLocalServer::SocketFolder(&error);
    EXPECT_EQ(folder, runtime.file("corvane-com"));
    ASSERT_FALSE(folder.empty()) << error;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link would not pass for the folder it points
    // to.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // Opened to others, it is refused rather than used.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(ComLocalServer::SocketFolder(&error).empty());
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // An unset variable and an empty one are different things, so a variable that was absent is
    // removed again.
    if (was)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

namespace local_server_test {

class TwiceObject final : public DispatchObject<IDispatch> {
public:
    // Registered under the fixed number 1, which the raw frames below use. It reads the 32-bit
    // field without converting, so the argument has to be a VT_I4.
    TwiceObject() { Members().AddMethod("Twice", 1, [](const DispatchArgs& a, _variant_t& r) { r = _variant_t(2L * a[0].lVal); }, 1); }
};

inline constexpr CLSID kCounter = MakeGuid("{6B1D2E40-3C5F-4A7B-8D9E-0F1A2B3C4D5F}");

// Gives the four bytes of a number, lowest first: 1000 is 0x3E8 and becomes E8 03 00 00. The
// braces build the string from single characters, so zero bytes are kept.
std::string le32(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A frame: its length, then the body.
std::string frame(const std::string& body) { return le32(static_cast<std::uint32_t>(body.size())) + body; }

// The request to create an object: the operation byte 1 and then the 16 bytes of the class id,
// with its number fields lowest byte first, 17 bytes in all.
std::string createBody(REFCLSID clsid)
{
    std::string b(1, '\x01');
    b += le32(clsid.Data1);
    b += std::string{static_cast<char>(clsid.Data2), static_cast<char>(clsid.Data2 >> 8),
                     static_cast<char>(clsid.Data3), static_cast<char>(clsid.Data3 >> 8)};
    for (BYTE x : clsid.Data4)
        b += static_cast<char>(x);
    return b;
}

// Opens a connection to the server's socket, or returns -1 if nobody accepts it. The caller closes
// the descriptor.
int connectTo(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the server sends until it closes the connection (or five seconds pass: "<open>").
std::string answerUntilClosed(int fd)
{
    std::string got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The five seconds apply to each wait, so an answer arriving in pieces may take longer in
        // total. On a timeout the bytes gathered so far are dropped in favour of the marker.
        if (::poll(&p, 1, 5000) <= 0)
            return "<open>";
        char buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Zero is an orderly close. An error such as a reset also ends the connection and is
        // treated alike.
        if (n <= 0)
            return got;
        got.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace local_server_test

TEST(LocalServerWire, GarbageEndsItsConnectionAndTheServerGoesOn)
{
    using namespace local_server_test;
    ASSERT_EQ(ComClassTable::Register<TwiceObject>(kCounter, ""), S_OK);
    // The process id keeps test runs at the same time from sharing a socket.
    const std::string path = ComLocalServer::SocketFolder() + "/wire-test-" + std::to_string(::getpid());
    ::setenv("CORVANE_COM_SOCKET", path.c_str(), 1);
    int idle = 0;
    ASSERT_TRUE(ComLocalServer::Start([&] { ++idle; }));
    EXPECT_FALSE(ComLocalServer::Requested());  // not handed on to the programs this one starts
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The start of a call: operation 3 and the fixed fields up to the argument count, which each
    // case appends. The two-byte piece is built with its length, since its zero byte would
    // otherwise end the string.
    const std::string invokeHead = std::string(1, '\x03') + le32(1) + le32(1) + std::string("\x01\x00", 2) + le32(0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each row breaks one rule of the format. The truncated creation stops after 7 of its 17
    // bytes; the argument count promises 1000 values and none follow; the text claims 50 and
    // brings two bytes; the last frame announces 40 bytes and sends three.
    const Case cases[] = {
        {"a frame over the limit", le32(0xFFFFFFFFu) + "x"},
        {"an unknown operation", frame("\x09")},
        {"a truncated creation", frame(createBody(kCounter).substr(0, 7))},
        {"a creation with bytes over", frame(createBody(kCounter) + "!")},
        {"too many arguments", frame(invokeHead + le32(1000))},
        {"a text longer than its frame", frame(invokeHead + le32(1) + std::string("\x08\x00", 2) + le32(50) + "ab")},
        {"a value of an unknown kind", frame(invokeHead + le32(1) + std::string("\x44\x00", 2))},
        {"a frame cut short", le32(40) + "abc"},
    };
    std::string good;
    std::vector<std::string> answers;
    std::atomic<bool> done{false};
    // The client needs a thread of its own: it blocks while waiting for answers, and those come
    // from the message loop below on the test's thread.
    std::thread client([&] {
        for (const Case& c : cases) {
            const int fd = connectTo(path);
            ::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            // The sending side is already closed, so the server sees that no more bytes will come,
            // which is what exposes the frame cut short. Receiving still works.
            answers.push_back(answerUntilClosed(fd));
            ::close(fd);
        }
        // A sound client is still served: the object made, a call answered.
        const int fd = connectTo(path);
        // Both frames go out together. The call can name object 1 before the creation is answered
        // because the first object made on a connection gets that number.
        const std::string call = frame(createBody(kCounter)) +
                                 frame(invokeHead + le32(1) + std::string("\x03\x00", 2) + le32(21));
        ::send(fd, call.data(), call.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        good = answerUntilClosed(fd);
        ::close(fd);
        // Set last, since it ends the loop that serves this client.
        done = true;
    });
    // Calls are served from this thread's message loop.
    while (!done) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // After the join the answers can be read without a lock.
    client.join();
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], "") << cases[i].what;
    // S_OK and object 1; then S_OK, no argument in error, VT_I4 42.
    const std::string created = frame(le32(0) + le32(1));
    // The argument 21 comes back doubled, in a reply that carries its type and then the value.
    const std::string answered = frame(le32(0) + le32(0) + std::string("\x03\x00", 2) + le32(42));
    EXPECT_EQ(good, created + answered);
    // The last client gone, the program hears of it on its loop.
    for (int i = 0; i < 500 && (idle == 0 || ComLocalServer::Clients() > 0); ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        // At most 500 rounds of 10 milliseconds, about five seconds, so a missing notice fails the
        // checks below instead of hanging the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ComLocalServer::Clients(), 0);
    // The count may be above 1, because the broken connections before the sound one also came and
    // went.
    EXPECT_GE(idle, 1);
    ComLocalServer::Stop();
    EXPECT_NE(::lstat(path.c_str(), &st), 0);  // the socket is gone with the server
    ComClassTable::Unregister(kCounter);
}
