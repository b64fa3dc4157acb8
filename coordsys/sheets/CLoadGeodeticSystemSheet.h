#pragma once
// The selection wizard: a wizard-mode property sheet through which the user picks a whole geodetic
// system (a coordinate system zone, a calibrated site, a plane or default transverse Mercator
// projection made on the spot, or a geographic system on a datum transformation) with its datum
// transformation, geoid model or constant separation, altitude reference and display units. It
// works on the record objects of a document and never changes the database.
//
// Pages are only appended behind, or removed from behind, the page the user is on:
//   [recent systems] -> system type -> one of (zone [-> datum] | site | plane -> advanced plane |
//   default TM | datum) -> [altitude reference] -> [geoid model] -> [display units]
//
// The caller's last ten systems are kept in its profile section (the key <section> below
// HKCU\Software\Corvane\VORNA) as "Last Record 1" to "Last Record 10": the key text, the
// horizontal and vertical units and the altitude code, separated by form feeds.
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/sheets/CVornaPropertySheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Option bits the wizard reads.
inline constexpr long kWizGeoidAfterZone = 0x1;
inline constexpr long kWizAltitudePage = 0x2;
inline constexpr long kWizNoGeographic = 0x4;
inline constexpr long kWizUnitsPage = 0x8;
inline constexpr long kWizUnitsBox = 0x10;
inline constexpr long kWizNoPlane = 0x40;
inline constexpr long kWizNoSeparation = 0x100;
inline constexpr long kWizExtraZoneKinds = 0x200;
inline constexpr long kWizOfferTM = 0x400;
inline constexpr long kWizGeoidOnlySites = 0x1000;

// Dialog ids of the pages.
enum tWizardPageId : UINT {
    kPageRecent = 2002,
    kPageSystemType = 2177,
    kPageSite = 2000,
    kPageZone = 108,
    kPageDatum = 109,
    kPageGeoid = 1098,
    kPageAltitude = 2180,
    kPageUnits = 1099,
    kPagePlane = 2003,
    kPagePlaneAdvanced = 2183,
    kPageTM = 2185,
};

// System types of the type page.
enum tWizardSystemType { kTypeZone = 0, kTypeSite = 1, kTypePlane = 2, kTypeTM = 3, kTypeGeographic = 4 };

struct tRecentSystem {
    CVornaRecord* system = nullptr;  // none for a geographic system
    CVornaRecord* datum = nullptr;
    CVornaRecord* geoid = nullptr;
    double separation = kGeoNull;
    tAziParameters display;
    std::string value;               // the stored profile value
};

class CLoadGeodeticSystemPage;

class CLoadGeodeticSystemSheet : public CVornaPropertySheet {
public:
    CLoadGeodeticSystemSheet(CVornaDoc* document, const char* initialKey, const std::uint8_t* csib,
                             std::uint32_t csibLength, long options, CWnd* parent = nullptr);
    ~CLoadGeodeticSystemSheet() override;

    // Loads the page dialogs (resources "vorna/VornaSheets"); false when they cannot be read.
    static bool LoadPageResources(std::string* error = nullptr);

    // ---- the page sequence ----
    void SetSystemType(int type);
    void SelectSystem(CVornaRecord* record);
    void SetDatum(CVornaRecord* datum) { datum_ = datum; }
    void SetGeoid(CVornaRecord* geoid, double separation);
    void AddTrailingPages(bool geoidWanted);
    void EnsureGeoidPage();
    void RemoveGeoidPage();
    // The dialog ids of the pages in the sequence.
    std::vector<UINT> Sequence() const;

    // ---- recent systems ----
    void LoadRecentSystems();
    void UseRecentSystem(int index);
    int RecentCount() const { return static_cast<int>(recent_.size()); }
    const tRecentSystem& Recent(int index) const { return recent_[static_cast<std::size_t>(index)]; }
    std::string BuildSystemKeyText() const;
    void SaveRecentSystems(const std::string& keyText);

    // ---- the choice ----
    CVornaRecord* CurrentSystem() const { return system_; }
    CVornaRecord* Datum() const { return datum_; }
    CVornaRecord* Geoid() const { return geoid_; }
    double Separation() const { return separation_; }
    tAziParameters& Display() { return display_; }
    CVornaDoc* Document() const { return document_; }
    long Options() const { return options_; }
    bool HasOption(long bit) const { return (options_ & bit) != 0; }
    CVornaRecord* InitialSystem() const { return initialSystem_; }
    CVornaRecord* InitialDatum() const { return initialDatum_; }
    CVornaRecord* InitialGeoid() const { return initialGeoid_; }
    // The system's own datum and geoid (or separation).
    CVornaRecord* GetSystemDatum() const;
    CVornaRecord* GetSystemGeoid(double& separation) const;
    // Whether a geoid model's grid file can be used (other models always can).
    static bool GeoidAvailable(const CVornaRecord* geoid);

    // A profile value of the caller's section; empty when the document has no section.
    std::string ProfileText(const std::string& name) const;
    void WriteProfileText(const std::string& name, const std::string& value) const;
    void WriteProfileInt(const std::string& section, const std::string& name, long value) const;

    // The pages, by dialog id.
    CLoadGeodeticSystemPage* Page(UINT id) const;

    // Finish: every page that was shown and not left with Back saves its values, then the key
    // text of the choice goes to the top of the recent list.
    void SavePages() override;

private:
    void removePagesBehindCurrent();
    void removePage(CLoadGeodeticSystemPage* page);
    void appendPage(UINT id);
    void releaseTemporary();
    bool resolveInitial(const std::string& text);

    CVornaDoc* document_;
    long options_;
    std::vector<std::unique_ptr<CLoadGeodeticSystemPage>> pages_;
    CVornaRecord* system_ = nullptr;
    CVornaRecord* datum_ = nullptr;
    CVornaRecord* geoid_ = nullptr;
    double separation_ = kGeoNull;
    CVornaRecord* initialSystem_ = nullptr;
    CVornaRecord* initialDatum_ = nullptr;
    CVornaRecord* initialGeoid_ = nullptr;
    double initialSeparation_ = kGeoNull;
    CVornaTemporarySiteRecord* temporary_ = nullptr;  // one reference
    std::vector<std::uint8_t> csib_;
    std::vector<tRecentSystem> recent_;
    std::vector<CVornaRecord*> recentTemporaries_;   // one reference each
    tAziParameters display_;
};

// The base of the wizard's pages.
class CLoadGeodeticSystemPage : public CVornaPropertyPage {
public:
    CLoadGeodeticSystemPage(CLoadGeodeticSystemSheet* sheet, UINT id);
    // Called at Finish for a page that was shown.
    void SaveData() override {}
    // The pages check their choices as they commit them (Next, Finish).
    BOOL ValidateData() override { return TRUE; }
    UINT Id() const { return id_; }

protected:
    // Warns and keeps the page (a check that failed).
    BOOL Refuse(const char* text);
    CLoadGeodeticSystemSheet* wizard_;

private:
    UINT id_;
};

// Runs the wizard modally for the document's selection members (the seam of CVornaDoc).
int RunSelectionWizard(const tVornaWizardRun& run, tVornaWizardChoice& choice);
