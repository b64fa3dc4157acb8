/*
 * Exports the records of a coordinate system database to one binary file and can put a text list
 * of the grid files they depend on beside it. An export first copies the records that fit the
 * requested version into a temporary database, then builds the whole file in memory and puts it on
 * disk in one step. Datum transformations and geoids are laid out before zones and sites, because
 * the later entries point back to them by file offset. The list gathers its entries while the
 * records are serialised and is written last. A failure stops the work and travels up as an
 * HRESULT.
 */
#include "coordsys/exportfile/Harmune.h"

#include "platform/com/ClassFactory.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace harmune {

namespace {

using csdb::ICsdCollection;
using csdb::ICsdCsib;
using csdb::ICsdCsibRecord;
using csdb::ICsdDatabase;
using csdb::ICsdDatabaseAdd;
using csdb::ICsdRecord;

// The allowance is pooled, not a limit per entry: three entries give 3072 bytes in all, and a
// large block may use what small ones leave. The 42-byte header comes out of the same pool, so a
// single datum entry with its 8-byte head can hold a block of at most 1024 - 42 - 8 = 974 bytes.
constexpr std::size_t kHmReservedPerEntry = 1024;

// Turns a C library error into the matching Win32 code: path not found, access denied, disk full,
// and write fault for the rest. Even an errno of 0 gives a failure here, so call it only once
// something has failed.
HRESULT hmErrno(int e)
{
    switch (e) {
    case ENOENT: return HRESULT_FROM_WIN32(3);
    case EACCES:
    case EPERM: return HRESULT_FROM_WIN32(5);
    case ENOSPC: return HRESULT_FROM_WIN32(112);
    default: return HRESULT_FROM_WIN32(29);
    }
}

std::string hmAnsi(const std::u16string& t) { return win::Utf8ToAnsiFile(win::utf16ToUtf8(t)); }

// Takes ownership of the string and frees it, so the caller must not touch it afterwards. Null
// gives an empty text, and taking the length from the BSTR keeps any embedded zero characters.
std::u16string hmTake(BSTR b)
{
    std::u16string t = b ? std::u16string(b, SysStringLen(b)) : std::u16string();
    SysFreeString(b);
    return t;
}

template <class I>
HRESULT hmCreate(const char* cls, _com_ptr_t<I>& out)
{
    return out.CreateInstance((std::string("Corvane.CoordinateSystemDatabase.") + cls).c_str());
}

HRESULT hmCount(ICsdCollection* c, LONG& n) { return c->get_Count(&n); }

// Indexes start at 1. The lookup can succeed without bringing a record; that case becomes
// E_POINTER, so a caller that sees success may use the pointer unchecked.
HRESULT hmItem(ICsdCollection* c, LONG i, _com_ptr_t<ICsdRecord>& out)
{
    _variant_t index(static_cast<long>(i));
    const HRESULT hr = c->get_Item(index, &out);
    if (FAILED(hr))
        return hr;
    return out ? S_OK : E_POINTER;
}

// Calls f on each record of a collection in order; the first failure stops the walk.
template <class F>
HRESULT hmEach(ICsdCollection* c, F&& f)
{
    // The count is read once, so f must not add to or remove from the collection being walked.
    LONG n = 0;
    HRESULT hr = hmCount(c, n);
    if (FAILED(hr))
        return hr;
    for (LONG i = 1; i <= n; ++i) {
        // The reference is dropped at the end of each round; an f that keeps the record must take
        // its own.
        _com_ptr_t<ICsdRecord> item;
        if (FAILED(hr = hmItem(c, i, item)) || FAILED(hr = f(item.GetInterfacePtr())))
            return hr;
    }
    return S_OK;
}

// A file name with the part from its last dot (in the name, not the folder) replaced.
std::string hmWithExtension(const std::string& path, const char* extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/a.b/job" becomes "/a.b/job.log", while
    // "/a.b/job.x" becomes "/a.b/job.log" by replacement.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

// ---- little-endian output with the reserved room checked ------------------------------------------

class HmOut {
public:
    explicit HmOut(std::size_t room) : room_(room) {}
    // The write methods do not check the room themselves. Callers ask here for the full size of an
    // entry before they write its first byte.
    bool fits(std::size_t more) const { return b_.size() + more <= room_; }
    std::size_t pos() const { return b_.size(); }
    void i16(std::int16_t v)
    {
        b_.push_back(static_cast<char>(v & 0xFF));
        b_.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void i32(std::int32_t v)
    {
        // The cast to unsigned makes the shift plain bit movement for negative values too. The
        // lowest byte goes first whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            b_.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    void bytes(const void* p, std::size_t n) { b_.append(static_cast<const char*>(p), n); }
    // Overwrites four bytes that were already written, for links whose target is known only later.
    // The range from at to at + 3 must exist, as nothing is appended or checked.
    void patch32(std::size_t at, std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b_[at + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
    const std::string& data() const { return b_; }

private:
    std::size_t room_;
    std::string b_;
};

// ---- the writer -------------------------------------------------------------------------------------

class HmWriter final : public ComObject<ICSEDatabaseWriter, csdb::ICsdFileReader, csdb::ICsdFileWriter> {
public:
    // The optional ".csw" copy is made from the whole source database, before any filtering. Only
    // records that fit the requested version reach the export; the others are handed back in
    // pvIncompatible.
    HRESULT CSEWrite(BSTR bstrOutputFileName, ICsdDatabase* pDBIn, double dOutputCSIBVersion, VARIANT_BOOL bGenerateLog,
                     VARIANT_BOOL bSaveCSW, VARIANT* pvIncompatible, VARIANT_BOOL* pbSomeCompatibleRecords) override
    {
        // The mutex must be recursive: this method keeps it while writeExport locks it again on
        // the same thread.
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!pDBIn || !pvIncompatible || !pbSomeCompatibleRecords || (bSaveCSW && !bstrOutputFileName))
            return E_POINTER;
        *pbSomeCompatibleRecords = VARIANT_FALSE;
        // Releases whatever the caller left in the variant, so it must arrive initialised. If
        // every record fits, it goes back empty.
        VariantClear(pvIncompatible);
        const std::string output = BstrToUtf8(bstrOutputFileName);
        HRESULT hr;
        if (bSaveCSW) {
            _com_ptr_t<csdb::ICsdFileWriter> workArea;
            if (FAILED(hr = hmCreate("WorkAreaDatabase", workArea)))
                return hr;
            if (FAILED(hr = workArea->Write(_bstr_t(hmWithExtension(output, ".csw").c_str()), pDBIn)))
                return hr;
        }
        _com_ptr_t<ICsdDatabase> target;
        if (FAILED(hr = hmCreate("Database", target)))
            return hr;
        bool someCompatible = false;
        if (FAILED(hr = filter(pDBIn, target, dOutputCSIBVersion, pvIncompatible, someCompatible)))
            return hr;
        // Nothing fitted: the call succeeds with the flag false, no export file is written, and
        // the rejected records are in pvIncompatible.
        if (!someCompatible)
            return S_OK;
        // The flag set after this call says that some records fitted, not that the file was
        // written; the returned code tells that.
        hr = writeExport(output, target, dOutputCSIBVersion, bGenerateLog != 0);
        *pbSomeCompatibleRecords = VARIANT_TRUE;
        return hr;
    }

    HRESULT WriteLog(BSTR bstrOutputLogName, ICsdDatabase* pDBIn) override
    {
        if (!pDBIn)
            return E_POINTER;
        // A local list keeps this call apart from list_, which belongs to exports. Records are
        // added before Open, which works because entries gather without a path and Open leaves
        // them in place when no earlier path is pending.
        AssociatedFilesList list;
        HRESULT hr = visitAll(pDBIn, true, [&](ICsdRecord* r) { return list.AddRecord(r); });
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = list.Open(BstrToUtf8(bstrOutputLogName))))
            return hr;
        return list.Write();
    }

    // The component's file roles: reading is not offered; writing exports the whole database.
    HRESULT Read(BSTR, ICsdDatabase** db) override
    {
        // Clears the result even though the call is refused, so that the caller does not release a
        // stray pointer.
        if (db)
            *db = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Write(BSTR path, ICsdDatabase* db) override
    {
        if (!path || !db)
            return E_POINTER;
        // Nothing is filtered on this path: a record the serialiser refuses fails the whole export
        // instead of being set aside.
        return writeExport(BstrToUtf8(path), db, -2.0, true);
    }

private:
    // Records in the order ellipsoids (when asked), datum transformations, geoids, the zones of
    // each zone group, sites.
    template <class F>
    HRESULT visitAll(ICsdDatabase* db, bool ellipsoids, F&& visit)
    {
        HRESULT hr;
        // The getter is passed as a member pointer, so one helper fetches and walks any of the
        // top-level lists.
        auto visitList = [&](HRESULT (ICsdDatabase::*get)(ICsdCollection**)) -> HRESULT {
            _com_ptr_t<ICsdCollection> c;
            HRESULT r = (db->*get)(&c);
            if (FAILED(r))
                return r;
            return hmEach(c, visit);
        };
        if (ellipsoids && FAILED(hr = visitList(&ICsdDatabase::get_Ellipsoids)))
            return hr;
        if (FAILED(hr = visitList(&ICsdDatabase::get_DatumTransformations)) ||
            FAILED(hr = visitList(&ICsdDatabase::get_Geoids)))
            return hr;
        _com_ptr_t<ICsdCollection> groups;
        if (FAILED(hr = db->get_ZoneGroups(&groups)))
            return hr;
        // Zones are reached through their groups and handed to visit one by one; the group records
        // themselves are not passed on.
        hr = hmEach(groups, [&](ICsdRecord* g) -> HRESULT {
            _com_ptr_t<csdb::ICsdZoneGroup> group(g);
            if (!group)
                return E_NOINTERFACE;
            _com_ptr_t<ICsdCollection> zones;
            const HRESULT h = group->get_Zones(&zones);
            if (FAILED(h))
                return h;
            return hmEach(zones, visit);
        });
        if (FAILED(hr))
            return hr;
        return visitList(&ICsdDatabase::get_Sites);
    }

    HRESULT filter(ICsdDatabase* source, ICsdDatabase* target, double version, VARIANT* incompatible, bool& some)
    {
        _com_ptr_t<ICsdDatabaseAdd> add(target);
        if (!add)
            return E_NOINTERFACE;
        _com_ptr_t<ICsdCsibRecord> test;
        HRESULT hr = hmCreate("CSIB", test);
        if (FAILED(hr))
            return hr;
        std::vector<IUnknown*> left;
        // Each record is tested alone. One that fits goes to the target at once, one that does not
        // is kept for the report, and a failure of the test or of Add ends the walk.
        hr = visitAll(source, true, [&](ICsdRecord* r) -> HRESULT {
            VARIANT_BOOL fits = VARIANT_FALSE;
            HRESULT h = test->FitsBlockVersion(r, version, &fits);
            if (FAILED(h))
                return h;
            if (fits) {
                some = true;
                h = add->Add(r);
                // Other success codes are flattened to S_OK, so callers see one value for success.
                return FAILED(h) ? h : S_OK;
            }
            left.push_back(r);
            // The vector holds raw pointers, and the walk drops its own reference after this call,
            // so one is taken here. The loop at the end of the method gives it back, on failure
            // too.
            r->AddRef();
            return S_OK;
        });
        if (!left.empty() && SUCCEEDED(hr)) {
            // SafeArrayPutElement takes its own reference on each object, which is why the ones
            // held in left can still be released below. The array then belongs to the caller's
            // variant and goes when that is cleared.
            SAFEARRAY* sa = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(left.size()));
            if (!sa) {
                hr = E_OUTOFMEMORY;
            } else {
                for (LONG i = 0; i < static_cast<LONG>(left.size()); ++i)
                    SafeArrayPutElement(sa, &i, left[static_cast<std::size_t>(i)]);
                incompatible->vt = VT_ARRAY | VT_UNKNOWN;
                incompatible->parray = sa;
            }
        }
        for (IUnknown* u : left)
            u->Release();
        return hr;
    }

    // State of one export run. The table owns references to its records, so no address in it can
    // be reused by another object while offsets are being looked up.
    struct HmExport {
        _com_ptr_t<ICsdCsibRecord> serialiser;
        std::vector<std::pair<_com_ptr_t<ICsdRecord>, std::int32_t>> offsets;  // the record offset table
        AssociatedFilesList* list = nullptr;
    };

    // The offset of the entry of a referenced record: by identity, else the first entry the
    // component calls the same; 0 when none.
    static std::int32_t offsetOf(HmExport& ex, ICsdRecord* r)
    {
        if (!r)
            return 0;
        // COM promises a stable address only for IUnknown; two other interface pointers to one
        // object may differ, so both sides are converted before they are compared.
        _com_ptr_t<IUnknown> identity(r);
        for (const auto& [rec, off] : ex.offsets)
            if (_com_ptr_t<IUnknown>(rec.GetInterfacePtr()) == identity)
                return off;
        // The second pass finds records that are equal but not the same object, such as a copy
        // renamed by addWithRename. Zero is free to mean "none" because the file header occupies
        // that offset.
        _com_ptr_t<csdb::ICsdSameness> same(r);
        if (!same)
            return 0;
        for (const auto& [rec, off] : ex.offsets) {
            VARIANT_BOOL b = VARIANT_FALSE;
            if (SUCCEEDED(same->IsSame(rec, &b)) && b)
                return off;
        }
        return 0;
    }

    // The datum transformation and geoid a zone or site uses. A zone based site: its own
    // transformation, else its zone's; its zone's geoid when it takes the geoid from the coordinate
    // system, else its own. Other records: their own (`siteOnly`: only a site's, through the
    // general site interface).
    static HRESULT referencesOf(ICsdRecord* r, _com_ptr_t<csdb::ICsdDatum>& datum, _com_ptr_t<csdb::ICsdGeoid>& geoid,
                                bool siteOnly = false)
    {
        // Cleared first, so that a record without a datum or geoid cannot leave the caller with
        // values from an earlier one.
        datum = nullptr;
        geoid = nullptr;
        HRESULT hr;
        _com_ptr_t<csdb::ICsdZoneBasedSite> site(r);
        if (site) {
            _com_ptr_t<csdb::ICsdZone> zone;
            if (FAILED(hr = site->get_Zone(&zone)) || FAILED(hr = site->get_Datum(&datum)))
                return hr;
            // The zone is asked only when the site has no transformation of its own; a site with
            // neither ends with a null datum and no error.
            if (!datum && zone && FAILED(hr = zone->get_Datum(&datum)))
                return hr;
            VARIANT_BOOL fromZone = VARIANT_FALSE;
            if (FAILED(hr = site->get_UseSystemGeoid(&fromZone)))
                return hr;
            // A site that takes the geoid from its system but has no zone gets no geoid, which is
            // not a failure.
            if (fromZone != VARIANT_FALSE)
                hr = zone ? zone->get_Geoid(&geoid) : S_OK;
            else
                hr = site->get_Geoid(&geoid);
            return FAILED(hr) ? hr : S_OK;
        }
        auto both = [&](auto* p) -> HRESULT {
            HRESULT h = p->get_Datum(&datum);
            if (FAILED(h))
                return h;
            h = p->get_Geoid(&geoid);
            return FAILED(h) ? h : S_OK;
        };
        // Has an effect only for records that are not zone based sites, since those have already
        // returned above.
        if (siteOnly) {
            _com_ptr_t<csdb::ICsdSite> general(r);
            return general ? both(general.GetInterfacePtr()) : E_NOINTERFACE;
        }
        if (_com_ptr_t<csdb::ICsdZone> zone(r); zone)
            return both(zone.GetInterfacePtr());
        if (_com_ptr_t<csdb::ICsdDatumCarrier> carrier(r); carrier)
            return both(carrier.GetInterfacePtr());
        return E_NOINTERFACE;
    }

    // Adds a record to a list unless the list holds it (by name and sameness); a name taken by
    // another record gets " (n)" appended. The renamed record is a copy, so that the caller's
    // record keeps its name; sites find the copy by sameness.
    static HRESULT addWithRename(ICsdCollection* list, ICsdRecord* record)
    {
        BSTR nameB = nullptr;
        HRESULT hr = record->get_Name(&nameB);
        if (FAILED(hr))
            return hr;
        const std::u16string name = hmTake(nameB);
        _com_ptr_t<ICsdRecord> candidate(record);
        // Each pass looks up the current name and stops when it is free or held by an equal
        // record. If "A" and "A (1)" belong to other records, the third pass adds "A (2)"; the
        // suffix is always put on the original name, so it never becomes "A (1) (2)".
        for (int n = 1;; ++n) {
            BSTR currentB = nullptr;
            if (FAILED(hr = candidate->get_Name(&currentB)))
                return hr;
            // The variant takes over the string and frees it at the end of the pass, so currentB
            // needs no release of its own.
            _variant_t key;
            key.vt = VT_BSTR;
            key.bstrVal = currentB;
            _com_ptr_t<ICsdRecord> found;
            hr = list->get_Item(key, &found);
            // A failed lookup is treated like a free name; should the list itself be in trouble,
            // the result of Add is what the caller sees.
            if (FAILED(hr) || hr == csdb::CSD_S_NOT_FOUND || !found)
                return list->Add(candidate);
            _com_ptr_t<csdb::ICsdSameness> same(candidate.GetInterfacePtr());
            VARIANT_BOOL isSame = VARIANT_FALSE;
            if (same && SUCCEEDED(same->IsSame(found, &isSame)) && isSame != VARIANT_FALSE)
                return S_OK;
            if (n > 0xFFFF)
                return E_FAIL;
            // True only until the first rename. The copy is made once and then renamed again on
            // later passes.
            if (candidate.GetInterfacePtr() == record) {
                _com_ptr_t<ICsdRecord> copy;
                if (FAILED(hr = record->Clone(&copy)))
                    return hr;
                candidate = copy;
            }
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, " (%i)", n);
            std::u16string renamed = name;
            for (const char* c = suffix; *c; ++c)
                renamed.push_back(static_cast<char16_t>(*c));
            if (FAILED(hr = candidate->put_Name(_bstr_t(renamed.c_str()))))
                return hr;
        }
    }

    // Puts the datum transformations and geoids the sites use into the export's lists.
    static HRESULT addReferencedRecords(ICsdCollection* sites, ICsdCollection* datums, ICsdCollection* geoids)
    {
        // Must run before the lists are counted and written. A datum or geoid known only through a
        // site would otherwise have no entry, and the site's offset to it would be 0.
        return hmEach(sites, [&](ICsdRecord* site) -> HRESULT {
            _com_ptr_t<csdb::ICsdDatum> d;
            _com_ptr_t<csdb::ICsdGeoid> g;
            _com_ptr_t<csdb::ICsdZoneBasedSite> zoneBased(site);
            HRESULT hr = referencesOf(site, d, g, !zoneBased);
            if (FAILED(hr))
                return hr;
            if (d && FAILED(hr = addWithRename(datums, d)))
                return hr;
            if (g && FAILED(hr = addWithRename(geoids, g)))
                return hr;
            return S_OK;
        });
    }

    // Writes one chain of entries. Each holds the offset of the next (4 bytes), the kind (2), for
    // zones and sites the offsets of datum and geoid (4 + 4), the block size (2) and the block.
    // That gives the head sizes 8 and 16. A datum entry at offset 42 with a 100-byte block links
    // to 42 + 8 + 100 = 150.
    HRESULT section(HmExport& ex, HmOut& out, ICsdCollection* c, bool referencing)
    {
        LONG n = 0;
        HRESULT hr = hmCount(c, n);
        if (FAILED(hr))
            return hr;
        for (LONG i = 1; i <= n; ++i) {
            _com_ptr_t<ICsdRecord> r;
            if (FAILED(hr = hmItem(c, i, r)))
                return hr;
            LONG kind = 0;
            if (FAILED(hr = r->get_Type(&kind)))
                return hr;
            _variant_t block;
            if (FAILED(hr = ex.serialiser->BuildRecordBlock(r, &block)))
                return hr;
            // Only a one-byte array may be copied as raw memory below.
            if (block.vt != (VT_ARRAY | VT_UI1) || !block.parray)
                return E_INVALIDARG;
            LONG lo = 0, hi = -1;
            SafeArrayGetLBound(block.parray, 1, &lo);
            SafeArrayGetUBound(block.parray, 1, &hi);
            // Both bounds are inclusive, and an empty array with bounds 0 and -1 gives size 0. The
            // size is stored in 16 bits, so whoever reads it must take it as unsigned: 40000 would
            // look negative otherwise.
            const std::size_t size = static_cast<std::size_t>(hi - lo + 1);
            if (size > 0xFFFF)
                return HARMUNE_E_BLOCK_SIZE;
            const std::size_t head = referencing ? 16 : 8;
            if (!out.fits(head + size))
                return HARMUNE_E_NO_ROOM;
            const std::size_t at = out.pos();
            std::int32_t datumAt = 0, geoidAt = 0;
            if (referencing) {
                _com_ptr_t<csdb::ICsdDatum> d;
                _com_ptr_t<csdb::ICsdGeoid> g;
                if (FAILED(hr = referencesOf(r, d, g)))
                    return hr;
                datumAt = offsetOf(ex, d);
                LONG geoidKind = 0;
                // A geoid of kind 0x403, or one whose kind cannot be read, is written with offset
                // 0, as if there were none.
                if (g && SUCCEEDED(g->get_Type(&geoidKind)) && geoidKind != 0x403)
                    geoidAt = offsetOf(ex, g);
            } else {
                // Only datum and geoid entries are remembered, since only they are pointed to.
                // Their sections must therefore be complete before the first zone or site is
                // written.
                ex.offsets.push_back({r, static_cast<std::int32_t>(at)});
            }
            // A next offset of 0 ends the chain, so an entry must know whether it is the last one
            // in its collection.
            out.i32(i == n ? 0 : static_cast<std::int32_t>(at + head + size));
            out.i16(static_cast<std::int16_t>(kind));
            if (referencing) {
                out.i32(datumAt);
                out.i32(geoidAt);
            }
            out.i16(static_cast<std::int16_t>(static_cast<std::uint16_t>(size)));
            void* data = nullptr;
            if (FAILED(hr = SafeArrayAccessData(block.parray, &data)))
                return hr;
            // The pointer is valid only between the access and unaccess calls, so the bytes are
            // copied at once.
            out.bytes(data, size);
            SafeArrayUnaccessData(block.parray);
            if (ex.list && FAILED(hr = ex.list->AddRecord(r)))
                return hr;
        }
        return S_OK;
    }

    HRESULT writeExport(const std::string& path, ICsdDatabase* db, double version, bool withList)
    {
        if (path.empty() || !db)
            return E_POINTER;
        std::lock_guard<std::recursive_mutex> lock(lock_);
        HmExport ex;
        _com_ptr_t<ICsdCsib> csib;
        HRESULT hr = hmCreate("CSIB", csib);
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = csib->put_Version(version)))
            return hr;
        // This is the same object seen through another interface, so the version set above is in
        // force when it builds the record blocks.
        ex.serialiser = _com_ptr_t<ICsdCsibRecord>(csib.GetInterfacePtr());
        if (!ex.serialiser)
            return E_NOINTERFACE;
        _com_ptr_t<ICsdCollection> sites, groups, datums, geoids;
        if (FAILED(hr = db->get_Sites(&sites)) || FAILED(hr = db->get_ZoneGroups(&groups)) ||
            FAILED(hr = db->get_DatumTransformations(&datums)) || FAILED(hr = db->get_Geoids(&geoids)))
            return hr;
        // Comes before the counts, because it can lengthen the datum and geoid lists, and the
        // header and the reserved room depend on their final length.
        if (FAILED(hr = addReferencedRecords(sites, datums, geoids)))
            return hr;
        LONG nSites = 0, nGroups = 0, nDatums = 0, nGeoids = 0, nZones = 0;
        if (FAILED(hr = hmCount(sites, nSites)) || FAILED(hr = hmCount(groups, nGroups)) ||
            FAILED(hr = hmCount(datums, nDatums)) || FAILED(hr = hmCount(geoids, nGeoids)))
            return hr;
        // The groups are kept for writing, but their zones are only counted here, to size the
        // buffer; writeSections fetches them again.
        std::vector<_com_ptr_t<csdb::ICsdZoneGroup>> groupList;
        for (LONG i = 1; i <= nGroups; ++i) {
            _com_ptr_t<ICsdRecord> g;
            if (FAILED(hr = hmItem(groups, i, g)))
                return hr;
            _com_ptr_t<csdb::ICsdZoneGroup> group(g.GetInterfacePtr());
            if (!group)
                return E_NOINTERFACE;
            _com_ptr_t<ICsdCollection> zones;
            LONG m = 0;
            if (FAILED(hr = group->get_Zones(&zones)) || FAILED(hr = hmCount(zones, m)))
                return hr;
            nZones += m;
            groupList.push_back(group);
        }
        // Counts go into 16-bit fields. The zone figure is the total over all groups, so no single
        // group can exceed its own field either.
        for (LONG n : {nSites, nGroups, nDatums, nGeoids, nZones})
            if (n > 0xFFFF)
                return HARMUNE_E_TOO_MANY;
        // With each of the five counts at most 65535, the room stays below 336 million bytes, so
        // every offset fits a signed 32-bit field. An empty database gets no room at all and ends
        // in HARMUNE_E_NO_ROOM at the header.
        const std::size_t entries = static_cast<std::size_t>(nSites + nGroups + nDatums + nGeoids + nZones);
        HmOut out(entries * kHmReservedPerEntry);
        AssociatedFilesList* list = nullptr;
        if (withList) {
            // Opened before any record is serialised, so a folder that takes no files is noticed
            // before the export file is touched.
            if (FAILED(hr = list_.Open(hmWithExtension(path, ".log"))))
                return hr;
            list = &list_;
        }
        ex.list = &list_;  // records are handed to the list whether or not it is written
        hr = writeSections(ex, out, datums, geoids, groupList, sites, static_cast<std::int16_t>(nDatums),
                           static_cast<std::int16_t>(nGeoids), static_cast<std::int16_t>(nGroups),
                           static_cast<std::int16_t>(nSites));
        // The export file first, then its list; a list that cannot be written takes the export
        // with it, so that no export stands without the list it was asked with.
        if (SUCCEEDED(hr)) {
            // The complete image is handed over in one call, so an error while building it leaves
            // an existing file at this path as it was.
            const win::FileReplaceResult w = win::replaceFileContents(path, out.data(), 0644, false);
            if (!w.ok)
                hr = hmErrno(w.error);
        }
        if (SUCCEEDED(hr) && list && FAILED(hr = list->Write()))
            std::remove(path.c_str());
        if (FAILED(hr) && list)
            list->Abandon();
        return hr;
    }

