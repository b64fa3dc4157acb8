#pragma once
// Record objects: the reference-counted automation wrappers of the record model's records that the
// document lists, hands to callers and (later) opens in property sheets. Each carries a kind code
// whose top four bits name the kind (0x1 ellipsoid, 0x2 geoid model, 0x3 datum transformation group,
// 0x4 datum transformation, 0x5 coordinate system group, 0x6 coordinate system, 0x7 site) and whose
// low bits name the sub-kind. Records of a database belong to the database; a temporary site owns
// its own.
//
// Dispatch members (ids are positions in each class's map; subclasses with a map of their own also
// answer the base members under 0x10001 GetName and 0x10002 GetKey):
//   record, ellipsoid, datum transformation, datum group: 1 GetName, 2 GetKey
//   coordinate system group: 3 GetZoneNames, 4 GetIDispatchForZone (name)
//   geoid model: 3 GetGridFileName
//   coordinate system: 3 GetDatumName, 4 GetGeoidName (BOOL* valid, may be missing), 5 GetUnits
//   site: 3 GetDatumName, 4 GetGeoidName, 5 GetZoneName, 6 GetZoneGroupName, 7 GetUnits
//   datum snapshot: 1 GetName, 2 GetKey, 3 GetMethod, 4 GetLatitudeGridFileName,
//                   5 GetLongitudeGridFileName, 6 GetParametersFileName, 7 GetHeightGridFileName
#include "geodesy/engine/geo_system_values.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorna {
class tOutputStream;
}

class CVornaDoc;
class tMiroskDatabaseRecord;
class tDatumConversionRecord;
class tEllipsoidRecord;
class tGeoidConversionRecord;
class tSiteRecord;
class tZoneRecord;

// Kind codes.
inline constexpr std::int32_t kVornaKindMask = static_cast<std::int32_t>(0xF0000000u);
inline constexpr std::int32_t kVornaEllipsoid = 0x10000000;
inline constexpr std::int32_t kVornaGeoid = 0x20000000;
inline constexpr std::int32_t kVornaGeoidGrid = 0x20000001;
inline constexpr std::int32_t kVornaSiteCalibratedGeoid = 0x20000002;
inline constexpr std::int32_t kVornaNoGeoid = 0x20000003;
inline constexpr std::int32_t kVornaDatumGroup = 0x30000000;
inline constexpr std::int32_t kVornaDatum = 0x40000000;
inline constexpr std::int32_t kVornaNoDatum = 0x40000001;
inline constexpr std::int32_t kVornaMolodensky = 0x40000002;
inline constexpr std::int32_t kVornaSevenParameter = 0x40000003;
inline constexpr std::int32_t kVornaMultipleRegression = 0x40000004;
inline constexpr std::int32_t kVornaDatumGrid = 0x40000005;
inline constexpr std::int32_t kVornaZoneGroup = 0x50000000;
inline constexpr std::int32_t kVornaZone = 0x60000000;
inline constexpr std::int32_t kVornaSite = 0x70000000;
inline constexpr std::int32_t kVornaZoneBasedSite = 0x70000001;
inline constexpr std::int32_t kVornaLatLongSite = 0x70000002;
inline constexpr std::int32_t kVornaDirectCalibrationSite = 0x70000003;
inline constexpr std::int32_t kVornaPlaneSite = 0x70000004;
inline constexpr std::int32_t kVornaTMSite = 0x70000005;

// The kind code of a record by its exact class (0 for a class without one).
std::int32_t VornaKindOf(const tMiroskDatabaseRecord* record);

// A file that exists and is neither a folder nor hidden (a dot name).
bool IsPlainFile(const std::string& path);
// A base name of 1 to 8 characters and an extension, dot included, of at most 4.
bool IsShortFileName(const std::string& path);
// The resource directory and a file name joined with "/".
std::string ResourcePath(const std::u16string& fileName);

class CVornaRecord : public DispatchObject<IDispatch> {
public:
    explicit CVornaRecord(tMiroskDatabaseRecord* record = nullptr);
    ~CVornaRecord() override;
    CVornaRecord(const CVornaRecord&) = delete;
    CVornaRecord& operator=(const CVornaRecord&) = delete;

    virtual bool IsValid() const { return m_pRecord != nullptr; }
    virtual bool IsComplete() const { return m_pRecord != nullptr; }
    virtual bool CanModify() const { return IsUserRecord() && IsComplete(); }
    bool IsUserRecord() const { return !IsSystemRecord(); }
    virtual std::u16string GetNameW() const;
    virtual std::string GetExportName() const;
    virtual void SetNames(const std::u16string& name, const std::string& exportName);
    // Opens the record's property sheet through the document's seam (IDOK or IDCANCEL).
    virtual int Edit(bool readOnly, CVornaDoc* document);
    virtual bool IsSystemRecord() const;
    virtual bool IsHidden() const;
    virtual void SetHidden(bool hidden);
    virtual int GetImageBase() const { return 0; }
    virtual std::string GetKeyText() const;
    virtual bool IsTemporary() const { return false; }
    virtual bool IsSupportedInVersion(double version) const;

