// The DDE server framework.
#include "engine/base/DDEServer.h"

#include "platform/win/WinBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNCREATE(CDDECountedObject, CObject)
IMPLEMENT_DYNCREATE(CHSZ, CObject)
IMPLEMENT_DYNCREATE(CDDEItem, CObject)
IMPLEMENT_DYNCREATE(CDDEStringItem, CDDEItem)
IMPLEMENT_DYNCREATE(CDDETopic, CObject)
IMPLEMENT_DYNCREATE(CDDEConv, CDDECountedObject)
IMPLEMENT_DYNCREATE(CDDESystemItem, CDDEItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_TopicList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_ItemList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_FormatList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDEServerSystemTopic, CDDETopic)
IMPLEMENT_DYNCREATE(CDDEServer, CObject)

namespace {

constexpr DWORD kDdeTimeout = 5000;
const WORD kDdeTextFormats[] = {static_cast<WORD>(CF_TEXT), 0};

CDDEServer*& DdeProcessServer()
{
    static CDDEServer* server = nullptr;
    return server;
}

HDDEDATA DdeAck() { return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(DDE_FACK)); }
HDDEDATA DdeTrue() { return reinterpret_cast<HDDEDATA>(std::uintptr_t{1}); }

// Hands out a class's answer text: the text with its terminator.
BOOL DdeAnswer(CString& store, const CString& text, void** ppData, DWORD* pdwSize)
{
    store = text;
    *ppData = const_cast<char*>(store.GetString());
    *pdwSize = static_cast<DWORD>(store.GetLength() + 1);
    return TRUE;
}

// The names of a list's topics or items, separated by tabs.
template <class Entry>
CString DdeJoinNames(CObList& list)
{
    CString text;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        if (!text.IsEmpty()) text += '\t';
        text += static_cast<Entry*>(list.GetNext(pos))->m_strName;
    }
    return text;
}

}  // namespace

int CDDECountedObject::Release()
{
    const int count = --m_nRefCount;
    if (count == 0) delete this;
    return count;
}

CHSZ::~CHSZ()
{
    if (m_hsz) DdeFreeStringHandle(m_dwDDEInstance, m_hsz);
}

void CHSZ::Create(CDDEServer* server, const char* text)
{
    if (m_hsz) DdeFreeStringHandle(m_dwDDEInstance, m_hsz);
    m_dwDDEInstance = server ? server->m_dwDDEInstance : 0;
    m_hsz = DdeCreateStringHandle(m_dwDDEInstance, text, CP_WINANSI);
}

BOOL CDDEItem::PostAdvise() { return m_pTopic ? m_pTopic->PostAdvise(this) : TRUE; }
BOOL CDDEItem::Request(UINT, void**, DWORD*) { return FALSE; }
BOOL CDDEItem::Poke(UINT, void*, DWORD) { return FALSE; }

BOOL CDDEItem::IsSupportedFormat(WORD format)
{
    const WORD* list = GetFormatList();
    if (!list) return FALSE;
    for (; *list; ++list)
        if (*list == format) return TRUE;
    return FALSE;
}

const WORD* CDDEItem::GetFormatList() { return nullptr; }
BOOL CDDEItem::CanAdvise(UINT format) { return IsSupportedFormat(static_cast<WORD>(format)); }

BOOL CDDEStringItem::Request(UINT, void** ppData, DWORD* pdwSize)
{
    *ppData = const_cast<char*>(m_strData.GetString());
    *pdwSize = static_cast<DWORD>(m_strData.GetLength() + 1);
    return TRUE;
}

BOOL CDDEStringItem::Poke(UINT, void* pData, DWORD dwSize)
{
    const char* text = static_cast<const char*>(pData);
    DWORD n = 0;
    while (text && n < dwSize && text[n]) ++n;
    m_strData = CString(text ? text : "", static_cast<int>(n));
    OnPoke();
    return TRUE;
}

const WORD* CDDEStringItem::GetFormatList() { return kDdeTextFormats; }

BOOL CDDEStringItem::SetData(const char* text)
{
    m_strData = text;
    return PostAdvise();
}

BOOL CDDETopic::AddItem(CDDEItem* item)
{
    if (!m_ItemList.Find(item)) m_ItemList.AddTail(item);
    item->m_pTopic = this;
    return TRUE;
}

BOOL CDDETopic::PostAdvise(CDDEItem* item) { return m_pServer ? m_pServer->PostAdvise(this, item) : TRUE; }

