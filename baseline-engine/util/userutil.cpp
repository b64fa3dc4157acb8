#include "baseline-engine/util/userutil.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinBase.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace userutil_impl {

const char kModule[] = "USERUTIL";
constexpr size_t kPathBuffer = 260;

struct Handles {
    std::atomic<HWND> engineWindow{nullptr};
    std::atomic<HMODULE> engineModule{nullptr};
    std::atomic<const ResModule*> resourceModule{nullptr};
    std::atomic<HWND> relayWindow{nullptr};
};

Handles& handles()
{
    static Handles h;
    return h;
}

struct Tokenizer {
    char* text = nullptr;
    size_t length = 0;
    size_t position = 0;
};

Tokenizer& tokenizer()
{
    static Tokenizer t;
    return t;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

const char* skipSpace(const char* text)
{
    while (*text && isSpace(*text)) ++text;
    return text;
}

int compareNocase(const char* a, size_t la, const char* b, size_t lb)
{
    if (la != lb) return la < lb ? -1 : 1;
    for (size_t k = 0; k < la; ++k) {
        const int d = lower(a[k]) - lower(b[k]);
        if (d) return d;
    }
    return 0;
}

bool sameChars(const char* a, const char* b, size_t n, bool nocase)
{
    for (size_t k = 0; k < n; ++k)
        if (nocase ? lower(a[k]) != lower(b[k]) : a[k] != b[k]) return false;
    return true;
}

int match(const char* text, const char* pattern, bool nocase)
{
    const size_t lt = text ? std::strlen(text) : 0;
    const size_t lp = pattern ? std::strlen(pattern) : 0;
    if (lt == 0) return lp == 0 ? 0 : 1;
    if (lp == 0) return 1;
    if (lp == 1 && pattern[0] == '*') return 0;
    if (pattern[lp - 1] == '*') {
        const size_t n = lp - 1;
        return lt >= n && sameChars(text, pattern, n, nocase) ? 0 : 1;
    }
    if (pattern[0] == '*') {
        const size_t n = lp - 1;
        return lt >= n && sameChars(text + lt - n, pattern + 1, n, nocase) ? 0 : 1;
    }
    return lt == lp && sameChars(text, pattern, lt, nocase) ? 0 : 1;
}

// Copies a file's bytes to a temporary file beside the destination and renames it into place.
bool copyFile(const char* source, const char* destination)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st{};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return false;
    }
    std::string temp = std::string(destination) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int out = ::mkstemp(name.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    ::close(in);
    if (ok) ::fchmod(out, st.st_mode & 07777);
    if (::close(out) != 0) ok = false;
    if (ok && ::rename(name.data(), destination) != 0) ok = false;
    if (!ok) ::unlink(name.data());
    return ok;
}

bool exists(const char* path)
{
    struct stat st{};
    return path && ::stat(path, &st) == 0;
}

} // namespace userutil_impl

// ---- handles

void set_engine_window(HWND window) { userutil_impl::handles().engineWindow = window; }
HWND engine_window() { return userutil_impl::handles().engineWindow; }
void set_engine_module(HMODULE module) { userutil_impl::handles().engineModule = module; }
HMODULE engine_module() { return userutil_impl::handles().engineModule; }
void set_resource_module(const ResModule* module) { userutil_impl::handles().resourceModule = module; }
const ResModule* resource_module() { return userutil_impl::handles().resourceModule; }
void set_relay_window(HWND window) { userutil_impl::handles().relayWindow = window; }
HWND relay_window() { return userutil_impl::handles().relayWindow; }

void handles_reset_state()
{
    auto& h = userutil_impl::handles();
    h.engineWindow = nullptr;
    h.engineModule = nullptr;
    h.resourceModule = nullptr;
    h.relayWindow = nullptr;
}

// ---- texts

char* text_trim_left(char* text)
{
    if (!text) return nullptr;
    const char* start = userutil_impl::skipSpace(text);
    if (start != text) std::memmove(text, start, std::strlen(start) + 1);
    return text;
}

char* text_trim_right(char* text)
{
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    while (n > 0 && userutil_impl::isSpace(text[n - 1])) --n;
    text[n] = '\0';
    return text;
}

std::int16_t text_is_blank(const char* text)
{
    return *userutil_impl::skipSpace(text) == '\0' ? 1 : 0;
}