    tMiroskDatabaseRecord* m_pRecord = nullptr;
    std::int32_t m_nKind = 0;
    int m_bOwnsRecord = 0;

protected:
    // GetName and GetKey under 1 and 2, and, for a class with a map of its own, under 0x10001 and
    // 0x10002 as well.
    void addBaseMembers(bool ownMap);
    static _variant_t Text(const std::u16string& text);
    // The geoid GetGeoidName (4) reports; false for classes without that member.
    virtual bool GeoidNameInUse(const tGeoidConversionRecord*&, double&) const { return false; }

public:
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

    // ---- records on the clipboard and in drag and drop
    // The clipboard format of the record's kind, registered on first use: "VORNAEllipsoid",
    // "VORNAGeoid", "VORNADatumGroup", "VORNADatumMethod", "VORNAZoneGroup", "VORNAZone" or
    // "VORNASite" (a temporary site's too); 0 for an object of no kind.
    virtual unsigned GetClipboardFormat() const;
    // The identity a record has in one stream, -1 for none.
    using IdentityOf = std::function<std::int32_t(const tMiroskDatabaseRecord*)>;
    // Identities read from a stream and the records made for them.
    using IdentityMap = std::map<std::int32_t, tMiroskDatabaseRecord*>;
    // Writes the record's identity, its kind code and its own fields, each reference written as
    // the identity of the record it names. False for an object without a record.
    virtual bool WriteTo(vorna::tOutputStream& out, const IdentityOf& identity) const;
    // A record just read from a stream: its references (the identities they were written with)
    // become the records the map gives for them, or none. Ellipsoids and geoid models refer to
    // nothing.
    virtual void RemapReferences(const IdentityMap&) {}
    // The references to `old` refer to `replacement` instead.
    virtual void ReplaceReference(const tMiroskDatabaseRecord*, tMiroskDatabaseRecord*) {}
};

// The clipboard format of a kind code's records (GetClipboardFormat); 0 for a code of no kind.
unsigned VornaClipboardFormat(std::int32_t kindCode);

// A new record object of the record's kind (a coordinate system group for `version`, a coordinate
// system of no group yet), holding one reference; null for a record of no kind.
CVornaRecord* NewVornaRecordObject(tMiroskDatabaseRecord* record, double version);

struct RecordReference;
// Every reference a record holds: a datum transformation's ellipsoid; a coordinate system's datum
// transformation, geoid model and group; a site's geoid model, a latitude/longitude site's datum
// transformation and a coordinate system based site's coordinate system.
std::vector<RecordReference*> VornaRecordReferences(tMiroskDatabaseRecord* record);

// A one-dimensional array (lower bound 0) of the names as BSTR; empty for no names.
_variant_t VornaNamesVariant(const std::vector<std::u16string>& names);

class CVornaEllipsoidRecord final : public CVornaRecord {
public:
    explicit CVornaEllipsoidRecord(tMiroskDatabaseRecord* record);
    int GetImageBase() const override { return 1; }
};

class CVornaDatumMethodRecord final : public CVornaRecord {
public:
    explicit CVornaDatumMethodRecord(tMiroskDatabaseRecord* record);
    bool CanModify() const override { return CVornaRecord::CanModify() && m_nKind != kVornaNoDatum; }
    std::u16string GetNameW() const override { return m_strMethodName; }
    int GetImageBase() const override { return 5; }
    tDatumConversionRecord* Datum() const;

    std::u16string m_strMethodName;

    // Its ellipsoid from the transformation's reference.
    void RemapReferences(const IdentityMap& map) override;
    void ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement) override;
    // The transformation's ellipsoid record.
    tEllipsoidRecord* GetEllipsoid() const;
    // The ellipsoid object's record becomes the transformation's ellipsoid (none for none).
    void SetEllipsoid(const CVornaRecord* ellipsoid);
};

class CVornaDatumGroupRecord final : public CVornaRecord {
public:
    CVornaDatumGroupRecord(CVornaDatumMethodRecord* first, double version);
    ~CVornaDatumGroupRecord() override;

    bool IsComplete() const override { return !m_members.empty(); }
    std::u16string GetNameW() const override;
    std::string GetExportName() const override;
    void SetNames(const std::u16string& name, const std::string& exportName) override;
    bool IsSystemRecord() const override;
    bool IsHidden() const override;
    void SetHidden(bool hidden) override;
    int GetImageBase() const override { return 5; }
    std::string GetKeyText() const override;
    bool IsSupportedInVersion(double version) const override;

    // Exactly 1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2 or 10.3; E_INVALIDARG otherwise.
    HRESULT SetVersion(double version);
    // Among the members not hidden that support the version: the first marked default, else the
    // first; with none of them, the first member.
    CVornaDatumMethodRecord* GetPreferredMethod(double version) const;
    void SetDefaultMethod(CVornaDatumMethodRecord* method);
    CVornaDatumMethodRecord* FindSystemNoDatumMethod() const;
    CVornaDatumMethodRecord* FindMethodOfKind(std::int32_t kind) const;
    // Takes one reference.
    void AddChild(CVornaDatumMethodRecord* method);

