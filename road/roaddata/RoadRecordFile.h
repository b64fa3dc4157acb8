#pragma once
// Untyped record files of the road data: fixed-size records read and written one at a time over
// FILE*, with the I/O result of the run-time library after every call. What is saved is written
// to a temporary file in the target's folder and renamed over the old file when it is complete.
#include <cstdio>
#include <functional>
#include <string>

// I/O results as the run-time library numbers them.
inline constexpr int IoOk = 0;
inline constexpr int IoFileNotFound = 2;
inline constexpr int IoPathNotFound = 3;
inline constexpr int IoAccessDenied = 5;
inline constexpr int IoReadError = 100;
inline constexpr int IoWriteError = 101;
inline constexpr int IoFileNotOpen = 103;

// The I/O result of an errno value, for a read or a write.
int IoResultOfErrno(int err, bool writing);

// Faults for tests: called before each record written to a file being saved, with the record's
// number from 0; a non-zero answer is an errno value (ENOSPC, EIO) that the write fails with.
struct TRecordFileFaults {
    std::function<int(const std::string& path, long record)> BeforeWrite;
};
TRecordFileFaults& RecordFileFaults();

class TRecordFile {
public:
    explicit TRecordFile(int recordSize) : size_(recordSize) {}
    ~TRecordFile() { Close(); }
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens an existing file for reading ("reset").
    bool Reset(const std::string& path);
    // Opens a new file for writing in place of the final path: a temporary file in its folder,
    // which Commit renames over the final path.
    bool Rewrite(const std::string& path);
    // One record; false with IoReadError at the end of the file or for a part record.
    bool Read(void* record);
    bool Write(const void* record);
    // Whether the read position is at the end of the file.
    bool AtEnd();
    // Record count of an open file (reading).
    long RecordCount();
    bool SeekRecord(long n);
    // Finishes a file being written and renames it over the final path; false (and the old file
    // left as it was) when any write failed or the rename fails.
    bool Commit();
    // Closes without committing: a file being written is removed.
    void Close();

    int IoResult() const { return result_; }
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    long RecordsWritten() const { return written_; }
    // Whether a write to the file being written failed (a later write that succeeds does not
    // make the file whole).
    bool WriteFailed() const { return writeFailed_; }

private:
    int size_;
    std::FILE* file_ = nullptr;
    std::string path_;     // the final path
    std::string tmpPath_;  // while writing
    int result_ = IoOk;
    long written_ = 0;
    bool writeFailed_ = false;
};

// The path of the file that a search ignoring ASCII case finds for path, else path itself, so
// that a project copied with lower-case names opens.
std::string FindFileIgnoringCase(const std::string& path);