char* text_next_token(char* text)
{
    auto& t = userutil_impl::tokenizer();
    if (text) {
        t.text = text;
        t.length = std::strlen(text);
        t.position = 0;
    }
    if (!t.text) return nullptr;
    char* s = t.text;
    size_t p = t.position;
    while (p < t.length && userutil_impl::isBlank(s[p])) ++p;
    if (p >= t.length) {
        t.position = t.length;
        return nullptr;
    }
    const size_t start = p;
    const char quote = (s[p] == '"' || s[p] == '\'') ? s[p] : '\0';
    if (quote) {
        ++p;
        while (p < t.length && !(s[p] == quote && s[p - 1] != '\\')) ++p;
    } else {
        while (p < t.length && !userutil_impl::isBlank(s[p])) ++p;
    }
    // The scan goes on behind the terminator, but never past the end of the text.
    if (p < t.length) {
        s[p] = '\0';
        t.position = p + 1;
    } else {
        t.position = t.length;
    }
    char* token = s + start + (quote ? 1 : 0);
    char* out = token;
    for (char* in = token; *in; ++in) {
        if (*in == '\\' && (in[1] == '"' || in[1] == '\'')) continue;
        *out++ = *in;
    }
    *out = '\0';
    return token;
}

void text_tokenizer_reset_state() { userutil_impl::tokenizer() = userutil_impl::Tokenizer{}; }

char* text_strip_quotes(char* text)
{
    if (!text) return nullptr;
    const size_t n = std::strlen(text);
    if (n >= 2 && (text[0] == '"' || text[0] == '\'') && text[n - 1] == text[0]) {
        std::memmove(text, text + 1, n - 2);
        text[n - 2] = '\0';
    }
    return text;
}

std::int16_t text_is_integer(const char* text, int allowSign)
{
    const char* p = userutil_impl::skipSpace(text);
    for (const char* q = p; *q; ++q) {
        if (std::isdigit(static_cast<unsigned char>(*q))) continue;
        if (allowSign && *q == '-' && q == p) continue;
        return 0;
    }
    return 1;
}

std::int16_t text_is_real(const char* text)
{
    int exponents = 0, doubles = 0, points = 0;
    for (const char* q = userutil_impl::skipSpace(text); *q; ++q) {
        const char c = *q;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-') continue;
        if (c == 'e' || c == 'E') {
            if (++exponents > 1) return 0;
        } else if (c == 'd' || c == 'D') {
            if (++doubles > 1) return 0;
        } else if (c == '.') {
            if (++points > 1) return 0;
        } else {
            return 0;
        }
    }
    return 1;
}

std::int16_t text_is_number(const char* text)
{
    if (!text) return 0;
    int exponents = 0, points = 0;
    for (const char* q = userutil_impl::skipSpace(text); *q; ++q) {
        const char c = *q;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-') continue;
        if (c == 'e' || c == 'E') {
            if (++exponents > 1) return 0;
        } else if (c == '.') {
            if (++points > 1) return 0;
        } else {
            return 0;
        }
    }
    return 1;
}

std::int16_t text_is_decimal(const char* text)
{
    int points = 0;
    for (const char* q = userutil_impl::skipSpace(text); *q; ++q) {
        const char c = *q;
        if (std::isdigit(static_cast<unsigned char>(c))) continue;
        if (c == '.' && ++points <= 1) continue;
        if ((c == '-' || c == '+') && q == text) continue;
        return 0;
    }
    return 1;
}

int text_compare_nocase(const char* a, const char* b)
{
    return userutil_impl::compareNocase(a, std::strlen(a), b, std::strlen(b));
}

int text_compare_nocase_n(const char* a, const char* b, int n)
{
    const size_t limit = n < 0 ? 0 : static_cast<size_t>(n);
    return userutil_impl::compareNocase(a, strnlen(a, limit), b, strnlen(b, limit));
}

int text_match_nocase(const char* text, const char* pattern) { return userutil_impl::match(text, pattern, true); }

int text_match(const char* text, const char* pattern) { return userutil_impl::match(text, pattern, false); }

// ---- paths and files

std::int16_t path_add_slash(char* path, int size)
{
    const size_t n = std::strlen(path);
    if (size < 1 || n >= static_cast<size_t>(size - 1)) return -1;
    if (n == 0 || userutil_impl::isSeparator(path[n - 1]) || path[n - 1] == ':') return 0;
    path[n] = '/';
    path[n + 1] = '\0';
    return 0;
}

const char* path_file_name(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (userutil_impl::isSeparator(*p) || *p == ':') name = p + 1;
    return name;
}

char* path_dir(char* path, char* output)
{
    if (!path) return nullptr;
    size_t keep = 0;
    for (size_t k = 0; path[k]; ++k)
        if (userutil_impl::isSeparator(path[k])) keep = k + 1;
    char* out = output ? output : path;
    if (out != path) std::memmove(out, path, keep);
    out[keep] = '\0';
    return out;
}

char* path_base_name(const char* path, const char* extension, char* output)
{
    if (!output) return nullptr;
    std::string name = path ? path_file_name(path) : "";
    if (extension && *extension) {
        if (std::strcmp(extension, ".*") == 0) {
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos) name.resize(dot);
        } else {
            const size_t n = std::strlen(extension);
            if (name.size() >= n && userutil_impl::sameChars(name.c_str() + name.size() - n, extension, n, true))
                name.resize(name.size() - n);
        }
    }
    std::memmove(output, name.c_str(), name.size() + 1);
    return output;
}