    HRESULT writeSections(HmExport& ex, HmOut& out, ICsdCollection* datums, ICsdCollection* geoids,
                          const std::vector<_com_ptr_t<csdb::ICsdZoneGroup>>& groups, ICsdCollection* sites,
                          std::int16_t nDatums, std::int16_t nGeoids, std::int16_t nGroups, std::int16_t nSites)
    {
        // The header is 16 bytes of text, five 16-bit values and four 32-bit offsets: 16 + 10 + 16
        // = 42. The first section therefore starts at offset 42.
        if (!out.fits(42))
            return HARMUNE_E_NO_ROOM;
        out.bytes("Vorna CSE Export", 16);
        for (std::int16_t v : {std::int16_t(0), nDatums, nGeoids, nGroups, nSites})
            out.i16(v);
        // Four places are held for the section offsets, in the order datums, geoids, groups,
        // sites. Each is filled in just before its section begins. An empty section still gets an
        // offset, equal to the start of the next one, so its count must be consulted first.
        const std::size_t offsets = out.pos();
        for (int i = 0; i < 4; ++i)
            out.i32(0);
        HRESULT hr;
        out.patch32(offsets, static_cast<std::int32_t>(out.pos()));
        if (FAILED(hr = section(ex, out, datums, false)))
            return hr;
        out.patch32(offsets + 4, static_cast<std::int32_t>(out.pos()));
        if (FAILED(hr = section(ex, out, geoids, false)))
            return hr;
        out.patch32(offsets + 8, static_cast<std::int32_t>(out.pos()));
        for (std::size_t i = 0; i < groups.size(); ++i) {
            BSTR name = nullptr;
            if (FAILED(hr = groups[i]->get_Name(&name)))
                return hr;
            const std::string ansi = hmAnsi(hmTake(name));
            // The length is stored as a signed 16-bit value and measured in bytes after
            // conversion, not in characters.
            if (ansi.size() > 0x7FFF)
                return HARMUNE_E_BLOCK_SIZE;
            // The 12 fixed bytes are the link to the next group (4), the name length (2), the zone
            // count (2) and the offset of the first zone (4). The zones check their own room.
            if (!out.fits(12 + ansi.size()))
                return HARMUNE_E_NO_ROOM;
            const std::size_t next = out.pos();
            out.i32(0);
            out.i16(static_cast<std::int16_t>(ansi.size()));
            out.bytes(ansi.data(), ansi.size());
            _com_ptr_t<ICsdCollection> zones;
            LONG m = 0;
            if (FAILED(hr = groups[i]->get_Zones(&zones)) || FAILED(hr = hmCount(zones, m)))
                return hr;
            out.i16(static_cast<std::int16_t>(m));
            // The field points just past itself: written at offset 70, it holds 74, where the
            // first zone entry begins.
            out.i32(static_cast<std::int32_t>(out.pos() + 4));
            if (FAILED(hr = section(ex, out, zones, true)))
                return hr;
            // The next group starts where this one's zones end, which is known only now. The last
            // group keeps the 0 written above as the end mark.
            if (i + 1 < groups.size())
                out.patch32(next, static_cast<std::int32_t>(out.pos()));
        }
        out.patch32(offsets + 12, static_cast<std::int32_t>(out.pos()));
        return section(ex, out, sites, true);
    }

