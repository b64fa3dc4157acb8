#pragma once
// Local servers: classes served by a program of their own, in a process of their own.
//
// A class that the registry installs with HKCR\CLSID\{clsid}\LocalServer32 (and no in-process
// server) is created by starting that program with the switch "/Automation". The registry value is
// the program's path, run as it stands (never through a shell, never split into arguments). Every
// creation starts its own process. The client picks a socket in its per-user folder (mode 0700)
// and hands its path to the program in the environment variable CORVANE_COM_SOCKET; the program
// listens there, the client connects, checks that the peer is the program it started, running
// as the same user, and removes the socket's name (nobody else is to connect). The client gets a dispatch proxy: GetIDsOfNames and Invoke go over the socket
// with their arguments and result as values (empty, null, integers, booleans, errors and strings;
// arguments passed by reference travel as their values and are not written back). Other kinds
// fail with DISP_E_BADVARTYPE.
//
// Failures: a program that cannot be started, or that ends before it answers,
// CO_E_SERVER_EXEC_FAILURE; one that does not answer within the start time limit (it is then
// killed), CO_E_SERVER_START_TIMEOUT; a server that went away (killed, crashed) fails each call of
// its proxies with RPC_E_DISCONNECTED at once.
//
// The server side: a program started that way calls ComLocalServer::Start on the thread of its
// message loop. Calls are served on that thread, from its message loop (a sent message to a
// window of the thread), over the classes of the program's class table. When the last client has
// gone (or none came within a minute) the program is told through its idle function; it decides
// whether to end (a program with a visible window stays).
#include "platform/com/Dispatch.h"

#include <functional>
#include <string>

inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);
inline constexpr HRESULT CO_E_SERVER_START_TIMEOUT = static_cast<HRESULT>(0x800401EAu);
inline constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);

class ComLocalServer {
public:
    // ---- client side ----
    // Starts the program for the class and answers the requested interface of a new object of it
    // (IUnknown or IDispatch).
    static HRESULT CreateInstance(REFCLSID clsid, const std::string& program, REFIID riid, void** ppv);
    // The program of a class installed as a local server, empty when none is.
    static std::string RegisteredProgram(REFCLSID clsid);
    // How long a started program has to answer (default 30 s); answers the previous limit.
    static unsigned SetStartTimeout(unsigned milliseconds);
    // The per-user folder of the sockets, made when missing; empty (with the reason) when it
    // cannot be made, or is not the user's own, or others may enter it.
    static std::string SocketFolder(std::string* error = nullptr);

    // ---- server side ----
    // Whether a client started this process as its server (the socket variable is set).
    static bool Requested();
    // Listens on the socket the client asked for and serves calls on the calling thread's message
    // loop; idle (called on that thread) hears that no client is left. False when there is no
    // socket to serve or it cannot be made.
    static bool Start(std::function<void()> idle);
    // Ends serving: clients still connected see the server go; their objects are released.
    static void Stop();
    // Clients connected now.
    static int Clients();
};
