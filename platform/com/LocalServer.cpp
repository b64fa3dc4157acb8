// Local servers over Unix-domain sockets: the client's start and proxy, the server's loop.
#include "platform/com/LocalServer.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. CreateInstance copies the list to build the
// started program's environment.
extern char** environ;

namespace com_localserver {

// Names the environment variable that carries the socket path from the client to the program it
// starts. Its presence is also how a program learns that it was started as a server.
constexpr const char* kSocketVariable = "CORVANE_COM_SOCKET";
// Checked on receipt, before the body's buffer is sized from the length the peer sent.
constexpr std::uint32_t kMaxFrame = 1u << 24;  // no call of ours comes near 16 MiB
// Bounds the names of a lookup as well as the arguments of a call, and both ends check it.
constexpr std::uint32_t kMaxArgs = 64;
constexpr int kReadTimeoutSeconds = 10;       // the rest of a frame once its first byte came

// First byte of each request. The values are part of the wire format, so client and server must
// agree on them.
enum Op : std::uint8_t { kCreate = 1, kNames = 2, kInvoke = 3, kRelease = 4 };

// Milliseconds. Atomic, so it can be changed while another thread is starting a server.
std::atomic<unsigned> startTimeout{30000};

// ---- the wire: little-endian, length-prefixed frames ---------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// Appends fields byte by byte, lowest byte first, so the layout does not depend on the machine's
// byte order or on struct padding: u16(0x1234) appends 34 12.
struct Writer {
    Bytes b;
    void u8(std::uint8_t v) { b.push_back(v); }
    void u16(std::uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // The length counts UTF-16 units, not bytes: "ab" takes 4 + 2 * 2 = 8 bytes.
    void text(const OLECHAR* s, std::uint32_t n)
    {
        u32(n);
        for (std::uint32_t i = 0; i < n; ++i)
            u16(static_cast<std::uint16_t>(s[i]));
    }
    // An impossible length marks a null BSTR, which keeps it apart from an empty text of length 0.
    void nullText() { u32(0xFFFFFFFFu); }
};

// Reads fields back in the order Writer wrote them. The first read past the end clears ok for good
// and later reads give 0, so a caller can read a whole run of fields and check once at the end. It
// refers to the frame's bytes, which must outlive it.
struct Reader {
    const Bytes& b;
    std::size_t at = 0;
    bool ok = true;
    bool need(std::size_t n)
    {
        // The subtraction cannot wrap, because at never passes b.size(). Writing the test as at +
        // n could overflow for a large n.
        if (!ok || b.size() - at < n)
            ok = false;
        return ok;
    }
    std::uint32_t un(int bytes)
    {
        if (!need(static_cast<std::size_t>(bytes)))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(b[at++]) << (8 * i);
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(un(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(un(2)); }
    std::uint32_t u32() { return un(4); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A text as a new BSTR (null for the null text); false when it does not fit the frame.
    bool text(BSTR& out)
    {
        out = nullptr;
        const std::uint32_t n = u32();
        if (!ok || n == 0xFFFFFFFFu)
            return ok;
        // Tested before the string is allocated, so a false length cannot ask for gigabytes. With
        // 10 bytes left, at most 5 units can follow.
        if (n > (b.size() - at) / 2)
            return ok = false;
        std::u16string s(n, u'\0');
        for (std::uint32_t i = 0; i < n; ++i)
            s[i] = static_cast<char16_t>(u16());
        out = SysAllocStringLen(s.data(), n);
        return ok = out != nullptr;
    }
    // Also demands that nothing is left over; a frame with extra bytes counts as malformed.
    bool done() const { return ok && at == b.size(); }
};

// Writes a value; follows references to their values. False for a kind we do not carry.
bool putVariant(Writer& w, const VARIANT& in)
{
    const VARIANT* v = &in;
    // A VARIANT that refers to another VARIANT is followed one step. The inner one may itself be a
    // reference to a plain value, which the ref flag then handles.
    if (v->vt == (VT_BYREF | VT_VARIANT)) {
        if (!v->pvarVal)
            return false;
        v = v->pvarVal;
    }
    const bool ref = (v->vt & VT_BYREF) != 0;
    const VARTYPE vt = static_cast<VARTYPE>(v->vt & ~VT_BYREF);
    if (ref && !v->byref)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        // Empty and null have no value to refer to, so a reference to one is refused.
        if (ref)
            return false;
        w.u16(vt);
        return true;
    case VT_I1:
    case VT_UI1:
        w.u16(vt);
        // Kinds of equal width share one member of the union, since just the bits are carried; the
        // type written before them tells the reader how to take them.
        w.u8(ref ? *v->pbVal : v->bVal);
        return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        w.u16(vt);
        w.u16(static_cast<std::uint16_t>(ref ? *v->piVal : v->iVal));
        return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        w.u16(vt);
        w.u32(static_cast<std::uint32_t>(ref ? *v->plVal : v->lVal));
        return true;
    case VT_BSTR: {
        w.u16(vt);
        BSTR s = ref ? *v->pbstrVal : v->bstrVal;
        if (s)
            w.text(s, SysStringLen(s));
        else
            w.nullText();
        return true;
    }
    default:
        return false;
    }
}

// Reads a value into an empty variant.
bool getVariant(Reader& r, VARIANT& v)
{
    VariantInit(&v);
    const VARTYPE vt = r.u16();
    if (!r.ok)
        return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I1:
    case VT_UI1:
        v.bVal = r.u8();
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        v.iVal = static_cast<SHORT>(r.u16());
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        v.lVal = static_cast<LONG>(r.u32());
        break;
    case VT_BSTR:
        if (!r.text(v.bstrVal))
            return false;
        break;
    default:
        return false;
    }
    if (!r.ok)
        return false;
    // Set last, once the value is complete. After a failure v is still VT_EMPTY, so the caller has
    // nothing to clear.
    v.vt = vt;
    return true;
}

// Moves n bytes through one call of io (send or recv) after another, until all have gone or the
// socket fails or closes.
template <class Io>
bool transferAll(std::size_t n, Io io)
{
    // A stream socket may move fewer bytes than asked, so io gets the count already done and
    // continues from there. A signal is retried; a receive timeout arrives as another error and
    // ends the transfer. With n = 0 io is not called and the result is true.
    std::size_t done = 0;
    while (done < n) {
        const ssize_t k = io(done);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n)
{
    // MSG_NOSIGNAL makes a closed peer an ordinary error; without it SIGPIPE would end the process
    // by default.
    return transferAll(n, [&](std::size_t done) { return ::send(fd, p + done, n - done, MSG_NOSIGNAL); });
}

bool readAll(int fd, std::uint8_t* p, std::size_t n)
{
    return transferAll(n, [&](std::size_t done) { return ::recv(fd, p + done, n - done, 0); });
}

bool sendFrame(int fd, const Bytes& body)
{
    Writer head;
    head.u32(static_cast<std::uint32_t>(body.size()));
    return writeAll(fd, head.b.data(), 4) && writeAll(fd, body.data(), body.size());
}

bool receiveFrame(int fd, Bytes& body)
{
    std::uint8_t head[4];
    if (!readAll(fd, head, 4))
        return false;
    // Lowest byte first: 2C 01 00 00 is 44 + 256 = 300 bytes.
    const std::uint32_t n = head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    if (n > kMaxFrame)
        return false;
    body.resize(n);
    return readAll(fd, body.data(), n);
}

// The peer of a connected socket runs as this user (and, when pid is given, is that process).
bool peerIsOurs(int fd, pid_t pid = 0)
{
    // The kernel records these credentials for the connection, so they do not depend on anything
    // the peer sends.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid() && (pid == 0 || cred.pid == pid);
}

// A folder of this user that nobody else may enter.
bool privateFolder(const std::string& folder, std::string* error)
{
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test below.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (error)
            *error = folder + ": " + std::strerror(errno);
        return false;
    }
    // 077 covers the group's and others' bits: mode 0700 passes, while 0750 leaves 050 and is
    // refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (error)
            *error = folder + ": not a folder of this user closed to others";
        return false;
    }
    return true;
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero as well. On Linux sun_path has 108 bytes, so 107
    // characters are the longest that fit; a longer path is refused, not cut.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string parentFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A name without a folder, or one directly under the root, gives an empty string, which
    // privateFolder then refuses because lstat fails on it.
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// ---- client ---------------------------------------------------------------------------------------

// One connection to a started server, shared by its proxies; calls go one at a time.
class Connection {
public:
    // Takes ownership of fd and closes it when the last proxy sharing the connection is gone. The
    // server sees that as the end of the client.
    Connection(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request and reads the answer; false (for good) once the server is gone.
    bool call(const Bytes& request, Bytes& reply)
    {
        // Held from the request until its answer has been read. Frames carry no number to match
        // them up, so two threads' calls must not interleave.
        std::lock_guard<std::mutex> g(lock_);
        if (broken_)
            return false;
        if (!sendFrame(fd_, request) || !receiveFrame(fd_, reply)) {
            // After a partial transfer the position in the stream is unknown, and a later reply
            // could be taken for the wrong call. The connection is therefore given up, and later
            // calls fail at once.
            broken_ = true;
            ::shutdown(fd_, SHUT_RDWR);
            return false;
        }
        return true;
    }
    pid_t pid() const { return pid_; }

private:
    int fd_;
    pid_t pid_;
    std::mutex lock_;
    bool broken_ = false;
};

// Stands in the client for one object in the server: each call becomes a request frame carrying
// id_, and the reply frame becomes the out parameters. A connection that fails or a reply that
// does not parse is reported as RPC_E_DISCONNECTED.
class Proxy final : public ComObject<IDispatch> {
public:
    Proxy(std::shared_ptr<Connection> connection, std::uint32_t id) : connection_(std::move(connection)), id_(id) {}
    // Gives back the reference the server holds for this id. The connection itself is closed after
    // that, when the last shared_ptr to it goes.
    ~Proxy() override
    {
        Writer w;
        w.u8(kRelease);
        w.u32(id_);
        Bytes reply;
        connection_->call(w.b, reply);  // a server that went away has nothing left to release
    }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (!names || !ids || count == 0 || count > kMaxArgs)
            return E_INVALIDARG;
        Writer w;
        w.u8(kNames);
        w.u32(id_);
        w.u32(count);
        for (UINT i = 0; i < count; ++i) {
            // Nothing has been sent yet at this point, so returning in the middle of building the
            // request does not disturb the connection.
            if (!names[i])
                return E_INVALIDARG;
            w.text(names[i], static_cast<std::uint32_t>(std::char_traits<char16_t>::length(names[i])));
        }
        Bytes reply;
        if (!connection_->call(w.b, reply))
            return RPC_E_DISCONNECTED;
        Reader r{reply};
        const HRESULT hr = r.i32();
        // The reply holds one id for each name even when the lookup failed, so DISPID_UNKNOWN
        // entries reach the caller too.
        for (UINT i = 0; i < count; ++i)
            ids[i] = r.i32();
        return r.done() ? hr : RPC_E_DISCONNECTED;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        const UINT count = params ? params->cArgs : 0;
        const UINT named = params ? params->cNamedArgs : 0;
        if (count > kMaxArgs || (count > 0 && !params->rgvarg))
            return E_INVALIDARG;
        // The one named argument carried is the value of a property put.
        if (named > 1 || (named == 1 && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
            return DISP_E_NONAMEDARGS;
        Writer w;
        w.u8(kInvoke);
        w.u32(id_);
        w.i32(member);
        w.u16(flags);
        w.u32(named);
        w.u32(count);
        for (UINT i = 0; i < count; ++i) {
            // For count 3 this visits 2, 1, 0. A put's value, which stands at rgvarg[0], therefore
            // goes last.
            const UINT at = count - 1 - i;  // natural order: the first argument first
            if (!putVariant(w, params->rgvarg[at])) {
                if (argErr)
                    *argErr = at;
                return DISP_E_BADVARTYPE;
            }
        }
        Bytes reply;
        if (!connection_->call(w.b, reply))
            return RPC_E_DISCONNECTED;
        Reader r{reply};
        const HRESULT hr = r.i32();
        const std::uint32_t error = r.u32();
        VARIANT value;
        if (!getVariant(r, value))
            return RPC_E_DISCONNECTED;
        BSTR source = nullptr, description = nullptr;
        SCODE scode = 0;
        // The three extra fields are present for this code alone; reading them for another would
        // run past the end of the reply.
        if (hr == DISP_E_EXCEPTION) {
            scode = r.i32();
            r.text(source);
            r.text(description);
        }
        // One test covers the reads above. The strings read so far belong to this method and have
        // to be freed here, as the caller gets none of them.
        if (!r.done()) {
            VariantClear(&value);
            SysFreeString(source);
            SysFreeString(description);
            return RPC_E_DISCONNECTED;
        }
        // The server rebuilds rgvarg in the same reversed order, so its index is valid for the
        // caller's array without conversion. For other results the argument index has no meaning
        // and argErr stays as it was.
        if (argErr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND))
            *argErr = error;
        if (excep && hr == DISP_E_EXCEPTION) {
            *excep = EXCEPINFO{};
            excep->scode = scode;
            // Ownership of both strings passes to the caller with the EXCEPINFO; on the other
            // branch nobody takes them and they are freed.
            excep->bstrSource = source;
            excep->bstrDescription = description;
        } else {
            SysFreeString(source);
            SysFreeString(description);
        }
        if (result) {
            // Clears what the caller's variant held, so it must have been initialised. The plain
            // assignment then moves value into it, and value must not be cleared afterwards.
            VariantClear(result);
            *result = value;
        } else {
            VariantClear(&value);
        }
        return hr;
    }

private:
    std::shared_ptr<Connection> connection_;
    std::uint32_t id_;
};

std::string uniqueSocketName(const std::string& folder)
{
    // The process id separates clients, the counter separates starts within one client, and the
    // random part avoids a name left over from an earlier process with the same id.
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    char name[64];
    std::snprintf(name, sizeof name, "/c%ld-%u-%08x", static_cast<long>(::getpid()), ++counter, device());
    return folder + name;
}

// Waits for a started program to listen, then connects; -1 with the failure in hr.
int connectToStarted(pid_t pid, const std::string& path, HRESULT& hr)
{
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        hr = CO_E_SERVER_EXEC_FAILURE;
        return -1;
    }
    // The steady clock is not affected by changes to the system time. The deadline is looked at
    // after an attempt, so even a timeout of 0 tries once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeout.load());
    for (;;) {
        // A new socket for each attempt, because POSIX leaves a socket's state unspecified after a
        // failed connect.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            hr = E_FAIL;
            return -1;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            // Being the same user is not enough here: the process at the other end must be the
            // very one that was started.
            if (peerIsOurs(fd, pid))
                return fd;
            ::close(fd);
            hr = E_ACCESSDENIED;  // someone else answers at our socket
            return -1;
        }
        ::close(fd);
        int status = 0;
        // A successful waitpid also reaps the process, and its id may then be reused. The separate
        // result -2 tells CreateInstance not to kill or wait for that id again.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            hr = CO_E_SERVER_EXEC_FAILURE;  // it ended without serving
            return -2;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            hr = CO_E_SERVER_START_TIMEOUT;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ---- server ---------------------------------------------------------------------------------------

constexpr UINT kCallMessage = WM_USER + 0x3A1;
// Posted, not sent: the serving thread does not wait for the idle callback. Calls are sent
// instead, because it needs their outcome.
constexpr UINT kIdleMessage = WM_USER + 0x3A2;

// One client and the objects created for it. Each entry in the map owns one reference, given up by
// a release request or by drop().
struct ServerConnection {
    int fd = -1;
    std::map<std::uint32_t, IDispatch*> objects;  // touched on the serving thread only
    std::uint32_t nextId = 1;
};

// Splits the work between two threads. The serving thread polls the sockets and moves frames,
// while the objects are used on the thread that called start(), reached through messages to
// window_. That thread must therefore keep handling messages for clients to get answers.
class Server {
public:
    bool start(std::function<void()> idle)
    {
        const char* requested = std::getenv(kSocketVariable);
        if (!requested || !*requested)
            return false;
        path_ = requested;
        ::unsetenv(kSocketVariable);  // not for the programs this one starts
        sockaddr_un address;
        // The folder is checked before anything is bound in it, so a socket path outside a private
        // folder is refused.
        if (!privateFolder(parentFolder(path_), nullptr) || !fillAddress(path_, address))
            return false;
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0)
            return false;
        if (::bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(listen_);  // the path is taken: not ours to remove
            listen_ = -1;
            return false;
        }
        // chmod comes before listen, so no connection is possible until the socket has its narrow
        // mode. A client trying in between is refused and tries again.
        if (::chmod(path_.c_str(), 0600) != 0 || ::listen(listen_, 4) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
            stopServing();
            return false;
        }
        idle_ = std::move(idle);
        handler_ = std::make_unique<win::FunctionHandler>([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == kCallMessage) {
                // Returning 0 without running the work tells onLoopThread that it was not done; 1
                // means it ran to its end.
                if (stopping_)
                    return 0;
                (*reinterpret_cast<std::function<void()>*>(lParam))();
                return 1;
            }
            if (message == kIdleMessage) {
                // Asked again here, because a new client may have connected between the posting
                // and the handling of the message.
                if (!stopping_ && clients_ == 0 && idle_)
                    idle_();
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        });
        window_ = win::createWindow(handler_.get(), "local server");
        if (!window_) {
            stopServing();
            return false;
        }
        // Started last, since serve() uses the sockets, the pipe and the window from its first
        // pass.
        thread_ = std::thread([this] { serve(); });
        return true;
    }