    std::recursive_mutex lock_;
    AssociatedFilesList list_;
};

// Constructing this static object registers the class when the module is loaded, before anyone can
// ask for it by name.
struct HmAutoRegistration {
    HmAutoRegistration() { RegisterHarmuneClass(); }
} hmAutoRegistration;

}  // namespace

// ---- associated files list --------------------------------------------------------------------------

AssociatedFilesList::AssociatedFilesList()
{
    // A constructor cannot return a code, so if the data folder is not to be had, the prefix stays
    // empty and entries carry bare file names.
    _com_ptr_t<csdb::ICsdRegistry> registry;
    if (FAILED(hmCreate("CSDRegistry", registry)))
        return;
    BSTR folder = nullptr;
    if (FAILED(registry->get_DataFolder(&folder)))
        return;
    const std::string f = win::utf16ToUtf8(hmTake(folder));
    if (f.empty())
        return;
    // The separator the folder already uses.
    prefix_ = f + (f.find('/') != std::string::npos ? "/" : "\\");
    // A folder that already ends in a separator is taken as it is, so none is doubled.
    if (f.back() == '/' || f.back() == '\\')
        prefix_ = f;
    prefix_ = win::Utf8ToAnsiFile(prefix_);
}

HRESULT AssociatedFilesList::Open(const std::string& path)
{
    // A list still waiting under an earlier path is written out first; if that fails, the new path
    // is not taken.
    if (!path_.empty()) {
        const HRESULT hr = Write();
        if (FAILED(hr))
            return hr;
    }
    // The list is written beside its name and renamed when complete; here only its folder must
    // take files.
    FILE* probe = std::fopen((path + ".probe").c_str(), "wb");
    if (!probe)
        return hmErrno(errno);
    std::fclose(probe);
    std::remove((path + ".probe").c_str());
    path_ = path;
    return S_OK;
}

