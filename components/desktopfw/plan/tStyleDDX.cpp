// Data exchange of new layer and style names.
#include "components/desktopfw/plan/tStyleDDX.h"

#include "components/desktopfw/plan/tEntityStyleLib.h"
#include "components/desktopfw/plan/tLayerNameLib.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"

#include <functional>

namespace {

void styleNameRefuse(CDataExchange* pDX, long flags, const tString& message)
{
    if (flags & 0x08) return;
    if (!(flags & 0x40)) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// kind: "layer", "point style", ...; holder: the id of the record that has the name, or none.
void styleNameExchange(CDataExchange* pDX, int id, tString& name, long flags, const char* kind,
                       const std::function<int(const std::string&)>& validFormat,
                       const std::function<bool(const std::string&)>& usedByAnother)
{
    CString text = name;
    DDX_Text(pDX, id, text);
    if (!pDX->m_bSaveAndValidate) return;
    text.Trim(" \t");
    if (!text.IsEmpty()) {
        if (!validFormat(text.GetString())) {
            styleNameRefuse(pDX, flags, tString("A ") + kind + " name may not hold [, |, ] or a double quote.");
            return;
        }
        if (usedByAnother(text.GetString())) {
            styleNameRefuse(pDX, flags, tString("Another ") + kind + " is already called \"" + text + "\".");
            return;
        }
    }
    name = text;
}

void styleNameOfLibrary(CDataExchange* pDX, int id, tString& name, long handle, long flags, const char* kind,
                        const tEntityStyleLib& library)
{
    styleNameExchange(pDX, id, name, flags, kind, &tEntityStyleLib::ValidNameFormat, [&](const std::string& n) {
        const std::int32_t holder = library.Handle(n);
        return holder != -1 && holder != handle;
    });
}

} // namespace

void DDX_NewLayerName(CDataExchange* pDX, int id, tString& name, long handle)
{
    tLayerNameLib* layers = tLayerNameLib::Current();
    styleNameExchange(pDX, id, name, 0, "layer", &tLayerNameLib::ValidNameFormat, [&](const std::string& n) {
        const std::int32_t holder = layers ? layers->Handle(n) : 0;
        return holder != 0 && holder != handle;
    });
}

void DDX_NewPointStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "point style", tPointStyleLib());
}

void DDX_NewLineStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "line style", tLineStyleLib());
}

void DDX_NewTextStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags)
{
    styleNameOfLibrary(pDX, id, name, handle, flags, "text style", tTextStyleLib());
}

void DDX_EntityStyleDimension(CDataExchange* pDX, int id, double& value, int space)
{
    if (space == 1)
        DDX_Length(pDX, id, value, 0);
    else
        DDX_Double(pDX, id, value, 0);
}
