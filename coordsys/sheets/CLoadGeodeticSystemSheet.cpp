/*
 * Runs a wizard that lets the user pick a coordinate system, a datum transformation, a geoid and
 * display units from a document's records. The sheet holds one object per page and the selection
 * being built; the pages read and change that selection through wizard_. A choice on one page
 * removes or appends the pages behind it, so the system has to be set in the sheet before its
 * trailing pages are worked out. Preselections and recent systems come from the registry and are
 * written back by the pages and by SavePages. RunSelectionWizard shows the sheet and copies the
 * selection out before the sheet is destroyed.
 */
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaListCtrl.h"
#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_support.h"
#include "geodesy/engine/geo_wizard_system.h"
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wizard_sheet_detail {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The kind is masked before the comparison, so all kinds of the zone family count. A null record
// is not a zone.
bool isZone(const CVornaRecord* r) { return r && (r->m_nKind & kVornaKindMask) == kVornaZone; }
// Sites are a range of kind numbers with both ends included, which depends on the site kinds being
// numbered next to each other. Null is not a site.
bool isSite(const CVornaRecord* r) { return r && r->m_nKind >= kVornaSite && r->m_nKind <= kVornaTMSite; }

// The section is appended as it stands. ProfileText and WriteProfileText return before they get
// here when the document's section is empty, so they do not open the parent key itself.
std::string profileKey(const std::string& section)
{
    return "Software\\Corvane\\VORNA\\" + section;
}

// Splits a text at form feeds.
std::vector<std::string> fields(const std::string& text)
{
    // A text with n form feeds gives n + 1 fields, empty ones included: "key\f0\f2\f3" gives
    // "key", "0", "2" and "3", and an empty text gives one empty field. Callers therefore have at
    // least one field to look at.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t ff = text.find('\f', start);
        out.push_back(text.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
        if (ff == std::string::npos)
            return out;
        start = ff + 1;
    }
}

// Reads the leading decimal number and ignores what follows it, so "12 m" gives 12. An empty text
// or one without a number at its start is refused, and out keeps its former value.
bool parseInt(const std::string& s, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end == s.c_str())
        return false;
    out = static_cast<int>(v);
    return true;
}

// The number of decimals is passed to the format: number(1.5, 3) gives "1.500". The result is
// limited to the 63 characters the buffer holds.
CString number(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return CString(buf);
}

// Record names are UTF-16, while the controls here take CString texts in UTF-8; each record name
// shown in a list or label is converted here.
CString wide(const std::u16string& s) { return CString(Utf16ToUtf8(s).c_str()); }

}  // namespace wizard_sheet_detail

// ---- the pages --------------------------------------------------------------------------------------

namespace wizard_pages {

using namespace wizard_sheet_detail;

// The buttons of a page that needs a choice: Back with Next, or with Finish on the last page,
// once there is one; Back alone without.
void SetChoiceButtons(CPropertyPage& page, bool chosen)
{
    // A page that is not in a sheet has no buttons to set.
    CPropertySheet* sheet = page.GetSheet();
    if (!sheet)
        return;
    // Worked out anew on each call, because pages behind this one come and go with the user's
    // choices. With 4 pages, the page at index 3 is the last and gets Finish instead of Next.
    const bool last = sheet->GetPageIndex(&page) == sheet->GetPageCount() - 1;
    if (!chosen)
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    else if (last)
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    else
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
}

// Offers the stored systems, newest first. Selecting an entry copies it into the sheet at once,
// which is why Finish can be offered here without visiting another page. The list box index is
// used as the index of the recent entry, so the list has to keep its insertion order.
class RecentPage final : public CLoadGeodeticSystemPage {
public:
    explicit RecentPage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageRecent) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(5001));
        for (int i = 0; i < wizard_->RecentCount(); ++i) {
            const tRecentSystem& r = wizard_->Recent(i);
            // The system names the entry; an entry without a system goes by its datum's name. With
            // both, the datum's record name follows, as in "system / datum".
            std::u16string name = r.system ? r.system->GetNameW() : (r.datum ? r.datum->GetNameW() : u"");
            if (r.system && r.datum)
                name += u" / " + r.datum->m_pRecord->Name();
            list->AddString(wide(name));
        }
        // The sheet's constructor has already taken entry 0 into its selection, so the highlighted
        // entry and the sheet agree before the user touches anything.
        if (wizard_->RecentCount() > 0)
            list->SetCurSel(0);
        showDetails();
        return TRUE;
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        if (LOWORD(w) == 5001 && HIWORD(w) == LBN_SELCHANGE) {
            const int sel = static_cast<CListBox*>(GetDlgItem(5001))->GetCurSel();
            if (sel >= 0)
                wizard_->UseRecentSystem(sel);
            // Runs after UseRecentSystem, because showDetails asks the sheet for the datum of its
            // current system, which has to be the entry now selected.
            showDetails();
            return TRUE;
        }
        return CVornaPropertyPage::OnCommand(w, l);
    }
    BOOL OnSetActive() override
    {
        CVornaPropertyPage::OnSetActive();
        const int sel = static_cast<CListBox*>(GetDlgItem(5001))->GetCurSel();
        // There is no Back, since the sheet puts this page first. Finish depends on a selected
        // entry.
        GetSheet()->SetWizardButtons(PSWIZB_NEXT | (sel >= 0 ? PSWIZB_FINISH : 0));
        return TRUE;
    }

private:
    // Collects the lines that apply to the selected entry and joins them with line breaks. Without
    // a selection the text stays empty, which clears the details.
    void showDetails()
    {
        const int sel = static_cast<CListBox*>(GetDlgItem(5001))->GetCurSel();
        CString text;
        if (sel >= 0) {
            const tRecentSystem& r = wizard_->Recent(sel);
            std::vector<std::string> lines;
            // The entry's datum transformation, else the one its system carries itself.
            if (const CVornaRecord* datum = r.datum ? r.datum : (r.system ? wizard_->GetSystemDatum() : nullptr);
                datum && datum->m_pRecord)
                lines.push_back("Datum transformation: " + Utf16ToUtf8(datum->m_pRecord->Name()) + "  (" +
                                Utf16ToUtf8(datum->GetNameW()) + ")");
            // A geoid model goes before a constant separation. The separation is compared with
            // kGeoNull and not with zero, since zero is a value of its own and is shown as "0.000
            // m".
            if (r.geoid)
                lines.push_back("Geoid: " + Utf16ToUtf8(r.geoid->GetNameW()));
            else if (r.separation != kGeoNull)
                lines.push_back("Constant separation: " + std::string(number(r.separation, 3).GetString()) + " m");
            if (wizard_->HasOption(kWizUnitsPage))
                lines.push_back("Units: " + CVornaAppManager::LengthUnitName(r.display.HorizontalUnit()) + ", " +
                                CVornaAppManager::LengthUnitName(r.display.VerticalUnit()) +
                                (r.display.AltitudeReference() == 1 ? "; heights above the ellipsoid" : ""));
            std::string t;
            // The line break goes in front of every line but the first, so the text does not end
            // with one.
            for (const std::string& line : lines)
                t += (t.empty() ? "" : "\n") + line;
            text = t.c_str();
        }
        SetDlgItemText(5002, text);
    }
};

// Chooses the kind of system. Radio buttons 5010 to 5014 stand for types 0 to 4, so a type is the
// button's id less 5010; a change to the type constants has to be matched in the dialog's ids.
class SystemTypePage final : public CLoadGeodeticSystemPage {
public:
    explicit SystemTypePage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageSystemType) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        if (wizard_->HasOption(kWizNoPlane))
            GetDlgItem(5012)->ShowWindow(SW_HIDE);
        if (!wizard_->HasOption(kWizOfferTM))
            GetDlgItem(5013)->ShowWindow(SW_HIDE);
        if (wizard_->HasOption(kWizNoGeographic))
            GetDlgItem(5014)->ShowWindow(SW_HIDE);
        // Zone is the starting guess, and the tests below replace it according to the system the
        // wizard was opened with.
        int type = kTypeZone;
        CVornaRecord* initial = wizard_->InitialSystem();
        // Temporary systems are sorted out before isSite is asked, since a temporary site also has
        // a site kind and would otherwise be taken for a stored site. Among temporary ones, a
        // plane record means the plane type and the rest mean transverse Mercator.
        if (initial && initial->IsTemporary())
            type = dynamic_cast<tPlaneSiteRecord*>(initial->m_pRecord) ? kTypePlane : kTypeTM;
        else if (isSite(initial))
            type = kTypeSite;
        else if (!initial && wizard_->InitialDatum() && !wizard_->HasOption(kWizNoGeographic))
            type = kTypeGeographic;
        // Kinds the database has no valid record of are not offered.
        if (!hasValidSite()) {
            // The button is disabled and not hidden, unlike the kinds that the options rule out. A
            // preselected site falls back to zone, which the next test then checks in turn; the
            // two tests have to stay in this order.
            GetDlgItem(5010 + kTypeSite)->EnableWindow(FALSE);
            if (type == kTypeSite)
                type = kTypeZone;
        }
        if (!hasValidZone()) {
            GetDlgItem(5010 + kTypeZone)->EnableWindow(FALSE);
            if (type == kTypeZone) {
                // Without a usable zone the first type still offered takes over: plane, then
                // transverse Mercator, then geographic. With the first two ruled out by options,
                // type ends as kTypeGeographic.
                if (!wizard_->HasOption(kWizNoPlane))
                    type = kTypePlane;
                else if (wizard_->HasOption(kWizOfferTM))
                    type = kTypeTM;
                else if (wizard_->HasOption(kWizNoGeographic)) {
                    // No zone can be chosen and the options rule out the other fallbacks, so the
                    // wizard closes itself as if the user had pressed Cancel. The return skips the
                    // radio button, as there is no type left to check.
                    AfxMessageBox("Coordinate System Database does not contain any valid records.",
                                  MB_OK | MB_ICONSTOP);
                    GetSheet()->PressButton(PSBTN_CANCEL);
                    return TRUE;
                } else {
                    type = kTypeGeographic;
                }
            }
        }
        CheckRadioButton(5010, 5014, 5010 + type);
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        CVornaPropertyPage::OnSetActive();
        // Back is offered only when a page stands in front of this one, which is the case when
        // there are recent systems to show.
        GetSheet()->SetWizardButtons(PSWIZB_NEXT | (GetSheet()->GetActiveIndex() > 0 ? PSWIZB_BACK : 0));
        return TRUE;
    }
    LRESULT OnWizardNext() override
    {
        int type = kTypeZone;
        // Buttons that are hidden or disabled are asked as well, but the checked one decides. If
        // none is checked, zone stays.
        for (int i = 0; i < 5; ++i)
            if (IsDlgButtonChecked(5010 + i))
                type = i;
        // Resets the sheet's selection and rebuilds the pages behind this one, so it has to happen
        // before the sheet moves on to the next page.
        wizard_->SetSystemType(type);
        return 0;
    }