    void stop()
    {
        // Makes the call harmless when the server was not started or has already been stopped.
        if (!window_)
            return;
        // Set before the byte is written: the byte wakes poll(), and the loop must then find the
        // flag set. Without the byte, poll() could sleep for up to a second more.
        stopping_ = true;
        char c = 1;
        if (::write(wake_[1], &c, 1) < 0) {
        }
        // The serving thread may be waiting for this thread to answer a call: keep answering
        // (with nothing) until it has ended.
        while (!finished_) {
            MSG msg;
            // Looking at the queue is what lets messages sent from another thread be delivered;
            // PM_NOREMOVE leaves the posted ones in place.
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Joined before the window, sockets and pipe go, because the serving thread uses them
        // until it ends.
        thread_.join();
        DestroyWindow(window_);
        window_ = nullptr;
        stopServing();
    }

    int clients() const { return clients_; }

private:
    // Closes what is open and marks it closed, so it works both after a partly failed start and
    // after a full stop. The socket's name is removed only together with the listening socket,
    // that is, only when this server bound it.
    void stopServing()
    {
        if (listen_ >= 0) {
            ::close(listen_);
            ::unlink(path_.c_str());
        }
        listen_ = -1;
        for (int& fd : wake_) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    // Runs work on the serving thread; false when it is not served (the server stops).
    bool onLoopThread(const std::function<void()>& work)
    {
        // SendMessage waits until the window's thread has handled the message. That is why a
        // pointer to this local, and lambdas that capture the caller's locals by reference, stay
        // valid throughout.
        auto job = work;
        return SendMessage(window_, kCallMessage, 0, reinterpret_cast<LPARAM>(&job)) == 1;
    }

    void serve()
    {
        std::vector<std::unique_ptr<ServerConnection>> connections;
        bool anyCame = false;
        const auto started = std::chrono::steady_clock::now();
        while (!stopping_) {
            // Rebuilt on each pass: entry 0 is the wake pipe, 1 the listening socket, and clients
            // start at 2.
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (auto& c : connections)
                fds.push_back({c->fd, POLLIN, 0});
            // Returns at least about once a second, so the 60 second test below is made even when
            // nothing arrives.
            const int n = ::poll(fds.data(), fds.size(), 1000);
            if (n < 0 && errno != EINTR)
                break;
            if (!anyCame && std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                anyCame = true;  // nobody came: as if the last client had gone
                PostMessage(window_, kIdleMessage, 0, 0);
            }
            if (n <= 0 || stopping_)
                continue;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0 && !peerIsOurs(fd)) {
                    ::close(fd);
                } else if (fd >= 0) {
                    // A client that stops in the middle of a frame would otherwise block this
                    // thread, and with it the other clients. The limit applies to each recv;
                    // waiting for a new request happens in poll() and is not limited.
                    timeval limit{kReadTimeoutSeconds, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                    auto c = std::make_unique<ServerConnection>();
                    c->fd = fd;
                    // Not in fds yet, so its first request is read on the next pass.
                    connections.push_back(std::move(c));
                    ++clients_;
                    anyCame = true;
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                // Looked up by descriptor, not by position: erasing a connection shifts those
                // behind it, so indexes into fds and connections drift apart.
                auto it = std::find_if(connections.begin(), connections.end(),
                                       [&](const auto& c) { return c->fd == fds[i].fd; });
                if (it == connections.end())
                    continue;
                if (!answer(**it)) {
                    drop(**it);
                    connections.erase(it);
                    // The message is posted at the step from 1 to 0, not while other clients
                    // remain.
                    if (--clients_ == 0)
                        PostMessage(window_, kIdleMessage, 0, 0);
                }
            }
        }
        for (auto& c : connections)
            drop(*c);
        clients_ = 0;
        // Must come after the last drop(): stop() keeps answering messages until it sees this
        // flag, and drop() may be waiting for such an answer.
        finished_ = true;
    }

    void drop(ServerConnection& c)
    {
        ::close(c.fd);
        if (c.objects.empty())
            return;
        // Released on the window's thread, the same one that created and called the objects.
        onLoopThread([&] {
            for (auto& [id, object] : c.objects)
                object->Release();
        });
        c.objects.clear();  // when the loop is gone, the process ends with them
    }

    // Reads one request and answers it; false when the connection is done.
    bool answer(ServerConnection& c)
    {
        Bytes request;
        if (!receiveFrame(c.fd, request))
            return false;
        Bytes reply;
        bool ok = false;
        // Just the handling moves to the other thread; the socket is read and written here, so a
        // slow client does not hold up the window's thread.
        if (!onLoopThread([&] { ok = handle(c, request, reply); }))
            return false;
        return ok && sendFrame(c.fd, reply);
    }

    // On the serving thread: false for a request that does not read.
    static bool handle(ServerConnection& c, const Bytes& request, Bytes& reply)
    {
        Reader r{request};
        Writer w;
        const std::uint8_t op = r.u8();
        if (op == kCreate) {
            GUID clsid{};
            clsid.Data1 = r.u32();
            clsid.Data2 = r.u16();
            clsid.Data3 = r.u16();
            for (auto& b : clsid.Data4)
                b = r.u8();
            // Checked before the class is created, so a malformed request has no effect.
            if (!r.done())
                return false;
            ComCreateFunction create = ComClassTable::Creator(clsid);
            // The reference that create returns moves into the connection's map.
            IDispatch* object = nullptr;
            HRESULT hr = create ? create(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object))
                                : REGDB_E_CLASSNOTREG;
            std::uint32_t id = 0;
            if (SUCCEEDED(hr) && object) {
                // Ids start at 1 and are not reused after a release, so a stale id cannot reach a
                // newer object. A failed creation answers 0.
                id = c.nextId++;
                c.objects[id] = object;
            } else if (SUCCEEDED(hr)) {
                hr = E_NOINTERFACE;
            }
            w.i32(hr);
            w.u32(id);
        } else if (op == kRelease) {
            const std::uint32_t id = r.u32();
            if (!r.done())
                return false;
            auto it = c.objects.find(id);
            // An unknown id is not an error: releasing it again is answered with S_OK.
            if (it != c.objects.end()) {
                it->second->Release();
                c.objects.erase(it);
            }
            w.i32(S_OK);
        } else if (op == kNames) {
            const std::uint32_t id = r.u32();
            const std::uint32_t count = r.u32();
            if (!r.ok || count == 0 || count > kMaxArgs)
                return false;
            std::vector<BSTR> names(count, nullptr);
            bool read = true;
            // A null name makes the request malformed. Reading stops at the first bad entry, and
            // the remaining names stay null, which SysFreeString accepts.
            for (auto& name : names)
                read = read && r.text(name) && name;
            std::vector<DISPID> ids(count, DISPID_UNKNOWN);
            auto it = c.objects.find(id);
            HRESULT hr = DISP_E_UNKNOWNNAME;
            if (read && r.done())
                hr = it == c.objects.end() ? RPC_E_DISCONNECTED
                                           : it->second->GetIDsOfNames(IID_NULL, names.data(), count,
                                                                       LOCALE_USER_DEFAULT, ids.data());
            for (BSTR name : names)
                SysFreeString(name);
            // Tested only after the names are freed, so a malformed request does not leak those
            // already read.
            if (!read || !r.done())
                return false;
            w.i32(hr);
            for (DISPID d : ids)
                w.i32(d);
        } else if (op == kInvoke) {
            const std::uint32_t id = r.u32();
            const DISPID member = r.i32();
            const WORD flags = r.u16();
            const std::uint32_t named = r.u32();
            const std::uint32_t count = r.u32();
            // The named argument is one of the count, so named 1 with count 0 contradicts itself.
            if (!r.ok || count > kMaxArgs || named > 1 || named > count)
                return false;
            // rgvarg holds the arguments from the last to the first.
            std::vector<VARIANT> args(count);
            // Initialised up front, so clear() can run over the whole array even when reading
            // stopped halfway.
            for (auto& a : args)
                VariantInit(&a);
            bool read = true;
            // The first argument on the wire goes to the last slot: with count 3 the slots fill as
            // 2, 1, 0, which brings a put's value back to args[0].
            for (std::uint32_t i = 0; i < count && read; ++i)
                read = getVariant(r, args[count - 1 - i]);
            auto clear = [&] {
                for (auto& a : args)
                    VariantClear(&a);
            };
            if (!read || !r.done()) {
                clear();
                return false;
            }
            DISPID put = DISPID_PROPERTYPUT;
            DISPPARAMS params{args.data(), named ? &put : nullptr, count, named};
            VARIANT result;
            VariantInit(&result);
            EXCEPINFO excep{};
            UINT argErr = 0;
            auto it = c.objects.find(id);
            HRESULT hr = it == c.objects.end()
                             ? RPC_E_DISCONNECTED
                             : it->second->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result,
                                                  &excep, &argErr);
            clear();
            // Has to happen in this process, because the function pointer means nothing to the
            // client.
            if (hr == DISP_E_EXCEPTION && excep.pfnDeferredFillIn)
                excep.pfnDeferredFillIn(&excep);
            // Built apart because hr stands before the value in the reply, yet is final only once
            // it is known whether the value can be carried.
            Writer value;
            // A reference is refused even if its target could be written: the result is replaced
            // by an empty one, and a successful call turns into DISP_E_BADVARTYPE. A call that
            // failed keeps its own code.
            if (!putVariant(value, result) || (result.vt & VT_BYREF)) {
                value.b.clear();
                value.u16(VT_EMPTY);
                if (SUCCEEDED(hr))
                    hr = DISP_E_BADVARTYPE;  // a result of a kind we do not carry
            }
            VariantClear(&result);
            w.i32(hr);
            w.u32(argErr);
            w.b.insert(w.b.end(), value.b.begin(), value.b.end());
            if (hr == DISP_E_EXCEPTION) {
                // An exception that names no code goes out as E_FAIL, so the client does not
                // receive a zero scode with it.
                w.i32(excep.scode ? excep.scode : static_cast<SCODE>(E_FAIL));
                for (BSTR s : {excep.bstrSource, excep.bstrDescription}) {
                    if (s)
                        w.text(s, SysStringLen(s));
                    else
                        w.nullText();
                }
            }
            SysFreeString(excep.bstrSource);
            SysFreeString(excep.bstrDescription);
            SysFreeString(excep.bstrHelpFile);
        } else {
            // An unknown operation ends the connection, as does an empty frame, whose operation
            // reads as 0.
            return false;
        }
        reply = std::move(w.b);
        return true;
    }

