/*
 * Opens a descriptor, wraps it in a C stream and gives that stream a buffer owned by the object;
 * the later calls go through stream_. Open first closes what was held, and a failure leaves the
 * object closed. open_ is set last, so IsGood reports a usable file only after the whole sequence
 * has succeeded. Seek keeps position_ by arithmetic, apart from seeks relative to the end, which
 * ask the stream.
 */
#include "cad/gis-writers/tBufferedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

tBufferedFile::tBufferedFile(const tString& path, std::int32_t mode, std::int32_t binary) { Open(path, mode, binary); }

tBufferedFile::~tBufferedFile()
{
    Close();
    name_ = tString();
}

std::int32_t tBufferedFile::Open(const tString& path, std::int32_t mode, std::int32_t /*binary*/)
{
    Close();
    lastRead_ = 0;
    position_ = 0;
    static const struct {
        const char* stream;
        int flags;
    } kModes[] = {
        {"rb", O_RDONLY},
        {"wb", O_WRONLY | O_CREAT | O_TRUNC},
        {"ab", O_WRONLY | O_CREAT | O_APPEND},
        {"r+b", O_RDWR},
        {"w+b", O_RDWR | O_CREAT | O_TRUNC},
        {"a+b", O_RDWR | O_CREAT | O_APPEND},
    };
    if (mode < 0 || mode > 5)
        return 0;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor.
    const int fd = ::open(path.GetString(), kModes[mode].flags | O_CLOEXEC, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (fd < 0)
        return 0;
    std::FILE* stream = ::fdopen(fd, kModes[mode].stream);
    // A failed fdopen does not take over the descriptor, so it has to be closed here.
    if (!stream) {
        ::close(fd);
        return 0;
    }
    stream_ = stream;
    // The buffer is set before any other operation on the stream (the C library allows no other
    // order), so before the append modes seek to the end.
    buffer_ = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(stream_, buffer_.get(), _IOFBF, kBufferSize);
    if (mode == ModeAppend || mode == ModeAppendUpdate) {
        if (!Seek(0, SEEK_END)) {
            Close();
            return 0;
        }
    }
    name_ = path;
    open_ = 1;
    return 1;
}

std::int32_t tBufferedFile::Seek(std::int64_t offset, std::int32_t origin)
{
    if (!stream_)
        return 0;
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const bool done = origin >= 0 && origin <= 2 && fseeko(stream_, static_cast<off_t>(offset), whence) == 0;
    if (origin == 0)
        position_ = offset;
    else if (origin == 1)
        position_ += offset;
    else {
        const off_t at = ftello(stream_);
        if (at >= 0)
            position_ = at;
    }
    return done ? 1 : 0;
}

std::int32_t tBufferedFile::IsGood() const
{
    return open_ && stream_ && !std::ferror(stream_) && !AtEnd() ? 1 : 0;
}

std::int32_t tBufferedFile::AtEnd() const { return !open_ || !stream_ || std::feof(stream_) ? 1 : 0; }

std::int32_t tBufferedFile::Commit()
{
    if (!stream_)
        return 0;
    // A write that failed before (the buffer was full) leaves the error flag: that data is lost too.
    const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
    // Closing a duplicate lets the file system report errors it holds back until a close, while
    // the stream's own descriptor stays open.
    const int copy = ::dup(::fileno(stream_));
    const bool handed = copy >= 0 && ::close(copy) == 0;
    return flushed && handed ? 1 : 0;
}

void tBufferedFile::Close()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    // The buffer goes after fclose, which still writes out what lies in it.
    buffer_.reset();
    lastRead_ = 0;
    position_ = 0;
    open_ = 0;
}
