/*
 * Writes and reads a binary file of framed records through one object that is in one mode at a
 * time. When writing, BeginRecord puts a type and an empty length word in Buffer, the field
 * writers append data and count it in DataLength, and EndRecord fills in the length and adds the
 * back-link; the file gets its bytes in Close. When reading, ReadRecordType must come first for a
 * record: it sets DataLength, which NextRecord needs to find the next start, and leaves ReadPos on
 * the data for the field readers.
 */
#include "feature-editor/dictionary/sussf.h"

#include "platform/win/CodePage.h"
#include "road/shell/units/LangText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintrove_sussf {

std::int32_t checkedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow("Integer overflow");
    return r;
}

[[noreturn]] void ioError(const std::string& what)
{
    throw EInOutError(what + ": " + std::strerror(errno));
}

std::string stripSpaces(const std::string& text)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

} // namespace lintrove_sussf

using namespace lintrove_sussf;

std::string SsfFieldText(const std::string& text, int width)
{
    // Windows-1252 has one byte a character, so a cut never splits one.
    std::string bytes = win::Utf8ToAnsiFile(stripSpaces(text));
    if (width < 1)
        return std::string();
    if (bytes.size() > static_cast<size_t>(width - 1))
        bytes.resize(static_cast<size_t>(width - 1));
    return bytes;
}

// Gives back the descriptor only: bytes still in Buffer are dropped, since writing them is the
// work of Close and may throw.
TSsfRecordFile::~TSsfRecordFile()
{
    if (Handle >= 0)
        ::close(Handle);
}

// O_TRUNC empties an existing file here, before Close writes the new bytes, so a caller that must
// keep the old file has to write under another name.
bool TSsfRecordFile::OpenWrite(const std::string& fileName)
{
    FirstRecord = true;
    Mode = 0;
    Buffer.clear();
    RecordStart = 0;
    DataLength = 0;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    Handle = fd;
    IsOpen = true;
    return true;
}

void TSsfRecordFile::BeginRecord(std::int16_t recordType)
{
    RecordStart = static_cast<std::int32_t>(Buffer.size());
    const std::int16_t type = static_cast<std::int16_t>(recordType & 0x0FFF);
    WriteInt16(type);
    WriteInt16(0);
    // The type and length words went through WriteBlock and were counted; the count restarts so
    // that it covers the data alone.
    DataLength = 0;
}

void TSsfRecordFile::WriteBlock(const void* buffer, std::int16_t count)
{
    if (count <= 0)
        return;
    if (Buffer.size() + static_cast<size_t>(count) > 0x7FFFFFFF)
        throw EIntOverflow("Integer overflow");
    Buffer.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    std::int32_t length = checkedAdd(DataLength, count);
    if (length > 0x7FFF)
        throw EIntOverflow("Integer overflow");
    DataLength = static_cast<std::int16_t>(length);
}

void TSsfRecordFile::WriteByte(std::uint8_t value) { WriteBlock(&value, 1); }

void TSsfRecordFile::WriteInt16(std::int16_t value)
{
    const auto u = static_cast<std::uint16_t>(value);
    const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
    WriteBlock(b, 2);
}

void TSsfRecordFile::WriteInt32(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    WriteBlock(b, 4);
}

void TSsfRecordFile::WriteDouble(double value)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &value, 8);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    WriteBlock(b, 8);
}

void TSsfRecordFile::WriteZeros(int count)
{
    static const unsigned char zeros[256] = {};
    if (count > 256)
        count = 256;
    WriteBlock(zeros, static_cast<std::int16_t>(count));
}

void TSsfRecordFile::WriteText(const std::string& text, int width)
{
    std::string bytes = SsfFieldText(text, width);
    // SsfFieldText leaves at most width - 1 bytes, so the padding ends each field with a zero:
    // "Oak" in 22 bytes is 3 letters and 19 zeros.
    bytes.resize(static_cast<size_t>(width), '\0');
    WriteBlock(bytes.data(), static_cast<std::int16_t>(width));
}

// Unlike a text, a code is copied without stripping or conversion and has no closing zero; an
// empty one becomes four zeros.
void TSsfRecordFile::WriteCode(const std::string& code)
{
    std::string bytes = code.substr(0, 4);
    bytes.resize(4, '\0');
    WriteBlock(bytes.data(), 4);
}

