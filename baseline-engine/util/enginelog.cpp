#include "baseline-engine/util/enginelog.h"

#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace enginelog_impl {

constexpr int kPrintfBuffer = 1024;
constexpr int kTraceLine = 256;      // 255 characters and the terminator
constexpr size_t kPrefixMax = 99;
constexpr int kBannerTextMax = 75;

struct LogState {
    std::string fileName;
    std::FILE* stream = nullptr;
    std::uint16_t flags = 0;
    int threshold = 0;
    std::string warningPrefix;
    std::string errorPrefix;
};

LogState& logState()
{
    static LogState s;
    return s;
}

struct ErrorState {
    ErrorRecord* table = nullptr;
    std::int16_t count = 0;
    bool warning = false;
};

ErrorState& errorState()
{
    static ErrorState s;
    return s;
}

void loadPrefixes(LogState& s)
{
    std::string text = res_string(27000);
    if (text.size() > kPrefixMax) text.resize(kPrefixMax);
    s.warningPrefix = text;
    s.errorPrefix = text;
}

// The backup name: the file name's extension replaced by ".bak", or ".bak" appended.
std::string backupName(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= fileStart) return name.substr(0, dot) + ".bak";
    return name + ".bak";
}

// Opens the stream; false when the file cannot be opened.
bool openStream(LogState& s, std::uint16_t flags)
{
    s.stream = std::fopen(s.fileName.c_str(), (flags & LOG_REPLACE) ? "w" : "a");
    return s.stream != nullptr;
}

// Step 2 of every entry: whether the level reaches the file.
bool levelPasses(int level, int threshold)
{
    if (level >= LOG_WARNING) return true;
    return threshold > 0 && level <= threshold;
}

// Opens a closed log for appending; false when it cannot be.
bool ensureOpen(LogState& s)
{
    if (s.stream) return true;
    if (s.fileName.empty()) return false;
    return openStream(s, static_cast<std::uint16_t>(s.flags & ~LOG_REPLACE));
}

int commit(LogState& s)
{
    if (!(s.flags & LOG_COMMIT)) return 0;
    if (std::fflush(s.stream) != 0) return -5;
    if (::fsync(fileno(s.stream)) != 0 && errno != EINVAL && errno != EROFS) return -5;
    return 0;
}

void sendToHost(int level, const char* text)
{
    if (HWND window = engine_window())
        SendMessage(window, LOG_STATUS_MESSAGE, static_cast<WPARAM>(level), reinterpret_cast<LPARAM>(text));
}

const std::string* prefixOf(const LogState& s, int level)
{
    if (level == LOG_WARNING) return &s.warningPrefix;
    if (level == LOG_ERROR) return &s.errorPrefix;
    return nullptr;
}

void recordError(std::int32_t code, std::int32_t value, const char* module, std::int32_t line, std::int32_t kind)
{
    ErrorState& e = errorState();
    if (!e.table) {
        e.table = static_cast<ErrorRecord*>(std::calloc(ERROR_RECORD_CAPACITY, sizeof(ErrorRecord)));
        if (!e.table) {
            log_text(LOG_ERROR, "ERROR: Error logging memory allocation failed.");
            return;
        }
    }
    int at = 0;
    if (value == 0) {
        e.count = 1;
    } else if (e.count >= ERROR_RECORD_CAPACITY) {
        log_text(LOG_ERROR, "ERROR: Error logging stack overflow.");
        at = ERROR_RECORD_CAPACITY - 1;
    } else {
        at = e.count++;
    }
    e.table[at] = ErrorRecord{code, module, line, value, kind};
}

} // namespace enginelog_impl

using enginelog_impl::logState;

void log_set_file_name(const char* name) { logState().fileName = name ? name : ""; }

const char* log_file_name()
{
    const auto& s = logState();
    return s.fileName.empty() ? nullptr : s.fileName.c_str();
}

void log_set_level(int level) { logState().threshold = level < 0 ? 0 : level > 10 ? 10 : level; }

int log_level() { return logState().threshold; }

std::uint16_t log_flags() { return logState().flags; }

int log_is_open() { return logState().stream ? 1 : 0; }

int log_open(std::uint16_t flags)
{
    auto& s = logState();
    if (s.stream) return 0;
    enginelog_impl::loadPrefixes(s);
    if (s.fileName.empty()) return -2;
    if ((flags & LOG_BACKUP) && path_exists(s.fileName.c_str())) {
        const std::string backup = enginelog_impl::backupName(s.fileName);
        std::remove(backup.c_str());
        file_move(s.fileName.c_str(), backup.c_str());
    }
    s.flags = static_cast<std::uint16_t>(flags & ~LOG_BACKUP);
    return enginelog_impl::openStream(s, s.flags) ? 0 : -3;
}