private:
    // Valid: not hidden and supported in the document's CSIB version.
    bool hasValidSite() const
    {
        const double version = wizard_->Document()->CSIBVersion();
        // One usable site is enough, so the search stops at the first.
        for (CVornaSiteRecord* site : wizard_->Document()->m_sites)
            if (!site->IsHidden() && site->IsSupportedInVersion(version))
                return true;
        return false;
    }
    bool hasValidZone() const
    {
        const double version = wizard_->Document()->CSIBVersion();
        // A hidden group takes its zones with it, so its members are not looked at.
        for (CVornaZoneGroupRecord* g : wizard_->Document()->m_zoneGroups) {
            if (g->IsHidden())
                continue;
            for (CVornaZoneRecord* z : g->m_members)
                if (!z->IsHidden() && z->IsSupportedInVersion(version))
                    return true;
        }
        return false;
    }
};

// Lists the document's usable sites. sites_ runs parallel to the list box: the site at list index
// 2 is sites_[2], so the list box must keep the order in which the sites were added.
class SitePage final : public CLoadGeodeticSystemPage {
public:
    explicit SitePage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageSite) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(5020));
        sites_.clear();
        // The key text that SaveData wrote the last time a site was chosen, or empty when nothing
        // is stored.
        const std::string last = wizard_->ProfileText("Site");
        for (CVornaSiteRecord* s : wizard_->Document()->m_sites) {
            if (s->IsHidden() || !s->IsSupportedInVersion(wizard_->Document()->CSIBVersion()))
                continue;
            const int i = list->AddString(wide(s->GetNameW()));
            sites_.push_back(s);
            // The site the wizard was opened with is preselected, as is the one stored last time.
            // An empty stored text is left out of the comparison so that it matches nothing.
            if (s == wizard_->InitialSystem() || (!last.empty() && s->GetKeyText() == last))
                list->SetCurSel(i);
        }
        // Without a site to preselect, the first.
        if (list->GetCurSel() < 0 && !sites_.empty())
            list->SetCurSel(0);
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        // The selection survives a visit to other pages, so the buttons are worked out again from
        // it each time the page is shown. Whether Finish or Next applies can have changed with the
        // pages behind.
        SetChoiceButtons(*this, selected() != nullptr);
        return active;
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        if (LOWORD(w) == 5020 && HIWORD(w) == LBN_SELCHANGE) {
            SetChoiceButtons(*this, selected() != nullptr);
            return TRUE;
        }
        return CLoadGeodeticSystemPage::OnCommand(w, l);
    }
    LRESULT OnWizardNext() override
    {
        CVornaRecord* chosen = selected();
        if (!chosen)
            return Refuse("Select a site.") ? -1 : -1;
        // Takes the site before the move, since selecting it may append the page that Next is
        // about to show.
        choose(chosen);
        return 0;
    }
    BOOL OnWizardFinish() override
    {
        CVornaRecord* chosen = selected();
        if (!chosen)
            return Refuse("Select a site.");
        choose(chosen);
        return CVornaPropertyPage::OnWizardFinish();
    }
    // Keeps the key of the chosen site, which OnInitDialog compares with the sites to preselect it
    // in a later run.
    void SaveData() override
    {
        if (CVornaRecord* s = wizard_->CurrentSystem())
            wizard_->WriteProfileText("Site", s->GetKeyText());
    }

private:
    // The site, with the geoid it carries itself (a zone based site may answer from its zone).
    void choose(CVornaRecord* chosen)
    {
        // Has to come before SetGeoid: SelectSystem clears the sheet's datum and geoid, and
        // SetGeoid looks at the current system to decide whether a geoid is accepted.
        wizard_->SelectSystem(chosen);
        const auto* site = dynamic_cast<const tSiteRecord*>(chosen->m_pRecord);
        if (!site)
            return;
        // The geoid is passed on as the document's object for the site's model. A site without a
        // model, or with one the document has no object for, hands over its constant separation,
        // which may be kGeoNull for none.
        if (CVornaRecord* geoid = site->GeoidModel() ? wizard_->Document()->ObjectOf(site->GeoidModel()) : nullptr)
            wizard_->SetGeoid(geoid, kGeoNull);
        else
            wizard_->SetGeoid(nullptr, site->GeoidSeparation());
    }
    // A list without a selection answers -1, which becomes null here, as does an index beyond
    // sites_.
    CVornaRecord* selected() const
    {
        const int sel = static_cast<CListBox*>(GetDlgItem(5020))->GetCurSel();
        return sel >= 0 && sel < static_cast<int>(sites_.size()) ? sites_[static_cast<std::size_t>(sel)] : nullptr;
    }
    // The listed sites in list box order; OnInitDialog clears it before filling.
    std::vector<CVornaRecord*> sites_;
};

// Shows the zone groups in a combo box and the chosen group's zones in a list box. groups_ and
// zones_ run parallel to the two controls, and changing the group refills the second. A zone is
// remembered per group, under the group's name.
class ZonePage final : public CLoadGeodeticSystemPage {
public:
    explicit ZonePage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageZone) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        auto* groups = static_cast<CComboBox*>(GetDlgItem(5030));
        groups_.clear();
        int chosen = 0;
        const double version = wizard_->Document()->CSIBVersion();
        const std::string last = wizard_->ProfileText("Coordinate System");
        for (CVornaZoneGroupRecord* g : wizard_->Document()->m_zoneGroups) {
            g->m_dVersion = version;
            // A group is left out when none of its zones can be shown. fillZones uses the same
            // zonesOf, so a group that can be picked also has a zone to pick.
            if (g->IsHidden() || !g->IsSupportedInVersion(version) || zonesOf(g).empty())
                continue;
            const int i = groups->AddString(wide(g->GetNameW()));
            groups_.push_back(g);
            // The group that holds the initial zone or the stored one is opened first. Without a
            // match chosen stays 0, the first group.
            for (CVornaZoneRecord* z : g->m_members)
                if (z == wizard_->InitialSystem() || (!last.empty() && z->GetKeyText() == last))
                    chosen = i;
        }
        if (!groups_.empty())
            groups->SetCurSel(chosen);
        // Called even without groups: it then leaves the list and zones_ empty, and selected
        // answers null.
        fillZones();
        return TRUE;
    }
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        if (LOWORD(w) == 5030 && HIWORD(w) == CBN_SELCHANGE) {
            // The list is refilled before the buttons are set, since they depend on the zone that
            // fillZones selects in it.
            fillZones();
            SetChoiceButtons(*this, selected() != nullptr);
            return TRUE;
        }
        if (LOWORD(w) == 5031 && HIWORD(w) == LBN_SELCHANGE) {
            SetChoiceButtons(*this, selected() != nullptr);
            return TRUE;
        }
        return CVornaPropertyPage::OnCommand(w, l);
    }
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        SetChoiceButtons(*this, selected() != nullptr);
        return active;
    }
    LRESULT OnWizardNext() override
    {
        CVornaRecord* z = selected();
        if (!z)
            return Refuse("Select a coordinate system zone.") ? -1 : -1;
        // Selecting the zone can append a datum, geoid or units page, so it happens before the
        // sheet looks for the next one.
        choose(z);
        return 0;
    }
    BOOL OnWizardFinish() override
    {
        CVornaRecord* z = selected();
        if (!z)
            return Refuse("Select a coordinate system zone.");
        choose(z);
        return CVornaPropertyPage::OnWizardFinish();
    }
    void SaveData() override
    {
        auto* zone = dynamic_cast<CVornaZoneRecord*>(wizard_->CurrentSystem());
        // Stored under the group's name, which gives every group its own last zone. fillZones
        // reads it back when the group is opened.
        if (zone && zone->m_pGroup)
            wizard_->WriteProfileText(Utf16ToUtf8(zone->m_pGroup->GetNameW()), zone->GetKeyText());
    }

private:
    // The zone, with its own geoid model or separation unless the geoid page follows to ask.
    void choose(CVornaRecord* chosen)
    {
        wizard_->SelectSystem(chosen);
        // SelectSystem has just cleared the geoid and appended the geoid page for this option.
        // Setting the zone's own geoid here would answer a question the user is still to be asked.
        if (wizard_->HasOption(kWizGeoidAfterZone))
            return;
        const auto* zone = dynamic_cast<const tZoneRecord*>(chosen->m_pRecord);
        if (!zone)
            return;
        // The zone's model goes to the sheet as the document's object. Without a model, or without
        // an object for it, the zone's constant separation is handed over instead.
        if (CVornaRecord* geoid = zone->GeoidModel() ? wizard_->Document()->ObjectOf(zone->GeoidModel()) : nullptr)
            wizard_->SetGeoid(geoid, kGeoNull);
        else
            wizard_->SetGeoid(nullptr, zone->GeoidSeparation());
    }
    // The zones of a group that may be shown: not hidden, not excluded by the group, and supported
    // in the document's CSIB version. Both the choice of groups and the zone list rest on this
    // filter.
    std::vector<CVornaZoneRecord*> zonesOf(CVornaZoneGroupRecord* g) const
    {
        std::vector<CVornaZoneRecord*> out;
        const double version = wizard_->Document()->CSIBVersion();
        for (CVornaZoneRecord* z : g->m_members) {
            if (z->IsHidden() || g->IsExcludedZone(z->m_pRecord) || !z->IsSupportedInVersion(version))
                continue;
            // Zone kinds numbered from 0x60000012 upward are shown only when the caller asked for
            // them by option.
            if (z->m_nKind >= 0x60000012 && !wizard_->HasOption(kWizExtraZoneKinds))
                continue;
            out.push_back(z);
        }
        return out;
    }
    void fillZones()
    {
        auto* list = static_cast<CListBox*>(GetDlgItem(5031));
        list->ResetContent();
        // The list box and zones_ are emptied together. If one of them kept old entries, an index
        // from the list would point at a zone of another group.
        zones_.clear();
        const int g = static_cast<CComboBox*>(GetDlgItem(5030))->GetCurSel();
        if (g < 0 || g >= static_cast<int>(groups_.size()))
            return;
        CVornaZoneGroupRecord* group = groups_[static_cast<std::size_t>(g)];
        // Each group has its own entry, so going back to a group brings its own last zone up
        // again.
        const std::string last = wizard_->ProfileText(Utf16ToUtf8(group->GetNameW()));
        for (CVornaZoneRecord* z : zonesOf(group)) {
            const int i = list->AddString(wide(z->GetNameW()));
            zones_.push_back(z);
            if (z == wizard_->InitialSystem() || (!last.empty() && z->GetKeyText() == last))
                list->SetCurSel(i);
        }
        // Without a zone to preselect, the first.
        if (list->GetCurSel() < 0 && !zones_.empty())
            list->SetCurSel(0);
    }
    CVornaRecord* selected() const
    {
        const int sel = static_cast<CListBox*>(GetDlgItem(5031))->GetCurSel();
        return sel >= 0 && sel < static_cast<int>(zones_.size()) ? zones_[static_cast<std::size_t>(sel)] : nullptr;
    }
    // The groups behind the combo box entries, in the same order.
    std::vector<CVornaZoneGroupRecord*> groups_;
    // The zones behind the list box entries for the group now selected.
    std::vector<CVornaZoneRecord*> zones_;
};

