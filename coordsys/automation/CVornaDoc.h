#pragma once
// The automation document: one coordinate system database file held as the record model, with one
// record object per listed record, served to other programs by dispatch id:
//    1 ResourceDirectory (read-only property)      11 GetDatumNames
//    2 EditFile (path)                             12 GetGeoidNames
//    3 EditFileAndWait (path, mutex, caller)       13 GetIDispatchForSite (name)
//    4 LoadFile (path)                             14 GetIDispatchForZoneGroup (name)
//    5 SelectLoadGeodeticSystem (path, section, window, key, options, units, VARIANT* csib)
//    6 SelectGeodeticSystem (path, section, window, key, options, units, BSTR* key, long* options)
//    7 LoadGeodeticSystem (path, key, options, VARIANT* csib)
//    8 CreateRecord (path, csib, kinds, flag, BSTR* name)
//    9 GetSiteNames                                15 GetIDispatchForDatum (name)
//   10 GetZoneGroupNames                           16 GetIDispatchForGeoid (name)
//   17 CreateHarmune (path, names)                 19 GetIDispatchForDatumType (name, type)
//   18 SelectLoadGeodeticSystemEx (path, section, window, csib, options, units, VARIANT* csib)
//   20 SetCSIBVersion (version)
// Results are SCODEs as VT_ERROR; CSIBs travel as VT_ARRAY|VT_UI1; names lists as VT_ARRAY|VT_BSTR.
#include "coordsys/automation/CVornaRecord.h"
#include "geodesy/engine/geo_system_values.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tMiroskDatabase;
struct WindowObject;

// Own result codes.
inline constexpr HRESULT VORNA_E_OPEN = static_cast<HRESULT>(0x81000001u);
inline constexpr HRESULT VORNA_E_SAVE = static_cast<HRESULT>(0x81000003u);
inline constexpr HRESULT VORNA_E_NO_SYSTEM = static_cast<HRESULT>(0x81000004u);
inline constexpr HRESULT VORNA_E_NO_CSIB = static_cast<HRESULT>(0x8100001Bu);
inline constexpr HRESULT VORNA_E_INUSE = static_cast<HRESULT>(0x80030100u);  // STG_E_INUSE
// The editor ended while it held the caller's mutex.
inline constexpr HRESULT VORNA_E_EDITOR_ABANDONED = static_cast<HRESULT>(0x800702DFu);

inline constexpr CLSID kVornaDocClassId = MakeGuid("{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}");

// The result of CreateRecord for a failure code of the record model (1 to 9) in the column of a
// kind (0 ellipsoid, 1 datum transformation, 2 geoid, 3 zone group, 4 coordinate system, 5 site).
HRESULT CreateRecordResultCode(std::int32_t result, int column);

// Objects of the module that are alive (documents lock the module while they live).
void VornaModuleLock();
void VornaModuleUnlock();
long VornaModuleLockCount();

// What the selection wizard is given and what it chose. The wizard belongs to the record sheets;
// the document runs it through the seam below.
struct tVornaWizardRun {
    class CVornaDoc* document = nullptr;
    std::string section;            // the caller's profile section for its recent systems
    std::string initialKey;
    std::vector<std::uint8_t> initialCsib;
    long options = 0;
    WindowObject* owner = nullptr;
};
struct tVornaWizardChoice {
    std::string key;                // the chosen system's key text
    CVornaRecord* system = nullptr; // none for a geographic system
    CVornaRecord* datum = nullptr;  // the chosen datum transformation (method object)
    CVornaRecord* geoid = nullptr;  // the geoid object, when one was chosen
    double separation = kGeoNull;   // else a constant separation (or none)
    tAziParameters display;         // the chosen units and altitude reference
};
// Runs the wizard modally: 1 Finish (choice filled), 0 Cancel. Filled by the record sheets when
// they are loaded; while empty the selection members answer E_NOTIMPL.
using tVornaRunWizard = int (*)(const tVornaWizardRun& run, tVornaWizardChoice& choice);
// Opens the property sheet (or dialog) of a record object over the document (which may be none):
// IDOK (1) or IDCANCEL (2). Filled by the record sheets when they are loaded; while empty, or for a
// kind without a sheet, the answer is IDCANCEL.
using tVornaEditRecord = int (*)(CVornaRecord& record, bool readOnly, CVornaDoc* document);
struct tVornaSelectionSeams {
    tVornaRunWizard RunWizard = nullptr;
    tVornaEditRecord EditRecord = nullptr;
};
tVornaSelectionSeams& VornaSelectionSeams();

namespace vornadoc_detail {
// The bytes as a VT_ARRAY|VT_UI1 variant (empty for no bytes).
_variant_t bytesVariant(const std::uint8_t* data, std::size_t size);
}  // namespace vornadoc_detail

class CVornaDoc : public DispatchObject<IDispatch> {
public:
    CVornaDoc();
    ~CVornaDoc() override;
    CVornaDoc(const CVornaDoc&) = delete;
    CVornaDoc& operator=(const CVornaDoc&) = delete;

    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

