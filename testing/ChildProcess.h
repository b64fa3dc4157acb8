#pragma once
// Runs a piece of a test in a child process of its own, for cases that cap the file size, drop
// privileges or get killed on purpose.
#include <functional>
#include <string>

namespace suite_testing {

struct ChildResult {
    int status = -1;  // the exit status, 128 + the signal when killed, -1 when no child ran
    std::string text; // what the child wrote to the pipe given to it
};

// Runs f in a child bounded by an alarm of alarmSeconds. f gets the write end of a pipe and
// answers the exit status; a std::exception escaping it is written to the pipe as
// "uncaught: <what>" and the child exits with 99.
ChildResult RunChild(const std::function<int(int fd)>& f, unsigned alarmSeconds);

// Writes s to fd.
void Say(int fd, const std::string& s);

} // namespace suite_testing
