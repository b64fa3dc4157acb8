// The in-process DDE management library.
#include "platform/win/Dde.h"

#include "platform/win/Names.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

// A shared string; an HSZ is a pointer to it. The text keeps the spelling it was first created
// with, and the object goes when refs falls to zero.
struct DdeStringObject {
    std::string text;
    int refs = 0;
};

// Bytes behind an HDDEDATA, owned by DdeState::data until DdeFreeDataHandle. The item is only
// noted: no reference is taken for it.
struct DdeDataObject {
    std::vector<BYTE> bytes;
    UINT format = 0;
    HSZ item = nullptr;
};

// One end of a conversation. DdeConnect makes the ends in pairs that point at each other.
struct DdeConvObject {
    DWORD instance = 0;          // the instance this end belongs to
    // Null once the other end has disconnected, so it has to be checked before use.
    DdeConvObject* partner = nullptr;
    HSZ service = nullptr;
    HSZ topic = nullptr;
    // Transactions start only from a client end; DdePostAdvise looks only at server ends.
    bool client = false;
    // Advise loops, kept on the server's end: item text folded and format.
    std::vector<std::pair<std::string, UINT>> advises;
};

namespace {

struct DdeInstanceState {
    PFNCALLBACK callback = nullptr;
    UINT lastError = DMLERR_NO_ERROR;
    std::vector<std::string> services;  // folded names registered with DdeNameService
};

struct DdeState {
    // Guards the tables below. It is released before a callback is run, because callbacks may come
    // back into these functions and change the tables; whatever was read before a callback has to
    // be checked again after it.
    std::recursive_mutex lock;
    // Starts at 1 because DdeInitialize reads an id of 0 as a request for a new instance.
    DWORD nextInstance = 1;
    std::map<DWORD, DdeInstanceState> instances;
    // The objects are held by pointer so that their addresses, which are the handles, do not
    // change when the containers do.
    std::map<std::string, std::unique_ptr<DdeStringObject>> strings;  // by folded text
    std::vector<std::unique_ptr<DdeDataObject>> data;
    std::vector<std::unique_ptr<DdeConvObject>> convs;
    // The position gives the number: entry k is format 0xC000 + k, so entries must not be removed
    // or reordered.
    std::vector<std::string> formats;  // registered clipboard formats from 0xC000
};

DdeState& Dde()
{
    static DdeState state;
    return state;
}

bool DdeValidString(DdeState& s, HSZ h)
{
    if (!h) return false;
    // Compares addresses only, so an unknown pointer value is refused without being read through.
    for (const auto& [k, v] : s.strings)
        if (v.get() == h) return true;
    return false;
}

bool DdeValidData(DdeState& s, HDDEDATA h)
{
    return h && std::any_of(s.data.begin(), s.data.end(), [h](const auto& d) { return d.get() == h; });
}

bool DdeValidConv(DdeState& s, HCONV h)
{
    return h && std::any_of(s.convs.begin(), s.convs.end(), [h](const auto& c) { return c.get() == h; });
}

HSZ DdeAddRef(DdeState& s, const std::string& text)
{
    // Names that fold alike share one object: creating "Prices" and then "PRICES" gives the same
    // handle, with the text "Prices" and refs 2.
    auto& slot = s.strings[win::foldName(text)];
    if (!slot) {
        slot = std::make_unique<DdeStringObject>();
        slot->text = text;
    }
    ++slot->refs;
    return slot.get();
}

void DdeRelease(DdeState& s, HSZ h)
{
    for (auto it = s.strings.begin(); it != s.strings.end(); ++it) {
        if (it->second.get() == h) {
            // erase ends the life of the iterator, so the loop has to be left right after it.
            if (--it->second->refs <= 0) s.strings.erase(it);
            return;
        }
    }
}

// Copies the callback out so that the caller can run it without the lock; null when the instance
// has gone.
PFNCALLBACK DdeCallbackOf(DWORD inst)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.instances.find(inst);
    return it == s.instances.end() ? nullptr : it->second.callback;
}

void DdeSetError(DWORD inst, UINT error)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.instances.find(inst);
    // An instance that was uninitialized in the meantime has nowhere to keep the error, so it is
    // dropped.
    if (it != s.instances.end()) it->second.lastError = error;
}

std::string DdeTextOf(HSZ h) { return h ? h->text : std::string(); }