BOOL CDDETopic::Request(UINT format, const char* item, void** ppData, DWORD* pdwSize)
{
    CDDEItem* found = FindItem(item);
    if (!found) return FALSE;
    // The System items serve every topic: they answer for the topic asked.
    if (found->IsKindOf(RUNTIME_CLASS(CDDESystemItem))) found->m_pTopic = this;
    return found->Request(format, ppData, pdwSize);
}

BOOL CDDETopic::Poke(UINT format, const char* item, void* pData, DWORD dwSize)
{
    CDDEItem* found = FindItem(item);
    return found ? found->Poke(format, pData, dwSize) : FALSE;
}

BOOL CDDETopic::Exec(void*, DWORD) { return FALSE; }

CDDEItem* CDDETopic::FindItem(const char* item)
{
    for (POSITION pos = m_ItemList.GetHeadPosition(); pos;) {
        auto* it = static_cast<CDDEItem*>(m_ItemList.GetNext(pos));
        if (it->m_strName.CompareNoCase(item ? item : "") == 0) return it;
    }
    return nullptr;
}

BOOL CDDETopic::CanAdvise(UINT format, const char* item)
{
    CDDEItem* found = FindItem(item);
    return found ? found->CanAdvise(format) : FALSE;
}

CDDEConv::~CDDEConv()
{
    // The last reference is gone, so the server's list no longer counts on this object.
    if (m_hConv) {
        const HCONV conv = m_hConv;
        m_hConv = nullptr;
        DdeDisconnect(conv);
    }
}

BOOL CDDEConv::ConnectTo(const char* service, const char* topic)
{
    CHSZ hszService(m_pServer, service);
    CHSZ hszTopic(m_pServer, topic);
    m_hConv = DdeConnect(m_pServer->m_dwDDEInstance, hszService, hszTopic, nullptr);
    if (!m_hConv) {
        m_pServer->Status("Failed to connect to %s|%s. Error %u", service, topic, static_cast<unsigned>(GetLastError()));
        return FALSE;
    }
    m_pServer->AddConversation(this);
    return TRUE;
}

BOOL CDDEConv::Terminate()
{
    if (!m_hConv) return FALSE;
    const HCONV conv = m_hConv;
    DdeDisconnect(conv);
    m_hConv = nullptr;
    // May delete this object: nothing may touch it afterwards.
    if (m_pServer) m_pServer->RemoveConversation(conv, this);
    return TRUE;
}

BOOL CDDEConv::AdviseData(UINT, const char*, const char*, void*, DWORD) { return FALSE; }

BOOL CDDEConv::Request(const char* item, void** ppData, DWORD* pdwSize)
{
    *ppData = nullptr;
    *pdwSize = 0;
    if (!m_hConv) return FALSE;
    CHSZ hszItem(m_pServer, item);
    DWORD result = 0;
    const HDDEDATA data = DdeClientTransaction(nullptr, 0, m_hConv, hszItem, CF_TEXT, XTYP_REQUEST, kDdeTimeout, &result);
    if (!data) return FALSE;
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    auto* copy = new BYTE[size ? size : 1];
    DdeGetData(data, copy, size, 0);
    DdeFreeDataHandle(data);
    *ppData = copy;
    *pdwSize = size;
    return TRUE;
}

BOOL CDDEConv::Advise(const char* item)
{
    if (!m_hConv) return FALSE;
    CHSZ hszItem(m_pServer, item);
    DWORD result = 0;
    return DdeClientTransaction(nullptr, 0, m_hConv, hszItem, CF_TEXT, XTYP_ADVSTART, kDdeTimeout, &result) ? TRUE : FALSE;
}

BOOL CDDEConv::Exec(const char* command)
{
    if (!m_hConv || !command) return FALSE;
    DWORD result = 0;
    std::vector<BYTE> data(command, command + std::strlen(command) + 1);
    return DdeClientTransaction(data.data(), static_cast<DWORD>(data.size()), m_hConv, nullptr, CF_TEXT, XTYP_EXECUTE,
                                kDdeTimeout, &result)
               ? TRUE
               : FALSE;
}

BOOL CDDEConv::Poke(UINT format, const char* item, void* pData, DWORD dwSize)
{
    if (!m_hConv) return FALSE;
    CHSZ hszItem(m_pServer, item);
    DWORD result = 0;
    return DdeClientTransaction(static_cast<BYTE*>(pData), dwSize, m_hConv, hszItem, format, XTYP_POKE, kDdeTimeout, &result)
               ? TRUE
               : FALSE;
}

const WORD* CDDESystemItem::GetFormatList() { return kDdeTextFormats; }