// The methods of one datum transformation group that the CSIB version supports; OK takes the one
// selected.
class SelectDatumMethod final : public CDialog {
public:
    // The preferred method is preselected when it is among the methods; null or a method from
    // elsewhere leaves the list without a selection. It also stays the answer of Chosen until OK
    // replaces it, so the caller tests for IDOK first.
    SelectDatumMethod(std::vector<CVornaDatumMethodRecord*> methods, CVornaDatumMethodRecord* preferred, CWnd* parent)
        : CDialog(224, parent), methods_(std::move(methods)), chosen_(preferred)
    {
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(2178));
        for (std::size_t i = 0; i < methods_.size(); ++i) {
            list->AddString(wide(methods_[i]->GetNameW()));
            if (methods_[i] == chosen_)
                list->SetCurSel(static_cast<int>(i));
        }
        return TRUE;
    }
    void OnOK() override
    {
        const int sel = static_cast<CListBox*>(GetDlgItem(2178))->GetCurSel();
        // Without a selection the dialog is not ended and stays open for the user to pick a method
        // or cancel.
        if (sel < 0 || sel >= static_cast<int>(methods_.size()))
            return;
        chosen_ = methods_[static_cast<std::size_t>(sel)];
        EndDialog(IDOK);
    }
    CVornaDatumMethodRecord* Chosen() const { return chosen_; }

private:
    // The methods in list box order, so that the selected index leads straight to the method.
    std::vector<CVornaDatumMethodRecord*> methods_;
    CVornaDatumMethodRecord* chosen_;
};

// Lists datum transformation groups, not single methods. method_ is the method that will be taken
// for the selected group, and item_ the list item it was worked out for. Next and Finish both go
// through take, which hands method_ to the sheet.
class DatumPage final : public CLoadGeodeticSystemPage {
public:
    explicit DatumPage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageDatum) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        // The document's datum transformation groups, in text order, each item offering Properties.
        groups_.SetDocument(wizard_->Document());
        // Attaches groups_ to the dialog's list control. If that fails there is nothing to fill;
        // groupChanged finds no window then and returns as well.
        if (!groups_.SubclassDlgItem(5040, this))
            return TRUE;
        // One column across the list, beside room for its scroll bar: the names are not cut short.
        CRect client;
        groups_.GetClientRect(&client);
        groups_.InsertColumn(0, "Datum Transformation", LVCFMT_LEFT,
                             std::max(0, static_cast<int>(client.Width()) - GetSystemMetrics(SM_CXVSCROLL)));
        groups_.FillByKind(CVornaListCtrl::kDatumGroups, nullptr, CVornaListCtrl::kPropertiesMenu);
        const std::string last = wizard_->ProfileText("Datum");
        // An initial datum rules out the stored key: the key is looked at only when the wizard was
        // opened without a datum.
        CVornaRecord* initial = wizard_->InitialDatum();
        for (int i = 0; i < groups_.GetItemCount(); ++i) {
            const CVornaDatumMethodRecord* m = methodOf(i);
            // A group counts as a match by its preferred method. An initial datum is compared by
            // record name, the stored choice by key text.
            if (m && ((initial && initial->m_pRecord && initial->m_pRecord->Name() == m->m_pRecord->Name()) ||
                      (!initial && !last.empty() && m->GetKeyText() == last))) {
                groups_.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                break;
            }
        }
        // Without a datum to preselect, the first group.
        if (groups_.GetNextItem(-1, LVNI_SELECTED) < 0 && groups_.GetItemCount() > 0)
            groups_.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Selecting an item normally sends LVN_ITEMCHANGED, so the work may be done already and
        // this call then returns at once. It matters for an empty list: the selection is -1 while
        // item_ is still -2, so the button and the text are set for having no method.
        groupChanged();
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        item_ = -2;  // the buttons are set again for the page now shown
        groupChanged();
        return active;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // One click can send this notification several times, for the item losing the selection,
        // the one gaining it and the focus. groupChanged compares the selected item with item_ and
        // ignores the repeats.
        if (header && header->idFrom == 5040 && header->code == LVN_ITEMCHANGED)
            groupChanged();
        return CLoadGeodeticSystemPage::OnNotify(wParam, lParam, result);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 2242 && HIWORD(wParam) == BN_CLICKED) {
            changeMethod();
            return TRUE;
        }
        return CLoadGeodeticSystemPage::OnCommand(wParam, lParam);
    }
    // Answering -1 keeps the wizard on this page, 0 lets it move on.
    LRESULT OnWizardNext() override { return take() ? 0 : -1; }
    // The base class finishes only after a method was taken; a refusal ends the expression early
    // and the page stays.
    BOOL OnWizardFinish() override { return take() && CVornaPropertyPage::OnWizardFinish(); }
    void SaveData() override
    {
        if (CVornaRecord* d = wizard_->Datum())
            wizard_->WriteProfileText("Datum", d->GetKeyText());
    }

private:
    // The preferred method of the group at the item for the document's CSIB version; none when the
    // group has no member that version can use.
    CVornaDatumMethodRecord* methodOf(int item) const
    {
        auto* g = dynamic_cast<CVornaDatumGroupRecord*>(groups_.GetRecord(item));
        const double version = wizard_->Document()->CSIBVersion();
        // Only the group's preferred method is considered here. When it is hidden or not supported
        // in the version the answer is null, and no other member is tried in its place.
        CVornaDatumMethodRecord* m = g ? g->GetPreferredMethod(version) : nullptr;
        return m && !m->IsHidden() && m->IsSupportedInVersion(version) ? m : nullptr;
    }
    // The group's members the document's CSIB version can use.
    std::vector<CVornaDatumMethodRecord*> usableMembers(int item) const
    {
        // Empty for an item that is not a group, so that callers can count the members without a
        // separate test.
        std::vector<CVornaDatumMethodRecord*> out;
        auto* g = dynamic_cast<CVornaDatumGroupRecord*>(groups_.GetRecord(item));
        const double version = wizard_->Document()->CSIBVersion();
        if (g)
            for (CVornaDatumMethodRecord* m : g->m_members)
                if (m && !m->IsHidden() && m->IsSupportedInVersion(version))
                    out.push_back(m);
        return out;
    }
    // A new group: its preferred method, or the initial datum when the group holds it; Change
    // Method only for a group of more than one usable method.
    void groupChanged()
    {
        if (!groups_.GetSafeHwnd())
            return;
        const int sel = groups_.GetNextItem(-1, LVNI_SELECTED);
        // The same item keeps the method it has. Without this test, a method picked through Change
        // Method would be replaced by the preferred one when take calls this method again.
        if (sel == item_)
            return;
        item_ = sel;
        method_ = sel >= 0 ? methodOf(sel) : nullptr;
        const std::vector<CVornaDatumMethodRecord*> members = sel >= 0 ? usableMembers(sel) : std::vector<CVornaDatumMethodRecord*>{};
        // In a group with several usable methods the datum the wizard was opened with takes
        // precedence over the preferred one. With a single usable method there is nothing to
        // choose between.
        if (members.size() > 1)
            for (CVornaDatumMethodRecord* m : members)
                if (m == wizard_->InitialDatum())
                    method_ = m;
        GetDlgItem(2242)->EnableWindow(members.size() > 1);
        SetDlgItemText(2243, method_ ? wide(method_->GetNameW()) : CString());
        // The page counts as complete once there is a method; a group without a usable one leaves
        // only Back.
        SetChoiceButtons(*this, method_ != nullptr);
    }
    void changeMethod()
    {
        const int sel = groups_.GetNextItem(-1, LVNI_SELECTED);
        if (sel < 0)
            return;
        // The current method goes along as the preselected one, and the list holds the same usable
        // members that enabled the button.
        SelectDatumMethod dialog(usableMembers(sel), method_, this);
        if (dialog.DoModal() != IDOK || !dialog.Chosen())
            return;
        // item_ is left alone: the group is the same, and so groupChanged will keep this method.
        method_ = dialog.Chosen();
        SetDlgItemText(2243, wide(method_->GetNameW()));
    }
    bool take()
    {
        // Brings method_ up to date with the list before it is used; with an unchanged selection
        // this does nothing.
        groupChanged();
        if (!method_)
            return Refuse("Select a datum transformation.");  // the page stays
        wizard_->SetDatum(method_);
        return true;
    }
    CVornaListCtrl groups_;
    // The list item that method_ belongs to. -1 means that nothing is selected, so -2 stands for
    // not yet worked out, which differs from any answer of the list and forces groupChanged to do
    // its work.
    int item_ = -2;
    CVornaDatumMethodRecord* method_ = nullptr;
};

