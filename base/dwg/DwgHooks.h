#pragma once
// The drawing library's file and memory layer: every file the library reads or writes and every
// large block it allocates goes through these functions, thin layers over the C runtime's buffered
// streams and heap. Results that are success flags are 16-bit, 1 for success; offsets are 32-bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace dwg {

// Opens the file with the mode and gives the stream a full buffer of kHookBufferSize bytes; null
// when the file cannot be opened. OpenRead: mode "rb".
constexpr std::size_t kHookBufferSize = 8192;
std::FILE* HookOpen(const char* path, const char* mode);
std::FILE* HookOpenRead(const char* path);
int HookClose(std::FILE* stream);
std::size_t HookRead(void* buffer, std::size_t size, std::size_t count, std::FILE* stream);
std::size_t HookWrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream);
int HookWriteText(const char* text, std::FILE* stream);
int HookReadByte(std::FILE* stream);
// Reads one line into the buffer: bytes up to and including the first carriage return or line
// feed, NUL-ended. A carriage return followed by a line feed, and a line feed followed by a
// carriage return, end one line (the second byte is consumed). A line of capacity - 1 bytes or
// more comes in pieces of capacity - 1 bytes, call by call, none lost. Null when capacity is 0
// or the stream is already at its end.
char* HookReadLine(char* buffer, int capacity, std::FILE* stream);
// Origin 0 the start, 1 the current position, 2 the end. Tell: -1 for a position beyond 32 bits.
int HookSeek(std::FILE* stream, std::int32_t offset, int origin);
std::int32_t HookTell(std::FILE* stream);
// The length of the file; the position is left where it was. -1 when it cannot be told (also for
// a file of 2 GiB or more).
std::int32_t HookLength(std::FILE* stream);
int HookAtEnd(std::FILE* stream);
// Like access(2): 0 when the file exists with the asked access (0 exists, 2 write, 4 read).
int HookAccess(const char* path, int mode);
void* HookAllocate(std::uint32_t size);
void HookFree(void* block);
std::int16_t HookFreeWithResult(void* block);
// Copies all length bytes.
std::int16_t HookCopy(void* destination, const void* source, std::uint32_t length);
std::int16_t HookStart();
std::int16_t HookEnd();

}  // namespace dwg