BOOL CDDESystemItem_TopicList::Request(UINT, void** ppData, DWORD* pdwSize)
{
    static CString answer;
    CDDEServer* server = m_pTopic ? m_pTopic->m_pServer : nullptr;
    return DdeAnswer(answer, server ? DdeJoinNames<CDDETopic>(server->m_TopicList) : CString(), ppData, pdwSize);
}

BOOL CDDESystemItem_ItemList::Request(UINT, void** ppData, DWORD* pdwSize)
{
    static CString answer;
    return DdeAnswer(answer, m_pTopic ? DdeJoinNames<CDDEItem>(m_pTopic->m_ItemList) : CString(), ppData, pdwSize);
}

BOOL CDDESystemItem_FormatList::Request(UINT, void** ppData, DWORD* pdwSize)
{
    static CString answer;
    std::vector<WORD> seen;
    CString text;
    if (m_pTopic) {
        for (POSITION pos = m_pTopic->m_ItemList.GetHeadPosition(); pos;) {
            const WORD* list = static_cast<CDDEItem*>(m_pTopic->m_ItemList.GetNext(pos))->GetFormatList();
            for (; list && *list; ++list) {
                if (std::find(seen.begin(), seen.end(), *list) != seen.end()) continue;
                seen.push_back(*list);
                if (!text.IsEmpty()) text += '\t';
                text += DDEFormatName(*list);
            }
        }
    }
    return DdeAnswer(answer, text, ppData, pdwSize);
}

BOOL CDDEServerSystemTopic::Request(UINT format, const char* item, void** ppData, DWORD* pdwSize)
{
    if (m_pServer) m_pServer->Status("System topic request: %s", item);
    return CDDETopic::Request(format, item, ppData, pdwSize);
}

CString DDEFormatName(UINT format)
{
    static const char* const names[] = {"TEXT", "BITMAP", "METAFILEPICT", "SYLK", "DIF", "TIFF",
                                        "OEMTEXT", "DIB", "PALETTE", "PENDATA", "RIFF", "WAVE"};
    if (format >= 1 && format <= 12) return names[format - 1];
    char buf[256] = {};
    if (GetClipboardFormatName(format, buf, sizeof buf) > 0) return buf;
    return CString();
}

CDDEServer::CDDEServer() = default;

CDDEServer::~CDDEServer() { Shutdown(); }


BOOL CDDEServer::Create(const char* serviceName, DWORD /*flags*/, DWORD* pInstance)
{
    if (DdeProcessServer()) return FALSE;
    DdeProcessServer() = this;
    if (DdeInitialize(&m_dwDDEInstance, &CDDEServer::Callback, 0, 0) != DMLERR_NO_ERROR) return FALSE;
    if (pInstance) *pInstance = m_dwDDEInstance;
    m_strServiceName = serviceName;
    m_hszServiceName.Create(this, serviceName);
    m_SystemTopic.Create("System");
    m_SystemItemTopics.Create("Topics");
    m_SystemItemSysItems.Create("SysItems");
    m_SystemItemItems.Create("TopicItemList");
    m_SystemItemFormats.Create("Formats");
    AddTopic(&m_SystemTopic);
    m_SystemTopic.AddItem(&m_SystemItemTopics);
    m_SystemTopic.AddItem(&m_SystemItemSysItems);
    m_SystemTopic.AddItem(&m_SystemItemItems);
    m_SystemTopic.AddItem(&m_SystemItemFormats);
    DdeNameService(m_dwDDEInstance, m_hszServiceName, nullptr, DNS_REGISTER);
    m_bInitialized = TRUE;
    return OnCreate();
}

void CDDEServer::Shutdown()
{
    if (m_bInitialized) {
        // Terminating one conversation may end others (a conversation with ourselves has two
        // ends), so take them one at a time from the head.
        while (!m_ConvList.IsEmpty()) {
            auto* conv = static_cast<CDDEConv*>(m_ConvList.GetHead());
            conv->AddRef();
            if (!conv->Terminate()) RemoveConversation(nullptr, conv);
            if (POSITION pos = m_ConvList.Find(conv)) {
                m_ConvList.RemoveAt(pos);
                conv->Release();
            }
            conv->Release();
        }
        DdeNameService(m_dwDDEInstance, m_hszServiceName, nullptr, DNS_UNREGISTER);
        for (HSZ h : m_wildConnectNames) DdeFreeStringHandle(m_dwDDEInstance, h);
        m_wildConnectNames.clear();
        m_hszServiceName.Create(nullptr, nullptr);
        DdeUninitialize(m_dwDDEInstance);
        m_bInitialized = FALSE;
    }
    if (DdeProcessServer() == this) DdeProcessServer() = nullptr;
}