// Data answered by a callback belongs to the library once returned: take its bytes and free it.
bool DdeTakeData(HDDEDATA h, std::vector<BYTE>& bytes)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Callbacks may answer plain values such as 1 instead of a handle; this check turns them away
    // before they are read as a pointer. The bytes are then copied, and the callers free the
    // handle themselves with DdeFreeDataHandle.
    if (!DdeValidData(s, h)) return false;
    bytes = h->bytes;
    return true;
}

void DdeRemoveConv(DdeState& s, HCONV h)
{
    // Each end holds its own reference to the service and topic names.
    for (const auto& c : s.convs) {
        if (c.get() != h) continue;
        if (c->service) DdeRelease(s, c->service);
        if (c->topic) DdeRelease(s, c->topic);
    }
    // The end is destroyed here, after its names were released. A handle that is no longer in the
    // list changes nothing.
    s.convs.erase(std::remove_if(s.convs.begin(), s.convs.end(), [h](const auto& c) { return c.get() == h; }), s.convs.end());
}

}  // namespace

UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD /*afCmd*/, DWORD /*ulRes*/)
{
    if (!pidInst || !pfnCallback) return DMLERR_INVALIDPARAMETER;
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Initializing again with a live id only swaps the callback; its services and conversations
    // stay. An unknown id is replaced by a new one.
    if (*pidInst != 0 && s.instances.count(*pidInst)) {
        s.instances[*pidInst].callback = pfnCallback;
        return DMLERR_NO_ERROR;
    }
    const DWORD id = s.nextInstance++;
    s.instances[id].callback = pfnCallback;
    *pidInst = id;
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD idInst)
{
    std::vector<HCONV> ends;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!s.instances.count(idInst)) return FALSE;
        // The ends are gathered first because DdeDisconnect changes the list and runs callbacks.
        for (const auto& c : s.convs)
            if (c->instance == idInst) ends.push_back(c.get());
    }
    // An instance connected to itself has both ends in this list. Disconnecting the first removes
    // the second too, and the later call for that one just answers FALSE.
    for (HCONV c : ends) DdeDisconnect(c);
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The instance goes last so that DdeDisconnect can still find its callback when it is the
    // partner as well.
    s.instances.erase(idInst);
    return TRUE;
}

UINT DdeGetLastError(DWORD idInst)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.instances.find(idInst);
    if (it == s.instances.end()) return DMLERR_DLL_NOT_INITIALIZED;
    const UINT e = it->second.lastError;
    // Reading the error clears it, so a second call answers DMLERR_NO_ERROR unless something
    // failed in between.
    it->second.lastError = DMLERR_NO_ERROR;
    return e;
}

HSZ DdeCreateStringHandle(DWORD idInst, LPCSTR psz, int /*iCodePage*/)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.instances.count(idInst) || !psz || !*psz) return nullptr;
    // Each successful call adds a reference that the caller gives back with DdeFreeStringHandle.
    return DdeAddRef(s, psz);
}

// Gives back one reference. The instance is not looked at, since strings are shared by all
// instances, and the text lives on while a conversation or another creator still holds it.
BOOL DdeFreeStringHandle(DWORD /*idInst*/, HSZ hsz)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!DdeValidString(s, hsz)) return FALSE;
    DdeRelease(s, hsz);
    return TRUE;
}

DWORD DdeQueryString(DWORD /*idInst*/, HSZ hsz, LPSTR psz, DWORD cchMax, int /*iCodePage*/)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!DdeValidString(s, hsz)) return 0;
    const std::string& t = hsz->text;
    // The length leaves out the terminating zero, so a buffer for the whole text needs one more.
    if (!psz) return static_cast<DWORD>(t.size());
    if (cchMax == 0) return 0;
    // Leaves room for the zero: with the text "prices" and cchMax 4, "pri" and a zero are written
    // and 3 is answered.
    const size_t n = std::min<size_t>(t.size(), cchMax - 1);
    std::memcpy(psz, t.data(), n);
    psz[n] = '\0';
    return static_cast<DWORD>(n);
}

