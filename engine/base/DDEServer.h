#pragma once
// A framework for serving and using dynamic data exchange: a server that registers a service
// name and owns topics with named items, answers the standard System topic, dispatches the DDE
// library's callback to virtual operations, and keeps its conversations; and a conversation that
// also serves as a simple client. A program derives its own server, topics and items, creates one
// server and calls Create with its service name. One server exists per process.
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Collections.h"
#include "platform/win/Dde.h"

#include <cstdarg>
#include <vector>

class CDDEServer;
class CDDETopic;

class CDDECountedObject : public CObject {
    DECLARE_DYNCREATE(CDDECountedObject)
public:
    CDDECountedObject() = default;
    int AddRef() { return ++m_nRefCount; }
    // Deletes the object when the count reaches 0.
    int Release();
    int RefCount() const { return m_nRefCount; }

private:
    int m_nRefCount = 0;
};

// A string handle of the server's DDE instance, freed with the object.
class CHSZ : public CObject {
    DECLARE_DYNCREATE(CHSZ)
public:
    CHSZ() = default;
    CHSZ(CDDEServer* server, const char* text) { Create(server, text); }
    ~CHSZ() override;
    CHSZ(const CHSZ&) = delete;
    CHSZ& operator=(const CHSZ&) = delete;
    void Create(CDDEServer* server, const char* text);
    operator HSZ() const { return m_hsz; }

    HSZ m_hsz = nullptr;
    DWORD m_dwDDEInstance = 0;
};

class CDDEItem : public CObject {
    DECLARE_DYNCREATE(CDDEItem)
public:
    CDDEItem() = default;
    void Create(const char* name) { m_strName = name; }
    // Asks the item's topic to post an advise for it; TRUE for an item outside any topic.
    BOOL PostAdvise();

    virtual BOOL Request(UINT format, void** ppData, DWORD* pdwSize);
    virtual BOOL Poke(UINT format, void* pData, DWORD dwSize);
    virtual BOOL IsSupportedFormat(WORD format);
    // A list of formats ended by 0; null for none.
    virtual const WORD* GetFormatList();
    virtual BOOL CanAdvise(UINT format);

    CString m_strName;
    CDDETopic* m_pTopic = nullptr;
};

// A text item: its data is the text with its terminating zero.
class CDDEStringItem : public CDDEItem {
    DECLARE_DYNCREATE(CDDEStringItem)
public:
    BOOL Request(UINT format, void** ppData, DWORD* pdwSize) override;
    BOOL Poke(UINT format, void* pData, DWORD dwSize) override;
    const WORD* GetFormatList() override;
    // Called after every poke.
    virtual void OnPoke() {}
    // Replaces the text and posts an advise for the item.
    virtual BOOL SetData(const char* text);
    virtual const char* GetData() { return m_strData; }

protected:
    CString m_strData;
};

class CDDEItemList : public CObList {
public:
    CDDEItemList() : CObList(10) {}
};
class CDDETopicList : public CObList {
public:
    CDDETopicList() : CObList(10) {}
};
class CDDEConvList : public CObList {
public:
    CDDEConvList() : CObList(10) {}
};

class CDDETopic : public CObject {
    DECLARE_DYNCREATE(CDDETopic)
public:
    CDDETopic() = default;
    void Create(const char* name) { m_strName = name; }
    // Appends the item unless it is already there and makes this its topic.
    BOOL AddItem(CDDEItem* item);
    BOOL PostAdvise(CDDEItem* item);

    virtual BOOL Request(UINT format, const char* item, void** ppData, DWORD* pdwSize);
    virtual BOOL Poke(UINT format, const char* item, void* pData, DWORD dwSize);
    virtual BOOL Exec(void* pData, DWORD dwSize);
    // The first item whose name equals the given one, letter case ignored.
    virtual CDDEItem* FindItem(const char* item);
    virtual BOOL CanAdvise(UINT format, const char* item);

    CString m_strName;
    CDDEServer* m_pServer = nullptr;
    CDDEItemList m_ItemList;
};

class CDDEConv : public CDDECountedObject {
    DECLARE_DYNCREATE(CDDEConv)
public:
    explicit CDDEConv(CDDEServer* server = nullptr) : m_pServer(server) {}
    CDDEConv(CDDEServer* server, HCONV conv, HSZ topic) : m_pServer(server), m_hConv(conv), m_hszTopic(topic) {}
    ~CDDEConv() override;

    virtual BOOL ConnectTo(const char* service, const char* topic);
    virtual BOOL Terminate();
    // A derived conversation takes advise data here.
    virtual BOOL AdviseData(UINT format, const char* topic, const char* item, void* pData, DWORD dwSize);
    // The item's data in a new buffer that the caller frees with delete[]; FALSE, a null pointer
    // and size 0 without an answer.
    virtual BOOL Request(const char* item, void** ppData, DWORD* pdwSize);
    virtual BOOL Advise(const char* item);
    virtual BOOL Exec(const char* command);
    virtual BOOL Poke(UINT format, const char* item, void* pData, DWORD dwSize);