CDDETopic* CDDEServer::FindTopic(const char* topic)
{
    for (POSITION pos = m_TopicList.GetHeadPosition(); pos;) {
        auto* t = static_cast<CDDETopic*>(m_TopicList.GetNext(pos));
        if (t->m_strName.CompareNoCase(topic ? topic : "") == 0) return t;
    }
    return nullptr;
}

BOOL CDDEServer::PostAdvise(CDDETopic* topic, CDDEItem* item)
{
    CHSZ hszTopic(this, topic->m_strName);
    CHSZ hszItem(this, item->m_strName);
    return DdePostAdvise(m_dwDDEInstance, hszTopic, hszItem);
}

void CDDEServer::AddConversation(CDDEConv* conv)
{
    conv->AddRef();
    m_ConvList.AddTail(conv);
}

void CDDEServer::AddConversation(HCONV conv, HSZ topic) { AddConversation(new CDDEConv(this, conv, topic)); }

BOOL CDDEServer::RemoveConversation(HCONV conv, CDDEConv* self)
{
    for (POSITION pos = m_ConvList.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        auto* c = static_cast<CDDEConv*>(m_ConvList.GetNext(pos));
        if (c == self || (conv && c->m_hConv == conv)) {
            // The conversation has ended: its handle is no longer valid.
            c->m_hConv = nullptr;
            m_ConvList.RemoveAt(at);
            c->Release();
            return TRUE;
        }
    }
    return FALSE;
}

CDDEConv* CDDEServer::FindConversation(HCONV conv)
{
    for (POSITION pos = m_ConvList.GetHeadPosition(); pos;) {
        auto* c = static_cast<CDDEConv*>(m_ConvList.GetNext(pos));
        if (c->m_hConv == conv) return c;
    }
    return nullptr;
}

CString CDDEServer::StringFromHsz(HSZ hsz)
{
    if (!hsz) return "<null>";
    const DWORD length = DdeQueryString(m_dwDDEInstance, hsz, nullptr, 0, CP_WINANSI);
    if (length == 0) return "<error>";
    std::vector<char> buf(length + 1);
    DdeQueryString(m_dwDDEInstance, hsz, buf.data(), length + 1, CP_WINANSI);
    return CString(buf.data());
}

UINT CDDEServer::LastError() { return DdeGetLastError(m_dwDDEInstance); }

HDDEDATA CDDEServer::CustomCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD_PTR, DWORD_PTR) { return nullptr; }

BOOL CDDEServer::Request(UINT format, const char* topic, const char* item, void** ppData, DWORD* pdwSize)
{
    CDDETopic* t = FindTopic(topic);
    return t ? t->Request(format, item, ppData, pdwSize) : FALSE;
}

BOOL CDDEServer::Poke(UINT format, const char* topic, const char* item, void* pData, DWORD dwSize)
{
    CDDETopic* t = FindTopic(topic);
    return t ? t->Poke(format, item, pData, dwSize) : FALSE;
}

BOOL CDDEServer::AdviseData(UINT format, HCONV conv, const char* topic, const char* item, void* pData, DWORD dwSize)
{
    CDDEConv* c = FindConversation(conv);
    return c ? c->AdviseData(format, topic, item, pData, dwSize) : FALSE;
}

BOOL CDDEServer::Exec(const char* topic, void* pData, DWORD dwSize)
{
    CDDETopic* t = FindTopic(topic);
    return t ? t->Exec(pData, dwSize) : FALSE;
}

void CDDEServer::Status(const char*, ...) {}

BOOL CDDEServer::AddTopic(CDDETopic* topic)
{
    if (m_TopicList.Find(topic)) return TRUE;
    m_TopicList.AddTail(topic);
    topic->m_pServer = this;
    topic->AddItem(&m_SystemItemItems);
    topic->AddItem(&m_SystemItemFormats);
    return TRUE;
}

BOOL CDDEServer::CanAdvise(UINT format, const char* topic, const char* item)
{
    CDDETopic* t = FindTopic(topic);
    return t ? t->CanAdvise(format, item) : FALSE;
}