// The geoid page: no geoid model (choice 0), a predefined model from the list (1) or a constant
// separation (2).
class GeoidPage final : public CLoadGeodeticSystemPage {
public:
    explicit GeoidPage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageGeoid) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(kList));
        geoids_.clear();
        for (CVornaGeoidRecord* g : wizard_->Document()->m_geoids) {
            // Models whose grid file is not available are not offered.
            if (g->IsHidden() || !CLoadGeodeticSystemSheet::GeoidAvailable(g))
                continue;
            list->AddString(wide(g->GetNameW()));
            geoids_.push_back(g);
        }
        if (!geoids_.empty())
            list->SetCurSel(0);
        // With kWizNoSeparation the page offers only no geoid or a listed model.
        const bool separations = !wizard_->HasOption(kWizNoSeparation);
        double separation = kGeoNull;
        // The starting value comes from the first source that applies: the geoid the wizard was
        // opened with; when it was opened without a system, the geoid or separation the chosen
        // system carries; otherwise the separation held in the sheet.
        CVornaRecord* own = wizard_->InitialGeoid();
        if (own)
            separation = kGeoNull;
        else if (!wizard_->InitialSystem())
            own = wizard_->GetSystemGeoid(separation);
        else
            separation = wizard_->Separation();
        choice_ = 0;
        // A separation selects the third choice. A model selects the second, but only when it is
        // in the list: one that was left out as hidden or unavailable leaves the page at no geoid.
        if (separation != kGeoNull && separations) {
            choice_ = 2;
            separation_ = separation;
        } else if (own && separation == kGeoNull) {
            const auto at = std::find(geoids_.begin(), geoids_.end(), own);
            if (at != geoids_.end()) {
                list->SetCurSel(static_cast<int>(at - geoids_.begin()));
                choice_ = 1;
            }
        }
        if (geoids_.empty()) {
            if (choice_ == 1)
                choice_ = 0;
            GetDlgItem(kPredefined)->EnableWindow(FALSE);
        }
        if (!separations) {
            for (int id : {kConstant, kLabel, kSeparation, kNote})
                GetDlgItem(id)->ShowWindow(SW_HIDE);
            // The separation is dropped together with its controls, so that a value the user
            // cannot see does not remain in the page.
            separation_ = kGeoNull;
        }
        CVornaAppManager::AppendSuffix(CVornaAppManager::Get().HeightSuffix(), GetDlgItem(kLabel));
        CheckRadioButton(kNone, kConstant, choice_ == 0 ? kNone : choice_ == 1 ? kPredefined : kConstant);
        // Writes separation_ into its edit, so it comes after the branches above have settled the
        // value.
        exchangeSeparation(false);
        enableControls();
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        // Setting the buttons again on each showing takes account of pages added or removed behind
        // this one in the meantime.
        setButtons();
        return active;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code == BN_CLICKED && (id == kNone || id == kPredefined || id == kConstant)) {
            // The control ids are not in the order of the choices, so each is mapped by hand.
            choice_ = id == kNone ? 0 : id == kPredefined ? 1 : 2;
            enableControls();
            // Only the constant separation's choice looks at the buttons again.
            if (id == kConstant)
                setButtons();
            return TRUE;
        }
        if (id == kList && code == LBN_SELCHANGE) {
            setButtons();
            return TRUE;
        }
        return CLoadGeodeticSystemPage::OnCommand(wParam, lParam);
    }
    BOOL ValidateData() override
    {
        // Hands the choice to the sheet. Each branch sets geoid and separation in one call, so
        // that what an earlier choice left there does not remain.
        if (choice_ == 2) {
            // An entry that cannot be read stops here, before the sheet's selection is touched.
            if (!exchangeSeparation(true))
                return FALSE;
            wizard_->SetGeoid(nullptr, separation_);
        } else if (choice_ == 1) {
            const int sel = static_cast<CListBox*>(GetDlgItem(kList))->GetCurSel();
            wizard_->SetGeoid(sel >= 0 && sel < static_cast<int>(geoids_.size())
                                  ? geoids_[static_cast<std::size_t>(sel)]
                                  : nullptr,
                              kGeoNull);
        } else {
            wizard_->SetGeoid(nullptr, kGeoNull);
        }
        return TRUE;
    }
    void SaveData() override
    {
        // The first character tells the two forms apart: "$" is followed by a record key, "#" by a
        // constant separation. A separation of 1.5 is stored as "#1.500000000000000"; no geoid is
        // stored under the key of the shared record for it, so it differs from an entry that was
        // never written.
        if (CVornaRecord* g = wizard_->Geoid())
            wizard_->WriteProfileText("Geoid", "$" + g->GetKeyText());
        else if (wizard_->Separation() != kGeoNull)
            wizard_->WriteProfileText("Geoid", std::string("#") + number(wizard_->Separation(), 15).GetString());
        else
            wizard_->WriteProfileText("Geoid", "$" + std::string(SharedNoGeoidRecord()->Key()));
    }

private:
    static constexpr int kNone = 1001, kPredefined = 2218, kConstant = 2215, kList = 2178, kSeparation = 1024,
                         kLabel = 2194, kNote = 1000;
    // The separation through the height converter; a bad entry shows its message when asked to.
    bool exchangeSeparation(bool save)
    {
        // The converter routine is called with an exchange object of its own, outside UpdateData.
        // The exception by which an exchange reports a bad entry therefore has to be caught here,
        // and it becomes the answer false.
        CDataExchange dx(this, save ? TRUE : FALSE);
        try {
            DDX_Height(&dx, kSeparation, separation_);
        } catch (const CUserException&) {
            return false;
        }
        return true;
    }
    void enableControls()
    {
        // The separation's controls follow the third choice and the list the second, so only the
        // part that belongs to the choice can be edited.
        for (int id : {kSeparation, kLabel, kNote})
            GetDlgItem(id)->EnableWindow(choice_ == 2);
        GetDlgItem(kList)->EnableWindow(choice_ == 1);
    }
    void setButtons()
    {
        // Having no geoid needs no further entry and is complete at once.
        bool complete = choice_ == 0;
        if (choice_ == 1)
            complete = static_cast<CListBox*>(GetDlgItem(kList))->GetCurSel() >= 0;
        if (choice_ == 2) {
            // The entry as it stands, without a message for an unfinished one.
            CString text;
            GetDlgItemText(kSeparation, text);
            // A copy of the shared height converter: reading the unfinished entry into it leaves
            // the settings' own converter as it is.
            vorna::tLengthConverter converter = CVornaAppManager::Get().m_heightConverter;
            // Complete means that there is text, that the converter accepts it, and that it does
            // not stand for the null value.
            complete = !text.IsEmpty() && !converter.FromWideText(Utf8ToUtf16(text.GetString())).Failed() &&
                       converter.Value() != kGeoNull;
        }
        CPropertySheet* sheet = GetSheet();
        const bool last = sheet->GetPageIndex(this) == sheet->GetPageCount() - 1;
        // An incomplete page can only be left by Back; on the last page Finish is shown disabled.
        if (!complete)
            sheet->SetWizardButtons(PSWIZB_BACK | (last ? PSWIZB_DISABLEDFINISH : 0));
        else if (last)
            sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        else
            sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    }
    // The models in list box order, so that the selected index leads to the record.
    std::vector<CVornaGeoidRecord*> geoids_;
    int choice_ = 0;
    // The constant separation shown in the edit; kGeoNull while there is none, which is different
    // from a separation of 0.
    double separation_ = kGeoNull;
};

// Asks whether heights refer to the ellipsoid (button 5060) or to mean sea level (button 5061).
// The answer decides whether the geoid page is in the wizard, so the page changes the pages behind
// it as soon as a button is clicked.
class AltitudePage final : public CLoadGeodeticSystemPage {
public:
    explicit AltitudePage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageAltitude) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        // Mean sea level applies when nothing is stored. A stored text is read as a number: "0"
        // gives the ellipsoid, "1" mean sea level.
        int msl = 1;
        const std::string stored = wizard_->ProfileText("Altitude Reference");
        if (!stored.empty())
            msl = std::atoi(stored.c_str()) != 0 ? 1 : 0;
        CheckRadioButton(5060, 5061, msl ? 5061 : 5060);
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        // Pages behind this one are rebuilt when the user goes back and chooses another system, so
        // the geoid page is matched to the buttons each time the page is shown.
        apply();
        return active;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if ((LOWORD(wParam) == 5060 || LOWORD(wParam) == 5061) && HIWORD(wParam) == BN_CLICKED) {
            apply();
            return TRUE;
        }
        return CLoadGeodeticSystemPage::OnCommand(wParam, lParam);
    }
    BOOL ValidateData() override
    {
        // The display settings hold 3 for mean sea level and 1 for the ellipsoid, while the
        // registry entry holds 1 and 0. The recent systems page tests for the same 1.
        wizard_->Display().AltitudeReference(IsDlgButtonChecked(5061) ? 3 : 1);
        return TRUE;
    }
    void SaveData() override { wizard_->WriteProfileText("Altitude Reference", IsDlgButtonChecked(5061) ? "1" : "0"); }

private:
    // Heights above mean sea level need the geoid page, heights above the ellipsoid do not; the
    // buttons follow the pages that are left.
    void apply()
    {
        if (IsDlgButtonChecked(5061))
            wizard_->EnsureGeoidPage();
        else
            wizard_->RemoveGeoidPage();
        // The position is looked at after the geoid page was added or taken out, since that can
        // make this page the last one or stop it being so.
        CPropertySheet* sheet = GetSheet();
        if (sheet->GetPageIndex(this) == sheet->GetPageCount() - 1)
            sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        else
            sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    }
};

// Chooses the horizontal and vertical length units. The lists start with the system's own units,
// and an optional box switches to the units the caller passed in the options.
class UnitsPage final : public CLoadGeodeticSystemPage {
public:
    explicit UnitsPage(CLoadGeodeticSystemSheet* s) : CLoadGeodeticSystemPage(s, kPageUnits) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        for (int id : {kHorizontal, kVertical}) {
            auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
            // Unit numbers 0 to 12 are added in order, so a list index is the unit number itself.
            // ValidateData stores the index without looking it up, so the lists must not be
            // sorted.
            for (int u = 0; u <= 12; ++u)
                combo->AddString(CVornaAppManager::LengthUnitName(u).c_str());
        }
        // The system's own units: those of the zone or site record, else metres.
        CVornaRecord* system = wizard_->CurrentSystem();
        // The units come from the system's record when that is a zone or a site. A geographic
        // choice has no system here and gets unit 0 for both.
        const auto* shown = system ? dynamic_cast<const tDisplayArea*>(system->m_pRecord) : nullptr;
        const bool own = shown && (dynamic_cast<const tZoneRecord*>(system->m_pRecord) ||
                                   dynamic_cast<const tSiteRecord*>(system->m_pRecord));
        systemHorizontal_ = own ? shown->AziParameters().HorizontalUnit() : 0;
        systemVertical_ = own ? shown->AziParameters().VerticalUnit() : 0;
        select(systemHorizontal_, systemVertical_);
        CheckDlgButton(kCurrent, BST_UNCHECKED);
        const bool box = wizard_->HasOption(kWizUnitsBox);
        // The box is shown and enabled only when the caller asked for it. It starts unchecked, so
        // the system's units apply first.
        GetDlgItem(kCurrent)->ShowWindow(box ? SW_SHOW : SW_HIDE);
        GetDlgItem(kCurrent)->EnableWindow(box);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kCurrent && HIWORD(wParam) == BN_CLICKED) {
            // Checking the box shows the caller's units and locks both lists. Clearing it returns
            // to the system's units, and not to a unit the user had picked before.
            const bool current = IsDlgButtonChecked(kCurrent) == BST_CHECKED;
            if (current)
                select(callerHorizontal(), callerVertical());
            else
                select(systemHorizontal_, systemVertical_);
            for (int id : {kHorizontal, kVertical})
                GetDlgItem(id)->EnableWindow(!current);
            return TRUE;
        }
        return CLoadGeodeticSystemPage::OnCommand(wParam, lParam);
    }
    BOOL ValidateData() override
    {
        // With the box checked the units are taken from the options, not from the locked lists.
        if (wizard_->HasOption(kWizUnitsBox) && IsDlgButtonChecked(kCurrent)) {
            wizard_->Display().HorizontalUnit(callerHorizontal());
            wizard_->Display().VerticalUnit(callerVertical());
            return TRUE;
        }
        // A unit not chosen keeps the user on its list, without a message.
        for (int id : {kHorizontal, kVertical})
            if (static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel() < 0) {
                FailAt(GetDlgItem(id), nullptr);
                return FALSE;
            }
        // Both lists have a selection by now, so the indexes are valid unit numbers.
        wizard_->Display().HorizontalUnit(static_cast<CComboBox*>(GetDlgItem(kHorizontal))->GetCurSel());
        wizard_->Display().VerticalUnit(static_cast<CComboBox*>(GetDlgItem(kVertical))->GetCurSel());
        return TRUE;
    }