std::int16_t path_is_explicit(const char* path)
{
    using userutil_impl::isSeparator;
    if (!path || !*path) return 0;
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSeparator(path[2])) return 1;
    if (isSeparator(path[0])) return 1;
    if (path[0] == '.' && isSeparator(path[1])) return 1;
    if (path[0] == '.' && path[1] == '.' && isSeparator(path[2])) return 1;
    return 0;
}

std::int16_t path_exists(const char* path)
{
    if (!path || !*path) return 0;
    std::string p = path;
    // A drive name: there are no drives here.
    if (p.back() == ':') return 0;
    const bool root = p.size() == 1 || (p.size() == 3 && p[1] == ':');
    if (!root && userutil_impl::isSeparator(p.back())) p.pop_back();
    return userutil_impl::exists(p.c_str()) ? 1 : 0;
}

char* path_full(const char* name)
{
    static char buffer[userutil_impl::kPathBuffer];
    if (!name) {
        trace_error(userutil_impl::kModule, __LINE__);
        return nullptr;
    }
    std::string whole;
    if (userutil_impl::isSeparator(name[0])) {
        whole = name;
    } else {
        std::vector<char> cwd(4096);
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE || cwd.size() > (1u << 20)) {
                trace_error(userutil_impl::kModule, __LINE__);
                return nullptr;
            }
            cwd.resize(cwd.size() * 2);
        }
        whole = std::string(cwd.data()) + "/" + name;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t k = 0; k <= whole.size(); ++k) {
        if (k < whole.size() && !userutil_impl::isSeparator(whole[k])) continue;
        const std::string part = whole.substr(start, k - start);
        start = k + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    if (result.empty()) result = "/";
    const size_t n = std::strlen(name);
    if (n > 0 && userutil_impl::isSeparator(name[n - 1]) && result != "/") result += '/';
    if (result.size() >= sizeof buffer) {
        trace_error(userutil_impl::kModule, __LINE__);
        return nullptr;
    }
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return buffer;
}

std::int16_t path_is_directory(const char* path)
{
    const char* full = path ? path_full(path) : nullptr;
    struct stat st{};
    return full && ::stat(full, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

std::int16_t path_access(const char* path, int mode)
{
    if (!path) {
        trace_error(userutil_impl::kModule, __LINE__);
        return 0;
    }
    return ::access(path, mode & (R_OK | W_OK | X_OK)) == 0 ? 1 : 0;
}

char* temp_dir(char* output)
{
    static char buffer[userutil_impl::kPathBuffer];
    char* out = output ? output : buffer;
    const char* temp = std::getenv("TEMP");
    if (!temp || !*temp) {
        std::strcpy(out, "./");
        return out;
    }
    size_t n = std::min(std::strlen(temp), userutil_impl::kPathBuffer - 2);
    std::memcpy(out, temp, n);
    out[n] = '\0';
    path_add_slash(out, static_cast<int>(userutil_impl::kPathBuffer));
    return out;
}

std::int32_t stream_size(std::FILE* stream)
{
    if (!stream) {
        trace_error(userutil_impl::kModule, __LINE__);
        return -1;
    }
    struct stat st{};
    if (std::fflush(stream) != 0 || ::fstat(fileno(stream), &st) != 0 || st.st_size > INT32_MAX) return -1;
    return static_cast<std::int32_t>(st.st_size);
}

std::int16_t file_move(const char* source, const char* destination)
{
    if (!source || !destination || !userutil_impl::exists(source)) return -1;
    if (std::rename(source, destination) == 0) return 0;
    if (!userutil_impl::copyFile(source, destination)) return -1;
    return ::unlink(source) == 0 ? 0 : -1;
}

std::int16_t file_copy(const char* source, const char* destination)
{
    if (!source || !destination || !userutil_impl::exists(source)) return -1;
    return userutil_impl::copyFile(source, destination) ? 0 : -1;
}

std::int16_t file_commit(std::FILE* stream)
{
    if (!stream || std::fflush(stream) != 0) return -1;
    return ::fsync(fileno(stream)) == 0 ? 0 : -1;
}

std::int32_t load_int_array(const ResModule* module, const char* name, std::int32_t* output, int capacity)
{
    const std::vector<int>* values = module && module->ui && name ? module->ui->FindIntArray(name) : nullptr;
    if (!values) {
        trace_error(userutil_impl::kModule, __LINE__);
        return -1;
    }
    const int count = static_cast<int>(values->size());
    if (output) {
        const int n = std::min(count, std::max(capacity, 0));
        for (int k = 0; k < n; ++k) output[k] = (*values)[static_cast<size_t>(k)];
        if (count > capacity) return -1;
    }
    return count;
}

void busy_wait(double seconds)
{
    if (!(seconds > 0)) return;
    const double ms = seconds * 1000.0;
    const DWORD wait = ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(ms);
    const DWORD start = GetTickCount();
    while (static_cast<DWORD>(GetTickCount() - start) < wait) {
    }
}
