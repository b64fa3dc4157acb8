#include "base/oxmere/Oxmere.h"

#include <cstring>

tOxmereDirectory::~tOxmereDirectory() = default;

namespace oxmere_impl {

// No installation keeps the project's files here: no id names a file.
class tNoDirectory : public tOxmereDirectory {
public:
    bool PathOfFileId(std::uint16_t, std::string&) override { return false; }
};

tNoDirectory& none()
{
    static tNoDirectory d;
    return d;
}

tOxmereDirectory*& current()
{
    static tOxmereDirectory* d = &none();
    return d;
}

} // namespace oxmere_impl

int OxmerePathOfFileId(std::uint16_t fileId, char path[kOxmerePathChars])
{
    if (!path) return 0;
    path[0] = '\0';
    std::string found;
    if (!oxmere_impl::current()->PathOfFileId(fileId, found) || found.empty() ||
        found.size() >= static_cast<size_t>(kOxmerePathChars))
        return 0;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return 1;
}

tOxmereDirectory* OxmereSetDirectory(tOxmereDirectory* directory)
{
    tOxmereDirectory* previous = oxmere_impl::current();
    oxmere_impl::current() = directory ? directory : &oxmere_impl::none();
    return previous == &oxmere_impl::none() ? nullptr : previous;
}
