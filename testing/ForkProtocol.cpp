// What suite_test_launch and the test programs' fork server both speak: the server's name and the
// request. Compiled into both, the launcher without the sanitizers.
#include "testing/ForkServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace suite_testing {

namespace {

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 0x100000001b3ULL;
        }
    }
    // The terminating NUL is hashed too, so it separates neighbouring texts: "ab" then "c" gives
    // other bytes than "a" then "bc".
    void add(const std::string& text) { add(text.data(), text.size() + 1); }
};

} // namespace

std::string ForkServerName(const std::string& program, char** environment)
{
    // Links and relative parts are resolved first, so different spellings of one program's path
    // lead to the same server. realpath allocates the result, which is freed once copied.
    char* resolved = realpath(program.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    const std::string path = resolved;
    std::free(resolved);
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return {};

    Hash hash;
    hash.add(path);
    // A rebuilt program at the same path differs in inode, size or modification time, and so gets
    // a new name.
    const std::int64_t identity[] = {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
                                     static_cast<std::int64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    hash.add(identity, sizeof identity);
    // The environment in a fixed order: the same settings make the same server.
    std::vector<std::string> variables;
    for (char** e = environment; e != nullptr && *e != nullptr; ++e) {
        // The serve variable is left out, so the name is the same whether or not it is set.
        if (std::strncmp(*e, kForkServeVariable, std::strlen(kForkServeVariable)) != 0)
            variables.emplace_back(*e);
    }
    std::sort(variables.begin(), variables.end());
    for (const std::string& v : variables)
        hash.add(v);

    char name[64];
    // At most 16 + 10 + 1 + 16 = 43 characters and the NUL, which fits the buffer.
    std::snprintf(name, sizeof name, "suite-test-fork-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(hash.value));
    return name;
}

socklen_t ForkServerAddress(const std::string& name, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The extra byte is the leading NUL of an abstract name.
    if (name.empty() || name.size() + 1 > sizeof address.sun_path)
        return 0;
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // abstract: a leading NUL
    // The length must end exactly at the name: in an abstract address trailing zero bytes would
    // count as part of it.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

std::string EncodeForkRequest(const std::string& folder, const std::vector<std::string>& arguments)
{
    // Folder "/tmp" with arguments "a" and "b" becomes "/tmp", NUL, "a", NUL, "b", NUL: 9 bytes.
    std::string bytes = folder;
    bytes.push_back('\0');
    for (const std::string& a : arguments) {
        bytes += a;
        bytes.push_back('\0');
    }
    return bytes;
}

bool DecodeForkRequest(const std::string& bytes, std::string& folder, std::vector<std::string>& arguments)
{
    folder.clear();
    arguments.clear();
    // With a NUL required at the end, the find below succeeds for every part.
    if (bytes.empty() || bytes.back() != '\0')
        return false;
    std::size_t start = 0;
    bool first = true;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        std::string part = bytes.substr(start, end - start);
        if (first)
            folder = std::move(part);
        else
            arguments.push_back(std::move(part));
        first = false;
        start = end + 1;
    }
    // Empty arguments are kept, but a request needs a folder and at least one argument.
    return !folder.empty() && !arguments.empty();
}

} // namespace suite_testing
