#pragma once
// The attribute inset of the property panels: the fields of one attribute record of a point, one
// row each in a tree list (caption and value), edited in place and written back as one undoable
// step. The values pass through the typed exchange of the packet's fields on a hidden edit of the
// template, one row at a time.
#include "framework/app/tPanel.h"
#include "framework/app/tTreeListBox.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyPacket.h"

#include <vector>

inline constexpr UINT IDD_GIS_INSET = 2075;
inline constexpr int IDC_GIS_INSET_LIST = 1015;
inline constexpr int IDC_GIS_INSET_FIELD = 1016;

class tGISInset : public tInset {
    DECLARE_DYNAMIC(tGISInset)
public:
    tGISInset(long tableID, const tSurveyPacket& record);
    ~tGISInset() override;

    // The panel id of a record: the table id in the high 16 bits, the record id's low 16 bits.
    static long PanelID(long tableID, long recordID);
    long TableID() const { return m_tableID; }
    tRecordHandle RecordHandle() const;
    // The field shown in a row, -1 outside the rows; the first row showing a field, -1 for none.
    int FieldOfRow(int row) const;
    int RowOfField(int field) const;
    int RowCount() const { return static_cast<int>(m_rowFields.size()); }

    tTreeListBox& List() { return m_list; }
    const tSurveyPacket& EditedRecord() const { return m_edited; }
    const tSurveyPacket& StoredRecord() const { return m_stored; }
    // The row whose value is being exchanged, -1 outside the exchange.
    int CurrentRow() const { return m_currentRow; }

    void DoDataExchange(CDataExchange* pDX) override;
    int Save(bool onlyIfModified) override;
    // Writes the edited record when it differs from the stored one, as one undoable step. A record
    // that is gone from its table gets nothing written (no step stays) and answers 0.
    int SaveData() override;
    void InitialiseUI() override;
    void ReloadUI() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy();

private:
    void FillList();
    void ExchangeRow(CDataExchange* pDX, int row);
    void FillMenu(int row);

    long m_tableID;
    tSurveyPacket m_edited;
    tSurveyPacket m_stored;
    std::vector<int> m_rowFields;
    tTreeListBox m_list;
    int m_currentRow = -1;

    DECLARE_MESSAGE_MAP()
};