private:
    static constexpr int kHorizontal = 5070, kVertical = 5071, kCurrent = 5072;
    // The top four bits of the options are the horizontal unit: 0x21000000 gives 2. The cast to
    // unsigned comes before the shift, so that a set top bit does not fill the result with ones.
    std::int32_t callerHorizontal() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(wizard_->Options()) >> 28); }
    std::int32_t callerVertical() const
    {
        // The next four bits are the vertical unit: 0x21000000 shifted by 24 is 0x21, and the mask
        // leaves 1.
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(wizard_->Options()) >> 24) & 0xFu);
    }
    void select(std::int32_t horizontal, std::int32_t vertical)
    {
        static_cast<CComboBox*>(GetDlgItem(kHorizontal))->SetCurSel(horizontal);
        static_cast<CComboBox*>(GetDlgItem(kVertical))->SetCurSel(vertical);
    }
    // The system's own units as found when the page was set up, kept so that clearing the box can
    // show them again.
    std::int32_t systemHorizontal_ = 0, systemVertical_ = 0;
};

// The plane and default transverse Mercator pages edit the temporary site's values directly: the
// plane site keeps central latitude, central longitude, heights above ellipsoid and geoid,
// rotation, false northing, false easting and scale factor; the TM site central latitude and
// longitude, false northing, false easting and scale factor.
class ProjectionPageBase : public CLoadGeodeticSystemPage {
public:
    using CLoadGeodeticSystemPage::CLoadGeodeticSystemPage;
    BOOL OnSetActive() override
    {
        const BOOL active = CLoadGeodeticSystemPage::OnSetActive();
        // The geoid page always follows: Back and Next, Finish shown disabled.
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
        return active;
    }

protected:
    // Null when the current system is missing or not a plane site. The temporary site belongs to
    // the sheet and can be replaced, so the pages ask for it each time and do not keep the
    // pointer.
    tPlaneSiteRecord* plane() const
    {
        CVornaRecord* s = wizard_->CurrentSystem();
        return s ? dynamic_cast<tPlaneSiteRecord*>(s->m_pRecord) : nullptr;
    }
    // The same for a transverse Mercator site.
    tTMSiteRecord* tm() const
    {
        CVornaRecord* s = wizard_->CurrentSystem();
        return s ? dynamic_cast<tTMSiteRecord*>(s->m_pRecord) : nullptr;
    }
    // The orientation flags of the site's display settings.
    void loadOrientation(const tSiteRecord& site)
    {
        // The flags are kept as ints because the check box and radio exchanges work on ints.
        const tAziParameters& azi = site.AziParameters();
        southAzimuth_ = azi.SouthAzimuth() ? 1 : 0;
        northing_ = azi.IncreasesSouth() ? 1 : 0;
        easting_ = azi.IncreasesWest() ? 1 : 0;
    }
    void saveOrientation(tSiteRecord& site) const
    {
        // Starts from the site's present settings and changes the three flags only, so its units
        // and other display settings stay as they are.
        tAziParameters azi = site.AziParameters();
        azi.SouthAzimuth(southAzimuth_);
        azi.IncreasesSouth(northing_);
        azi.IncreasesWest(easting_);
        site.AziParameters(azi);
    }
    void exchangeOrientation(CDataExchange* pDX)
    {
        DDX_Check(pDX, 1015, southAzimuth_);
        // A radio exchange gives the index of the button within its group: 0 for the first button,
        // 1 for the second, which here means values that increase to the south or to the west.
        DDX_Radio(pDX, 1105, northing_);
        DDX_Radio(pDX, 1107, easting_);
    }
    // The unit beside the labels of the lengths, heights and angles shown.
    void labelUnits(std::initializer_list<std::pair<int, int>> labels)
    {
        const CVornaAppManager& settings = CVornaAppManager::Get();
        // Each pair is a label's id and the kind of its value: 4 for a length, 5 for a height, and
        // angles for the rest. A label the dialog does not have is passed over.
        for (const auto& [label, kind] : labels)
            if (CWnd* w = GetDlgItem(label))
                CVornaAppManager::AppendSuffix(kind == 4   ? settings.DistanceSuffix()
                                               : kind == 5 ? settings.HeightSuffix()
                                                           : settings.AngleSuffix(),
                                               w);
    }
    // The record model's check of the values; a failure is shown at its control and keeps the page.
    BOOL report(const tParameterCheck& result, int count, const int* controls, const int* kinds)
    {
        // The check's result is turned into a report that names the value at fault, with 0 for
        // none. The controls and kinds arrays have to list the values in the order in which the
        // check takes them, or the wrong edit is marked.
        const tRangeReport check = RangeReportOf(result);
        if (check.result == 0)
            return TRUE;
        ReportRangeError(this, check, count, controls, kinds);
        return FALSE;
    }
    // The site's datum: the document's WGS 1984 record without datum transformation.
    void useNoDatum(tLatLongSiteRecord& site) const
    {
        // Without a document or such a record the site is left with no datum at all.
        CVornaDatumMethodRecord* none = wizard_->Document() ? wizard_->Document()->GetNoDatumRecord() : nullptr;
        site.SetDatum(none ? none->Datum() : nullptr);
    }
    int southAzimuth_ = 0, northing_ = 0, easting_ = 0;
};

// Edits the part of the plane site that is asked for directly: orientation, false northing, false
// easting and scale factor, held in Values[5] to Values[7]. The advanced page behind it has
// Values[0] to Values[4].
class PlanePage final : public ProjectionPageBase {
public:
    explicit PlanePage(CLoadGeodeticSystemSheet* s) : ProjectionPageBase(s, kPagePlane) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        // Without a plane site the members keep their starting values: null lengths and a scale
        // factor of 1.
        if (const tPlaneSiteRecord* p = plane()) {
            loadOrientation(*p);
            falseNorthing_ = p->Values[5];
            falseEasting_ = p->Values[6];
            scale_ = p->Values[7];
        }
        labelUnits({{2195, 4}, {2196, 4}});
        // Shows the members in the controls, so it comes after they were loaded from the site.
        UpdateData(FALSE);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CLoadGeodeticSystemPage::DoDataExchange(pDX);
        exchangeOrientation(pDX);
        DDX_Length(pDX, 1009, falseNorthing_);
        DDX_Length(pDX, 1010, falseEasting_);
        DDX_Number(pDX, 1012, scale_);
    }
    BOOL ValidateData() override
    {
        // One entry per argument of CheckPlane, in its order: entry 5 is the false northing at
        // control 1009 with kind 4, entry 7 the scale factor at 1012. The first five values are
        // not on this page; they are checked as zeros, and their entries only fill the array.
        static const int controls[8] = {1009, 1009, 1009, 1009, 1009, 1009, 1010, 1012};
        static const int kinds[8] = {1, 2, 5, 5, 3, 4, 4, 0};
        if (!report(CheckPlane(0, 0, 0, 0, 0, falseNorthing_, falseEasting_, scale_), 8, controls, kinds))
            return FALSE;
        // The advanced page checks its values together with these: the temporary site holds them
        // from here on (a cancelled wizard drops the site).
        SaveData();
        return TRUE;
    }
    void SaveData() override
    {
        // The page writes straight into the record of the temporary site and leaves the values of
        // the advanced page alone.
        tPlaneSiteRecord* p = plane();
        if (!p)
            return;
        saveOrientation(*p);
        p->Values[5] = falseNorthing_;
        p->Values[6] = falseEasting_;
        p->Values[7] = scale_;
    }

private:
    double falseNorthing_ = kGeoNull, falseEasting_ = kGeoNull, scale_ = 1.0;
};

// Edits the remaining plane parameters: central latitude and longitude, the two heights and the
// rotation. A check box leaves them to be calculated, in which case they are stored as zeros and
// the edits are locked.
class PlaneAdvancedPage final : public ProjectionPageBase {
public:
    explicit PlaneAdvancedPage(CLoadGeodeticSystemSheet* s) : ProjectionPageBase(s, kPagePlaneAdvanced) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        if (const tPlaneSiteRecord* p = plane())
            for (int i = 0; i < 5; ++i)
                values_[i] = p->Values[i];
        // Zero for both latitude and longitude is the stored mark of calculated parameters, as
        // SaveData writes them, so it checks the box again.
        automatic_ = values_[0] == 0 && values_[1] == 0 ? 1 : 0;
        labelUnits({{2202, 5}, {2203, 5}, {2201, 3}});
        UpdateData(FALSE);
        enableEdits();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CLoadGeodeticSystemPage::DoDataExchange(pDX);
        // The box is exchanged before the edits because its new value decides whether they are
        // read at all.
        DDX_Check(pDX, 2242, automatic_);
        // While the parameters are calculated the five edits are shown but not read.
        if (automatic_ && pDX->m_bSaveAndValidate)
            return;
        DDX_Latitude(pDX, 1070, values_[0]);
        DDX_Longitude(pDX, 1072, values_[1]);
        DDX_Height(pDX, 1014, values_[2]);
        DDX_Height(pDX, 1018, values_[3]);
        DDX_Angle(pDX, 1079, values_[4]);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 2242 && HIWORD(wParam) == BN_CLICKED) {
            // Reading fails when an edit holds something that cannot be converted. The box is then
            // read by itself, so that locking and unlocking the edits still follows the click.
            if (!UpdateData(TRUE))
                automatic_ = IsDlgButtonChecked(2242) ? 1 : 0;
            enableEdits();
            return TRUE;
        }
        return ProjectionPageBase::OnCommand(wParam, lParam);
    }
    BOOL ValidateData() override
    {
        const tPlaneSiteRecord* p = plane();
        // Without a plane site there is nothing to check and the page can be left.
        if (!p)
            return TRUE;
        // Same order as on the plane page. The last three values have no control on this page, so
        // a failure in them would be shown at the rotation's edit, 1079.
        static const int controls[8] = {1070, 1072, 1014, 1018, 1079, 1079, 1079, 1079};
        static const int kinds[8] = {1, 2, 5, 5, 3, 4, 4, 0};
        // The plane page has already written its three values to the site, so the full set of
        // eight can be checked together here.
        const double* v = p->Values;
        // The five parameters are checked as the zeros that will be stored, not as what the locked
        // edits still show.
        if (automatic_)
            return report(CheckPlane(0, 0, 0, 0, 0, v[5], v[6], v[7]), 8, controls, kinds);
        return report(CheckPlane(values_[0], values_[1], values_[2], values_[3], values_[4], v[5], v[6], v[7]), 8,
                      controls, kinds);
    }
    void SaveData() override
    {
        if (tPlaneSiteRecord* p = plane()) {
            // Zero stands for parameters calculated from the points.
            for (int i = 0; i < 5; ++i)
                p->Values[i] = automatic_ ? 0.0 : values_[i];
            useNoDatum(*p);
        }
        // Remembers the state of the box in a section of its own, so it is written even when the
        // document has no profile section.
        wizard_->WriteProfileInt("Settings", "Advanced Plane", automatic_ ? 1 : 0);
    }

