/*
 * Writes text trace files with head lines, trace lines and end lines, provided the program state's
 * trace mode is on. Open must succeed before WriteLine or Close has an effect; without an open
 * file both return at once, so callers need not test the mode.
 */
#include "road/shell/TraceFile.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/Registry.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"

#include <ctime>

namespace {

std::string Now() { return FormatDateTime("dd-mmm-yyyy hh:nn:ss", std::time(nullptr)); }

} // namespace

bool ReadTraceModeSetting()
{
    HKEY key = nullptr;
    const std::string path = std::string(VesqorProductKey) + "\\Debug";
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, value = 0, size = sizeof value;
    // The size passed in limits the read to four bytes, so a longer value makes the query fail and
    // counts as off.
    const bool on = RegQueryValueEx(key, "Trace", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_DWORD && value == 1;
    RegCloseKey(key);
    return on;
}

TTraceFile::~TTraceFile() { Close(); }

bool TTraceFile::Open(const std::string& name)
{
    if (!PellamState().TraceMode || name.empty())
        return false;
    // Ends a trace that is still open, with its end lines, before the stream is used again.
    Close();
    NetSearchRec found;
    std::string folder = "./";
    if (NetFindFirst(name, 0, found) == 0 && !found.Folder.empty())
        folder = found.Folder;
    NetFindClose(found);
    if (folder.back() != '/')
        folder += '/';
    out_.open(folder + name + ".TRA", std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_.is_open())
        return false;
    out_ << name << " trace file\n";
    out_ << "====================== session starts: " << Now() << '\n';
    out_.flush();
    return true;
}

void TTraceFile::WriteLine(const std::string& line)
{
    if (!out_.is_open())
        return;
    out_ << line << '\n';
    // Flushed line by line so that what was traced is already handed over if the program stops
    // abruptly.
    out_.flush();
}

void TTraceFile::Close(const std::string& runTimeErrorLine)
{
    if (!out_.is_open())
        return;
    out_ << "====================== session ends  : " << Now() << '\n';
    out_ << (runTimeErrorLine.empty() ? std::string("(Normal termination)") : runTimeErrorLine) << '\n';
    out_.close();
}

TTraceFile& ProgramTrace()
{
    // Made at the first call; its destructor at program exit ends a trace still open.
    static TTraceFile trace;
    return trace;
}
