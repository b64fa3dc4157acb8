#pragma once
// The editor's name dialogs over one template (130 "Duplicate Record"): a named copy of a record,
// a new name for a record, and a new name for a pasted record that clashes with one of the
// document. Names are wide text of at most 32 characters, export names 8-bit text of at most 32
// that may not be "Latitude/Longitude" (any case); both must be given and must be free in the
// container (exact comparison, the name first).
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tMiroskDatabaseRecord.h"
#include "platform/mfc/Dialog.h"

#include <string>

class CVornaDoc2;

class CCopyItemDialog : public CDialog {
public:
    enum { IDD = 130 };
    // The record, the records whose names must stay unique, the document (which takes the copy).
    CCopyItemDialog(tMiroskDatabaseRecord* record, const tRecordList& container, CVornaDoc2* document,
                    CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // True when the new names may be used (else a message and the focus on the field).
    virtual bool ValidateNames();
    // Makes the copy (this class) or renames (the others).
    virtual void ApplyNames();

    std::u16string m_strToName;
    std::string m_strToExportName;
    tMiroskDatabaseRecord* m_pResult = nullptr;  // the copy, or the renamed record
    // The transformations of a datum transformation group being copied (the record is the first of
    // them): the copy is a group of copies of each, under the new names.
    tRecordList m_groupMembers;

protected:
    // Whether a record of the container other than `self` has the name (or export name).
    bool nameTaken(const tMiroskDatabaseRecord* self, bool exportName) const;
    bool checkFree(const tMiroskDatabaseRecord* self);

    tMiroskDatabaseRecord* m_pRecord;
    tRecordList m_container;
    CVornaDoc2* m_pDocument;
};

class CRenameItemDialog : public CCopyItemDialog {
public:
    CRenameItemDialog(tMiroskDatabaseRecord* record, const tRecordList& container, CVornaDoc2* document,
                      CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    bool ValidateNames() override;
    void ApplyNames() override;
};

class CPasteNameConflictDialog : public CRenameItemDialog {
public:
    CPasteNameConflictDialog(tMiroskDatabaseRecord* pasted, const tMiroskDatabaseRecord* existing,
                             const tRecordList& container, CVornaDoc2* document, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    bool ValidateNames() override;

private:
    const tMiroskDatabaseRecord* m_pExisting;
};

// The word of a record's kind in the editor's texts (242 "Ellipsoid" ... 247 "Site"); empty for
// other records.
std::string VornaKindWord(const tMiroskDatabaseRecord* record);

// The paste clash answer of the interactive editor: the conflict dialog over the target's records
// of the pasted record's family; true after OK (the pasted record renamed).
bool AskPasteNameConflict(CVornaDoc2* document, tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing);

// Dialog 218 "Confirm Edit": the selected records (2172) and the records that depend on them
// (2173), each as its kind word and display name; OK goes ahead. An empty title or warning keeps
// the template's.
class CDependantRecords : public CDialog {
public:
    enum { IDD = 218 };
    CDependantRecords(CVornaDoc2* document, const tRecordListPair& records, const std::string& title,
                      const std::string& warning, UINT helpContext = 0, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // The entry of a record: kind word, a space and its display name.
    std::string Entry(const tMiroskDatabaseRecord* record) const;

private:
    CVornaDoc2* m_pDocument;
    tRecordListPair m_records;
    std::string m_strTitle, m_strWarning;
};
