// Command routing through message maps.
#include "platform/mfc/CmdTarget.h"

IMPLEMENT_DYNCREATE(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root table holds the terminator alone. Both searches stop at AfxSig_end before they look
    // at an entry's other fields, so a table without one would be read past its end.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end}};
    // The null base getter ends the walk up the class chain.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // A range entry for 100 to 110 takes 105 and passes over 111.
            if (e->nMessage != 0 || e->nCode != nCode || nID < e->nID || nID > e->nLastID) continue;
            // This test comes before the switch, so a query never runs a handler and needs no
            // pExtra.
            if (pHandlerInfo) {
                static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
                return TRUE;
            }
            switch (e->nSig) {
            case AfxSig_vv:
                (this->*(e->pfn))();
                return TRUE;
            case AfxSig_vw:
                (this->*(e->pfnRange))(nID);
                return TRUE;
            case AfxSig_cmdui:
                // An update without its CCmdUI fails at once; later entries and base maps are not
                // tried.
                if (!pExtra) return FALSE;
                (this->*(e->pfnUpdate))(static_cast<CCmdUI*>(pExtra));
                return TRUE;
            // The break leaves only the switch, so the search goes on with the next entry.
            case AfxSig_wnd:
            case AfxSig_end:
                break;
            }
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, int code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != message || e->nSig != AfxSig_wnd) continue;
            // Window messages carry code 0; a notification entry takes its own code only, from
            // the controls of its id range (id 0 alone: from any control).
            if (e->nCode != code) continue;
            if (e->nLastID != 0 && (id < e->nID || id > e->nLastID)) continue;
            return e;
        }
    }
    return nullptr;
}