int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2)
{
    // Texts that fold alike share a handle, so equal names usually end here. Null sorts before any
    // string.
    if (hsz1 == hsz2) return 0;
    if (!hsz1) return -1;
    if (!hsz2) return 1;
    const int c = win::compareNames(hsz1->text, hsz2->text);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ /*hsz2*/, UINT afCmd)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.instances.find(idInst);
    if (it == s.instances.end()) return nullptr;
    auto& services = it->second.services;
    // Unregistering is tested first and wins when both flags are given. A null name withdraws all
    // services of the instance.
    if (afCmd & DNS_UNREGISTER) {
        if (!hsz1) services.clear();
        else services.erase(std::remove(services.begin(), services.end(), win::foldName(hsz1->text)), services.end());
        // The 1 only means success; it is not a data handle and there is nothing to free.
        return reinterpret_cast<HDDEDATA>(std::uintptr_t{1});
    }
    if ((afCmd & DNS_REGISTER) && DdeValidString(s, hsz1)) {
        // A name registered twice is stored twice, but one unregistration removes both copies.
        services.push_back(win::foldName(hsz1->text));
        return reinterpret_cast<HDDEDATA>(std::uintptr_t{1});
    }
    it->second.lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
}

HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, void* /*pCC*/)
{
    // Servers that registered the service, in instance order.
    std::vector<DWORD> servers;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!s.instances.count(idInst)) {
            SetLastError(DMLERR_DLL_NOT_INITIALIZED);
            return nullptr;
        }
        const std::string want = hszService ? win::foldName(hszService->text) : std::string();
        // The map runs by id and ids are handed out in rising order, so the instance initialized
        // first is asked first.
        for (const auto& [id, st] : s.instances) {
            if (st.services.empty()) continue;
            // A null service matches any instance that has registered at least one name.
            if (want.empty() || std::find(st.services.begin(), st.services.end(), want) != st.services.end())
                servers.push_back(id);
        }
    }
    for (DWORD server : servers) {
        PFNCALLBACK cb = DdeCallbackOf(server);
        if (!cb) continue;
        // The conversation does not exist yet, so its handle is null. The last argument is 1 when
        // client and server are the same instance. A server that refuses passes the turn to the
        // next one.
        if (!cb(XTYP_CONNECT, 0, nullptr, hszTopic, hszService, nullptr, 0, server == idInst ? 1 : 0)) continue;
        HCONV serverEnd = nullptr;
        HCONV clientEnd = nullptr;
        {
            DdeState& s = Dde();
            std::lock_guard<std::recursive_mutex> g(s.lock);
            auto se = std::make_unique<DdeConvObject>();
            auto ce = std::make_unique<DdeConvObject>();
            se->instance = server;
            ce->instance = idInst;
            ce->client = true;
            se->partner = ce.get();
            ce->partner = se.get();
            se->service = ce->service = DdeValidString(s, hszService) ? hszService : nullptr;
            se->topic = ce->topic = DdeValidString(s, hszTopic) ? hszTopic : nullptr;
            // One reference for each end; DdeRemoveConv gives them back one at a time, so the
            // names outlive whichever end goes first.
            if (se->service) hszService->refs += 2;
            if (se->topic) hszTopic->refs += 2;
            serverEnd = se.get();
            clientEnd = ce.get();
            // Moving the owning pointers leaves the objects where they are, so the partner links
            // and the two handles stay good.
            s.convs.push_back(std::move(se));
            s.convs.push_back(std::move(ce));
        }
        // The first call that gives the server its handle. It comes after both ends are in the
        // list, so the server may already use the handle in it.
        cb(XTYP_CONNECT_CONFIRM, 0, serverEnd, hszTopic, hszService, nullptr, 0, server == idInst ? 1 : 0);
        return clientEnd;
    }
    // A failed connection leaves its code with the instance and as the thread's last error.
    DdeSetError(idInst, DMLERR_NO_CONV_ESTABLISHED);
    SetLastError(DMLERR_NO_CONV_ESTABLISHED);
    return nullptr;
}

BOOL DdeDisconnect(HCONV hConv)
{
    HCONV partner = nullptr;
    PFNCALLBACK partnerCallback = nullptr;
    HSZ topic = nullptr, service = nullptr;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!DdeValidConv(s, hConv)) return FALSE;
        partner = hConv->partner;
        // Copied because hConv is destroyed below. The partner's own references keep both names
        // alive for its callback.
        topic = hConv->topic;
        service = hConv->service;
        if (partner) {
            // Cutting the link first means that a transaction or a DdeDisconnect on the partner
            // from within its callback finds no other end and does not come back here.
            partner->partner = nullptr;
            auto it = s.instances.find(partner->instance);
            if (it != s.instances.end()) partnerCallback = it->second.callback;
        }
        DdeRemoveConv(s, hConv);
    }
    // The other end learns of the disconnect; its handle stays valid until its callback returns.
    if (partner) {
        if (partnerCallback) partnerCallback(XTYP_DISCONNECT, 0, partner, topic, service, nullptr, 0, 0);
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // Does nothing if the callback already disconnected this end itself.
        DdeRemoveConv(s, partner);
    }
    return TRUE;
}

