#pragma once
// Controls: an object that a host creates by ProgID and drives through IDispatch by member name,
// with the framework's queries a host may make of it (class id, user type name, miscellaneous
// status, property pages, drawing). A control registers its class with RegisterControlClass, which
// enters it in the class table and writes its registry keys (ProgID, CLSID, InprocServer32 with
// the library's path, threading model, miscellaneous status, type library).
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <vector>

class CDC;
struct RECT;

// Miscellaneous status bits.
inline constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
inline constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
inline constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// The framework's error for setting a read-only property.
inline constexpr HRESULT CTL_E_SETNOTSUPPORTED = static_cast<HRESULT>(0x800A017Fu);

class COleControl : public DispatchObject<IDispatch> {
public:
    virtual CLSID GetClassID() const = 0;
    virtual std::string GetUserTypeName() const = 0;
    virtual DWORD GetMiscStatus() const { return 0; }
    // The class ids of the control's property pages.
    virtual std::vector<CLSID> GetPropPageIDs() const { return {}; }
    // Whether the host may call members now (the framework refuses while the control is being built).
    virtual bool IsInvokeAllowed(DISPID) const { return true; }
    virtual void OnDraw(CDC*, const RECT&, const RECT&) {}
    virtual void OnResetState() {}

protected:
    // A read-only property: setting it fails with the framework's error.
    DISPID AddReadOnlyProperty(std::string name, DispatchMembers::Method getter, DISPID id);
};

// A property page class: a dialog template and a caption from the string table; a page the
// framework shows for a control's Properties verb.
class COlePropertyPage : public ComObject<IUnknown> {
public:
    COlePropertyPage(UINT idTemplate, UINT idCaption) : m_idTemplate(idTemplate), m_idCaption(idCaption) {}
    UINT GetTemplateID() const { return m_idTemplate; }
    UINT GetCaptionID() const { return m_idCaption; }

private:
    UINT m_idTemplate;
    UINT m_idCaption;
};

struct tControlClassInfo {
    CLSID clsid;
    std::string progId;
    std::string userTypeName;
    DWORD miscStatus = 0;
    std::string threadingModel = "Apartment";
    CLSID typeLibrary{};
    std::string typeLibraryVersion = "1.0";
    std::string libraryPath;   // the shared library that serves the class (InprocServer32)
};

// Enters the class in the class table and, with registry, writes its keys under HKEY_CLASSES_ROOT.
HRESULT RegisterControlClass(const tControlClassInfo& info, ComCreateFunction create, bool registry);
// Removes the keys of the class id and the ProgID, and the class from the table.
HRESULT UnregisterControlClass(const CLSID& clsid, const std::string& progId);
// The path of the shared library holding the address (for InprocServer32).
std::string ModulePathOf(const void* address);