private:
    void enableEdits()
    {
        for (int id : {1070, 1072, 1014, 1018, 1079})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(!automatic_);
    }
    int automatic_ = 0;
    // Central latitude, central longitude, height above the ellipsoid, geoid height and rotation,
    // in the order of the site's Values[0] to Values[4].
    double values_[5] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Edits a transverse Mercator site on a single page. values_ has the order of the site's Values:
// latitude, longitude, false northing, false easting and scale factor. With the box checked the
// origin is calculated and stored as zeros.
class TMPage final : public ProjectionPageBase {
public:
    explicit TMPage(CLoadGeodeticSystemSheet* s) : ProjectionPageBase(s, kPageTM) {}
    BOOL OnInitDialog() override
    {
        CVornaPropertyPage::OnInitDialog();
        if (const tTMSiteRecord* t = tm()) {
            loadOrientation(*t);
            for (int i = 0; i < 5; ++i)
                values_[i] = t->Values[i];
        }
        // An origin with latitude 0 and longitude 0 is how a calculated origin is stored, so it
        // checks the box.
        automatic_ = values_[0] == 0 && values_[1] == 0 ? 1 : 0;
        labelUnits({{2195, 4}, {2196, 4}});
        UpdateData(FALSE);
        enableEdits();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CLoadGeodeticSystemPage::DoDataExchange(pDX);
        exchangeOrientation(pDX);
        DDX_Check(pDX, 2242, automatic_);
        // While the origin is calculated its two edits are shown but not read.
        if (!automatic_ || !pDX->m_bSaveAndValidate) {
            DDX_Latitude(pDX, 1070, values_[0]);
            DDX_Longitude(pDX, 1072, values_[1]);
        }
        // False northing, false easting and scale factor are read in either case; only the origin
        // depends on the box.
        DDX_Length(pDX, 1009, values_[2]);
        DDX_Length(pDX, 1010, values_[3]);
        DDX_Number(pDX, 1012, values_[4]);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 2242 && HIWORD(wParam) == BN_CLICKED) {
            // The outcome is kept, because it decides below whether the controls may be written
            // again.
            const bool read = UpdateData(TRUE);
            if (!read)
                automatic_ = IsDlgButtonChecked(2242) ? 1 : 0;
            if (automatic_) {
                // The calculated origin is shown as zero.
                values_[0] = 0;
                values_[1] = 0;
                // Writes the zeros to the controls only when all edits could be read. After a
                // failed read this would replace what the user typed in the faulty edit with the
                // old value.
                if (read)
                    UpdateData(FALSE);
            }
            enableEdits();
            return TRUE;
        }
        return ProjectionPageBase::OnCommand(wParam, lParam);
    }
    BOOL ValidateData() override
    {
        // One entry per value in the order of CheckTransverseMercator's arguments; here each value
        // has its own control.
        static const int controls[5] = {1070, 1072, 1009, 1010, 1012};
        static const int kinds[5] = {1, 2, 4, 4, 0};
        // A calculated origin is checked as the zeros SaveData will store, whatever the members
        // hold.
        const double latitude = automatic_ ? 0.0 : values_[0], longitude = automatic_ ? 0.0 : values_[1];
        return report(CheckTransverseMercator(latitude, longitude, values_[2], values_[3], values_[4]), 5, controls,
                      kinds);
    }
    void SaveData() override
    {
        tTMSiteRecord* t = tm();
        if (!t)
            return;
        // The origin is written apart from the other three values, because the box can turn it
        // into zeros.
        t->Values[0] = automatic_ ? 0.0 : values_[0];
        t->Values[1] = automatic_ ? 0.0 : values_[1];
        useNoDatum(*t);
        saveOrientation(*t);
        for (int i = 2; i < 5; ++i)
            t->Values[i] = values_[i];
    }

private:
    void enableEdits()
    {
        for (int id : {1070, 1072})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(!automatic_);
    }
    int automatic_ = 0;
    // Lengths and origin start as null and the scale factor as 1; they apply when there is no site
    // to load from.
    double values_[5] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull, 1.0};
};

}  // namespace wizard_pages

// ---- the base page ---------------------------------------------------------------------------------

CLoadGeodeticSystemPage::CLoadGeodeticSystemPage(CLoadGeodeticSystemSheet* sheet, UINT id)
    : CVornaPropertyPage(id, sheet), wizard_(sheet), id_(id)
{
}

// Reports the text without pointing at a control. The answer is FALSE in every case, so a caller
// can report and refuse in one statement.
BOOL CLoadGeodeticSystemPage::Refuse(const char* text)
{
    FailAt(nullptr, text);
    return FALSE;
}

// ---- the sheet --------------------------------------------------------------------------------------

bool CLoadGeodeticSystemSheet::LoadPageResources(std::string* error)
{
    // True when the library with the page dialogs could be loaded. RunSelectionWizard calls this
    // before it constructs the sheet, whose pages refer to their dialogs by resource id.
    return CUiResources::LoadLibrary("vorna/VornaSheets", error) != nullptr;
}

CLoadGeodeticSystemSheet::CLoadGeodeticSystemSheet(CVornaDoc* document, const char* initialKey,
                                                   const std::uint8_t* csib, std::uint32_t csibLength, long options,
                                                   CWnd* parent)
    : CVornaPropertySheet("Wizard", document, FALSE, parent), document_(document), options_(options)
{
    using namespace wizard_pages;
    SetWizardMode();
    // Worked on as unsigned, so that shifting options with the top bit set brings in no sign bits.
    // Units above 12 are cut to 12: a top digit of 0xF gives 15 and so unit 12.
    const auto o = static_cast<std::uint32_t>(options);
    display_.HorizontalUnit(static_cast<std::int32_t>(std::min<std::uint32_t>(o >> 28, 12)));
    display_.VerticalUnit(static_cast<std::int32_t>(std::min<std::uint32_t>((o >> 24) & 0xFu, 12)));
    // All pages are created up front, but creating a page does not put it into the wizard. The
    // sheet adds and removes them as the choices require, and pages_ keeps the objects until the
    // sheet goes.
    pages_.emplace_back(new RecentPage(this));
    pages_.emplace_back(new SystemTypePage(this));
    pages_.emplace_back(new SitePage(this));
    pages_.emplace_back(new ZonePage(this));
    pages_.emplace_back(new DatumPage(this));
    pages_.emplace_back(new GeoidPage(this));
    pages_.emplace_back(new AltitudePage(this));
    pages_.emplace_back(new UnitsPage(this));
    pages_.emplace_back(new PlanePage(this));
    pages_.emplace_back(new PlaneAdvancedPage(this));
    pages_.emplace_back(new TMPage(this));
    // The bytes are copied, so the sheet does not depend on the caller's buffer; SetSystemType
    // reads them again later.
    if (csib && csibLength > 0)
        csib_.assign(csib, csib + csibLength);

    // A key goes before a CSIB block: the block is not looked at for the initial system when a key
    // is given, even if the key finds nothing.
    if (initialKey && *initialKey) {
        resolveInitial(initialKey);
    } else if (!csib_.empty()) {
        // The block's own version, in either byte order.
        double ownVersion = 0.0;
        // The version is a double at offset 8, so the block must have at least 16 bytes. It is
        // read in one byte order and, if the value is not between 0.5 and 100, in the other. A
        // shorter block keeps version 0 and counts as an older one below.
        if (csib_.size() >= 16) {
            ownVersion = geo_read_double(csib_.data() + 8, 0);
            if (!(ownVersion > 0.5 && ownVersion < 100.0))
                ownVersion = geo_read_double(csib_.data() + 8, 1);
        }
        // A little below 1.4, so that a version that comes out as 1.4 with a rounding error is
        // still not taken for an older one.
        constexpr double kKeyedVersion = 1.4 - 1e-9;
        // Both the document's version and the block's have to be older; if either is newer, the
        // system is looked up by name.
        if (document_->CSIBVersion() < kKeyedVersion && ownVersion < kKeyedVersion) {
            // An older CSIB: the engine reads it back into a parameter block whose zone group
            // key is the system key of the records it was built from, so a zone name that two
            // groups share finds the right zone. An empty key finds nothing.
            const tCSIBSystem bytes(csib_.data(), static_cast<std::uint32_t>(csib_.size()));
            const tWizardSystem system(bytes, CVornaAppManager::Get().GetGeoDataDirectory());
            const tGeoSystemParameters parameters = system.Parameters();
            if (!parameters.ZoneGroupKey().empty())
                resolveInitial(parameters.ZoneGroupKey());
        } else if (tCSIBSystem held(csib_.data(), static_cast<std::uint32_t>(csib_.size())); held.Open()) {
            // A newer CSIB names its system; the names resolve against the document's records.
            const char16_t* site = geo_get_name(held.Slot(), GEO_NAME_SITE);
            const char16_t* zone = geo_get_name(held.Slot(), GEO_NAME_ZONE);
            // A site name that is not empty goes before the zone name. Without either the name is
            // empty, and the tests below let it match nothing.
            const std::u16string name = site && *site ? site : (zone ? zone : u"");
            for (CVornaSiteRecord* s : document_->m_sites)
                if (!initialSystem_ && !name.empty() && s->GetNameW() == name)
                    initialSystem_ = s;
            for (CVornaZoneGroupRecord* g : document_->m_zoneGroups)
                for (CVornaZoneRecord* z : g->m_members)
                    if (!initialSystem_ && !name.empty() && z->GetNameW() == name)
                        initialSystem_ = z;
        }
    }
    LoadRecentSystems();
    if (!recent_.empty()) {
        AddPage(Page(kPageRecent));
        // The newest stored system serves as the initial one only when the caller's key or block
        // gave neither a system nor a datum.
        if (!initialSystem_ && !initialDatum_) {
            initialSystem_ = recent_[0].system;
            initialDatum_ = recent_[0].datum;
            initialGeoid_ = recent_[0].geoid;
            initialSeparation_ = recent_[0].separation;
        }
        // Done even when the caller supplied a system, because the recent systems page comes up
        // with its first entry selected and may be finished at once.
        UseRecentSystem(0);
    }
    AddPage(Page(kPageSystemType));
}

CLoadGeodeticSystemSheet::~CLoadGeodeticSystemSheet()
{
    // The pages are taken out of the sheet while the objects still exist; pages_ deletes them
    // after this body has run.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
    releaseTemporary();
    // Drops the references held for temporary systems from the recent list and from the initial
    // key. The recent entries and the initial system only point at them.
    for (CVornaRecord* r : recentTemporaries_)
        r->Release();
}