UINT DdeQueryConvInfo(HCONV hConv, DWORD /*idTransaction*/, CONVINFO* pConvInfo)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!DdeValidConv(s, hConv) || !pConvInfo) return 0;
    // The names are lent without a new reference: they hold only as long as something else keeps
    // them.
    pConvInfo->hszSvcPartner = hConv->service;
    pConvInfo->hszTopic = hConv->topic;
    // ST_ISSELF is set only while both ends exist and belong to one instance.
    pConvInfo->wStatus = (hConv->partner && hConv->partner->instance == hConv->instance) ? ST_ISSELF : 0;
    // The size of the structure stands for success, 0 for failure.
    return sizeof(CONVINFO);
}

HDDEDATA DdeCreateDataHandle(DWORD idInst, BYTE* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt, UINT /*afCmd*/)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.instances.count(idInst)) return nullptr;
    auto d = std::make_unique<DdeDataObject>();
    // The offset leaves zeros in front: cbOff 4 and cb 3 give 7 bytes, four zeros and then the
    // source. Without a source all of them stay zero.
    d->bytes.assign(cbOff + cb, 0);
    if (pSrc && cb) std::memcpy(d->bytes.data() + cbOff, pSrc, cb);
    d->format = wFmt;
    d->item = hszItem;
    HDDEDATA h = d.get();
    s.data.push_back(std::move(d));
    return h;
}

DWORD DdeGetData(HDDEDATA hData, BYTE* pDst, DWORD cbMax, DWORD cbOff)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!DdeValidData(s, hData)) return 0;
    const size_t size = hData->bytes.size();
    // Without a buffer the whole size is answered, whatever the offset.
    if (!pDst) return static_cast<DWORD>(size);
    if (cbOff >= size) return 0;
    // Copies what is left at most: with 10 bytes, an offset of 8 and cbMax 5, 2 bytes are copied.
    const size_t n = std::min<size_t>(cbMax, size - cbOff);
    std::memcpy(pDst, hData->bytes.data() + cbOff, n);
    return static_cast<DWORD>(n);
}

BYTE* DdeAccessData(HDDEDATA hData, DWORD* pcbDataSize)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!DdeValidData(s, hData)) return nullptr;
    if (pcbDataSize) *pcbDataSize = static_cast<DWORD>(hData->bytes.size());
    // Points into the handle's own bytes, so it is good only until DdeFreeDataHandle. Writing
    // through it changes the data.
    return hData->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA hData)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Access takes no lock or count that would have to be undone; the answer only tells whether
    // the handle is live.
    return DdeValidData(s, hData) ? TRUE : FALSE;
}

BOOL DdeFreeDataHandle(HDDEDATA hData)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The sizes are compared to see whether anything was removed, so freeing a handle a second
    // time answers FALSE.
    const auto before = s.data.size();
    s.data.erase(std::remove_if(s.data.begin(), s.data.end(), [hData](const auto& d) { return d.get() == hData; }), s.data.end());
    return s.data.size() != before ? TRUE : FALSE;
}

namespace {

// Runs one transaction on the server end of a conversation and answers the server's result.
HDDEDATA DdeCallServer(HCONV clientEnd, UINT type, UINT fmt, HSZ item, HDDEDATA data, HCONV* serverEndOut = nullptr)
{
    HCONV serverEnd = nullptr;
    HSZ topic = nullptr;
    PFNCALLBACK cb = nullptr;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!DdeValidConv(s, clientEnd) || !clientEnd->partner) return nullptr;
        // What the callback needs is copied here, since it runs after the lock is released.
        serverEnd = clientEnd->partner;
        topic = clientEnd->topic;
        auto it = s.instances.find(serverEnd->instance);
        if (it == s.instances.end()) return nullptr;
        cb = it->second.callback;
    }
    // Set before the callback and whatever it answers, so the caller can find the server's end
    // again; it stays null when the conversation was not usable.
    if (serverEndOut) *serverEndOut = serverEnd;
    return cb ? cb(type, fmt, serverEnd, topic, item, data, 0, 0) : nullptr;
}

}  // namespace