// Adds one entry of three lines and a blank one: a flag that is 0 for kind 4 and 1 otherwise, the
// file with the folder prefix, and the record name followed by the words for the kind. Record "N"
// with kind 4 ends in "N geoid grid file".
HRESULT AssociatedFilesList::AddEntry(const std::u16string& file, const std::u16string& recordName, int kind)
{
    static const char* const kinds[11] = {" multiple regression parameters", " datum grid file", " datum grid file",
                                          " datum grid file", " geoid grid file", " projection grid file",
                                          " projection grid file", " latitude grid file", " longitude grid file",
                                          " projection grid file", " shift grid file"};
    // The kind indexes the table directly, so it must be 0 to 10.
    if (kind < 0 || kind > 10)
        return E_INVALIDARG;
    entries_.push_back(std::string(kind == 4 ? "0" : "1") + "\r\n" + prefix_ + hmAnsi(file) + "\r\n" +
                       hmAnsi(recordName) + kinds[kind] + "\r\n\r\n");
    return S_OK;
}

// Works out from the record's kind which files it needs and adds an entry for each. Kinds that
// need none succeed without adding anything, so callers can pass every record they meet.
HRESULT AssociatedFilesList::AddRecord(csdb::ICsdRecord* record)
{
    if (!record)
        return E_POINTER;
    LONG kind = 0;
    BSTR nameB = nullptr;
    HRESULT hr = record->get_Type(&kind);
    if (FAILED(hr) || FAILED(hr = record->get_Name(&nameB)))
        return hr;
    const std::u16string name = hmTake(nameB);
    auto text = [](BSTR b) { return hmTake(b); };
    // This test comes in addition to the switch: kinds 0x80F and 0x815 contain this bit too, so
    // one zone can yield a shift grid entry as well as its projection grid entries.
    if (kind & 0x800) {
        _com_ptr_t<csdb::ICsdShiftGrid> shift(record);
        if (shift) {
            BSTR f = nullptr;
            if (FAILED(hr = shift->get_ShiftGridFileName(&f)))
                return hr;
            const std::u16string file = text(f);
            if (!file.empty() && FAILED(hr = AddEntry(file, name, 10)))
                return hr;
        }
    }
    // A parameter that does not exist is not an error: found turns false and value keeps what it
    // had. Only a failing call returns a failure.
    auto parameter = [&](csdb::ICsdProjection* p, const char* n, std::u16string& value, bool& found) -> HRESULT {
        _com_ptr_t<csdb::ICsdParameter> param;
        HRESULT h = p->get_Parameter(_bstr_t(n), &param);
        found = SUCCEEDED(h) && h != csdb::CSD_S_NOT_FOUND && param;
        if (FAILED(h) || !found)
            return FAILED(h) ? h : S_OK;
        _variant_t v;
        if (FAILED(h = param->get_Value(&v)))
            return h;
        // The text is copied because the variant frees its string on return. A value of another
        // type leaves the output unchanged.
        if (v.vt == VT_BSTR)
            value = v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string();
        return S_OK;
    };
    switch (kind) {
    case 0x202: {
        _com_ptr_t<csdb::ICsdMultipleRegressionDatum> mr(record);
        BSTR f = nullptr;
        if (!mr)
            return E_NOINTERFACE;
        if (FAILED(hr = mr->get_ParameterFileName(&f)))
            return hr;
        return AddEntry(text(f), name, 0);
    }
    case 0x204: {
        _com_ptr_t<csdb::ICsdGridDatum> g(record);
        if (!g)
            return E_NOINTERFACE;
        BSTR a = nullptr, b = nullptr;
        VARIANT_BOOL third = VARIANT_FALSE;
        // The chain runs left to right and stops at the first failure, so each name is fetched,
        // turned into an entry and freed before the next is asked for.
        if (FAILED(hr = g->get_LatitudeGridFileName(&a)) || FAILED(hr = AddEntry(text(a), name, 1)) ||
            FAILED(hr = g->get_LongitudeGridFileName(&b)) || FAILED(hr = AddEntry(text(b), name, 2)) ||
            FAILED(hr = g->get_HasHeightGrid(&third)))
            return hr;
        if (third) {
            BSTR c = nullptr;
            if (FAILED(hr = g->get_HeightGridFileName(&c)))
                return hr;
            return AddEntry(text(c), name, 3);
        }
        return S_OK;
    }
    case 0x401: {
        _com_ptr_t<csdb::ICsdGeoidGrid> g(record);
        if (!g)
            return E_NOINTERFACE;
        BSTR f = nullptr;
        if (FAILED(hr = g->get_GridFileName(&f)))
            return hr;
        return AddEntry(text(f), name, 4);
    }
    case 0x80F:
    case 0x815: {
        _com_ptr_t<csdb::ICsdZone> zone(record);
        _com_ptr_t<csdb::ICsdProjection> p;
        if (!zone)
            return E_NOINTERFACE;
        if (FAILED(hr = zone->get_Projection(&p)))
            return hr;
        std::u16string a, b;
        bool found = false;
        if (kind == 0x80F) {
            if (FAILED(hr = parameter(p, "North Shift Grid File Name", a, found)) || FAILED(hr = AddEntry(a, name, 5)) ||
                FAILED(hr = parameter(p, "East Shift Grid File Name", b, found)))
                return hr;
            return AddEntry(b, name, 6);
        }
        _com_ptr_t<csdb::ICsdParameter> uses;
        hr = p->get_Parameter(_bstr_t("Uses Combined Grid File"), &uses);
        if (FAILED(hr))
            return hr;
        // Starts at 1, so a projection without the choice, or with a parameter that is not a
        // choice, is listed with separate latitude and longitude files. Only an explicit index of
        // 0 selects the combined file.
        LONG index = 1;
        if (uses) {
            _com_ptr_t<csdb::ICsdChoice> choice(uses.GetInterfacePtr());
            if (choice && FAILED(hr = choice->get_Index(&index)))
                return hr;
        }
        if (uses && index == 0) {
            if (FAILED(hr = parameter(p, "Combined Projection Grid File Name", a, found)))
                return hr;
            return AddEntry(a, name, 9);
        }
        if (FAILED(hr = parameter(p, "Latitude Grid File Name", a, found)) || FAILED(hr = AddEntry(a, name, 7)) ||
            FAILED(hr = parameter(p, "Longitude Grid File Name", b, found)))
            return hr;
        return AddEntry(b, name, 8);
    }
    default: return S_OK;
    }
}

HRESULT AssociatedFilesList::Write()
{
    // Without an open path there is nothing to write; the call succeeds and the gathered entries
    // stay.
    if (path_.empty())
        return S_OK;
    std::string text = "Corvane Associated Files List,1.0\r\n";
    for (const std::string& e : entries_)
        text += e;
    const win::FileReplaceResult w = win::replaceFileContents(path_, text, 0644, false);
    // Forgotten whether or not the write worked, so a later Open does not try the old name again.
    // The entries go only after success.
    path_.clear();
    if (!w.ok)
        return hmErrno(w.error);
    entries_.clear();
    return S_OK;
}

void RegisterHarmuneClass()
{
    ComClassTable::Register<HmWriter>(CLSID_Harmune, "Corvane.CoordinateSystemDatabase.Harmune", "Harmune Class");
}

}  // namespace harmune