BOOL CDDEServer::DoCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, HDDEDATA& result)
{
    const CString topic = StringFromHsz(hsz1);
    const CString item = StringFromHsz(hsz2);
    result = nullptr;
    switch (type) {
    case XTYP_EXECUTE: {
        Status("Exec");
        DWORD size = 0;
        BYTE* bytes = DdeAccessData(data, &size);
        const BOOL ok = Exec(topic, bytes, size);
        DdeUnaccessData(data);
        if (ok) {
            result = DdeAck();
            return TRUE;
        }
        Status("Exec failed");
        return FALSE;
    }
    case XTYP_CONNECT:
        if (!FindTopic(topic)) return FALSE;
        result = DdeTrue();
        return TRUE;
    case XTYP_ADVSTART:
        if (CanAdvise(format, topic, item)) {
            result = DdeTrue();
            return TRUE;
        }
        Status("Can't advise on %s|%s", topic.GetString(), item.GetString());
        return FALSE;
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
        Status("Request %s|%s", topic.GetString(), item.GetString());
        void* bytes = nullptr;
        DWORD size = 0;
        if (!Request(format, topic, item, &bytes, &size)) {
            Status("Request %s|%s failed", topic.GetString(), item.GetString());
            return FALSE;
        }
        result = DdeCreateDataHandle(m_dwDDEInstance, static_cast<BYTE*>(bytes), size, 0, hsz2, format, 0);
        return TRUE;
    }
    case XTYP_ADVDATA: {
        DWORD size = 0;
        BYTE* bytes = DdeAccessData(data, &size);
        const BOOL ok = AdviseData(format, conv, topic, item, bytes, size);
        DdeUnaccessData(data);
        if (ok) {
            result = DdeAck();
        } else {
            Status("AdviseData %s|%s failed", topic.GetString(), item.GetString());
            result = nullptr;
        }
        return TRUE;
    }
    case XTYP_POKE: {
        DWORD size = 0;
        BYTE* bytes = DdeAccessData(data, &size);
        const BOOL ok = Poke(format, topic, item, bytes, size);
        DdeUnaccessData(data);
        if (!ok) {
            Status("Poke %s|%s failed", topic.GetString(), item.GetString());
            return FALSE;
        }
        // Advise loops on the item receive the new value, unless we poked ourselves.
        CONVINFO info;
        if (DdeQueryConvInfo(conv, QID_SYNC, &info) && !(info.wStatus & ST_ISSELF)) {
            CHSZ hszTopic(this, topic);
            DdePostAdvise(m_dwDDEInstance, hszTopic, hsz2);
        }
        result = DdeAck();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

HDDEDATA CDDEServer::DoWildConnect(HSZ topic)
{
    std::vector<HSZPAIR> pairs;
    if (topic) {
        if (FindTopic(StringFromHsz(topic))) pairs.push_back({m_hszServiceName, topic});
    } else {
        for (POSITION pos = m_TopicList.GetHeadPosition(); pos;) {
            auto* t = static_cast<CDDETopic*>(m_TopicList.GetNext(pos));
            const HSZ h = DdeCreateStringHandle(m_dwDDEInstance, t->m_strName, CP_WINANSI);
            m_wildConnectNames.push_back(h);
            pairs.push_back({m_hszServiceName, h});
        }
    }
    HDDEDATA answer = nullptr;
    if (pairs.empty()) {
        Status("Wild connect to %s refused", StringFromHsz(topic).GetString());
    } else {
        pairs.push_back({nullptr, nullptr});
        answer = DdeCreateDataHandle(m_dwDDEInstance, reinterpret_cast<BYTE*>(pairs.data()),
                                     static_cast<DWORD>(pairs.size() * sizeof(HSZPAIR)), 0, nullptr, 0, 0);
    }
    return answer;
}

HDDEDATA CDDEServer::Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD_PTR data1,
                              DWORD_PTR data2)
{
    CDDEServer* server = DdeProcessServer();
    if (!server) return nullptr;
    server->Status("Callback %4.4XH", type);
    switch (type) {
    case XTYP_CONNECT:
    case XTYP_ADVSTART:
    case XTYP_ADVREQ:
    case XTYP_REQUEST:
    case XTYP_ADVDATA:
    case XTYP_EXECUTE:
    case XTYP_POKE: {
        HDDEDATA result = nullptr;
        if (server->DoCallback(type, format, conv, hsz1, hsz2, data, result)) return result;
        break;
    }
    case XTYP_WILDCONNECT:
        if (hsz2 && DdeCmpStringHandles(hsz2, server->m_hszServiceName) != 0) return nullptr;
        server->Status("Wild connect to %s", server->StringFromHsz(hsz1).GetString());
        return server->DoWildConnect(hsz1);
    case XTYP_CONNECT_CONFIRM:
        server->Status("Connect to %s", server->StringFromHsz(hsz1).GetString());
        server->AddConversation(conv, hsz1);
        return nullptr;
    case XTYP_DISCONNECT:
        server->Status("Disconnect");
        server->RemoveConversation(conv);
        return nullptr;
    default:
        break;
    }
    return server->CustomCallback(type, format, conv, hsz1, hsz2, data, data1, data2);
}