HDDEDATA DdeClientTransaction(BYTE* pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD /*dwTimeout*/, DWORD* pdwResult)
{
    DWORD inst = 0;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // A server end is refused here, and no error is left with the instance.
        if (!DdeValidConv(s, hConv) || !hConv->client) return nullptr;
        inst = hConv->instance;
    }
    if (pdwResult) *pdwResult = 0;
    const HDDEDATA yes = reinterpret_cast<HDDEDATA>(std::uintptr_t{1});
    switch (wType) {
    case XTYP_REQUEST: {
        const HDDEDATA answer = DdeCallServer(hConv, XTYP_REQUEST, wFmt, hszItem, nullptr);
        std::vector<BYTE> bytes;
        if (!answer || !DdeTakeData(answer, bytes)) {
            DdeSetError(inst, DMLERR_NOTPROCESSED);
            return nullptr;
        }
        DdeFreeDataHandle(answer);
        // The client gets a fresh handle with a copy of the bytes, marked with the item and format
        // it asked for, and has to free it.
        return DdeCreateDataHandle(inst, bytes.data(), static_cast<DWORD>(bytes.size()), 0, hszItem, wFmt, 0);
    }
    case XTYP_ADVSTART: {
        HCONV serverEnd = nullptr;
        if (!DdeCallServer(hConv, XTYP_ADVSTART, wFmt, hszItem, nullptr, &serverEnd)) {
            DdeSetError(inst, DMLERR_NOTPROCESSED);
            return nullptr;
        }
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // The server's callback may have disconnected meanwhile, so its end is checked again
        // before the loop is noted. From then on DdePostAdvise finds it.
        if (DdeValidConv(s, serverEnd)) serverEnd->advises.emplace_back(win::foldName(DdeTextOf(hszItem)), wFmt);
        return yes;
    }
    case XTYP_ADVSTOP: {
        HCONV serverEnd = nullptr;
        // The server's answer is not looked at: stopping succeeds for the client either way.
        DdeCallServer(hConv, XTYP_ADVSTOP, wFmt, hszItem, nullptr, &serverEnd);
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (DdeValidConv(s, serverEnd)) {
            const std::string item = win::foldName(DdeTextOf(hszItem));
            auto& a = serverEnd->advises;
            // Matches the item alone, so the loops of that item end in all formats, not only in
            // wFmt.
            a.erase(std::remove_if(a.begin(), a.end(), [&](const auto& e) { return e.first == item; }), a.end());
        }
        return yes;
    }
    case XTYP_EXECUTE:
    case XTYP_POKE: {
        const HDDEDATA data = DdeCreateDataHandle(inst, pData, cbData, 0, hszItem, wFmt, 0);
        const HDDEDATA answer = DdeCallServer(hConv, wType, wFmt, hszItem, data);
        // The data lives only for the length of the callback; a server that wants to keep it has
        // to copy it.
        DdeFreeDataHandle(data);
        // For these two types the answer is a set of flag bits carried in a handle's type, so it
        // is not read through or freed. Without DDE_FACK the transaction counts as refused, though
        // the flags are still handed to the caller.
        const auto flags = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(answer));
        if (pdwResult) *pdwResult = flags;
        if (!(flags & DDE_FACK)) {
            DdeSetError(inst, DMLERR_NOTPROCESSED);
            return nullptr;
        }
        return yes;
    }
    default:
        DdeSetError(inst, DMLERR_INVALIDPARAMETER);
        return nullptr;
    }
}