// Looks a key text up in the document and makes the result the initial selection. When the key is
// not found, the initial values stay as they were.
bool CLoadGeodeticSystemSheet::resolveInitial(const std::string& text)
{
    double separation = kGeoNull;
    CVornaRecord *system = nullptr, *datum = nullptr, *geoid = nullptr;
    if (!document_->FindSystemByKeyText(text, system, datum, geoid, separation))
        return false;
    if (system && system->IsTemporary())
        recentTemporaries_.push_back(system);  // keeps the reference it came with
    initialSystem_ = system;
    initialDatum_ = datum;
    initialGeoid_ = geoid;
    initialSeparation_ = separation;
    return true;
}

// Null for an id that none of the pages has.
CLoadGeodeticSystemPage* CLoadGeodeticSystemSheet::Page(UINT id) const
{
    for (const auto& p : pages_)
        if (p->Id() == id)
            return p.get();
    return nullptr;
}

// The ids of the pages now in the wizard, in their order. The cast relies on the sheet holding
// only pages of this class.
std::vector<UINT> CLoadGeodeticSystemSheet::Sequence() const
{
    std::vector<UINT> out;
    for (int i = 0; i < GetPageCount(); ++i)
        out.push_back(static_cast<CLoadGeodeticSystemPage*>(GetPage(i))->Id());
    return out;
}

void CLoadGeodeticSystemSheet::removePage(CLoadGeodeticSystemPage* page)
{
    // A page taken out starts afresh when it is appended and shown again.
    page->m_bCreated = page->m_bToSave = FALSE;
    RemovePage(page);
}

void CLoadGeodeticSystemSheet::removePagesBehindCurrent()
{
    // Before a page is active the index can be -1, which counts as 0 and keeps the first page.
    // Removal goes from the end: with five pages and index 1 active, pages 4, 3 and 2 go and two
    // are left.
    const int current = std::max(0, GetActiveIndex());
    while (GetPageCount() > current + 1)
        removePage(static_cast<CLoadGeodeticSystemPage*>(GetPage(GetPageCount() - 1)));
}

void CLoadGeodeticSystemSheet::appendPage(UINT id)
{
    CLoadGeodeticSystemPage* p = Page(id);
    // A page already in the wizard keeps its place and is not added twice, so callers can ask for
    // it without checking.
    if (p && GetPageIndex(p) < 0)
        AddPage(p);
}

void CLoadGeodeticSystemSheet::releaseTemporary()
{
    // Gives up the sheet's own reference. system_ may still point at the site, so callers that go
    // on have to set it anew.
    if (temporary_)
        temporary_->Release();
    temporary_ = nullptr;
}

void CLoadGeodeticSystemSheet::SetSystemType(int type)
{
    // A new type starts over: the pages behind the type page go, and so do the temporary site and
    // the selection. system_ is cleared along with the release because it may be the released
    // site.
    removePagesBehindCurrent();
    releaseTemporary();
    system_ = datum_ = geoid_ = nullptr;
    separation_ = kGeoNull;
    // A type the options rule out is replaced step by step: plane becomes transverse Mercator, and
    // that becomes geographic when transverse Mercator is not offered either.
    if (type == kTypePlane && HasOption(kWizNoPlane))
        type = kTypeTM;
    if (type == kTypeTM && !HasOption(kWizOfferTM))
        type = kTypeGeographic;
    switch (type) {
    case kTypeZone:
        appendPage(kPageZone);
        // The system is not known yet at this point. SelectSystem works the trailing pages out
        // again once a zone is picked.
        AddTrailingPages(HasOption(kWizGeoidAfterZone));
        break;
    case kTypeSite:
        appendPage(kPageSite);
        AddTrailingPages(false);
        break;
    case kTypePlane:
    case kTypeTM: {
        // The caller's system starts the pages when it is of the kind chosen (any system gives
        // its values to a transverse Mercator choice); otherwise a new site of that kind.
        if (!csib_.empty()) {
            temporary_ = new CVornaTemporarySiteRecord(csib_.data(), static_cast<std::uint32_t>(csib_.size()), document_,
                                                       type == kTypeTM);
            // The reference is taken before the kind is tested, since releaseTemporary gives one
            // up.
            temporary_->AddRef();
            // A block that turned out as another kind of site is dropped, and the branch below
            // makes a new site of the kind chosen.
            if (temporary_->m_nKind != (type == kTypePlane ? kVornaPlaneSite : kVornaTMSite))
                releaseTemporary();
        }
        if (!temporary_) {
            CVornaDatumMethodRecord* none = document_->GetNoDatumRecord();
            tLatLongSiteRecord* site = type == kTypePlane ? static_cast<tLatLongSiteRecord*>(new tPlaneSiteRecord())
                                                          : static_cast<tLatLongSiteRecord*>(new tTMSiteRecord());
            // A new site starts with the document's record for no datum transformation, or with no
            // datum if the document has none.
            temporary_ = new CVornaTemporarySiteRecord(site, none ? none->Datum() : nullptr);
            temporary_->AddRef();
        }
        // temporary_ holds the reference, system_ only points at the site. This has to be set
        // before the pages are shown, since the projection pages find their record through the
        // current system.
        system_ = temporary_;
        if (type == kTypePlane) {
            appendPage(kPagePlane);
            appendPage(kPagePlaneAdvanced);
        } else {
            appendPage(kPageTM);
        }
        AddTrailingPages(true);
        break;
    }
    case kTypeGeographic:
        // system_ stays null for this type; the datum the page sets is the whole of the system.
        appendPage(kPageDatum);
        AddTrailingPages(true);
        break;
    default:
        break;
    }
}

// Appends the pages that follow the choice of a system in a fixed order: altitude, geoid, units.
// The altitude page comes only together with a wanted geoid, as its answer decides whether the
// geoid page stays.
void CLoadGeodeticSystemSheet::AddTrailingPages(bool geoidWanted)
{
    if (HasOption(kWizAltitudePage) && geoidWanted)
        appendPage(kPageAltitude);
    if (geoidWanted) {
        appendPage(kPageGeoid);
    } else if (system_) {
        // A grid the system refers to whose file is missing: the user chooses another.
        double separation = kGeoNull;
        CVornaRecord* own = GetSystemGeoid(separation);
        // The geoid page also appears unasked when the system's own grid is not available. With
        // kWizGeoidOnlySites this holds for sites alone, since SetGeoid would drop the choice for
        // other systems.
        if (own && !GeoidAvailable(own) && (wizard_sheet_detail::isSite(system_) || !HasOption(kWizGeoidOnlySites)))
            appendPage(kPageGeoid);
    }
    if (HasOption(kWizUnitsPage))
        appendPage(kPageUnits);
}

void CLoadGeodeticSystemSheet::EnsureGeoidPage()
{
    if (GetPageIndex(Page(kPageGeoid)) >= 0)
        return;
    // appendPage adds at the end, so a units page standing behind the current page is taken out
    // first. AddTrailingPages puts it back behind the geoid page.
    if (CLoadGeodeticSystemPage* units = Page(kPageUnits); GetPageIndex(units) >= 0 && GetPageIndex(units) > GetActiveIndex())
        removePage(units);
    const bool wanted = (!system_ && datum_) || (system_ && system_->IsTemporary() && HasOption(kWizGeoidAfterZone)) ||
                        (wizard_sheet_detail::isZone(system_) && HasOption(kWizGeoidAfterZone));
    // The altitude bit is cleared only for the one call, so that no altitude page is appended, and
    // the options are then restored for later tests.
    const long saved = options_;
    options_ &= ~kWizAltitudePage;  // steps 2 and 3 only
    AddTrailingPages(wanted);
    options_ = saved;
}

void CLoadGeodeticSystemSheet::RemoveGeoidPage()
{
    CLoadGeodeticSystemPage* geoid = Page(kPageGeoid);
    const int index = GetPageIndex(geoid);
    // A geoid page that is not in the wizard has index -1 and fails this test, as does one at or
    // before the current page.
    if (index > GetActiveIndex())
        removePage(geoid);
}

void CLoadGeodeticSystemSheet::SelectSystem(CVornaRecord* record)
{
    // Cleared even when the same system is chosen again, so a caller that wants the system's own
    // geoid has to call SetGeoid after this.
    datum_ = geoid_ = nullptr;
    separation_ = kGeoNull;
    // The same system needs the same pages. Leaving them in place keeps what the user entered on
    // them.
    if (record == system_)
        return;
    bool needsDatum = false;
    // A zone whose record has no datum cannot stand alone, so the datum page is put behind the
    // zone page.
    if (auto* zone = dynamic_cast<CVornaZoneRecord*>(record))
        needsDatum = zone->Zone() && !zone->Zone()->Datum();
    removePagesBehindCurrent();
    if (needsDatum)
        appendPage(kPageDatum);
    // Set before AddTrailingPages, which looks at the current system's geoid. The datum page was
    // appended earlier so that it comes before the trailing pages.
    system_ = record;
    AddTrailingPages(wizard_sheet_detail::isZone(record) && HasOption(kWizGeoidAfterZone));
}

void CLoadGeodeticSystemSheet::SetGeoid(CVornaRecord* geoid, double separation)
{
    // With this option only sites may have a geoid. For a zone, or when there is no system at all,
    // whatever is passed is dropped.
    if ((!system_ || !wizard_sheet_detail::isSite(system_)) && HasOption(kWizGeoidOnlySites)) {
        geoid_ = nullptr;
        separation_ = kGeoNull;
        return;
    }
    geoid_ = geoid;
    // A model and a constant separation exclude each other: given a model, the separation is
    // ignored.
    separation_ = geoid ? kGeoNull : separation;
    // A temporary site carries its geoid in its own record, so the choice is written there too.
    // Stored zones and sites are shared records of the document and are not changed.
    if (system_ && system_->IsTemporary()) {
        auto* site = dynamic_cast<tSiteRecord*>(system_->m_pRecord);
        if (!site)
            return;
        if (geoid)
            site->SetGeoidModel(dynamic_cast<tGeoidConversionRecord*>(geoid->m_pRecord));
        else if (separation_ == kGeoNull)
            site->SetGeoidModel(nullptr);
        else
            site->SetGeoidSeparation(separation_);
    }
}

// The datum the system carries itself, apart from the one chosen in the wizard. Null without a
// system, for a zone without a datum, and for other kinds of record.
CVornaRecord* CLoadGeodeticSystemSheet::GetSystemDatum() const
{
    if (auto* zone = dynamic_cast<CVornaZoneRecord*>(system_))
        return zone->Zone() ? document_->ObjectOf(zone->Zone()->Datum()) : nullptr;
    if (auto* site = dynamic_cast<CVornaSiteRecord*>(system_))
        return document_->ObjectOf(site->GetDatumRecord(document_));
    return nullptr;
}

