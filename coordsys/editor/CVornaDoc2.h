#pragma once
// The editor's document: one coordinate system database file opened for editing. New documents
// are copies of the system database; opening falls back to read-only when another program holds
// the file for writing; saving checks the read-only state, the format version and changes made by
// other programs since the file was loaded, and writes through a temporary file renamed into
// place; the upgrade moves the user records onto the newest system database.
#include "coordsys/automation/CVornaDoc.h"
#include "platform/win/Cursor.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "platform/win/WinBase.h"

class CDragImages;
namespace win {
class DataObject;
}

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>


// Message numbers of the document.
namespace vorna95_ids {
inline constexpr unsigned kStrOpenedReadOnly = 223;
inline constexpr unsigned kStrSaveReadOnly = 225;
inline constexpr unsigned kStrUpgradeAvailable = 264;
inline constexpr unsigned kStrUpgradeNotDone = 299;
inline constexpr unsigned kStrConfirmUpgrade = 261;
inline constexpr unsigned kStrUpgradeWarning = 262;
inline constexpr unsigned kStrConfirmObsolete = 297;
inline constexpr unsigned kStrObsoleteWarning = 298;
inline constexpr unsigned kStrOlderFormat = 341;
inline constexpr unsigned kStrChangedOutside = 363;
inline constexpr unsigned kStrNoSystemDatabase = 364;
inline constexpr unsigned kStrOpenFailed = 61697;
inline constexpr unsigned kStrSaveFailed = 61698;
inline constexpr unsigned kStrExit = 265;
inline constexpr unsigned kStrExportFailed = 165;
inline constexpr unsigned kStrDeleteWarning = 239;
inline constexpr unsigned kStrConfirmDelete = 241;
inline constexpr unsigned kStrConfirmHide = 291;
inline constexpr unsigned kStrHideWarning = 292;
inline constexpr unsigned kStrExitAndReturn = 61580;
inline constexpr unsigned kStrPasteFailed = 285;
inline constexpr unsigned kStrMemberExists = 286;
inline constexpr unsigned kStrNoCsibWithoutDatum = 162;
inline constexpr unsigned kStrMethodExists = 164;
}  // namespace vorna95_ids

// A text of the editor's string tables, with "%1" replaced by the argument when one is given.
std::string Vorna95Text(unsigned id, const std::string& argument = {});

class CVornaDoc2 : public CVornaDoc {
public:
    // An interactive document edits (mode 1) and lists records of CSIB version 10.3; a document
    // made for an automation client views (mode 0) until an automation edit starts.
    explicit CVornaDoc2(bool interactive);
    ~CVornaDoc2() override;

    // The system database: "SystemDatabaseFile" under Software\Corvane\Share (the user's value
    // first, then the machine's), else "template.cst". None, after message 364, when it cannot be
    // loaded.
    static std::unique_ptr<tMiroskDatabase> LoadSystemDatabase();
    static std::string SystemDatabasePath();

    // A new document: a copy of the system database. False when it cannot be loaded.
    bool OnNewDocument();
    // Opens a file (read-only with message 223 when it cannot be had for writing). False, after
    // 61697, when it cannot be loaded; the document is then empty.
    bool OnOpenDocument(const std::string& path) override;
    // Saves to the path (225, 341, 363, 61698 as the case may be); false when nothing was saved.
    bool OnSaveDocument(const std::string& path) override;
    // Moves the user records onto the newest system database, both confirmations answered yes
    // without showing anything. False (after 299) when the upgrade failed; the record model is
    // then unchanged.
    bool UpgradeDatabase();
    // The Upgrade command is offered while the database's data version is below the newest known.
    bool CanUpgrade() const;

    bool IsReadOnly() const { return readOnly_; }
    std::int16_t CurrentDataVersion() const { return currentDataVersion_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }
    void SetMode(int mode) { mode_ = mode; }

    // ---- the editor side of the automation edits (dispatch ids 2 and 3 of this document) ----
    // Opens the file (a new document without a path) for the client to edit; STG_E_INUSE while
    // another automation edit runs. The document keeps a reference until the edit ends.
    HRESULT EditFile(const std::string* path);
    // As EditFile, holding the caller's named mutex until the edit ends. A mutex that cannot be
    // opened gives the system's error with bit 0x10000000; one that cannot be taken at once
    // fails with HRESULT_FROM_WIN32(WAIT_TIMEOUT).
    HRESULT EditFileAndWait(const std::string* path, const std::string* mutexName, const std::string* caller);
    // The end of an automation edit when its window is closed: asks to save changes (Yes, No,
    // Cancel); false after Cancel or a failed save, and nothing changes. Otherwise the reference
    // of EditFile is released, the caller's mutex let go and the state is 0 again.
    bool EndAutomationEdit();
    // The text of the Exit command: "E&xit && Return to <caller>" during EditFileAndWait.
    std::string ExitCommandText() const;
    int AutomationEditState() const { return m_automationEditState; }
    // The window of an automation edit: made when the program has none yet and shown; then the
    // path opened in it, or a new document made without one. Answers -1 when the window cannot be
    // made, 0 when the document did not open, 1 when it did. Unless set (an editor in the
    // caller's process), the document opens without a window.
    using tAutomationFrame = std::function<int(const std::string* path)>;
    void SetAutomationFrame(tAutomationFrame frame) { automationFrame_ = std::move(frame); }
    const std::string& CallerName() const { return caller_; }

