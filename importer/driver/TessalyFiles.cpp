#include "importer/driver/TessalyFiles.h"

#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {

namespace {

struct ModuleFiles {
    std::FILE* out = nullptr;
    std::string outName;
    std::string tempName;
    std::FILE* in = nullptr;
    bool lineEnded = true;   // the last line read had its line end
    long lineStart = 0;      // and began at this byte
    long nextLine = 0;       // the byte the next line begins at
};

ModuleFiles& Files()
{
    static ModuleFiles files;
    return files;
}

std::string FolderOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

std::string BaseOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ErrorBox(const char* text) { PrompterMessageBox(text, "Error", MB_OK | MB_ICONERROR); }

} // namespace

bool CreateOutputFile(const std::string& name)
{
    DiscardOutputFile();
    ModuleFiles& f = Files();
    std::string temp = FolderOf(name) + "/." + BaseOf(name) + ".XXXXXX";
    int fd = name.empty() ? -1 : ::mkstemp(temp.data());
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        ErrorBox("Error creating output file");
        return false;
    }
    // mkstemp makes the file private; a data collector file gets the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    f.out = file;
    f.outName = name;
    f.tempName = temp;
    return true;
}

void WriteOutputLine(const std::string& s)
{
    ModuleFiles& f = Files();
    if (!f.out) throw EInOutError("I/O error: no output file is open");
    std::string bytes = win::Utf8ToAnsiFile(s);
    bytes += "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.out) != bytes.size())
        throw EInOutError(std::string("I/O error writing ") + f.outName + ": " + std::strerror(errno));
}

bool CloseOutputFile()
{
    ModuleFiles& f = Files();
    if (!f.out) return false;
    bool ok = std::fflush(f.out) == 0 && ::fsync(::fileno(f.out)) == 0;
    ok = (std::fclose(f.out) == 0) && ok;
    f.out = nullptr;
    if (ok) ok = std::rename(f.tempName.c_str(), f.outName.c_str()) == 0;
    if (!ok) ::unlink(f.tempName.c_str());
    f.tempName.clear();
    return ok;
}

void DiscardOutputFile()
{
    ModuleFiles& f = Files();
    if (!f.out) return;
    std::fclose(f.out);
    f.out = nullptr;
    ::unlink(f.tempName.c_str());
    f.tempName.clear();
}

std::string OutputFileName() { return Files().outName; }

bool OpenInputFile(const std::string& name)
{
    CloseInputFile();
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        ErrorBox("Error opening input file");
        return false;
    }
    Files().in = file;
    Files().nextLine = 0;
    return true;
}

bool ReadInputLine(std::string& s)
{
    s.clear();
    ModuleFiles& f = Files();
    if (!f.in) throw EInOutError("I/O error: no input file is open");
    // A line ends at LF, CR LF or a CR alone (instruments that write CR line ends); NUL bytes
    // stay in the line. The line's start is counted, not asked of the file, which would cost a
    // system call a line.
    f.lineStart = f.nextLine;
    std::string bytes;
    bool ended = false;
    long consumed = 0;
    for (int ch; (ch = getc_unlocked(f.in)) != EOF;) {
        ++consumed;
        if (ch == '\n') {
            ended = true;
            break;
        }
        if (ch == '\r') {
            const int next = getc_unlocked(f.in);
            if (next == '\n')
                ++consumed;
            else if (next != EOF)
                ungetc(next, f.in);
            ended = true;
            break;
        }
        bytes.push_back(static_cast<char>(ch));
    }
    if (std::ferror(f.in)) throw EInOutError("I/O error reading the input file");
    if (consumed == 0) {
        f.lineEnded = false;
        return false;
    }
    f.nextLine += consumed;
    f.lineEnded = ended;
    s = win::AnsiFileToUtf8(bytes);
    return true;
}

bool InputLineEnded() { return Files().lineEnded; }

long InputLineStart() { return Files().lineStart; }

void NoteUnendedLine(const std::string& line, long number, UnendedLine& noted)
{
    if (Files().lineEnded) return;
    bool data = false;
    for (char ch : line) data = data || static_cast<unsigned char>(ch) > ' ';
    if (data) noted = UnendedLine{number, Files().lineStart, line};
}

void TellUnendedLine(const std::string& fileName, const UnendedLine& noted)
{
    if (noted.number <= 0) return;
    PrompterMessageBox(UnendedLineWarning(fileName, noted.number, noted.start, noted.text).c_str(), "Warning",
                       MB_OK | MB_ICONWARNING);
}

void CloseInputFile()
{
    ModuleFiles& f = Files();
    if (f.in) std::fclose(f.in);
    f.in = nullptr;
}

void ResetFiles()
{
    DiscardOutputFile();
    CloseInputFile();
    ModuleFiles& f = Files();
    f.outName.clear();
    ClearConversionCancelled();
}

namespace {
bool& CancelledMark()
{
    static bool cancelled = false;
    return cancelled;
}
} // namespace

void NoteConversionCancelled() { CancelledMark() = true; }
bool ConversionCancelled() { return CancelledMark(); }
void ClearConversionCancelled() { CancelledMark() = false; }

} // namespace tessaly
