// The file version of a module, read through the platform's version information.
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "platform/win/Version.h"

#include <cstdlib>
#include <cstring>

int file_version_info(const char* fileName, char* text, int size, FileVersion* version)
{
    if (!fileName) {
        trace_error("verinfo", __LINE__);
        return -1;
    }
    DWORD handle = 0;
    const DWORD bytes = GetFileVersionInfoSize(fileName, &handle);
    if (bytes == 0) return -2;
    void* block = std::malloc(bytes);
    if (!block) {
        trace_error("verinfo", __LINE__);
        return -1;
    }
    int result = -2;
    void* value = nullptr;
    UINT length = 0;
    if (GetFileVersionInfo(fileName, handle, bytes, block) && VerQueryValue(block, "\\", &value, &length) &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, value, sizeof fixed);
        if (version) {
            version->major = static_cast<std::uint16_t>(fixed.dwFileVersionMS >> 16);
            version->minor = static_cast<std::uint16_t>(fixed.dwFileVersionMS & 0xFFFF);
            version->release = static_cast<std::uint16_t>(fixed.dwFileVersionLS >> 16);
            version->build = static_cast<std::uint16_t>(fixed.dwFileVersionLS & 0xFFFF);
        }
        if (VerQueryValue(block, "\\StringFileInfo\\040904E4\\FileVersion", &value, &length)) {
            result = 0;
            if (text && size >= 1) {
                const char* s = static_cast<const char*>(value);
                const size_t n = std::strlen(s);
                if (n >= static_cast<size_t>(size)) {
                    std::memcpy(text, s, static_cast<size_t>(size - 1));
                    text[size - 1] = '\0';
                    result = -3;
                } else {
                    std::memcpy(text, s, n + 1);
                }
            }
        }
    }
    std::free(block);
    return result;
}