    // ---- record operations ----
    // Confirms a list of records and their dependants (the dependant records dialog): title,
    // warning text, the list; true for OK. Unless replaced, a message box asks.
    using tConfirmDependants = std::function<bool(const std::string& title, const std::string& warning,
                                                  const tRecordListPair& records)>;
    void SetConfirmDependants(tConfirmDependants confirm) { confirmDependants_ = std::move(confirm); }
    // Adds a record as user-defined (the document takes it) and lists it; sets the modified flag.
    CVornaRecord* RegisterRecord(tMiroskDatabaseRecord* record);
    // The record object of a model record of this document; none when it has none.
    CVornaRecord* FindRecordObject(const tMiroskDatabaseRecord* record) const { return ObjectOf(record); }
    // Opens the record's sheet (read-only unless the document edits); an editable open of a record
    // that others depend on asks first (dialog 218) and Cancel ends there. IDOK sets the modified
    // flag. IDOK or IDCANCEL.
    int EditRecord(CVornaRecord* record, bool readOnly);

    // The add commands: a new record of the kind opened in its sheet and added, as a user record,
    // only when the sheet is accepted; the record object of the added record, none after Cancel.
    CVornaRecord* AddEllipsoid();
    CVornaRecord* AddGeoidModel();
    CVornaRecord* AddCoordinateSystemGroup();
    CVornaRecord* AddSite();
    // A coordinate system of the projection of a list command (32797 to 32816 but 32800, and 32872
    // for a grid projection) into the group; it takes the group's units and orientation.
    CVornaRecord* AddCoordinateSystem(CVornaRecord* group, unsigned commandId);
    // A datum transformation of the method of a list command (32782 to 32785, or 32863 to 32866:
    // Molodensky, seven parameter, multiple regression, datum grid) into the group, with the
    // group's names and the ellipsoid of its first member; a method the group already has is
    // refused with 164. Without a group the record forms a new group of its own (as
    // AddDatumTransformationGroup).
    CVornaRecord* AddDatumTransformation(CVornaRecord* group, unsigned commandId);
    // A datum transformation forming a new group, of which it is the default method.
    CVornaRecord* AddDatumTransformationGroup(unsigned commandId);
    // The method kind (0x40000002 to 0x40000005) of an add datum transformation command; 0 for none.
    static std::int32_t DatumKindOfCommand(unsigned commandId);
    // A named copy of the record (dialog 130), then its sheet opened for editing; the copy stays
    // whatever the sheet answers. None after Cancel.
    CVornaRecord* DuplicateRecord(CVornaRecord* record);
    // New names for a user record (dialog 130 as Rename); the record, or none after Cancel.
    CVornaRecord* RenameRecord(CVornaRecord* record);

    // Deletes the records with everything that depends on them once confirmed (241, 239); a datum
    // transformation group stands for all its members, predefined records are never deleted.
    // False when nothing was deleted.
    bool DeleteRecords(const std::vector<CVornaRecord*>& records);
    // Hides the records; when others depend on them they are shown (291, 292) and hidden too.
    // 0 cancelled, 1 hidden, 2 hidden with dependants.
    int HideRecords(const tRecordList& records);
    // Unhides the record and every record it refers to.
    void UnhideRecord(CVornaRecord* record);

    // ---- export (command 32828) ----
    enum class tExportChoice { All, UserDefined, Predefined, Selected };
    // Writes the records to a work area file (".CSW") with the program's resource directory; for
    // Selected the given records (a datum transformation group its members, a coordinate system
    // group its coordinate systems and itself) and what they refer to. The grid and resource
    // files the records need are listed in supportFiles. False (after 165) when it fails.
    bool ExportRecords(const std::string& path, tExportChoice choice, const std::vector<CVornaRecord*>& selected,
                       std::vector<std::string>& supportFiles);