BOOL DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem)
{
    struct Target { HCONV serverEnd; HCONV clientEnd; UINT fmt; PFNCALLBACK serverCb; PFNCALLBACK clientCb; DWORD clientInst; };
    // The targets are gathered under the lock and served without it, because the callbacks may
    // connect, disconnect or change the loops while the list is walked.
    std::vector<Target> targets;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!s.instances.count(idInst)) return FALSE;
        const std::string item = win::foldName(DdeTextOf(hszItem));
        for (const auto& c : s.convs) {
            if (c->instance != idInst || c->client || !c->partner) continue;
            // A null topic takes in the conversations on all topics.
            if (hszTopic && DdeCmpStringHandles(c->topic, hszTopic) != 0) continue;
            for (const auto& [name, fmt] : c->advises) {
                if (hszItem && name != item) continue;
                auto sc = s.instances.find(idInst);
                auto cc = s.instances.find(c->partner->instance);
                if (cc == s.instances.end()) continue;
                targets.push_back({c.get(), c->partner, fmt, sc->second.callback, cc->second.callback, c->partner->instance});
            }
        }
    }
    for (const auto& t : targets) {
        {
            DdeState& s = Dde();
            std::lock_guard<std::recursive_mutex> g(s.lock);
            // A callback for an earlier target may have ended this conversation, so both ends are
            // checked again before they are read.
            if (!DdeValidConv(s, t.serverEnd) || !DdeValidConv(s, t.clientEnd)) continue;
        }
        const HDDEDATA answer = t.serverCb(XTYP_ADVREQ, t.fmt, t.serverEnd, t.serverEnd->topic, hszItem, nullptr, 1, 0);
        std::vector<BYTE> bytes;
        // A server that answers no data skips this target only; the rest are still served.
        if (!answer || !DdeTakeData(answer, bytes)) continue;
        DdeFreeDataHandle(answer);
        const HDDEDATA data = DdeCreateDataHandle(t.clientInst, bytes.data(), static_cast<DWORD>(bytes.size()), 0, hszItem, t.fmt, 0);
        if (t.clientCb) t.clientCb(XTYP_ADVDATA, t.fmt, t.clientEnd, t.clientEnd->topic, hszItem, data, 0, 0);
        // The client's handle is gone once its callback returns, so the client has to copy what it
        // needs.
        DdeFreeDataHandle(data);
    }
    // TRUE even when no loop matched or no data was sent; only an unknown instance gives FALSE.
    return TRUE;
}

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for
    // smaller formats. With two names registered, 0xC001 is the last valid format and 0xC002
    // answers 0.
    if (format < 0xC000 || format - 0xC000 >= s.formats.size() || !lpszFormatName || cchMaxCount <= 0) return 0;
    const std::string& name = s.formats[format - 0xC000];
    // A name too long for the buffer is cut so that the zero still fits.
    const size_t n = std::min<size_t>(name.size(), static_cast<size_t>(cchMaxCount - 1));
    std::memcpy(lpszFormatName, name.data(), n);
    lpszFormatName[n] = '\0';
    return static_cast<int>(n);
}

UINT RegisterClipboardFormat(LPCSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat) return 0;
    DdeState& s = Dde();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Registering a known name again answers its existing number, so separate callers that use one
    // name agree on the format.
    for (size_t k = 0; k < s.formats.size(); ++k)
        if (win::sameName(s.formats[k], lpszFormat)) return static_cast<UINT>(0xC000 + k);
    s.formats.emplace_back(lpszFormat);
    // The new entry is the last one: the first name gets 0xC000, the third 0xC002.
    return static_cast<UINT>(0xC000 + s.formats.size() - 1);
}

namespace win {

std::vector<std::pair<std::string, std::string>> DdeWildConnect(DWORD idInst, HSZ hszService, HSZ hszTopic)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<DWORD> servers;
    {
        DdeState& s = Dde();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        if (!s.instances.count(idInst)) return pairs;
        // Only instances that offer a service are asked, and the ids are copied so that the
        // callbacks run without the lock.
        for (const auto& [id, st] : s.instances)
            if (!st.services.empty()) servers.push_back(id);
    }
    for (DWORD server : servers) {
        PFNCALLBACK cb = DdeCallbackOf(server);
        if (!cb) continue;
        const HDDEDATA answer = cb(XTYP_WILDCONNECT, 0, nullptr, hszTopic, hszService, nullptr, 0, server == idInst ? 1 : 0);
        std::vector<BYTE> bytes;
        if (!answer || !DdeTakeData(answer, bytes)) continue;
        DdeFreeDataHandle(answer);
        // The answer is an array of pairs, ended by a pair of nulls or by the end of the data;
        // leftover bytes too few for a whole pair are ignored.
        for (size_t off = 0; off + sizeof(HSZPAIR) <= bytes.size(); off += sizeof(HSZPAIR)) {
            HSZPAIR p;
            // Copied out because the pairs lie in a plain byte buffer.
            std::memcpy(&p, bytes.data() + off, sizeof p);
            if (!p.hszSvc && !p.hszTopic) break;
            // The texts are copied, so the result does not depend on the server keeping its string
            // handles.
            pairs.emplace_back(DdeTextOf(p.hszSvc), DdeTextOf(p.hszTopic));
        }
    }
    return pairs;
}

} // namespace win