    std::string path_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    HWND window_ = nullptr;
    std::unique_ptr<win::FunctionHandler> handler_;
    std::function<void()> idle_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> clients_{0};
};

Server*& theServer()
{
    // Holds the one server of the process. It is returned by reference so that Start can store the
    // pointer and Stop can delete and reset it.
    static Server* server = nullptr;
    return server;
}

}  // namespace com_localserver

unsigned ComLocalServer::SetStartTimeout(unsigned milliseconds)
{
    // Answers the previous value, so a caller can restore it later.
    return com_localserver::startTimeout.exchange(milliseconds);
}

std::string ComLocalServer::SocketFolder(std::string* error)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The variable counts only if it is an absolute path to a private folder; otherwise the user's
    // number keeps the names under /tmp apart.
    if (runtime && *runtime == '/' && com_localserver::privateFolder(runtime, nullptr))
        folder = std::string(runtime) + "/corvane-com";
    else
        folder = "/tmp/corvane-com-" + std::to_string(::geteuid());
    // An existing folder is accepted here, and the check below decides whether it may be used.
    // That check also catches a plain file or another user's folder of the same name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = folder + ": " + std::strerror(errno);
        return {};
    }
    if (!com_localserver::privateFolder(folder, error))
        return {};
    return folder;
}

