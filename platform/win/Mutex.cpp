// Mutexes over flock'ed lock files (named) or process-local state (unnamed).
#include "platform/win/Mutex.h"

#include "platform/win/Registry.h"
#include "platform/win/Waitable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace win_mutex {

// The lock file of a name: characters other than letters, digits, '.', '-' and '_' are written as
// %XX, so that any name gives one file of the folder.
std::string lockFile(const std::string& name, bool create)
{
    // The '%' sign is itself escaped, so two different names cannot meet in one file: "Global\App"
    // gives "Global%5CApp". A failure to create the folder is not reported here; the open in
    // CreateMutex fails instead.
    const std::string folder = win::RegistryStore::folder() + "/mutexes";
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    std::string file;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            file += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            file += buf;
        }
    }
    return folder + "/" + file;
}

// Ownership has two levels: the file lock keeps other processes out, while owner_ and count_
// decide between the threads of this one. The methods do no locking of this state themselves, so
// callers hold win::waitableMutex(), as CreateMutex does across isSignalled() and consume().
class MutexObject final : public win::Waitable {
public:
    explicit MutexObject(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
    ~MutexObject() override
    {
        // Closing the file while held drops the lock with the mark "held" left in it: the next
        // taker sees the mutex abandoned.
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Although const, this can take the file lock, and a successful try keeps it until the last
    // release().
    bool isSignalled() const override
    {
        if (count_ > 0)
            return owner_ == GetCurrentThreadId();
        if (fileHeld_ || fd_ < 0)
            return true;
        // Another process may hold it: try the file lock.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            return false;
        fileHeld_ = true;
        // The mark is read right after the lock is won, before consume() overwrites it. A new,
        // empty file gives n == 0 and so does not count as abandoned.
        char mark[8] = {};
        const ssize_t n = ::pread(fd_, mark, 4, 0);
        abandonedPending_ = n == 4 && std::string(mark, 4) == "held";
        return true;
    }
    void consume() override
    {
        // A repeated take by the owner clears the flag and just raises count_, so abandonment is
        // reported for the first take alone.
        abandoned_ = false;
        if (count_ == 0) {
            abandoned_ = abandonedPending_ || localAbandoned_;
            abandonedPending_ = localAbandoned_ = false;
            owner_ = GetCurrentThreadId();
            if (fd_ >= 0)
                mark("held");
        }
        ++count_;
    }
    bool polled() const override { return fd_ >= 0; }
    bool abandoned() const override { return abandoned_; }

    // Under the waitable lock.
    bool release()
    {
        if (count_ == 0 || owner_ != GetCurrentThreadId())
            return false;
        if (--count_ == 0) {
            owner_ = 0;
            if (fd_ >= 0) {
                // The mark must be written before the unlock: afterwards another process may
                // already have locked the file and written "held", which this write would destroy.
                mark("free");
                ::flock(fd_, LOCK_UN);
                fileHeld_ = false;
            }
        }
        return true;
    }
    // The last handle of this process goes while a thread holds the mutex.
    void closingWhileHeld() { localAbandoned_ = true; }
    bool held() const { return count_ > 0; }

private:
    // Both marks are four bytes long, matching the four-byte read in isSignalled().
    void mark(const char* text) const
    {
        if (::pwrite(fd_, text, 4, 0) != 4)
            return;  // the mark only tells a later taker whether the holder released it
    }

    std::string name_;
    // -1 for an unnamed mutex; otherwise owned by this object and closed in the destructor.
    int fd_;
    DWORD owner_ = 0;
    long count_ = 0;
    mutable bool fileHeld_ = false;
    // Carries what isSignalled() found in the file over to the first consume().
    mutable bool abandonedPending_ = false;
    bool localAbandoned_ = false;
    bool abandoned_ = false;
};

// The named mutexes this process has open.
std::map<std::string, std::weak_ptr<MutexObject>>& named()
{
    // The table is never destroyed, so it stays usable while the process exits. Its weak pointers
    // do not keep a mutex alive.
    static auto* table = new std::map<std::string, std::weak_ptr<MutexObject>>();
    return *table;
}

std::shared_ptr<MutexObject> findNamed(const std::string& name)
{
    // An expired entry gives null like a missing one, and the caller then replaces it. Sharing one
    // object matters because flock treats a second open of the file, even in the same process, as
    // a rival.
    auto it = named().find(name);
    return it == named().end() ? nullptr : it->second.lock();
}

}  // namespace win_mutex

HANDLE CreateMutex(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCSTR name)
{
    using namespace win_mutex;
    std::shared_ptr<MutexObject> object;
    bool existed = false;
    {
        std::lock_guard lock(win::waitableMutex());
        if (name) {
            object = findNamed(name);
            if (object) {
                existed = true;
            } else {
                const std::string file = lockFile(name, true);
                // This has to be asked before the open, since O_CREAT would make the file exist.
                existed = std::filesystem::exists(file);
                const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (fd < 0) {
                    SetLastError(ERROR_ACCESS_DENIED);
                    return nullptr;
                }
                object = std::make_shared<MutexObject>(name, fd);
                named()[name] = object;
            }
        } else {
            object = std::make_shared<MutexObject>(std::string(), -1);
        }
        // A busy mutex is still created or opened successfully, just without being taken.
        // isSignalled() must come first because it wins the file lock that consume() relies on.
        if (initialOwner && object->isSignalled())
            object->consume();
    }
    HANDLE h = win::newHandle(object);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return h;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name)
{
    using namespace win_mutex;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<MutexObject> object;
    {
        std::lock_guard lock(win::waitableMutex());
        object = findNamed(name);
        if (!object) {
            const std::string file = lockFile(name, false);
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            object = std::make_shared<MutexObject>(name, fd);
            named()[name] = object;
        }
    }
    return win::newHandle(object);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    bool done = false;
    {
        std::lock_guard lock(win::waitableMutex());
        // The cast turns away handles of other waitable kinds, which end as ERROR_INVALID_HANDLE
        // just like null.
        auto* m = mutex ? dynamic_cast<win_mutex::MutexObject*>(win::waitableOf(mutex)) : nullptr;
        if (!m) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        done = m->release();
    }
    if (!done) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    win::signalWaitables();
    return TRUE;
}
