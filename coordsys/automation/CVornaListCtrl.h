#pragma once
// The list of records that the editor's record list, its dialogs and the selection wizard's pages
// hold: each item carries its record object (one reference), the document and the menu of its
// context menu; items stand in ascending order of their texts whatever order they come in.
#include "coordsys/sheets/CListCtrlEx.h"

#include <cstdint>

class CVornaDoc;
class CVornaRecord;

struct tVornaListItem {
    UINT menu = 0;
    CVornaRecord* record = nullptr;  // one reference
    CVornaDoc* document = nullptr;
};

class CVornaListCtrl : public CListCtrlEx {
public:
    static constexpr UINT kPropertiesCommand = 32771;
    // The item menu of the wizard's pages: Properties alone.
    static constexpr UINT kPropertiesMenu = 179;
    // Kinds of FillByKind.
    enum { kEllipsoids = 1, kDatumGroups = 2, kDatumMembers = 3, kGeoidModels = 4, kZoneGroups = 5, kZones = 6,
           kSites = 7 };

    explicit CVornaListCtrl(CVornaDoc* document = nullptr) : m_pDocument(document) {}
    ~CVornaListCtrl() override;

    void SetDocument(CVornaDoc* document) { m_pDocument = document; }
    // Adds the record's item: its name (a datum transformation's method label), its image (the
    // record's image base, +1 for a user record, +2 for a hidden one) and its data. The index.
    int Insert(CVornaRecord* record, UINT menu);
    CVornaRecord* GetRecord(int item) const;
    CVornaDoc* GetItemDocument(int item) const;
    UINT GetItemMenu(int item) const;

    // Inserts every listed record of the kind (a record is listed when it is not hidden, or hidden
    // records are shown, and it is supported in the document's CSIB version; datum transformation
    // groups are given that version first). Kinds 3 and 6 list the members of the group given.
    // With leaveOutNewest the coordinate systems of the Denmark, Hungarian EOV, double stereographic
    // and grid projections are left out.
    void FillByKind(int kind, CVornaRecord* group, UINT menu, bool leaveOutNewest = false);
    // Frees the data of every item (their records are released), then removes the items.
    void DeleteAllRecords();
    bool m_bShowHidden = false;

    // Properties: exactly one item selected whose record is complete (a datum transformation group
    // through its preferred method for the document's CSIB version); the record's sheet opens
    // read-only (a group's preferred method).
    bool CanShowProperties() const;
    int ShowProperties();
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
    // A right-button press or a context-menu message over an item shows that item's menu.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    tVornaListItem* itemData(int item) const;
    CVornaRecord* propertiesRecord() const;

    CVornaDoc* m_pDocument;
};
