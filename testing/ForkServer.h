#pragma once
// Runs of single tests forked from a test program that has already started.
//
// Starting a test program costs more than most of its tests: the dynamic loader relocates the
// libraries' data (with the sanitizers, hundreds of thousands of relocations), the sanitizers map
// their shadow memory and register every global, and the static initialisers run. CTest runs each
// test in a process of its own, so it paid that once per test. suite_test_launch (ForkLaunch.cpp),
// which CTest runs in front of every test program, hands the run to a server instead: the test
// program itself, started once with SUITE_TEST_FORK_SERVE set, which forks a child for each
// request. The child is in the state of a program that has just
// been loaded, before its static constructors have run; it takes the request's arguments, folder
// and output streams and runs as one started from them would, to its exit.
//
// The server answers only clients of its own user. It serves while it has clients, and ends when
// it has had none for a few seconds. A server is started for one program file and one environment
// (the socket's name is made from both), so a program built again or a run with other settings
// gets a server of its own.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <string>
#include <vector>

namespace suite_testing {

// The environment variable that makes a test program serve forked runs, holding the socket's name.
inline constexpr const char* kForkServeVariable = "SUITE_TEST_FORK_SERVE";
// After the name in that variable: the launcher set LD_BIND_NOW for the server alone.
inline constexpr const char* kForkBindSuffix = "+bind";

// Serves forked runs when the program was started to, before any static constructor of the
// program or its libraries has run (it is called from the program's pre-initialisers): the
// server then never returns; each forked child returns and starts as a program does.
// `environment` is the block the program was started with.
void ServeForkedRuns(char** environment);

// In a forked child, replaces main's arguments with the request's and answers true.
bool TakeForkedArguments(int& argc, char**& argv);

// The abstract socket name of the server for a program file and an environment; empty when the
// file cannot be read.
std::string ForkServerName(const std::string& program, char** environment);

// The abstract socket address of a server's name; answers its length, 0 when the name is too long.
socklen_t ForkServerAddress(const std::string& name, sockaddr_un& address);

// A request: the folder to run in and the arguments (the first the program's path), as sent
// after its length. Encode and decode are each other's inverse; Decode answers false on a
// malformed request.
std::string EncodeForkRequest(const std::string& folder, const std::vector<std::string>& arguments);
bool DecodeForkRequest(const std::string& bytes, std::string& folder, std::vector<std::string>& arguments);

} // namespace suite_testing
