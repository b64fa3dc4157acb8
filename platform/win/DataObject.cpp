// Data objects, drop targets and the drag service.
#include "platform/win/DataObject.h"

#include "platform/win/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace win {

// Each format has one entry. Setting it again replaces the bytes in place, so Formats keeps the
// order in which formats were first offered, and a pending rendering is dropped.
void DataObject::SetData(UINT format, std::string bytes)
{
    for (Entry& e : entries_)
        if (e.format == format) {
            e.rendered = true;
            e.bytes = std::move(bytes);
            return;
        }
    entries_.push_back(Entry{format, true, std::move(bytes)});
}

// Bytes already stored for the format are discarded, so the next GetData asks the renderer again.
void DataObject::DelayRender(UINT format)
{
    for (Entry& e : entries_)
        if (e.format == format) {
            e.rendered = false;
            e.bytes.clear();
            return;
        }
    entries_.push_back(Entry{format, false, {}});
}

// Also true for a format still to be rendered; the renderer is not called.
bool DataObject::IsDataAvailable(UINT format) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.format == format; });
}

std::optional<std::string> DataObject::GetData(UINT format)
{
    for (Entry& e : entries_) {
        if (e.format != format)
            continue;
        if (!e.rendered) {
            // Rendering into a local keeps partial output of a failed renderer out of the entry,
            // which stays unrendered, so a later call tries again.
            std::string bytes;
            if (!renderer_ || !renderer_(format, bytes))
                return std::nullopt;
            e.bytes = std::move(bytes);
            e.rendered = true;
        }
        return e.bytes;
    }
    return std::nullopt;
}

std::vector<UINT> DataObject::Formats() const
{
    std::vector<UINT> out;
    for (const Entry& e : entries_)
        out.push_back(e.format);
    return out;
}

void DataObject::Empty()
{
    entries_.clear();
}

bool DataObject::SetClipboard()
{
    // Render first, so that a failure leaves the clipboard as it was.
    std::vector<std::pair<UINT, std::string>> all;
    for (const Entry& e : entries_) {
        auto bytes = GetData(e.format);
        if (!bytes)
            return false;
        all.emplace_back(e.format, std::move(*bytes));
    }
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    // From here the old contents are gone. A format that fails clears ok but the others are still
    // put, so false can also mean a partly filled clipboard.
    bool ok = true;
    for (const auto& [format, bytes] : all) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!block) {
            ok = false;
            continue;
        }
        if (!bytes.empty())
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        if (!SetClipboardData(format, block)) {
            // A block the clipboard accepted is no longer ours; only a refused one is freed here.
            GlobalFree(block);
            ok = false;
        }
    }
    CloseClipboard();
    return ok;
}

std::optional<DataObject> DataObject::FromClipboard()
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    DataObject d;
    // Passing 0 starts the enumeration, passing the last format continues it, and an answer of 0
    // ends it.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        HGLOBAL block = GetClipboardData(f);
        const size_t n = GlobalSize(block);
        const char* p = static_cast<const char*>(GlobalLock(block));
        // A block that cannot be locked still gives an entry for its format, with no bytes.
        d.SetData(f, std::string(p ? p : "", p ? n : 0));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return d;
}

namespace {

struct DropState {
    std::mutex mutex;
    std::map<HWND, DropTarget*> targets;
    DragService* service = nullptr;
};

DropState& dropState()
{
    // Allocated once and not deleted, so the registry can still be used while static objects are
    // destroyed at exit.
    static DropState* s = new DropState;
    return *s;
}

} // namespace

bool registerDropTarget(HWND window, DropTarget* target)
{
    if (!window || !target)
        return false;
    DropState& s = dropState();
    std::lock_guard lock(s.mutex);
    // emplace does not overwrite, so a second registration leaves the first target in place and
    // answers false.
    return s.targets.emplace(window, target).second;
}

void revokeDropTarget(HWND window)
{
    DropState& s = dropState();
    std::lock_guard lock(s.mutex);
    s.targets.erase(window);
}

DropTarget* findDropTarget(HWND window)
{
    DropState& s = dropState();
    std::lock_guard lock(s.mutex);
    auto it = s.targets.find(window);
    return it == s.targets.end() ? nullptr : it->second;
}

DWORD deliverDrop(HWND window, DataObject& data, POINT point, DWORD keyState, DWORD allowedEffects)
{
    // The lookup releases the lock before the target is called, so a target may register or revoke
    // targets from its own methods.
    DropTarget* t = findDropTarget(window);
    if (!t)
        return DROPEFFECT_NONE;
    // With DROPEFFECT_COPY allowed, a target answering copy and move together (3) is cut to 1; one
    // answering only move (2) is cut to 0 and gets DragLeave without DragOver.
    DWORD effect = t->DragEnter(window, data, keyState, point) & allowedEffects;
    if (effect != DROPEFFECT_NONE)
        effect = t->DragOver(window, keyState, point) & allowedEffects;
    if (effect == DROPEFFECT_NONE) {
        t->DragLeave(window);
        return DROPEFFECT_NONE;
    }
    return t->Drop(window, data, effect, point) ? effect : DROPEFFECT_NONE;
}

DragService* setDragService(DragService* service)
{
    DropState& s = dropState();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.service, service);
}

DWORD doDragDrop(DataObject& data, DWORD allowedEffects)
{
    DragService* service = nullptr;
    {
        DropState& s = dropState();
        std::lock_guard lock(s.mutex);
        // The pointer is copied so that the drag runs without the lock. A service that calls
        // deliverDrop or findDropTarget meanwhile would otherwise block on this mutex, which is
        // not recursive.
        service = s.service;
    }
    return service ? service->DoDragDrop(data, allowedEffects) & allowedEffects : DROPEFFECT_NONE;
}

DWORD doDragDrop(DataObject& data, DWORD allowedEffects, HCURSOR copyCursor, HCURSOR moveCursor)
{
    DragService* service = nullptr;
    {
        DropState& s = dropState();
        std::lock_guard lock(s.mutex);
        service = s.service;
    }
    return service ? service->DoDragDropWithCursors(data, allowedEffects, copyCursor, moveCursor) & allowedEffects
                   : DROPEFFECT_NONE;
}

} // namespace win