    CDDEServer* m_pServer;
    HCONV m_hConv = nullptr;
    HSZ m_hszTopic = nullptr;
};

// The System topic's own items; each answers a tab-separated list.
class CDDESystemItem : public CDDEItem {
    DECLARE_DYNCREATE(CDDESystemItem)
public:
    const WORD* GetFormatList() override;
};
// The names of all topics of the server.
class CDDESystemItem_TopicList : public CDDESystemItem {
    DECLARE_DYNCREATE(CDDESystemItem_TopicList)
public:
    BOOL Request(UINT format, void** ppData, DWORD* pdwSize) override;
};
// The names of the items of the topic in which it is requested.
class CDDESystemItem_ItemList : public CDDESystemItem {
    DECLARE_DYNCREATE(CDDESystemItem_ItemList)
public:
    BOOL Request(UINT format, void** ppData, DWORD* pdwSize) override;
};
// The names of the formats the items of the topic support, each once.
class CDDESystemItem_FormatList : public CDDESystemItem {
    DECLARE_DYNCREATE(CDDESystemItem_FormatList)
public:
    BOOL Request(UINT format, void** ppData, DWORD* pdwSize) override;
};

class CDDEServerSystemTopic : public CDDETopic {
    DECLARE_DYNCREATE(CDDEServerSystemTopic)
public:
    BOOL Request(UINT format, const char* item, void** ppData, DWORD* pdwSize) override;
};

class CDDEServer : public CObject {
    DECLARE_DYNCREATE(CDDEServer)
public:
    CDDEServer();
    // Shuts the server down: terminates every conversation, unregisters the service name and
    // leaves the DDE library.
    ~CDDEServer() override;
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;

    // FALSE when the process already has a server or the DDE library cannot be initialised.
    BOOL Create(const char* serviceName, DWORD flags = 0, DWORD* pInstance = nullptr);
    void Shutdown();
    CDDETopic* FindTopic(const char* topic);
    BOOL PostAdvise(CDDETopic* topic, CDDEItem* item);
    void AddConversation(CDDEConv* conv);
    void AddConversation(HCONV conv, HSZ topic);
    // Removes the conversation (found by its handle, or as the object itself) and releases the
    // list's reference.
    BOOL RemoveConversation(HCONV conv, CDDEConv* self = nullptr);
    CDDEConv* FindConversation(HCONV conv);
    // The text of a string handle: "<null>" for none, "<error>" when the library cannot give it.
    CString StringFromHsz(HSZ hsz);

    virtual BOOL OnCreate() { return TRUE; }
    virtual UINT LastError();
    virtual HDDEDATA CustomCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                    DWORD_PTR data1, DWORD_PTR data2);
    virtual BOOL Request(UINT format, const char* topic, const char* item, void** ppData, DWORD* pdwSize);
    virtual BOOL Poke(UINT format, const char* topic, const char* item, void* pData, DWORD dwSize);
    virtual BOOL AdviseData(UINT format, HCONV conv, const char* topic, const char* item, void* pData, DWORD dwSize);
    virtual BOOL Exec(const char* topic, void* pData, DWORD dwSize);
    // A derived server logs here.
    virtual void Status(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual BOOL AddTopic(CDDETopic* topic);
    virtual BOOL CanAdvise(UINT format, const char* topic, const char* item);

    // The library's callback for the process's server.
    static HDDEDATA Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD_PTR data1,
                             DWORD_PTR data2);

    DWORD m_dwDDEInstance = 0;
    CDDETopicList m_TopicList;
    BOOL m_bInitialized = FALSE;
    CString m_strServiceName;
    CHSZ m_hszServiceName;
    CDDEConvList m_ConvList;
    CDDEServerSystemTopic m_SystemTopic;
    CDDESystemItem_TopicList m_SystemItemTopics;
    CDDESystemItem_ItemList m_SystemItemSysItems;
    CDDESystemItem_ItemList m_SystemItemItems;
    CDDESystemItem_FormatList m_SystemItemFormats;

private:
    BOOL DoCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, HDDEDATA& result);
    HDDEDATA DoWildConnect(HSZ topic);

    // Name handles handed out in wild connect answers, kept until shut-down.
    std::vector<HSZ> m_wildConnectNames;
};

// The name of a clipboard format: the standard formats 1 to 12 by their constants' names without
// "CF_", others by their registered name, and the empty text for a format that has neither.
CString DDEFormatName(UINT format);