void TSsfRecordFile::EndRecord()
{
    // The length word of the record, then the back-link at the end of the file.
    const std::int32_t at = checkedAdd(RecordStart, 2);
    if (at < 0 || static_cast<size_t>(at) + 2 > Buffer.size())
        throw EInOutError(LoadLangString(23272));
    // 32 data bytes give a length word of 34 and, after the first record, a back-link of 40.
    const auto length = static_cast<std::uint16_t>(checkedAdd(DataLength, 2));
    Buffer[static_cast<size_t>(at)] = static_cast<char>(length & 0xFF);
    Buffer[static_cast<size_t>(at) + 1] = static_cast<char>(length >> 8);
    const std::int16_t data = DataLength;
    const std::int16_t link = FirstRecord ? 0 : static_cast<std::int16_t>(checkedAdd(data, 8));
    WriteInt16(link);
    // Writing the link added 2 to the count; this takes it back.
    DataLength = data;
    FirstRecord = false;
}

void TSsfRecordFile::WriteHeaderRecord(const std::string& title)
{
    BeginRecord(51);
    WriteInt16(4);
    WriteText(title, 22);
    WriteInt32(0);
    WriteZeros(42);
    WriteCode(std::string());
    WriteZeros(4);
    EndRecord();
}

// The field widths add up to 94 data bytes, 100 with the framing. ReadEntryRecord takes the fields
// in this same order, so a change in one needs the same change in the other.
void TSsfRecordFile::WriteEntryRecord(const TSsfEntry& e)
{
    BeginRecord(52);
    WriteCode(e.Code);
    WriteText(e.Name, 22);
    WriteText(e.Extra1, 8);
    WriteText(e.Extra2, 8);
    WriteText(e.Description, 42);
    WriteByte(e.EntryFlags);
    WriteByte(0);
    WriteCode(e.ParentCode);
    WriteByte(0);
    WriteByte(e.HasDefinition);
    WriteInt16(e.DefinitionNumber);
    EndRecord();
}

void TSsfRecordFile::WriteEndRecord()
{
    BeginRecord(53);
    WriteZeros(2);
    EndRecord();
}

void TSsfRecordFile::WriteAttributeDef(const TSsfAttributeDef& d)
{
    BeginRecord(54);
    WriteInt16(d.Number);
    WriteByte(d.Flags);
    WriteByte(d.Kind);
    WriteInt16(0);
    // Each branch writes 30 bytes, so every definition has 36 data bytes whatever its kind: 24 + 6
    // for kind 1, 4 + 26 for kind 5, 2 + 28 for the rest.
    switch (d.Kind) {
    case 1:
        WriteDouble(d.Value1);
        WriteDouble(d.Value2);
        WriteDouble(d.Value3);
        WriteInt16(d.DecimalPlaces);
        WriteInt16(-1);
        WriteInt16(10);
        break;
    case 5:
        WriteInt16(d.Value);
        WriteInt16(d.DateValue);
        WriteZeros(26);
        break;
    default:
        WriteInt16(d.Value);
        WriteZeros(28);
        break;
    }
    EndRecord();
}

bool TSsfRecordFile::OpenRead(const std::string& fileName)
{
    FirstRecord = true;
    Mode = 1;
    RecordStart = 0;
    ReadPos = 0;
    DataLength = 0;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // A folder can be opened for reading too; only a regular file has the size and offsets that
    // NextRecord and ReadBlock work with.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    Handle = fd;
    IsOpen = true;
    return true;
}

std::int16_t TSsfRecordFile::ReadRecordType()
{
    ReadPos = RecordStart;
    const std::int16_t type = ReadInt16();
    ReadPos = checkedAdd(RecordStart, 2);
    // Held in 32 bits so that -32768 can be negated. A word of -80 counts as 80 and gives 78 data
    // bytes.
    const std::int32_t length = ReadInt16();
    DataLength = static_cast<std::int16_t>((length < 0 ? -length : length) - 2);
    ReadPos = checkedAdd(RecordStart, 4);
    return type;
}

bool TSsfRecordFile::NextRecord()
{
    // The 6 bytes are the type, length and back-link words. A length word of 0 makes DataLength
    // -2, so the start still moves on by 4 and a walk over a damaged file comes to an end.
    RecordStart = checkedAdd(checkedAdd(RecordStart, DataLength), 6);
    struct stat st {};
    if (::fstat(Handle, &st) != 0)
        ioError("Cannot read the size of the file");
    return RecordStart >= 0 && RecordStart < st.st_size;
}

void TSsfRecordFile::ReadBlock(void* buffer, int count)
{
    if (count <= 0)
        return;
    if (ReadPos < 0 || Handle < 0)
        throw EInOutError(LoadLangString(22452));
    // Reads at ReadPos without moving the descriptor's own offset. A short read counts as a
    // failure, and ReadPos then stays where it was.
    const ssize_t n = ::pread(Handle, buffer, static_cast<size_t>(count), ReadPos);
    if (n != count)
        throw EInOutError(LoadLangString(22452));
    ReadPos = checkedAdd(ReadPos, count);
}

