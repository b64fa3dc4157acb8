/*
 * Hands the drawing library's file and memory calls to C streams and the heap, adding only what
 * the plain calls lack. Files opened here get a large buffer, lines are read with either order of
 * the CR and LF pair, and positions are narrowed to 32 bits with -1 for what does not fit.
 * HookLength is built on HookTell and HookSeek, and HookReadLine on TakePair. No state is kept
 * between calls except in the stream itself.
 */
#include "base/dwg/DwgHooks.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace dwg {

std::FILE* HookOpen(const char* path, const char* mode)
{
    std::FILE* f = std::fopen(path, mode);
    // Must come before any read or write on the stream. The null pointer lets the runtime provide
    // the buffer.
    if (f) std::setvbuf(f, nullptr, _IOFBF, kHookBufferSize);
    return f;
}

std::FILE* HookOpenRead(const char* path) { return HookOpen(path, "rb"); }
int HookClose(std::FILE* stream) { return std::fclose(stream); }

std::size_t HookRead(void* buffer, std::size_t size, std::size_t count, std::FILE* stream)
{
    return std::fread(buffer, size, count, stream);
}

std::size_t HookWrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
{
    return std::fwrite(data, size, count, stream);
}

int HookWriteText(const char* text, std::FILE* stream) { return std::fputs(text, stream); }
int HookReadByte(std::FILE* stream) { return std::getc(stream); }

namespace {

// After a line's first end byte: the other byte of a CR LF or LF CR pair belongs to the same end.
void TakePair(int last, std::FILE* stream)
{
    if (std::feof(stream)) return;
    const int next = std::getc(stream);
    if (next == EOF) return;
    // Only the opposite byte completes a pair, so the second of two line feeds goes back and reads
    // as an empty line.
    if ((last == '\r' && next != '\n') || (last == '\n' && next != '\r')) std::ungetc(next, stream);
}

}  // namespace

char* HookReadLine(char* buffer, int capacity, std::FILE* stream)
{
    if (capacity <= 0 || std::feof(stream)) return nullptr;
    int stored = 0;
    int last = 0;
    // Keeps one byte for the NUL. With capacity 3, "ab" CR LF comes as "ab" and then as the CR
    // alone.
    while (stored < capacity - 1) {
        const int c = std::getc(stream);
        if (c == EOF) break;
        buffer[stored++] = static_cast<char>(c);
        last = c;
        if (c == '\r' || c == '\n') break;
    }
    if (stored == 0 && std::feof(stream)) return nullptr;
    buffer[stored] = '\0';
    if (last == '\r' || last == '\n') TakePair(last, stream);
    return buffer;
}

int HookSeek(std::FILE* stream, std::int32_t offset, int origin)
{
    // Any origin other than 1 or 2 counts from the start.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence);
}

std::int32_t HookTell(std::FILE* stream)
{
    const off_t at = ftello(stream);
    return at < 0 || at > INT32_MAX ? -1 : static_cast<std::int32_t>(at);
}

std::int32_t HookLength(std::FILE* stream)
{
    const std::int32_t at = HookTell(stream);
    if (at < 0 || HookSeek(stream, 0, 2) != 0) return -1;
    const std::int32_t end = HookTell(stream);
    // Runs even when the end is out of range, so the position is restored either way.
    HookSeek(stream, at, 0);
    return end;
}

int HookAtEnd(std::FILE* stream) { return std::feof(stream) != 0; }
int HookAccess(const char* path, int mode) { return ::access(path, mode); }
// malloc(0) may return null, which would look like a failed allocation.
void* HookAllocate(std::uint32_t size) { return std::malloc(size ? size : 1); }
void HookFree(void* block) { std::free(block); }

std::int16_t HookFreeWithResult(void* block)
{
    std::free(block);
    return 1;
}

std::int16_t HookCopy(void* destination, const void* source, std::uint32_t length)
{
    // memmove allows the blocks to overlap.
    if (length) std::memmove(destination, source, length);
    return 1;
}

std::int16_t HookStart() { return 1; }
std::int16_t HookEnd() { return 1; }

}  // namespace dwg
