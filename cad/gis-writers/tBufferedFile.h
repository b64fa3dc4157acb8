#pragma once
// The output file of the GIS writers: a C stream over a file descriptor with a 32,767-byte
// buffer and a tracked byte position. Writers open it, write, Commit and then test IsGood (a
// failed write shows there, even when its byte count went untested), and close it.
//
// On this platform a file is not locked against other processes while it is open: there are no
// share modes, so opening a file that another program holds open for writing succeeds. Text and
// binary mode are the same (no line-end translation).
#include "engine/base/tString.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class tBufferedFile {
public:
    // Modes: 0 read, 1 write (create, empty), 2 append (create), 3 read and update, 4 write and
    // update (create, empty), 5 append and update (create).
    enum Mode { ModeRead = 0, ModeWrite = 1, ModeAppend = 2, ModeReadUpdate = 3, ModeWriteUpdate = 4, ModeAppendUpdate = 5 };
    static constexpr std::size_t kBufferSize = 0x7FFF;

    tBufferedFile() = default;
    tBufferedFile(const tString& path, std::int32_t mode, std::int32_t binary);
    virtual ~tBufferedFile();
    tBufferedFile(const tBufferedFile&) = delete;
    tBufferedFile& operator=(const tBufferedFile&) = delete;

    // Closes a file held first. 1 when open; 0 with the object closed on failure (an unknown
    // mode, a file that cannot be opened, or an append position that cannot be found).
    std::int32_t Open(const tString& path, std::int32_t mode, std::int32_t binary);
    // The bytes written (0 without a stream); the position advances by them.
    std::size_t Write(const void* data, std::size_t length)
    {
        if (!stream_ || length == 0)
            return 0;
        const std::size_t n = std::fwrite(data, 1, length, stream_);
        position_ += static_cast<std::int64_t>(n);
        return n;
    }
    // The bytes read (0 without a stream); kept as the last read count and added to the position.
    std::size_t Read(void* buffer, std::size_t size)
    {
        lastRead_ = stream_ && size ? std::fread(buffer, 1, size, stream_) : 0;
        position_ += static_cast<std::int64_t>(lastRead_);
        return lastRead_;
    }
    // Origins 0 start, 1 current position, 2 end. The tracked position follows the request
    // (offset, position + offset, or the stream's position for the end) whether or not the stream
    // could seek; 1 when it could, 0 without a stream or when it could not.
    std::int32_t Seek(std::int64_t offset, std::int32_t origin);
    // 1 when open with a stream whose error and end-of-file flags are clear.
    std::int32_t IsGood() const;
    // 1 when nothing is open or the end of the file was read.
    std::int32_t AtEnd() const;
    // Flushes the stream and hands its data to the file system while the file stays open: 1 when
    // both the flush and that hand-over succeeded, 0 otherwise or without a stream. A failed flush
    // sets the stream's error flag, so IsGood answers 0 afterwards.
    std::int32_t Commit();
    // Closes the stream when there is one; the counts and the open flag become 0 in every case.
    void Close();

    std::int64_t Position() const { return position_; }
    std::size_t LastReadCount() const { return lastRead_; }
    tString Name() const { return name_; }
    std::int32_t IsOpen() const { return open_; }
    std::FILE* Stream() const { return stream_; }

private:
    std::FILE* stream_ = nullptr;
    // The stream's buffer (the C library takes a size only with a buffer it is given).
    std::unique_ptr<char[]> buffer_;
    std::size_t lastRead_ = 0;
    std::int64_t position_ = 0;
    tString name_;
    std::int32_t open_ = 0;
};