std::uint8_t TSsfRecordFile::ReadByte()
{
    std::uint8_t b = 0;
    ReadBlock(&b, 1);
    return b;
}

std::int16_t TSsfRecordFile::ReadInt16()
{
    unsigned char b[2];
    ReadBlock(b, 2);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t TSsfRecordFile::ReadInt32()
{
    unsigned char b[4];
    ReadBlock(b, 4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

double TSsfRecordFile::ReadDouble()
{
    unsigned char b[8];
    ReadBlock(b, 8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
    double d = 0;
    std::memcpy(&d, &u, 8);
    return d;
}

std::string TSsfRecordFile::ReadText(int width)
{
    if (width < 1)
        return std::string();
    std::string bytes(static_cast<size_t>(width), '\0');
    ReadBlock(bytes.data(), width);
    // Ends the scan even when the field holds no zero, so at most width - 1 bytes count; ReadPos
    // still moves by the full width.
    bytes[static_cast<size_t>(width) - 1] = '\0';
    bytes.resize(std::strlen(bytes.c_str()));
    return win::AnsiFileToUtf8(bytes);
}

std::string TSsfRecordFile::ReadCode()
{
    std::string bytes(4, '\0');
    ReadBlock(bytes.data(), 4);
    return bytes;
}

void TSsfRecordFile::Skip(int count) { ReadPos = checkedAdd(ReadPos, count); }

// Stops 4 bytes before the end of the 78 that WriteHeaderRecord puts out; NextRecord counts from
// RecordStart, so unread data do not disturb the walk.
TSsfHeader TSsfRecordFile::ReadHeaderRecord()
{
    TSsfHeader h;
    h.Version = ReadInt16();
    h.Title = ReadText(22);
    Skip(4);
    Skip(42);
    h.Code = ReadCode();
    return h;
}

TSsfEntry TSsfRecordFile::ReadEntryRecord()
{
    TSsfEntry e;
    e.Code = ReadCode();
    e.Name = ReadText(22);
    e.Extra1 = ReadText(8);
    e.Extra2 = ReadText(8);
    e.Description = ReadText(42);
    e.EntryFlags = ReadByte();
    ReadByte();
    e.ParentCode = ReadCode();
    ReadByte();
    e.HasDefinition = ReadByte();
    e.DefinitionNumber = ReadInt16();
    return e;
}

TSsfAttributeDef TSsfRecordFile::ReadAttributeDef()
{
    TSsfAttributeDef d;
    d.Number = ReadInt16();
    d.Flags = ReadByte();
    d.Kind = ReadByte();
    ReadInt16();
    switch (d.Kind) {
    case 1:
        d.Value1 = ReadDouble();
        d.Value2 = ReadDouble();
        d.Value3 = ReadDouble();
        d.DecimalPlaces = ReadInt16();
        ReadInt16();
        break;
    case 2: case 3: case 4:
        d.Value = ReadInt16();
        break;
    case 5:
        d.Value = ReadInt16();
        d.DateValue = ReadInt16();
        break;
    default:
        break;
    }
    return d;
}

// Keeps none of the values: the effect is to move ReadPos 168 bytes on, with an error if the reads
// run past the end of the file.
void TSsfRecordFile::ReadType255Record()
{
    ReadInt16();
    ReadInt16();
    Skip(82);
    ReadInt32();
    ReadInt32();
    ReadInt16();
    ReadInt16();
    for (int i = 0; i < 4; ++i)
        ReadDouble();
    ReadInt32();
    ReadInt32();
    Skip(30);
}

void TSsfRecordFile::Close()
{
    if (!IsOpen)
        return;
    // Open state and handle are cleared before the writing, so that after a throw the destructor
    // does not close the descriptor a second time.
    IsOpen = false;
    const int fd = Handle;
    Handle = -1;
    if (Mode == 0) {
        size_t done = 0;
        while (done < Buffer.size()) {
            const ssize_t n = ::write(fd, Buffer.data() + done, Buffer.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Saved because close may change errno; a failed write that left errno at 0 is
                // reported as EIO.
                const int saved = errno ? errno : EIO;
                ::close(fd);
                errno = saved;
                ioError("Cannot write the file");
            }
            done += static_cast<size_t>(n);
        }
        Buffer.clear();
    }
    // Some file systems report a failed write only here; for a file that was read the result does
    // not matter.
    if (::close(fd) != 0 && Mode == 0)
        ioError("Cannot close the file");
}