    // ---- clipboard ----
    // Puts the records on the clipboard: their key texts, "VORNA Version" and the record stream
    // under the format of the first record's kind. False when the stream cannot be written or the
    // clipboard is busy.
    bool CopyRecords(const std::vector<CVornaRecord*>& records);
    // Fills a data object with the records as Copy offers them: the text and "VORNA Version" at
    // once, the record stream under the format of the first record's kind, and for a first record
    // that is a coordinate system or a site "CSIB", offered for rendering when the data is asked
    // for. The records must stay in the document while the data object is used. False (nothing
    // offered) when the stream cannot be written.
    bool FillDataSource(const std::vector<CVornaRecord*>& records, win::DataObject& data);
    // Drags the records out (copy or move offered; a drop on an editor only copies) and answers the
    // effect taken; DROPEFFECT_NONE when nothing was dropped or the records cannot be written.
    // The outlines of the dragged items, when given, go in the drag's data (several items dragged).
    // The copy and move cursors, when given, show while the drop would copy or move.
    unsigned long DragRecords(const std::vector<CVornaRecord*>& records, const CDragImages* images = nullptr,
                              HCURSOR copyCursor = nullptr, HCURSOR moveCursor = nullptr);
    // The "CSIB" block of a selection: the count, then for each of its systems (the sites its
    // stream carries, else the coordinate systems) the 16-bit length and that many bytes of the
    // system's block at this document's CSIB version. A coordinate system without a datum
    // transformation is left out after 162. False when no system remains or a block cannot be
    // built (or is too long for its length).
    bool RenderCsibBlock(const tRecordList& selection, std::vector<std::uint8_t>& block) const;
    // The record format on the clipboard whose version block this document can take; 0 for none.
    unsigned PasteableFormat() const;
    // Pastes the clipboard's records (PasteRecordData on its record format).
    bool PasteRecords(tRecordList* added = nullptr);
    // Pastes a stream of a record format given with its "VORNA Version" block: refused silently
    // (false) when the versions differ from this document's; 285 and nothing added when the
    // stream cannot be read, refers outside itself or a clash is not resolved. The same records
    // are reused, the rest added as user records.
    bool PasteRecordData(unsigned format, const std::vector<std::uint8_t>& version,
                         const std::vector<std::uint8_t>& stream, tRecordList* added = nullptr);
    // PasteRecordData into a group of this document (the group a drop lands on, or the group whose
    // members are listed): coordinate systems ("VORNAZone") join a coordinate system group, each
    // checked against its members by name; datum transformations ("VORNADatumMethod") join a datum
    // transformation group with its names and the ellipsoid of its first member, unless the group
    // has a member of their method: that one is used, after 286 when the two differ. Other formats,
    // or a group of the other family, paste as PasteRecordData.
    bool PasteRecordDataInto(unsigned format, const std::vector<std::uint8_t>& version,
                             const std::vector<std::uint8_t>& stream, CVornaRecord* group,
                             tRecordList* added = nullptr);
    // Coordinate systems pasted or dropped on the sites: as PasteRecordData ("VORNAZone" only), each
    // coordinate system then making a coordinate system based site. A coordinate system without a
    // datum transformation asks the site datum chooser; without one, or when it answers none, the
    // paste is abandoned with 285.
    bool PasteZonesAsSites(const std::vector<std::uint8_t>& version, const std::vector<std::uint8_t>& stream,
                           tRecordList* added = nullptr);
    using tSiteDatumChooser = std::function<tMiroskDatabaseRecord*(const tMiroskDatabaseRecord& zone)>;
    void SetSiteDatumChooser(tSiteDatumChooser choose) { siteDatum_ = std::move(choose); }
    // Decides a clash of a pasted record with a record of this document (the paste name conflict
    // dialog); unless set, the pasted record is renamed " (n)".
    using tPasteClash = std::function<bool(tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing)>;
    void SetPasteClash(tPasteClash clash) { pasteClash_ = std::move(clash); }

    // Called when the open file is let go (a new document, another file, the end).
    void ReleaseFile();

private:
    HRESULT openForAutomationEdit(const std::string* path);

    bool confirm(unsigned title, unsigned warning, const tRecordListPair& records) const;
    // Opens a new record's sheet; on IDOK registers it (the object then made again) and answers the
    // new object, else discards both.
    CVornaRecord* addThroughSheet(tMiroskDatabaseRecord* record, CVornaRecord* object);
    // The records whose names a copy or rename of the record must not take.
    tRecordList containerOf(const CVornaRecord* record) const;

    tConfirmDependants confirmDependants_;
    tAutomationFrame automationFrame_;
    tPasteClash pasteClash_;
    tSiteDatumChooser siteDatum_;
    bool pasteStream(unsigned format, const std::vector<std::uint8_t>& version,
                     const std::vector<std::uint8_t>& stream, bool asSites, CVornaRecord* group,
                     tRecordList* added);
    // The model records a selection stands for: a datum transformation group its members.
    static tRecordList selectionModels(const std::vector<CVornaRecord*>& records);
    std::string caller_;
    HANDLE editMutex_ = nullptr;
    int lockFd_ = -1;  // the open file, locked against writers, while it is edited
    bool lockFile(const std::string& path, bool& readOnly);
};
