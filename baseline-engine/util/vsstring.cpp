#include "baseline-engine/util/vsstring.h"

#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>

namespace vsstring_impl {

constexpr std::int16_t kRingCount = 7;
constexpr std::int16_t kBufferSize = 256;
const char kMissing[] = "Missing String Resource";

// The calling thread's buffers.
struct TextBuffers {
    char** ring = nullptr;
    char* single = nullptr;
    std::int16_t count = 0;
    std::int16_t size = 0;
    std::int16_t position = 0;
    bool showIds = false;

    void release()
    {
        if (ring) {
            for (std::int16_t k = 0; k < count; ++k) std::free(ring[k]);
            std::free(ring);
        }
        std::free(single);
        ring = nullptr;
        single = nullptr;
        count = 0;
        size = 0;
        position = 0;
        showIds = false;
    }
    ~TextBuffers() { release(); }
};

TextBuffers& buffers()
{
    thread_local TextBuffers b;
    return b;
}

std::atomic<const ResModule*>& registered()
{
    static std::atomic<const ResModule*> module{nullptr};
    return module;
}

struct LibraryCache {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<ResModule>> modules;
};

LibraryCache& libraryCache()
{
    static LibraryCache* cache = new LibraryCache;
    return *cache;
}

bool ensureBuffers()
{
    return buffers().ring || res_string_alloc(kRingCount, kBufferSize) == 0;
}

// Copies at most size - 1 bytes, never ending inside a UTF-8 sequence.
void copyText(char* out, std::int16_t size, const std::string& text)
{
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Fills the buffer as the common lookup does (registration, show-ids, text, missing text).
char* lookup(char* out, const ResModule* module, std::uint16_t id, const char* missingFormat, bool honourIds)
{
    const TextBuffers& b = buffers();
    char text[512];
    if (!module) {
        copyText(out, b.size, "<Error: vs_RegisterInstance() not called before string retrieval>");
    } else if (honourIds && b.showIds) {
        std::snprintf(text, sizeof text, "<%ld>", static_cast<long>(id));
        copyText(out, b.size, text);
    } else if (const std::string* found = module->strings ? module->strings->Find(id) : nullptr) {
        copyText(out, b.size, *found);
    } else {
        std::snprintf(text, sizeof text, missingFormat, kMissing, static_cast<long>(id));
        copyText(out, b.size, text);
    }
    return out;
}

char* nextBuffer()
{
    TextBuffers& b = buffers();
    b.position = static_cast<std::int16_t>((b.position + 1) % (b.count + 1));
    return b.position == b.count ? b.single : b.ring[b.position];
}

// What a lookup answers when its buffers cannot be made.
char* noBuffers()
{
    static char empty[1] = {0};
    empty[0] = '\0';
    return empty;
}

} // namespace vsstring_impl

const ResModule* res_load_library(const char* name)
{
    if (!name || !*name) return nullptr;
    const tStringTable* strings = tResourceModules::LoadLibrary(name);
    if (!strings) return nullptr;
    auto& cache = vsstring_impl::libraryCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto& slot = cache.modules[name];
    if (!slot) slot = std::make_unique<ResModule>();
    slot->strings = strings;
    slot->ui = CUiResources::LoadLibrary(name);
    return slot.get();
}

void vs_RegisterInstance(const ResModule* module)
{
    vsstring_impl::registered().store(module);
    vsstring_impl::ensureBuffers();
}

const ResModule* res_string_instance() { return vsstring_impl::registered().load(); }

char* res_string(std::uint16_t id) { return res_string(res_string_instance(), id); }

char* res_string(const ResModule* module, std::uint16_t id)
{
    if (!vsstring_impl::ensureBuffers()) return vsstring_impl::noBuffers();
    return vsstring_impl::lookup(vsstring_impl::nextBuffer(), module, id, "vs_String(): %s: wStringID=%ld", true);
}

char* res_string_single(std::uint16_t id) { return res_string_single(res_string_instance(), id); }

char* res_string_single(const ResModule* module, std::uint16_t id)
{
    if (!vsstring_impl::ensureBuffers()) return vsstring_impl::noBuffers();
    return vsstring_impl::lookup(vsstring_impl::buffers().single, module, id, "vs_String(): %s: wStringID=%ld", true);
}

char* res_string_n(std::uint16_t id, std::int16_t n)
{
    if (!vsstring_impl::ensureBuffers()) return vsstring_impl::noBuffers();
    auto& b = vsstring_impl::buffers();
    char* out = b.ring[n >= 0 && n < b.count ? n : 0];
    return vsstring_impl::lookup(out, res_string_instance(), id, "vs_StringN(): %s: wStringID=%ld", false);
}

int res_string_alloc(std::int16_t count, std::int16_t size)
{
    if (count < 1 || size < 2) return -1;
    auto& b = vsstring_impl::buffers();
    b.release();
    b.ring = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
    if (!b.ring) return -1;
    b.count = count;
    for (std::int16_t k = 0; k < count; ++k) {
        b.ring[k] = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
        if (!b.ring[k]) {
            b.release();
            return -1;
        }
    }
    b.single = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (!b.single) {
        b.release();
        return -1;
    }
    b.size = size;
    b.position = 0;
    const char* ids = std::getenv("GPSHOWVSIDS");
    b.showIds = ids && strcasecmp(ids, "yes") == 0;
    return 0;
}

void res_string_free() { vsstring_impl::buffers().release(); }

void res_string_reset_state()
{
    vsstring_impl::buffers().release();
    vsstring_impl::registered().store(nullptr);
}