    // ---- members (paths are UTF-8; '\\' separators are taken as '/') ----
    HRESULT LoadFile(const std::string* path);
    HRESULT EditFile(const std::string* path);
    HRESULT EditFileAndWait(const std::string* path, const std::string* mutexName, const std::string* caller);
    HRESULT LoadGeodeticSystem(const std::string* path, const std::string* key, long options, _variant_t& csib);
    HRESULT SelectGeodeticSystem(const std::string* path, const std::string* section, WindowObject* window,
                                 const std::string* initialKey, long options, long units, std::string* keyOut,
                                 bool* keyGiven, long* optionsOut);
    HRESULT SelectLoadGeodeticSystem(const std::string* path, const std::string* section, WindowObject* window,
                                     const std::string* initialKey, const std::vector<std::uint8_t>& initialCsib,
                                     long options, long units, _variant_t& csib);
    HRESULT CreateRecord(const std::string* path, const VARIANT& csib, long kinds, bool flag, std::u16string& name,
                         bool& nameGiven);
    HRESULT CreateHarmune(const std::string* path, const VARIANT& names);
    HRESULT SetCSIBVersion(double version);
    _variant_t GetSiteNames() const;
    _variant_t GetZoneGroupNames();
    _variant_t GetDatumNames() const;
    _variant_t GetGeoidNames() const;
    IDispatch* GetIDispatchForSite(const std::u16string& name) const;
    IDispatch* GetIDispatchForZoneGroup(const std::u16string& name) const;
    IDispatch* GetIDispatchForGeoid(const std::u16string& name) const;
    IDispatch* GetIDispatchForDatum(const std::u16string& name) const;
    IDispatch* GetIDispatchForDatumType(const std::u16string& name, long type) const;

    // ---- the document's own operations ----
    HRESULT ReloadIfChanged(const std::string& path);
    HRESULT OpenForEditing(const std::string& path);
    void BuildRecordObjects();
    void DeleteContents();
    // Writes the record model to the path; false when it cannot. The editor's document adds its
    // checks and questions.
    // Opens the database at the path for the current mode: a test that the file can be opened
    // for writing (editing) or reading (mode 0), then the load. A file that may not be written
    // opens for reading with message 223 (not when editing it was asked for, mode 2); any other
    // failure shows 61697 and leaves the document empty.
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // The system no-datum transformation of the datum groups (WGS-84 itself).
    CVornaDatumMethodRecord* GetNoDatumRecord() const;
    // The record objects of a system text: the main record's object (a new temporary site for a
    // "$" text, which the caller releases), the datum transformation's and the geoid's (or a
    // separation). False when the text names nothing.
    bool FindSystemByKeyText(const std::string& text, CVornaRecord*& system, CVornaRecord*& datum,
                             CVornaRecord*& geoid, double& separation);
    // The records of the datum and geoid lines of a system text.
    bool ResolveSystemParts(const std::string& text, tDatumConversionRecord*& datum, tGeoidConversionRecord*& geoid,
                            double& separation);
    CVornaRecord* ObjectOf(const tMiroskDatabaseRecord* record) const;
    // The CSIB of a system as a VARIANT (VT_ARRAY|VT_UI1); empty when none can be made. The engine
    // makes it at version 1.1 unless "Use CSD CSIB loader" exists; the component otherwise.
    _variant_t MakeCSIB(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                        const tMiroskDatabaseRecord* geoid, double separation, const tAziParameters* override,
                        bool withoutGeoid) const;
    bool UsesEngineBuilder() const;

    tMiroskDatabase* Database() const { return database_.get(); }
    const std::string& PathName() const { return path_; }
    double CSIBVersion() const { return csibVersion_; }
    // Whether the lists show hidden records too (set by the editor's Hidden Records); a hidden
    // record's sheets offer hidden records only then.
    bool ShowHidden() const { return showHidden_; }
    // Counts the times the record objects were let go (closing, or making them again after a
    // change): a holder of record objects lists again when it changed.
    unsigned RecordGeneration() const { return recordGeneration_; }
    void SetShowHidden(bool show) { showHidden_ = show; }
    int Mode() const { return mode_; }
    bool IsModified() const { return modified_; }
    const std::string& ProfileSection() const { return section_; }
    // The caller's section for the wizard's recent systems (each selection member replaces it).
    void SetProfileSection(const std::string& section) { section_ = section; }

    std::vector<CVornaSiteRecord*> m_sites;
    std::vector<CVornaZoneGroupRecord*> m_zoneGroups;
    std::vector<CVornaDatumGroupRecord*> m_datumGroups;
    std::vector<CVornaEllipsoidRecord*> m_ellipsoids;
    std::vector<CVornaGeoidRecord*> m_geoids;

    int m_automationEditState = 0;  // set by the editor; loads fail with STG_E_INUSE while not 0

protected:
    bool listed(const CVornaRecord& r) const;
    HRESULT createRecordThroughComponent(const std::string& path, const VARIANT& csib, std::u16string& name,
                                         bool& nameGiven);
    HRESULT createEditor(IDispatch** editor) const;
    HRESULT applyUnits(long units);
    std::unique_ptr<tMiroskDatabase> loadDatabaseFile(const std::string& path, bool recordTime);

    // The document's state, which the editor's document also keeps.
    std::unique_ptr<tMiroskDatabase> database_;
    std::vector<std::pair<const tMiroskDatabaseRecord*, CVornaRecord*>> recordMap_;
    CVornaGeoidRecord* noGeoid_ = nullptr;
    std::string path_;
    std::int64_t fileTime_ = 0;
    double csibVersion_ = 1.1;
    bool showHidden_ = false;
    unsigned recordGeneration_ = 0;
    int mode_ = 0;
    bool modified_ = false;
    bool readOnly_ = true;
    std::string section_;
    std::int16_t currentDataVersion_ = 36;
};