    std::vector<CVornaDatumMethodRecord*> m_members;  // one reference each
    double m_dVersion;

    // Every method is there: 5 members with the system "No datum transformation" member, else 4.
    bool HasAllMethods() const;
};

class CVornaZoneGroupRecord;

class CVornaZoneRecord final : public CVornaRecord {
public:
    CVornaZoneRecord(tMiroskDatabaseRecord* record, CVornaZoneGroupRecord* group);
    int GetImageBase() const override { return 13; }
    tZoneRecord* Zone() const;

    CVornaZoneGroupRecord* m_pGroup;

    // Datum transformation and group, and a geoid model (the constant separation then none).
    void RemapReferences(const IdentityMap& map) override;
    // The first of datum transformation, geoid model (the constant then none) and group that is
    // `old`.
    void ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement) override;
    // The group becomes the zone's owning group, and its record the zone record's group.
    void SetGroup(CVornaZoneGroupRecord* group);

protected:
    bool GeoidNameInUse(const tGeoidConversionRecord*& geoid, double& separation) const override;  // the owning group
};

class CVornaZoneGroupRecord final : public CVornaRecord {
public:
    CVornaZoneGroupRecord(tMiroskDatabaseRecord* record, double version);
    ~CVornaZoneGroupRecord() override;

    int GetImageBase() const override { return 17; }
    bool IsSupportedInVersion(double version) const override;
    // A Denmark, Hungarian or double stereographic zone at version 1.1 or lower, unless the value
    // "Show 2.2 zones" exists.
    bool IsExcludedZone(const tMiroskDatabaseRecord* zone) const;
    CVornaZoneRecord* FindChild(const std::u16string& name) const;
    // Takes one reference.
    void AddChild(CVornaZoneRecord* zone);

    // Whether "Show 2.2 zones" exists under HKCU or HKLM; read once per process.
    static bool ShowOldZones();

    std::vector<CVornaZoneRecord*> m_members;  // one reference each
    double m_dVersion;
};

class CVornaGeoidRecord final : public CVornaRecord {
public:
    explicit CVornaGeoidRecord(tMiroskDatabaseRecord* record);
    int GetImageBase() const override { return 9; }
};

class CVornaSiteRecord : public CVornaRecord {
public:
    explicit CVornaSiteRecord(tMiroskDatabaseRecord* record);
    int GetImageBase() const override { return 21; }
    tSiteRecord* Site() const;
    // The geoid record in use, or none with the separation in use (1e308 when a record is given).
    tGeoidConversionRecord* GetGeoidInUse(double& separation) const;
    // The datum transformation in use (the document's system no-datum record for a direct
    // calibration site).
    tDatumConversionRecord* GetDatumRecord(CVornaDoc* document) const;

    // A latitude/longitude site's datum transformation, a coordinate system based site's own
    // one when it has it; the geoid model unless the site takes its coordinate system's; the
    // coordinate system of a coordinate system based site only when the map has it.
    void RemapReferences(const IdentityMap& map) override;
    void ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement) override;

protected:
    bool GeoidNameInUse(const tGeoidConversionRecord*& geoid, double& separation) const override;
};

// A site that is not in the database: a plane or transverse Mercator site made on the spot.
class CVornaTemporarySiteRecord final : public CVornaSiteRecord {
public:
    // From a site record and a datum record; owns the record.
    CVornaTemporarySiteRecord(tSiteRecord* site, tDatumConversionRecord* datum);
    // From a parameter text "$0..." (plane) or "$1..." (transverse Mercator), a line feed and the
    // system text of its datum and geoid, which the document resolves.
    CVornaTemporarySiteRecord(const std::string& keyText, CVornaDoc* document);
    // From a caller's CSIB, read through the component: a plane system gives a plane site, a
    // transverse Mercator system (or any system when `alwaysTM`) a transverse Mercator site with
    // the values read; what cannot be read leaves a default transverse Mercator site. Both take
    // the document's system no-datum transformation.
    CVornaTemporarySiteRecord(const std::uint8_t* csib, std::uint32_t length, CVornaDoc* document, bool alwaysTM);
    ~CVornaTemporarySiteRecord() override;

    bool IsTemporary() const override { return true; }
    std::string GetKeyText() const override;

    int m_bValid = 0;
};

// A snapshot of a datum transformation for automation callers.
class CVornaDatumRecord final : public CVornaRecord {
public:
    explicit CVornaDatumRecord(const CVornaDatumMethodRecord& method);

    std::u16string name;
    std::string key;
    long method = 0;  // 0 none, 1 Molodensky, 2 multiple regression, 3 seven parameter, 4 datum grid
    std::u16string latitudeFile, longitudeFile, parametersFile, heightFile;
};

// Results of the record objects' Edit.
inline constexpr int kVornaIdOk = 1;
inline constexpr int kVornaIdCancel = 2;