// The geoid the system carries itself. The answer and separation belong together: an object means
// a model, null with a separation means a constant, and null with kGeoNull means neither.
CVornaRecord* CLoadGeodeticSystemSheet::GetSystemGeoid(double& separation) const
{
    separation = kGeoNull;
    if (auto* zone = dynamic_cast<CVornaZoneRecord*>(system_)) {
        tZoneRecord* z = zone->Zone();
        if (!z)
            return nullptr;
        // The zone's separation is passed on only when it has no model, so the caller does not get
        // both.
        if (!z->GeoidModel())
            separation = z->GeoidSeparation();
        return document_->ObjectOf(z->GeoidModel());
    }
    if (auto* site = dynamic_cast<CVornaSiteRecord*>(system_))
        return document_->ObjectOf(site->GetGeoidInUse(separation));
    return nullptr;
}

bool CLoadGeodeticSystemSheet::GeoidAvailable(const CVornaRecord* geoid)
{
    // Only grid models depend on a file. No geoid at all and the other kinds count as available.
    if (!geoid || geoid->m_nKind != kVornaGeoidGrid)
        return true;
    const auto* grid = static_cast<const tGeoidGridRecord*>(geoid->m_pRecord);
    const std::string name = Utf16ToUtf8(grid->GridFileName());
    const std::size_t dot = name.find_last_of('.');
    // The name must have one to eight characters before its last dot and at most three after it:
    // "model12.dat" has its dot at 7 and passes, "longmodel.dat" has it at 9 and does not. A name
    // without a dot is refused as well.
    const bool shortName = dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3;
    return IsPlainFile(ResourcePath(grid->GridFileName())) && shortName;
}

// ---- profile ----------------------------------------------------------------------------------------

std::string CLoadGeodeticSystemSheet::ProfileText(const std::string& name) const
{
    // An empty answer stands for no section, no entry and an empty entry alike; callers treat it
    // as nothing stored.
    if (document_->ProfileSection().empty())
        return {};
    win::RegKey key;
    std::string value;
    if (key.open(HKEY_CURRENT_USER, wizard_sheet_detail::profileKey(document_->ProfileSection())) != ERROR_SUCCESS ||
        key.readString(name, value) != ERROR_SUCCESS)
        return {};
    return value;
}

void CLoadGeodeticSystemSheet::WriteProfileText(const std::string& name, const std::string& value) const
{
    if (document_->ProfileSection().empty())
        return;
    win::RegKey key;
    // A key that cannot be created is passed over without a message: a lost preference does not
    // stop the wizard.
    if (key.create(HKEY_CURRENT_USER, wizard_sheet_detail::profileKey(document_->ProfileSection())) == ERROR_SUCCESS)
        key.writeString(name, value);
}

// Takes its section from the caller and not from the document, so it also works for a document
// without a profile section.
void CLoadGeodeticSystemSheet::WriteProfileInt(const std::string& section, const std::string& name, long value) const
{
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, wizard_sheet_detail::profileKey(section)) == ERROR_SUCCESS)
        key.writeDword(name, static_cast<DWORD>(value));
}

// ---- recent systems ---------------------------------------------------------------------------------

void CLoadGeodeticSystemSheet::LoadRecentSystems()
{
    using namespace wizard_sheet_detail;
    // Reads the entries from newest to oldest and keeps those that this document, its CSIB version
    // and the options allow. Stored entries that fail a test are only skipped here and stay in the
    // registry.
    recent_.clear();
    if (document_->ProfileSection().empty())
        return;
    // Set when the options offer neither plane, transverse Mercator nor geographic systems, in
    // which case stored temporary sites are left out without being built.
    const bool noTemporary = HasOption(kWizNoPlane) && !HasOption(kWizOfferTM) && HasOption(kWizNoGeographic);
    for (int i = 1; i <= 10; ++i) {
        const std::string value = ProfileText("Last Record " + std::to_string(i));
        // Entries are numbered without gaps, so the first empty one ends the list.
        if (value.empty())
            break;
        // The key text may be of any length (it is not cut to a fixed buffer).
        const std::vector<std::string> f = fields(value);
        int h = 0, v = 0, alt = 0;
        // An entry is a key followed by horizontal unit, vertical unit and altitude reference. One
        // with fewer fields or without numbers is skipped, and the search goes on with the next.
        if (f.size() < 4 || !parseInt(f[1], h) || !parseInt(f[2], v) || !parseInt(f[3], alt))
            continue;
        tRecentSystem entry;
        entry.value = value;
        // Values out of range are replaced, not refused: units become 0 and the altitude reference
        // 3. Stored numbers 13, 2 and 9 give 0, 2 and 3.
        entry.display.HorizontalUnit(h < 0 || h > 12 ? 0 : h);
        entry.display.VerticalUnit(v < 0 || v > 12 ? 0 : v);
        entry.display.AltitudeReference(alt < 1 || alt > 3 ? 3 : alt);
        const std::string& key = f[0];
        // A key that starts with "$" describes a temporary site, which is built from the text;
        // other keys are looked up in the document.
        if (!key.empty() && key[0] == '$') {
            if (noTemporary)
                continue;
            auto* site = new CVornaTemporarySiteRecord(key, document_);
            site->AddRef();
            // Sites that could not be built, or whose kind the options do not offer, are released
            // again before they reach the list.
            const bool refused = !site->m_bValid || (site->m_nKind == kVornaTMSite && !HasOption(kWizOfferTM)) ||
                                 (site->m_nKind == kVornaPlaneSite && HasOption(kWizNoPlane));
            if (refused) {
                site->Release();
                continue;
            }
            // Keeps the reference until the sheet is destroyed. The entry itself only points at
            // the site, so entries can be copied freely.
            recentTemporaries_.push_back(site);
            entry.system = site;
            auto* s = static_cast<tLatLongSiteRecord*>(site->m_pRecord);
            entry.datum = document_->ObjectOf(s->Datum());
            entry.geoid = document_->ObjectOf(s->GeoidModel());
            // The separation is read only when the site has no geoid model that the document
            // knows.
            if (!entry.geoid)
                entry.separation = s->GeoidSeparation();
        } else {
            if (!document_->FindSystemByKeyText(key, entry.system, entry.datum, entry.geoid, entry.separation))
                continue;
            // For a system that is not a site this option replaces the stored geoid with the
            // shared record for no geoid.
            if (HasOption(kWizGeoidOnlySites) && !wizard_sheet_detail::isSite(entry.system)) {
                entry.separation = kGeoNull;
                entry.geoid = document_->ObjectOf(SharedNoGeoidRecord());
            }
        }
        const double version = document_->CSIBVersion();
        // Nothing in the entry may be hidden, it must have a system or a datum, and a system must
        // be supported in the document's version. An entry with a datum alone is a geographic
        // system and is dropped when those are not offered.
        const bool valid = !(entry.system && entry.system->IsHidden()) && !(entry.datum && entry.datum->IsHidden()) &&
                           !(entry.geoid && entry.geoid->IsHidden()) && (entry.system || entry.datum) &&
                           !(entry.system && !entry.system->IsSupportedInVersion(version)) &&
                           !(!entry.system && HasOption(kWizNoGeographic));
        if (valid)
            recent_.push_back(entry);
    }
}

void CLoadGeodeticSystemSheet::UseRecentSystem(int index)
{
    // An index out of range leaves the selection as it is.
    if (index < 0 || index >= RecentCount())
        return;
    const tRecentSystem& r = recent_[static_cast<std::size_t>(index)];
    system_ = r.system;
    datum_ = r.datum;
    geoid_ = r.geoid;
    separation_ = r.separation;
    display_ = r.display;
}

// Builds the text from which a selection can be found again: the system's key, the datum's key and
// the geoid part, set apart by line breaks. The text starts with a line break when there is no
// system.
std::string CLoadGeodeticSystemSheet::BuildSystemKeyText() const
{
    std::string key = system_ ? system_->GetKeyText() : std::string();
    if (datum_)
        key += "\n" + datum_->GetKeyText();
    // The datum's place is kept even when it is empty: keys S, D and G give S, a line break, D, a
    // line break and G, while S and G alone have two line breaks between them.
    if (geoid_)
        key += (datum_ ? "\n" : "\n\n") + geoid_->GetKeyText();
    else if (separation_ != kGeoNull)
        key += "\n" + ConstantSeparationKey(separation_);
    else
        key += "\n" + std::string(SharedNoGeoidRecord()->Key());
    return key;
}

void CLoadGeodeticSystemSheet::SaveRecentSystems(const std::string& keyText)
{
    if (document_->ProfileSection().empty())
        return;
    // Three ints of at most 11 characters with their form feeds take 36 characters, so the tail
    // fits.
    char tail[64];
    std::snprintf(tail, sizeof tail, "\f%d\f%d\f%d", display_.HorizontalUnit(), display_.VerticalUnit(),
                  display_.AltitudeReference());
    const std::string value = keyText + tail;
    // The new entry goes to the front, and up to nine old ones follow in their order. An old entry
    // with exactly the same text is left out, so using a system again moves it to the front; with
    // other units it counts as a separate entry.
    std::vector<std::string> list{value};
    for (int i = 1; i <= 9; ++i) {
        const std::string old = ProfileText("Last Record " + std::to_string(i));
        if (!old.empty() && old != value)
            list.push_back(old);
    }
    if (list.size() > 10)
        list.resize(10);
    // Writing starts only after the old entries have been read. Writing while reading would
    // overwrite an entry before it had moved down one place.
    for (std::size_t i = 0; i < list.size(); ++i)
        WriteProfileText("Last Record " + std::to_string(i + 1), list[i]);
}

void CLoadGeodeticSystemSheet::SavePages()
{
    CVornaPropertySheet::SavePages();
    // The key text is built after the base call, so values that the projection pages write into
    // the temporary site during it are part of the stored entry.
    SaveRecentSystems(BuildSystemKeyText());
}

// ---- the document's seam ------------------------------------------------------------------------------

int RunSelectionWizard(const tVornaWizardRun& run, tVornaWizardChoice& choice)
{
    CLoadGeodeticSystemSheet::LoadPageResources();
    CLoadGeodeticSystemSheet sheet(run.document, run.initialKey.c_str(), run.initialCsib.data(),
                                   static_cast<std::uint32_t>(run.initialCsib.size()), run.options);
    // Anything but Finish answers 0 and leaves choice untouched.
    if (sheet.DoModal() != static_cast<INT_PTR>(ID_WIZFINISH))
        return 0;
    // Everything is copied out while the sheet still exists. Its destructor releases its
    // references to temporary sites, so a temporary system needs one more to outlive it.
    choice.key = sheet.BuildSystemKeyText();
    choice.system = sheet.CurrentSystem();
    if (choice.system && choice.system->IsTemporary())
        choice.system->AddRef();  // the caller releases it with the choice
    choice.datum = sheet.Datum();
    choice.geoid = sheet.Geoid();
    choice.separation = sheet.Separation();
    choice.display = sheet.Display();
    return 1;
}
