#pragma once
// The bases of the survey property panels: every survey inset shows one record (its handle), and
// every survey inset sheet owns the goto button column beside its insets, takes the insets of a
// record being deleted out of the sheet, and names its insets and goto buttons through two
// operations of the derived sheet.
#include "framework/app/tPanel.h"
#include "engine/records/tRecordHandle.h"
#include "survey/panels/tGotoButtonPanel.h"

inline constexpr UINT IDD_SURVEY_INSET_SHEET = 1562;
// The images of the inset tool bar (image 1: delete).
inline constexpr UINT IDB_SURVEY_INSET_TOOLBAR = 31132;

class tSurveyInset : public tInset {
    DECLARE_DYNAMIC(tSurveyInset)
public:
    tSurveyInset(UINT idTemplate, const tRecordHandle& handle) : tInset(idTemplate), m_handle(handle) {}
    ~tSurveyInset() override;

    const tRecordHandle& RecordHandle() const { return m_handle; }
    // Whether the inset's record may be deleted from the property window; false here.
    virtual bool CanDelete() const;
    // Deletes the inset's record; false (nothing done) here.
    virtual bool Delete();

protected:
    // An inset whose record was replaced by one in another table follows the new record.
    void RecordHandle(const tRecordHandle& handle) { m_handle = handle; }

private:
    tRecordHandle m_handle;
};

class tSurveyInsetSheet : public tInsetSheet {
    DECLARE_DYNAMIC(tSurveyInsetSheet)
public:
    // The sheet of the record, with that many goto buttons (at most 10); the panel identifier is
    // the record's table type.
    tSurveyInsetSheet(const tRecordHandle& handle, int gotoButtons);
    ~tSurveyInsetSheet() override;

    const tRecordHandle& RecordHandle() const { return m_handle; }
    tGotoButtonPanel& GotoPanel() { return m_goto; }

    // Creates the insets of the sheet's record and adds them in their order (once, before the
    // window is made).
    virtual void AddInsets() = 0;
    // Registers the goto buttons (at each initialisation of the window).
    virtual void AddGotoButtons() = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void InitialiseUI() override;
    void UpdateUI() override;
    void ShowPanel(unsigned index) override;
    // Before a delete, every inset of that record leaves the sheet (not passed on); other
    // changes go to the framework.
    void HandleCRUDEvent(tCRUDEvent* event) override;

private:
    tGotoButtonPanel m_goto;
    tRecordHandle m_handle;

    DECLARE_MESSAGE_MAP()
};