int log_close()
{
    auto& s = logState();
    if (!s.stream) return 0;
    // The data goes out first, so that a failure keeps a usable stream.
    if (std::fflush(s.stream) != 0) return -6;
    const int closed = std::fclose(s.stream);
    s.stream = nullptr;
    return closed == 0 ? 0 : -6;
}

int log_text(int level, const char* text)
{
    auto& s = logState();
    const int mark = level & LOG_HOST;
    level &= ~LOG_HOST;
    if (!enginelog_impl::levelPasses(level, s.threshold)) return 0;
    if (!text) text = "";
    if (mark) enginelog_impl::sendToHost(level, text);
    if (!enginelog_impl::ensureOpen(s)) return -3;
    if (const std::string* prefix = enginelog_impl::prefixOf(s, level)) std::fputs(prefix->c_str(), s.stream);
    std::fputs(text, s.stream);
    std::fputc('\n', s.stream);
    return enginelog_impl::commit(s);
}

int log_vprintf(int level, const char* format, va_list args)
{
    auto& s = logState();
    const int mark = level & LOG_HOST;
    level &= ~LOG_HOST;
    if (!enginelog_impl::levelPasses(level, s.threshold)) return 0;
    char buffer[enginelog_impl::kPrintfBuffer];
    size_t used = 0;
    if (!mark) {
        if (const std::string* prefix = enginelog_impl::prefixOf(s, level)) {
            used = std::min(prefix->size(), sizeof buffer - 1);
            std::memcpy(buffer, prefix->data(), used);
        }
    }
    buffer[used] = '\0';
    if (format) std::vsnprintf(buffer + used, sizeof buffer - used, format, args);
    if (mark) enginelog_impl::sendToHost(level, buffer);
    if (!enginelog_impl::ensureOpen(s)) return -3;
    std::fputs(buffer, s.stream);
    return enginelog_impl::commit(s);
}

int log_printf(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = log_vprintf(level, format, args);
    va_end(args);
    return result;
}

int log_banner(int level, const char* text)
{
    std::string t = text ? text : "";
    if (t.size() > static_cast<size_t>(enginelog_impl::kBannerTextMax)) t.resize(enginelog_impl::kBannerTextMax);
    const std::string stars(t.size() + 4, '*');
    return log_printf(level, "\n%s\n* %s *\n%s\n\n", stars.c_str(), t.c_str(), stars.c_str());
}

int trace_error(const char* module, int line)
{
    char text[enginelog_impl::kTraceLine];
    std::snprintf(text, sizeof text, "TRACE : Error at Line %d in File (%s)", line, module ? module : "");
    return log_text(LOG_ERROR, text);
}

int trace_error_text(const char* module, int line, const char* extra)
{
    char text[enginelog_impl::kTraceLine];
    std::snprintf(text, sizeof text, "TRACE : Error at Line %d in File (%s) %s", line, module ? module : "",
                  extra ? extra : "");
    return log_text(LOG_ERROR, text);
}

void log_reset_state()
{
    auto& s = logState();
    if (s.stream) std::fclose(s.stream);
    s = enginelog_impl::LogState{};
}

// ---- error records

void error_reset()
{
    auto& e = enginelog_impl::errorState();
    e.count = 0;
    e.warning = false;
}

void error_set(std::int32_t code, std::int32_t value, const char* module, std::int32_t line)
{
    enginelog_impl::recordError(code, value, module, line, 0);
    enginelog_impl::errorState().warning = false;
}

void error_set_warning(std::int32_t code, std::int32_t value, const char* module, std::int32_t line)
{
    enginelog_impl::recordError(code, value, module, line, 1);
    enginelog_impl::errorState().warning = true;
}

void error_clear_warning() { enginelog_impl::errorState().warning = false; }

int error_is_warning() { return enginelog_impl::errorState().warning ? 1 : 0; }

std::int32_t error_last(std::int32_t* code, std::int32_t* value, char* module, int moduleSize, std::int32_t* line)
{
    const auto& e = enginelog_impl::errorState();
    if (!e.table || e.count <= 0) return 0;
    const ErrorRecord& r = e.table[e.count - 1];
    if (code) *code = r.code;
    if (value) *value = r.value;
    if (line) *line = r.line;
    if (module && moduleSize > 0) std::snprintf(module, static_cast<size_t>(moduleSize), "%s", r.module ? r.module : "<Unknown>.c");
    return r.code;
}

std::int32_t error_last_code()
{
    const auto& e = enginelog_impl::errorState();
    return e.table && e.count > 0 ? e.table[e.count - 1].code : 0;
}

int error_count() { return enginelog_impl::errorState().count; }

void error_reset_state()
{
    auto& e = enginelog_impl::errorState();
    std::free(e.table);
    e = enginelog_impl::ErrorState{};
}
