/*
 * Issues the next numbered job file name of the mapsys folder and makes that job the current one.
 * NextMapsysJobName reads a counter from sys.dat, builds the new job list in memory from
 * current.job, writes it to temp.job, then stores the raised counter and renames temp.job over
 * current.job. The paths all start from one shared root folder, so a root other than "/" has to be
 * set before the other calls.
 */
#include "importer/driver/Mapsys.h"

#include "importer/driver/SurveyRoutines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessaly {

// Called through a pointer, so another function can stand in for the rename; it must return 0 on
// success as std::rename does.
int (*MapsysRename)(const char* from, const char* to) = &std::rename;

namespace {

std::string& MapsysRootFolder()
{
    static std::string root = "/";
    return root;
}

// The counter block is the 64 bytes from offset 1472 of sys.dat. The digits are its bytes 3 to 7,
// at file offsets 1475 to 1479.
constexpr off_t kCounterBlock = 1472;
constexpr size_t kBlockSize = 64;

bool CounterDigits(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool WriteCounterBlock(int fd, const char* block)
{
    // A short write counts as failure, and success is reported only after fsync.
    return ::pwrite(fd, block, kBlockSize, kCounterBlock) == static_cast<ssize_t>(kBlockSize) && ::fsync(fd) == 0;
}

// The lines of a text file (LF or CR LF ended); false when it cannot be read.
bool ReadJobList(const std::string& path, std::vector<std::string>& lines)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string line;
    // True while a line has been started but not ended, so "a\nb" gives two lines and "a\n" only
    // one.
    bool any = false;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            any = false;
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    if (any) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

// The root is never left empty, which MapsysFolder relies on when it looks at the last character.
void SetMapsysRoot(const std::string& root) { MapsysRootFolder() = root.empty() ? std::string("/") : root; }

std::string MapsysFolder()
{
    std::string r = MapsysRootFolder();
    if (r.back() != '/') r += '/';
    return r + "mapsys";
}

bool MapsysPresent()
{
    struct stat st{};
    return ::stat((MapsysFolder() + "/sys.dat").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NextMapsysJobName(std::string& jobFile, const std::string& jobName)
{
    jobFile.clear();
    const std::string folder = MapsysFolder();
    const std::string sysPath = folder + "/sys.dat";
    const std::string currentPath = folder + "/current.job";
    const std::string tempPath = folder + "/temp.job";

    // The job counter.
    int fd = ::open(sysPath.c_str(), O_RDWR);
    if (fd < 0) return false;
    char block[kBlockSize];
    if (::pread(fd, block, kBlockSize, kCounterBlock) != static_cast<ssize_t>(kBlockSize)) {
        ::close(fd);
        return false;
    }
    char oldBlock[kBlockSize];
    // The untouched copy is what gets written back if a later step fails.
    std::copy(block, block + kBlockSize, oldBlock);
    std::string counter(block + 3, 5);
    int value = 1;
    // The digit test keeps std::stoi from throwing. A counter that isn't all digits restarts: this
    // job gets 00001 and 00002 is stored.
    if (CounterDigits(counter)) value = std::stoi(counter);
    else counter = "00001";
    std::string name = "SDR" + counter;
    // The name uses the counter as read and the file gets the next one: 00042 names SDR00042 and
    // stores 00043. Only the last five characters are copied, so the neighbouring bytes of the
    // block stay as they are.
    const std::string next = ZeroPad(std::to_string(value + 1), 5);
    std::copy(next.end() - 5, next.end(), block + 3);

    // The new job list, written whole beside the old one.
    std::vector<std::string> lines;
    if (!ReadJobList(currentPath, lines)) {
        ::close(fd);
        return false;
    }
    std::string first;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (i == 0) first = line;
        else if (i == 1) name += "." + line;
        else if (i == 2) line = first;
        else if (i == 3) {
            line = name;
            name = first + name;
        } else if (i == 4) line = jobName;
        text += line + "\r\n";
    }
    std::FILE* temp = std::fopen(tempPath.c_str(), "wb");
    if (!temp) {
        ::close(fd);
        return false;
    }
    // The text is forced to disk before the rename, so current.job is not replaced by a list that
    // is still only in memory.
    const bool written = std::fwrite(text.data(), 1, text.size(), temp) == text.size() && std::fflush(temp) == 0 &&
                         ::fsync(::fileno(temp)) == 0;
    if (std::fclose(temp) != 0 || !written) {
        std::remove(tempPath.c_str());
        ::close(fd);
        return false;
    }

    // Counter, then the list: a failure of either leaves both files as they were.
    if (!WriteCounterBlock(fd, block)) {
        // The failed call may already have changed the block, for instance when only fsync failed,
        // so the old bytes are written again.
        WriteCounterBlock(fd, oldBlock);
        std::remove(tempPath.c_str());
        ::close(fd);
        return false;
    }
    if (MapsysRename(tempPath.c_str(), currentPath.c_str()) != 0) {
        WriteCounterBlock(fd, oldBlock);
        std::remove(tempPath.c_str());
        ::close(fd);
        return false;
    }
    ::close(fd);
    // Set only here, so jobFile stays empty on every failure.
    jobFile = name;
    return true;
}

} // namespace tessaly
