#pragma once
// Dynamic data exchange between programs in one process: the calls of the DDE management library
// that the suite's DDE server framework uses, working without a windowing system.
//
// Instances register a callback with DdeInitialize; a server instance registers its service name
// with DdeNameService; a client connects to a service and topic with DdeConnect and runs
// synchronous transactions with DdeClientTransaction, which call the server's callback at once on
// the calling thread. String handles are shared, case-insensitive names (like global atoms); data
// handles are blocks of bytes with a format and an item. Advise loops started by a client receive
// new data when the server calls DdePostAdvise.
//
// Everything is process-wide and guarded by one lock, which is not held while a callback runs.
#include "platform/win/Clipboard.h"
#include "platform/win/wintypes.h"

#include <string>
#include <utility>
#include <vector>

struct DdeStringObject;
struct DdeDataObject;
struct DdeConvObject;
using HSZ = DdeStringObject*;
using HDDEDATA = DdeDataObject*;
using HCONV = DdeConvObject*;

using PFNCALLBACK = HDDEDATA (*)(UINT uType, UINT uFmt, HCONV hconv, HSZ hsz1, HSZ hsz2, HDDEDATA hdata,
                                 DWORD_PTR dwData1, DWORD_PTR dwData2);

struct HSZPAIR {
    HSZ hszSvc;
    HSZ hszTopic;
};

// Conversation state, as DdeQueryConvInfo answers it.
struct CONVINFO {
    DWORD cb = sizeof(CONVINFO);
    HSZ hszSvcPartner = nullptr;
    HSZ hszTopic = nullptr;
    UINT wStatus = 0;
};

// Transaction classes and types
inline constexpr UINT XTYPF_NOBLOCK = 0x0002;
inline constexpr UINT XCLASS_BOOL = 0x1000;
inline constexpr UINT XCLASS_DATA = 0x2000;
inline constexpr UINT XCLASS_FLAGS = 0x4000;
inline constexpr UINT XCLASS_NOTIFICATION = 0x8000;
inline constexpr UINT XTYP_ERROR = 0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_ADVDATA = 0x0010 | XCLASS_FLAGS;
inline constexpr UINT XTYP_ADVREQ = 0x0020 | XCLASS_DATA | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_ADVSTART = 0x0030 | XCLASS_BOOL;
inline constexpr UINT XTYP_ADVSTOP = 0x0040 | XCLASS_NOTIFICATION;
inline constexpr UINT XTYP_EXECUTE = 0x0050 | XCLASS_FLAGS;
inline constexpr UINT XTYP_CONNECT = 0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_CONNECT_CONFIRM = 0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_POKE = 0x0090 | XCLASS_FLAGS;
inline constexpr UINT XTYP_REGISTER = 0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_REQUEST = 0x00B0 | XCLASS_DATA;
inline constexpr UINT XTYP_DISCONNECT = 0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_UNREGISTER = 0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK;
inline constexpr UINT XTYP_WILDCONNECT = 0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK;

// Acknowledgement flags answered by XCLASS_FLAGS transactions
inline constexpr UINT DDE_FACK = 0x8000;
inline constexpr UINT DDE_FBUSY = 0x4000;
inline constexpr UINT DDE_FNOTPROCESSED = 0x0000;

// Conversation status bit: both ends belong to the same instance.
inline constexpr UINT ST_ISSELF = 0x0100;

inline constexpr int CP_WINANSI = 1004;
inline constexpr UINT DNS_REGISTER = 0x0001;
inline constexpr UINT DNS_UNREGISTER = 0x0002;
inline constexpr UINT QID_SYNC = 0xFFFFFFFF;

// Error codes of DdeGetLastError
inline constexpr UINT DMLERR_NO_ERROR = 0;
inline constexpr UINT DMLERR_DLL_NOT_INITIALIZED = 0x4003;
inline constexpr UINT DMLERR_INVALIDPARAMETER = 0x4006;
inline constexpr UINT DMLERR_NOTPROCESSED = 0x4009;
inline constexpr UINT DMLERR_NO_CONV_ESTABLISHED = 0x400A;

// Standard clipboard formats: platform/win/Clipboard.h

UINT DdeInitialize(DWORD* pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes);
BOOL DdeUninitialize(DWORD idInst);
UINT DdeGetLastError(DWORD idInst);

HSZ DdeCreateStringHandle(DWORD idInst, LPCSTR psz, int iCodePage);
BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);
// Copies the text (at most cchMax - 1 bytes and a zero) and answers its length; with psz null,
// answers the length alone; 0 for an invalid handle.
DWORD DdeQueryString(DWORD idInst, HSZ hsz, LPSTR psz, DWORD cchMax, int iCodePage);
// 0 when both name the same text (letter case ignored), -1 or 1 otherwise.
int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);

HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd);

// Null when no server takes the topic; the code is then both the instance's last error and the
// calling thread's (GetLastError).
HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, void* pCC);
BOOL DdeDisconnect(HCONV hConv);
UINT DdeQueryConvInfo(HCONV hConv, DWORD idTransaction, CONVINFO* pConvInfo);
HDDEDATA DdeClientTransaction(BYTE* pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD dwTimeout, DWORD* pdwResult);
BOOL DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem);

HDDEDATA DdeCreateDataHandle(DWORD idInst, BYTE* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt, UINT afCmd);
// Copies at most cbMax bytes from offset cbOff; with pDst null, answers the size of the data.
DWORD DdeGetData(HDDEDATA hData, BYTE* pDst, DWORD cbMax, DWORD cbOff);
BYTE* DdeAccessData(HDDEDATA hData, DWORD* pcbDataSize);
BOOL DdeUnaccessData(HDDEDATA hData);
BOOL DdeFreeDataHandle(HDDEDATA hData);

// GetClipboardFormatName and RegisterClipboardFormat: platform/win/Clipboard.h

namespace win {

// Sends a wild connect (service and topic may each be null) to every registered server and
// answers the service and topic pairs they offer, in the order of the servers' registration;
// this is the list DdeConnectList would connect to.
std::vector<std::pair<std::string, std::string>> DdeWildConnect(DWORD idInst, HSZ hszService, HSZ hszTopic);

} // namespace win