std::string ComLocalServer::RegisteredProgram(REFCLSID clsid)
{
    win::RegKey key;
    std::string path;
    if (key.open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\LocalServer32") != ERROR_SUCCESS ||
        key.readString("", path) != ERROR_SUCCESS)
        return {};
    return path;
}

HRESULT ComLocalServer::CreateInstance(REFCLSID clsid, const std::string& program, REFIID riid, void** ppv)
{
    namespace d = com_localserver;
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // An empty program means that no local server is registered, which is also what
    // RegisteredProgram answers when the key or its value is missing.
    if (program.empty())
        return REGDB_E_CLASSNOTREG;
    const std::string folder = SocketFolder();
    if (folder.empty())
        return CO_E_SERVER_EXEC_FAILURE;
    const std::string socketPath = d::uniqueSocketName(folder);

    // The environment of this process, with the socket to serve.
    const std::string variable = std::string(d::kSocketVariable) + "=" + socketPath;
    // An inherited setting of the variable is left out, so the child finds exactly one. The '='
    // test keeps variables whose names merely begin the same way.
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, d::kSocketVariable, std::strlen(d::kSocketVariable)) != 0 ||
            (*e)[std::strlen(d::kSocketVariable)] != '=')
            env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    // argv wants writable characters, hence the local copies. The program text is used whole as a
    // path: posix_spawn does not search PATH, and arguments in the text are not split off.
    std::string self = program, automation = "/Automation";
    char* argv[] = {self.data(), automation.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return CO_E_SERVER_EXEC_FAILURE;

    HRESULT hr = S_OK;
    const int fd = d::connectToStarted(pid, socketPath, hr);
    if (fd < 0) {
        // -1 means the process has not been reaped, so it is ended and waited for. After -2 it has
        // already been reaped.
        if (fd == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::unlink(socketPath.c_str());
        return hr;
    }
    // Connected, the name has served its purpose: nobody else is to reach this server, and a
    // server that is killed leaves nothing behind.
    ::unlink(socketPath.c_str());
    // The server may outlive every proxy (its window stays for the user): reaped when it ends.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    // From here on the connection owns fd. On the failing returns below its last reference goes
    // and closes the socket, which the server treats as a client leaving.
    auto connection = std::make_shared<d::Connection>(fd, pid);

    d::Writer w;
    w.u8(d::kCreate);
    w.u32(clsid.Data1);
    w.u16(clsid.Data2);
    w.u16(clsid.Data3);
    for (auto b : clsid.Data4)
        w.u8(b);
    d::Bytes reply;
    if (!connection->call(w.b, reply))
        return CO_E_SERVER_EXEC_FAILURE;
    d::Reader r{reply};
    hr = r.i32();
    const std::uint32_t id = r.u32();
    if (!r.done())
        return CO_E_SERVER_EXEC_FAILURE;
    if (FAILED(hr))
        return hr;
    auto* proxy = new d::Proxy(connection, id);
    // The reference keeps the proxy alive while QueryInterface decides whether riid is supported.
    proxy->AddRef();
    hr = proxy->QueryInterface(riid, ppv);
    proxy->Release();
    return hr;
}

bool ComLocalServer::Requested()
{
    // True only until Start has taken the path, since the server removes the variable from the
    // environment.
    const char* requested = std::getenv(com_localserver::kSocketVariable);
    return requested && *requested;
}

bool ComLocalServer::Start(std::function<void()> idle)
{
    auto*& server = com_localserver::theServer();
    if (server)
        return false;
    auto fresh = std::make_unique<com_localserver::Server>();
    // On failure the unique_ptr deletes the unused server, and a later Start can try again.
    if (!fresh->start(std::move(idle)))
        return false;
    server = fresh.release();
    return true;
}

void ComLocalServer::Stop()
{
    auto*& server = com_localserver::theServer();
    if (!server)
        return;
    // Stopped before it is deleted: destroying a std::thread that is still joinable would
    // terminate the process.
    server->stop();
    delete server;
    server = nullptr;
}

int ComLocalServer::Clients()
{
    auto* server = com_localserver::theServer();
    return server ? server->clients() : 0;
}
