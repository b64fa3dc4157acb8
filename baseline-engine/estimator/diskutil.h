#pragma once
// File sizes and free disk space before large files are written.
//
// The free-space queries take the path of a probe file in the folder in question (callers use
// "dskfree$.tmp" or "mcdbtest.tmp"): the folder is proved writable by creating a new file of a
// unique name beside that path, which is removed again. The probe never opens an existing file,
// so a user's file of the probe's name is left untouched. Nothing is logged.
#include <cstdint>
#include <cstdio>

// The size in bytes, 2^31 - 1 for larger files; -1 when the file cannot be examined.
std::int32_t file_size(const char* path);
// 1 when file_size gives 0 or more, else 0.
int file_exists(const char* path);
// The bytes free to the user on the file system of the probe's folder, 2^32 - 1 when more. 0 on
// success; -1 (the output 0) when the path is missing or longer than 259 characters or the probe
// cannot be created.
int disk_free_bytes(const char* probe, std::uint32_t* freeBytes);
// 1 when a file of the size fits (a size of 0 asks for one block), else 0 (also when the probe
// cannot be created).
int disk_has_room(const char* probe, std::int32_t size);

// Appends a framed record at the end of an open result file and returns to the position it was
// at, also when the write fails; the status of ssf_write_record.
int ssf_append_record(std::FILE* stream, const void* data, std::int16_t type, std::int16_t length);
