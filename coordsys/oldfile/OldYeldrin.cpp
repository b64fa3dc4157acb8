/*
 * Converts coordinate system databases between an old binary file form and the in-memory
 * csdb::Database, as a COM object that serves both directions. Read loads the whole file, and
 * parse walks it record by record with OfReader, then turns the position numbers found in the
 * records into pointers, in the order datums, zones, sites. Write goes the other way: serialise
 * gathers and orders the records, numbers them as it emits them through OfWriter, and the file is
 * replaced only once the bytes are complete. Failures inside either walk are thrown as OfFail and
 * become HRESULTs in Read and Write. The id tables and name lists near the top serve both
 * directions, so a change to one alters what is read and what is written alike.
 */
#include "coordsys/oldfile/OldYeldrin.h"

#include "geodesy/csdb/CsdRecord.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdStore.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sstream>

namespace yeldrin {

namespace {

using csdb::Record;
using csdb::RecordPtr;

constexpr char kOfSignature[] = "Corvane Vorna Database";  // 22 characters
// Limit for one text, counted in units: bytes in narrow texts, 16-bit units in wide ones. OfReader
// takes a larger count as an empty text and OfWriter refuses to write one, so both sides must use
// the same figure.
constexpr int kOfMaxText = 64;

// The order is the order of the values in the file and in the array handed to
// OfConvertSevenParameters. The first three are read and written as one run and the last four as
// another, with two zero bytes between them.
constexpr const char* kOfSevenNames[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X",
                                           "Rotation Y",    "Rotation Z",    "Scale Factor"};

// Turns the seven values of a transformation that runs the other way round, through the
// component's conversion object; without that object the values pass as they are.
void OfConvertSevenParameters(double v[7])
{
    csdb::ConvertSevenParametersToOtherDirection(v);
}

// The name stem of the geoids made for constant separations: text 101 of this module's table.
std::u16string OfConstantSeparationStem()
{
    // A missing table or a missing text 101 gives an empty stem, not an error, so reading a file
    // does not depend on the resource being there.
    const tStringTable* table = tResourceModules::LoadLibrary("yeldrin/YeldrinRes");
    const std::string* text = table ? table->Find(101) : nullptr;
    return csdb::ToUtf16(text ? *text : std::string());
}

// Pairs a record kind with the id text that opens each such record in the file. parse searches by
// id and idOf searches by kind, so an id or a kind listed twice would make the two directions
// disagree.
struct OfKindName {
    std::int32_t kind;
    const char* id;
};
// The ids are compared as whole texts and must stay exactly as they are, or existing files stop
// being recognised. The lat/long zone has no entry because parse tests for its id separately and
// keeps no record of it.
constexpr OfKindName kOfZoneIds[] = {
    {csdb::kAlbers, ".?AVtAlbersZoneRecord@@"},
    {csdb::kCassini, ".?AVtCassiniZoneRecord@@"},
    {csdb::kKrovak, ".?AVtKrovakZoneRecord@@"},
    {csdb::kLambertOneParallel, ".?AVtLambertOneParallelZoneRecord@@"},
    {csdb::kMercator, ".?AVtMercatorZoneRecord@@"},
    {csdb::kNZMapGrid, ".?AVtNZMapGridZoneRecord@@"},
    {csdb::kObliqueConformalCylindrical, ".?AVtObliqueConformalCylindricalZoneRecord@@"},
    {csdb::kObliqueMercatorAngle, ".?AVtObliqueMercatorAngleZoneRecord@@"},
    {csdb::kObliqueStereographic, ".?AVtObliqueStereographicZoneRecord@@"},
    {csdb::kPlane, ".?AVtPlaneZoneRecord@@"},
    {csdb::kPolarStereographic, ".?AVtPolarStereographicZoneRecord@@"},
    {csdb::kRDStereographic, ".?AVtRDStereographicZoneRecord@@"},
    {csdb::kTransverseMercator, ".?AVtTransverseMercatorZoneRecord@@"},
    {csdb::kUKNationalGrid, ".?AVtUKNationalGridZoneRecord@@"},
    {csdb::kDenmark, ".?AVtDenmarkZoneRecord@@"},
    {csdb::kHungarian, ".?AVtHungarianZoneRecord@@"},
    {csdb::kLambertTwoParallel, ".?AVtLambertTwoParallelZoneRecord@@"},
    {csdb::kObliqueMercatorTwoPoints, ".?AVtObliqueMercatorTwoPointsZoneRecord@@"},
    {csdb::kDoubleStereographic, ".?AVtDoubleStereographicZoneRecord@@"},
};
// The constant separation kind is not listed. Such a geoid has no record of its own in the file;
// its value travels inside the zone or site that uses it.
constexpr OfKindName kOfOtherIds[] = {
    {csdb::kEllipsoid, ".?AVtEllipsoidRecord@@"},
    {csdb::kWgs84Datum, ".?AVtNoDatumConversionRecord@@"},
    {csdb::kMolodensky, ".?AVtMolodenskyRecord@@"},
    {csdb::kSevenParameter, ".?AVtSevenParameterRecord@@"},
    {csdb::kMultipleRegression, ".?AVtMultipleRegressionRecord@@"},
    {csdb::kDatumGrid, ".?AVtDatumGridRecord@@"},
    {csdb::kGeoidGrid, ".?AVtGeoidGridRecord@@"},
    {csdb::kSiteCalibrationGeoid, ".?AVtSiteCalibrationGeoidRecord@@"},
    {csdb::kZoneGroup, ".?AVtZoneGroupRecord@@"},
    {csdb::kZoneBasedSite, ".?AVtZoneBasedSiteRecord@@"},
    {csdb::kDirectSiteCalibration, ".?AVtDirectSiteCalibrationRecord@@"},
};

// Unit numbers and their letters in the azimuth parameters block (11 has none).
constexpr char kOfUnitLetters[] = "MFIYKQNUXZC?E";

// ---- reading ------------------------------------------------------------------------------------

struct OfFail {
    HRESULT code;
};

// A cursor over the file's bytes. Numbers are stored with the lowest byte first and are put
// together byte by byte, so the result does not hang on the byte order or alignment rules of the
// machine. Each read checks the remaining length before it touches the data and then moves pos
// past what it took.
class OfReader {
public:
    // Only a reference is kept, so the string must outlive the reader; a temporary must not be
    // passed. parse meets this by reading from its own parameter.
    OfReader(const std::string& b) : b_(b) {}
    std::size_t pos = 0;
    bool atEnd() const { return pos >= b_.size(); }
    void need(std::size_t n) const
    {
        // The subtraction comes after the test that pos is within the string, so it cannot wrap.
        // Writing it as pos + n > size could overflow for a large n.
        if (b_.size() < pos || b_.size() - pos < n)
            throw OfFail{YELDRIN_E_DATA};
    }
    std::uint8_t u8()
    {
        need(1);
        return static_cast<std::uint8_t>(b_[pos++]);
    }
    // Takes a byte that has to be 0 and fails the file otherwise. The writer puts a 0 at the
    // matching places, so a call dropped on one side shifts everything read after it.
    void zero()
    {
        if (u8() != 0)
            throw OfFail{YELDRIN_E_DATA};
    }
    std::uint16_t u16()
    {
        need(2);
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos);
        pos += 2;
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::int32_t i32()
    {
        need(4);
        const auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos);
        pos += 4;
        // The bytes are widened to unsigned before shifting, because shifting a high byte of 0x80
        // or more into the sign bit of an int is not a plain operation. Bytes FE FF FF FF give
        // 0xFFFFFFFE, which is -2.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    }
    double f64()
    {
        need(8);
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[pos + static_cast<std::size_t>(i)])) << (8 * i);
        pos += 8;
        double v;
        // The bits are copied, not converted, so a stored number comes back exactly, including
        // special values such as the null marker that other code compares with ==.
        std::memcpy(&v, &u, 8);
        return v;
    }
    // Texts: a count of 1 to 64, then the units; any other count reads as empty.
    std::string narrow()
    {
        const std::int32_t n = i32();
        // A bad count consumes only its own four bytes. The reader then stands right after the
        // count, and whatever follows is taken as the next field. The count 0 at the end of the
        // file relies on this to read as an empty id.
        if (n < 1 || n > kOfMaxText)
            return {};
        need(static_cast<std::size_t>(n));
        std::string t = b_.substr(pos, static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return t;
    }
    std::u16string wide()
    {
        const std::int32_t n = i32();
        if (n < 1 || n > kOfMaxText)
            return {};
        // Each unit takes two bytes, so a count of 10 needs 20. Checking the whole length first
        // means a cut-off text fails before any of it is gathered.
        need(2 * static_cast<std::size_t>(n));
        std::u16string t;
        for (std::int32_t i = 0; i < n; ++i)
            t.push_back(static_cast<char16_t>(u16()));
        return t;
    }

private:
    const std::string& b_;
};

// ---- writing ------------------------------------------------------------------------------------

class OfWriter {
public:
    std::string b;
    void u8(std::uint8_t v) { b.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v)
    {
        // Low byte first: 0x1234 is written as 34 12. The cast drops the upper bits for the first
        // byte.
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    void f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // Texts longer than a reader takes back are refused.
    void narrow(const std::string& t)
    {
        // Failing is deliberate here: a count above the limit would read back as an empty text
        // with its bytes still unread, and the rest of the file would be misread.
        if (t.size() > kOfMaxText)
            throw OfFail{YELDRIN_E_DATA};
        i32(static_cast<std::int32_t>(t.size()));
        b += t;
    }
    void wide(const std::u16string& t)
    {
        // The limit counts 16-bit units, so a character outside the basic plane uses two of the
        // 64.
        if (t.size() > kOfMaxText)
            throw OfFail{YELDRIN_E_DATA};
        i32(static_cast<std::int32_t>(t.size()));
        for (char16_t c : t)
            u16(static_cast<std::uint16_t>(c));
    }
};

double ofReal(const Record& r, const char* k)
{
    const double v = r.Real(k);
    return v;
}

// ---- the converter --------------------------------------------------------------------------------

// Names of the reals a zone body holds, in file order.
const std::initializer_list<const char*> ofAlbersReals = {"Central Latitude",  "Central Longitude", "Northern Parallel",
                                                          "Southern Parallel", "False Northing",    "False Easting"};
const std::initializer_list<const char*> ofCentralScaleReals = {"Central Latitude", "Central Longitude",
                                                                "False Northing", "False Easting", "Scale Factor"};
const std::initializer_list<const char*> ofLambertReals = {"Central Latitude", "Central Longitude", "False Northing",
                                                           "False Easting"};
const std::initializer_list<const char*> ofMercatorReals = {"Central Longitude", "False Northing", "False Easting",
                                                            "Scale Factor"};
const std::initializer_list<const char*> ofObliqueReals = {"Central Latitude", "False Northing", "False Easting",
                                                           "Scale Factor"};
const std::initializer_list<const char*> ofTwoPointReals = {"Point One Latitude", "Point One Longitude",
                                                            "Point Two Latitude", "Point Two Longitude"};
const std::initializer_list<const char*> ofPlaneReals = {
    "Central Latitude",      "Central Longitude", "Height Above Ellipsoid", "Height Above Geoid",
    "Rotation About Origin", "False Northing",    "False Easting",          "Scale Factor"};

// A direct calibration site's reals and a zone based site's adjustments, in file order.
const std::initializer_list<const char*> ofDirectSiteReals = {
    "Origin X",   "Origin Y",   "Origin Z",   "Translation X", "Translation Y",
    "Translation Z", "Rotation X", "Rotation Y", "Rotation Z",    "Scale Factor"};
const std::initializer_list<const char*> ofPlaneAdjustment = {"Plane Origin Northing",   "Plane Origin Easting",
                                                              "Plane Translation North", "Plane Translation East",
                                                              "Plane Rotation",          "Plane Scale Factor"};
const std::initializer_list<const char*> ofHeightAdjustment = {"Height Origin Northing", "Height Origin Easting",
                                                               "Height Above Origin", "Height Slope North",
                                                               "Height Slope East"};

// The reals of a kind whose body holds nothing else; null for the other kinds.
const std::initializer_list<const char*>* ofPlainReals(std::int32_t kind)
{
    // zoneBody and writeZoneBody both ask here before their own switch. Moving a kind in or out of
    // this list therefore changes both directions at once, and a kind listed here never reaches
    // the cases further down.
    switch (kind) {
    case csdb::kAlbers: return &ofAlbersReals;
    case csdb::kCassini:
    case csdb::kObliqueConformalCylindrical:
    case csdb::kObliqueStereographic:
    case csdb::kPolarStereographic:
    case csdb::kTransverseMercator:
    case csdb::kDoubleStereographic: return &ofCentralScaleReals;
    case csdb::kPlane: return &ofPlaneReals;
    default: return nullptr;
    }
}

// The COM object. It holds no data between calls apart from the lock, so each Read or Write starts
// afresh, and the helpers that need no lock are static.
class OfConverter final : public ComObject<csdb::ICsdFileReader, csdb::ICsdFileWriter> {
public:
    HRESULT Read(BSTR path, csdb::ICsdDatabase** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!path)
            return E_POINTER;
        // Read and Write take the same lock, so one object handles a single call at a time.
        std::lock_guard<std::mutex> lock(lock_);
        std::ifstream in(BstrToUtf8(path), std::ios::binary);
        // Whatever keeps the file from opening, the caller gets the same Win32 code 2.
        if (!in)
            return HRESULT_FROM_WIN32(2);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        // The database is filled before it is wrapped as a COM object. When parse fails, it is
        // simply released and the caller's pointer stays null.
        auto db = std::make_shared<csdb::Database>();
        HRESULT result = S_OK;
        try {
            result = parse(bytes, *db);
        } catch (const OfFail& f) {
            return f.code;
        }
        if (FAILED(result))
            return result;
        // The database knows the file it came from: its name, then its last-write time.
        const std::uint64_t written = csdb::FileWriteTime(BstrToUtf8(path));
        // A time of 0 is taken as failure to get one, and the read fails even though the records
        // were parsed.
        if (written == 0)
            return E_FAIL;
        csdb::ICsdDatabase* made = nullptr;
        HRESULT hr = csdb::WrapDatabase(db, &made);
        if (FAILED(hr))
            return hr;
        // The false means no extra reference is added: the holder takes over the one WrapDatabase
        // handed out. Every early return below then releases the object, and Detach passes that
        // reference to the caller.
        _com_ptr_t<csdb::ICsdDatabase> holder(made, false);
        // Building a smart pointer from a pointer to a different interface asks the object for
        // that interface, so an empty result means the object does not offer it.
        _com_ptr_t<csdb::ICsdDatabaseSource> source(made);
        if (!source)
            return E_NOINTERFACE;
        if (FAILED(hr = source->put_FileName(path)) ||
            FAILED(hr = source->put_FileTime(static_cast<DWORD>(written & 0xFFFFFFFFu), static_cast<DWORD>(written >> 32))))
            return hr;
        *out = holder.Detach();
        // parse's own result is returned instead of a plain S_OK, so a code such as
        // YELDRIN_S_RECORDS_LEFT_OUT reaches the caller together with the database.
        return result;
    }

    HRESULT Write(BSTR path, csdb::ICsdDatabase* in) override
    {
        if (!path || !in)
            return E_POINTER;
        std::lock_guard<std::mutex> lock(lock_);
        std::shared_ptr<csdb::Database> db = csdb::DatabaseOf(in);
        if (!db)
            return E_INVALIDARG;
        // All bytes are produced before the file is replaced. A record that cannot be expressed in
        // the old form ends the call here and leaves an existing file as it was.
        std::string bytes;
        try {
            bytes = serialise(*db);
        } catch (const OfFail& f) {
            return f.code;
        }
        const win::FileReplaceResult w = win::replaceFileContents(BstrToUtf8(path), bytes, 0644, false);
        // ENOENT is reported as Win32 code 3, EACCES as 5 and every other error as 29.
        return w.ok ? S_OK : HRESULT_FROM_WIN32(w.error == ENOENT ? 3 : w.error == EACCES ? 5 : 29);
    }

private:
    // ---- reading ----
    struct Refs {
        int datum = -1, geoid = -1, group = -1, ellipsoid = -1, zone = -1;
    };

    // Reads the block of angle and unit settings found in zones, sites and zone groups. Its first
    // byte is a version: 0 ends after two flags, 1 adds two code characters, and 2 also adds a
    // third flag before them.
    static void azimuth(OfReader& r, Record* into)
    {
        const std::uint8_t v = r.u8();
        if (v > 2)
            throw OfFail{YELDRIN_E_DATA};
        // strchr also finds the terminating zero, so letter 0 has to be excluded by hand; without
        // that it would give 13. An unknown letter or '?' falls back to unit 0.
        auto unit = [](std::uint8_t letter) {
            const char* p = std::strchr(kOfUnitLetters, static_cast<char>(letter));
            return p && letter && letter != '?' ? static_cast<double>(p - kOfUnitLetters) : 0.0;
        };
        // Separate declarators are evaluated left to right, which keeps the two reads in file
        // order. Passing both reads as arguments of one call would not guarantee that.
        const double a = unit(r.u8()), b = unit(r.u8());
        const std::int32_t f1 = r.i32(), f2 = r.i32();
        // Blocks before version 2 have no flag of their own for west, so the south flag stands in
        // for it.
        const std::int32_t f3 = v == 2 ? r.i32() : f2;
        std::uint8_t c = '1', d = '3';
        if (v >= 1) {
            c = r.u8();
            d = r.u8();
        }
        // The test comes after the last read on purpose. A zone group passes null because its
        // values are not kept, yet its bytes must still be consumed.
        if (!into)
            return;
        into->SetReal("South Azimuth", f1 != 0);
        into->SetReal("Increases South", f2 != 0);
        into->SetReal("Increases West", f3 != 0);
        into->SetReal("Horizontal Unit", a);
        into->SetReal("Vertical Unit", b);
        // Unknown characters do not fail the file: the first falls back to 1 and the second to 3,
        // the same values that version 0 blocks get.
        into->SetReal("Display Code", c == '2' ? 2 : c == '3' ? 3 : c == '4' ? 4 : 1);
        into->SetReal("Altitude Reference", d == '1' ? 1 : d == '2' ? 2 : 3);
    }

    // One flag and four edges, in the order south, west, north, east. Statement order is the file
    // order, so these lines cannot be rearranged.
    static void fourValues(OfReader& r, Record& z)
    {
        z.SetReal("Area In Force", r.i32() != 0);
        z.SetReal("Area South", r.f64());
        z.SetReal("Area West", r.f64());
        z.SetReal("Area North", r.f64());
        z.SetReal("Area East", r.f64());
    }

    // Adds with a name (and export name) not yet taken in the record's family: " (n)" appended.
    static void addUnique(csdb::Database& db, const RecordPtr& r)
    {
        // The original names are saved because each try is built from them. With "Local" and
        // "Local (1)" taken, the next try is "Local (2)", not "Local (1) (1)".
        const std::u16string name = r->name;
        const std::string exportName = r->exportName;
        for (int n = 1;; ++n) {
            bool taken = db.FindByName(r->FamilyCode(), r->name) != nullptr;
            // Two empty export names do not clash, so records without one are judged by name
            // alone.
            if (!taken && !r->exportName.empty())
                for (const RecordPtr& x : db.Records())
                    if (x->FamilyCode() == r->FamilyCode() && x->exportName == r->exportName)
                        taken = true;
            if (!taken) {
                db.Records().push_back(r);
                return;
            }
            if (n > 65535)
                throw OfFail{E_FAIL};
            r->name = name + u" (" + csdb::ToUtf16(std::to_string(n)) + u")";
            // Both names get the same number even when just one of them clashed. An empty export
            // name stays empty.
            r->exportName = exportName.empty() ? exportName : exportName + " (" + std::to_string(n) + ")";
        }
    }

    HRESULT parse(const std::string& bytes, csdb::Database& db)
    {
        // The length test comes first, so the signature comparison and the header reads cannot run
        // past the end. The header is 22 bytes of signature, two 16-bit numbers and 16 more bytes
        // that are skipped, 42 in all.
        if (bytes.size() < 42 || std::memcmp(bytes.data(), kOfSignature, 22) != 0)
            return YELDRIN_E_SIGNATURE;
        OfReader r(bytes);
        r.pos = 22;
        const std::uint16_t version = r.u16();
        if (version < 5 || version == 0x4157)
            return YELDRIN_E_VERSION;
        // The cast lets the number keep its sign: bytes FF FF become -1, and serialise turns -1
        // back into the same bytes.
        db.SetDataVersion(static_cast<std::int16_t>(r.u16()));
        r.pos = 42;
        // positions has one entry for every record in the file, and refs runs parallel to it. A
        // record that is left out still gets a null entry, because the numbers in later records
        // count it.
        std::vector<RecordPtr> positions;
        std::vector<Refs> refs;
        std::vector<std::pair<RecordPtr, Refs>> zones;
        HRESULT success = S_OK;
        bool leftOut = false;
        int separations = 0;
        // A header alone is an empty database; otherwise the records end with the end mark.
        while (!(r.atEnd() && r.pos == 42)) {
            // The end mark is a count of 0 as the last four bytes. An empty id with bytes still
            // following is bad data, and a file that stops without the mark fails inside this
            // read.
            const std::string id = r.narrow();
            if (r.atEnd() && id.empty())
                break;
            if (id.empty())
                throw OfFail{YELDRIN_E_DATA};
            if (id == ".?AVtPlaneProjectionSite@@")
                return YELDRIN_E_PLANE_SITE;
            std::int32_t kind = 0;
            for (const OfKindName& k : kOfOtherIds)
                if (id == k.id)
                    kind = k.kind;
            for (const OfKindName& k : kOfZoneIds)
                if (id == k.id)
                    kind = k.kind;
            const bool latLong = id == ".?AVtLatLongZoneRecord@@";
            if (kind == 0 && !latLong)
                return YELDRIN_E_UNKNOWN_TYPE;
            RecordPtr rec = csdb::NewRecord(latLong ? csdb::kTransverseMercator : kind);
            Refs ref;
            // Record base.
            r.zero();
            rec->name = r.wide();
            const std::string exportAnsi = r.narrow();
            const bool system = r.i32() != 0;
            rec->hidden = r.i32() != 0;
            const std::int32_t value = r.i32();
            // System numbers are held in 16 bits, so only 1 to 32767 are kept. A record flagged as
            // system with the number 40000 ends up with -1, as does one without the flag.
            rec->systemNumber = system && value >= 1 && value <= 32767 ? static_cast<std::int16_t>(value) : -1;
            std::string exportName = win::AnsiFileToUtf8(exportAnsi);
            if (!std::all_of(exportName.begin(), exportName.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
                // The replacement works on the bytes from the file and not on the UTF-8 text,
                // where one character may take several bytes. A byte such as 0xE9 therefore
                // becomes a single '?'.
                std::string replaced = exportAnsi;
                for (char& c : replaced)
                    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                        c = '?';
                exportName = replaced;
                success = YELDRIN_S_EXPORT_NAME_REPLACED;
            }
            rec->exportName = exportName;
            // Kept in its own variable because rec may be reset further down, while the code after
            // the branches still needs the family.
            const std::int32_t family = csdb::FamilyOf(kind);
            // A zone or site without a geoid record but with a separation gets a geoid for it.
            auto separationGeoid = [&](double separation) {
                // A geoid record takes precedence over a separation. The made geoid is attached to
                // rec directly and gets no entry in positions, since the file does not number it.
                if (ref.geoid != -1 || separation == csdb::kNull)
                    return;
                auto sep = csdb::NewRecord(csdb::kConstantSeparation);
                // The counter runs through the whole file, giving names that end in 0, 1, 2 and so
                // on; addUnique settles a clash with a geoid that already has such a name.
                sep->name = OfConstantSeparationStem() + u" " + csdb::ToUtf16(std::to_string(separations++));
                sep->SetReal("Separation", separation);
                addUnique(db, sep);
                rec->geoid = sep;
            };
            if (kind == csdb::kEllipsoid) {
                r.zero();
                const double a = r.f64(), b = r.f64();
                rec->SetReal("Semi-Major Axis", a);
                rec->SetReal("Semi-Minor Axis", b);
                rec->SetReal("Defining Parameter Kind", 1);
                rec->SetReal("Defining Parameter Value", b);
                // Written as negated comparisons so that a value that is not a number is refused
                // too. A sphere, with both axes equal, passes.
                if (!(a > 0) || !(b > 0) || b > a)
                    rec.reset();  // the component refuses it
            } else if (family == csdb::kFamilyDatum) {
                r.zero();
                rec->SetReal("Default Method", r.i32() != 0);
                ref.ellipsoid = r.i32();
                switch (kind) {
                case csdb::kWgs84Datum: r.zero(); break;
                case csdb::kMolodensky: {
                    r.zero();
                    const bool sign = r.i32() != 0;
                    r.zero();
                    rec->SetReal("Direction", sign ? 1 : 0);
                    for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
                        rec->SetReal(k, sign ? -r.f64() : r.f64());
                    break;
                }
                case csdb::kSevenParameter: {
                    r.zero();
                    const bool turned = r.i32() != 0;
                    rec->SetReal("Direction", turned ? 1 : 0);
                    r.zero();
                    double v[7];
                    for (int i = 0; i < 3; ++i)
                        v[i] = r.f64();
                    r.zero();
                    r.zero();
                    for (int i = 3; i < 7; ++i)
                        v[i] = r.f64();
                    // The conversion takes all seven values together, so it has to wait until the
                    // second run is read.
                    if (turned)
                        OfConvertSevenParameters(v);
                    for (int i = 0; i < 7; ++i)
                        rec->SetReal(kOfSevenNames[i], v[i]);
                    break;
                }
                case csdb::kMultipleRegression:
                    r.zero();
                    rec->SetText("Parameter File", r.wide());
                    break;
                case csdb::kDatumGrid: {
                    const std::uint8_t g = r.u8();
                    if (g > 1)
                        throw OfFail{YELDRIN_E_DATA};
                    rec->SetText("Latitude Grid File", r.wide());
                    rec->SetText("Longitude Grid File", r.wide());
                    // Form 1 adds a third file name, which may be empty. The flag tells the two
                    // cases apart, and the text is set only when there is one.
                    if (g == 1) {
                        const std::u16string third = r.wide();
                        rec->SetReal("Has Height Grid", !third.empty());
                        if (!third.empty())
                            rec->SetText("Height Grid File", third);
                    }
                    break;
                }
                default: break;
                }
            } else if (kind == csdb::kGeoidGrid) {
                r.zero();
                r.zero();
                rec->SetText("Grid File", r.wide());
            } else if (kind == csdb::kSiteCalibrationGeoid) {
                r.zero();
                r.zero();
                r.zero();
                for (const char* k : {"Origin X", "Origin Y", "Origin Z", "Translation Z", "Rotation X", "Rotation Y", "Scale Factor"})
                    rec->SetReal(k, r.f64());
            } else if (kind == csdb::kZoneGroup) {
                r.zero();
                azimuth(r, nullptr);
            } else if (family == csdb::kFamilySite) {
                r.u8();  // site base version
                azimuth(r, rec.get());
                fourValues(r, *rec);
                ref.geoid = r.i32();
                const double separation = r.f64();
                r.zero();
                if (kind == csdb::kDirectSiteCalibration) {
                    r.zero();
                    for (const char* k : ofDirectSiteReals)
                        rec->SetReal(k, r.f64());
                } else {
                    // For a zone based site the datum and zone numbers lie inside this part and
                    // are put into ref. A direct calibration site has neither, so both stay at -1.
                    siteBody(r, *rec, ref);
                }
                separationGeoid(separation);
            } else {
                r.u8();  // zone base version
                azimuth(r, rec.get());
                fourValues(r, *rec);
                ref.datum = r.i32();
                ref.geoid = r.i32();
                const double separation = r.f64();
                ref.group = r.i32();
                zoneBody(r, *rec, latLong);
                if (latLong) {
                    rec.reset();
                    success = YELDRIN_S_LATLONG_LEFT_OUT;
                } else {
                    separationGeoid(separation);
                }
            }
            if (!rec && !latLong)
                leftOut = true;
            // Zones wait in their own list until their references are resolved, while other
            // records enter the database now. If a reference later proves unusable, those must be
            // taken out again with drop.
            if (rec && family != csdb::kFamilyZone)
                addUnique(db, rec);
            if (rec && family == csdb::kFamilyZone)
                zones.push_back({rec, ref});
            positions.push_back(rec);
            refs.push_back(ref);
        }
        // References, by position.
        auto at = [&](int p) -> RecordPtr {
            if (p < 0 || p >= static_cast<int>(positions.size()))
                throw OfFail{YELDRIN_E_DATA};
            return positions[static_cast<std::size_t>(p)];
        };
        // Takes a record out of the database and clears its position, so records resolved later
        // see it as left out and follow. Callers pass a copy of the pointer: with a reference into
        // positions, the reset would empty x in the middle of the loop.
        auto drop = [&](const RecordPtr& x) {
            auto& all = db.Records();
            all.erase(std::remove(all.begin(), all.end(), x), all.end());
            for (RecordPtr& p : positions)
                if (p == x)
                    p.reset();
            leftOut = true;
        };
        // Datums come before zones and zones before sites, since each pass relies on the cleared
        // positions of the one before. A bad ellipsoid takes out its datum, then the zones on that
        // datum, then the sites on those zones.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const RecordPtr x = positions[i];
            if (!x || x->FamilyCode() != csdb::kFamilyDatum || x->kind == csdb::kWgs84Datum)
                continue;
            RecordPtr e = at(refs[i].ellipsoid);
            if (!e || e->kind != csdb::kEllipsoid)
                drop(x);
            else
                x->ellipsoid = e;
        }
        for (auto& [z, ref] : zones) {
            RecordPtr datum = ref.datum == -1 ? nullptr : at(ref.datum);
            RecordPtr geoid = ref.geoid == -1 ? nullptr : at(ref.geoid);
            // The group is not optional, so -1 fails the file here, unlike for the datum and the
            // geoid.
            RecordPtr group = at(ref.group);
            if ((ref.datum != -1 && (!datum || datum->FamilyCode() != csdb::kFamilyDatum)) ||
                (ref.geoid != -1 && (!geoid || geoid->FamilyCode() != csdb::kFamilyGeoid)) || !group ||
                group->kind != csdb::kZoneGroup) {
                // The zone is not in the database yet, so clearing its position is enough and drop
                // is not needed.
                for (RecordPtr& p : positions)
                    if (p == z)
                        p.reset();
                leftOut = true;
                continue;
            }
            z->datum = datum;
            // Assigned only when there is a geoid record, because the field may already hold the
            // geoid made from a separation.
            if (geoid)
                z->geoid = geoid;
            z->zoneGroup = group;
            addUnique(db, z);
        }
        // Sites: their own datum transformation and geoid, and the zone of a zone based site. A
        // site whose record of these was left out goes too.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const RecordPtr x = positions[i];
            if (!x || x->FamilyCode() != csdb::kFamilySite)
                continue;
            const Refs& ref = refs[i];
            RecordPtr datum = ref.datum == -1 ? nullptr : at(ref.datum);
            RecordPtr geoid = ref.geoid == -1 ? nullptr : at(ref.geoid);
            RecordPtr zone = x->kind == csdb::kZoneBasedSite ? at(ref.zone) : nullptr;
            if ((ref.datum != -1 && (!datum || datum->FamilyCode() != csdb::kFamilyDatum)) ||
                (ref.geoid != -1 && (!geoid || geoid->FamilyCode() != csdb::kFamilyGeoid)) ||
                (x->kind == csdb::kZoneBasedSite && (!zone || zone->FamilyCode() != csdb::kFamilyZone))) {
                drop(x);
                continue;
            }
            x->datum = datum;
            if (geoid)
                x->geoid = geoid;
            if (zone) {
                x->zone = zone;
                for (const char* k : {"South Azimuth", "Increases South", "Increases West"})
                    x->SetReal(k, zone->Real(k) == 1.0);
            }
        }
        // Only one code can be returned. A replaced export name or a lat/long zone overrides the
        // general notice about left-out records, and between those two the one met later in the
        // file wins.
        return success == S_OK && leftOut ? YELDRIN_S_RECORDS_LEFT_OUT : success;
    }

    // The body of a zone based site after its site base.
    static void siteBody(OfReader& r, Record& site, Refs& ref)
    {
        ref.datum = r.i32();
        const bool llh = r.i32() != 0;
        site.SetReal("LLH Adjustment", llh);
        if (llh) {
            r.zero();
            r.zero();
            for (const char* k : {"LLH Translation X", "LLH Translation Y", "LLH Translation Z"})
                site.SetReal(k, r.f64());
            r.zero();
            for (const char* k : {"LLH Rotation X", "LLH Rotation Y", "LLH Rotation Z", "LLH Scale Factor"})
                site.SetReal(k, r.f64());
        }
        // This byte decides whether the last part of the body, from the ground scale factor on, is
        // present.
        const std::uint8_t version = r.u8();
        if (version > 1)
            throw OfFail{YELDRIN_E_DATA};
        r.zero();
        double plane[6], height[5];
        for (double& v : plane)
            v = r.f64();
        for (double& v : height)
            v = r.f64();
        // An adjustment is in force when it is not the identity.
        const bool planeOn = std::any_of(plane, plane + 5, [](double v) { return v != 0; }) || plane[5] != 1;
        const bool heightOn = std::any_of(height, height + 5, [](double v) { return v != 0; });
        site.SetReal("Plane Adjustment", planeOn);
        if (planeOn)
            for (int i = 0; i < 6; ++i)
                site.SetReal(ofPlaneAdjustment.begin()[i], plane[i]);
        site.SetReal("Height Adjustment", heightOn);
        if (heightOn)
            for (int i = 0; i < 5; ++i)
                site.SetReal(ofHeightAdjustment.begin()[i], height[i]);
        site.siteFlag = r.i32() != 0;
        ref.zone = r.i32();
        if (version == 1) {
            for (const char* k : {"Ground Scale Factor", "False Northing Offset", "False Easting Offset"})
                site.SetReal(k, r.f64());
            site.SetReal("Computed Scale Factor", r.i32() != 0);
            // The value is read in the condition itself, so its eight bytes are consumed even when
            // it is null and not stored.
            for (const char* k : {"Site Latitude", "Site Longitude", "Site Height"})
                if (const double v = r.f64(); v != csdb::kNull)  // null: no site location
                    site.SetReal(k, v);
            site.SetReal("Has Site Location", r.i32() != 0);
        }
    }

    static void zoneBody(OfReader& r, Record& z, bool latLong)
    {
        const std::uint8_t version = r.u8();
        auto reals = [&](std::initializer_list<const char*> names) {
            for (const char* n : names)
                z.SetReal(n, r.f64());
        };
        // A lat/long zone has nothing after its version byte. Returning here leaves the reader at
        // the start of the next record.
        if (latLong)
            return;
        if (const auto* names = ofPlainReals(z.kind)) {
            reals(*names);
            return;
        }
        switch (z.kind) {
        case csdb::kKrovak:
            if (version > 1)
                throw OfFail{YELDRIN_E_DATA};
            if (version == 1)
                reals({"Ferro Constant"});
            break;
        case csdb::kLambertOneParallel:
            reals(ofLambertReals);
            // A single byte sits between the shared Lambert values and those of the particular
            // kind. Its value is not checked, but it has to be consumed.
            r.u8();
            reals({"Scale Factor"});
            break;
        case csdb::kLambertTwoParallel:
            reals(ofLambertReals);
            r.u8();
            reals({"Northern Parallel", "Southern Parallel"});
            break;
        case csdb::kMercator:
            if (version > 1)
                throw OfFail{YELDRIN_E_DATA};
            // Version 0 bodies have no central latitude, and 0.0 is stored for them. Version 1
            // bodies begin with it.
            z.SetReal("Central Latitude", version == 1 ? r.f64() : 0.0);
            reals(ofMercatorReals);
            break;
        case csdb::kNZMapGrid:
        case csdb::kRDStereographic:
        case csdb::kHungarian:
            if (version != 0)
                throw OfFail{YELDRIN_E_DATA};
            break;
        case csdb::kObliqueMercatorAngle:
        case csdb::kObliqueMercatorTwoPoints: {
            reals(ofObliqueReals);
            z.SetReal("Rectified", r.i32() == 1);
            // File and record count the other way round: 0 in the file is 1 in the record, and any
            // other number is 0. The azimuth type below follows the same rule, and writeZoneBody
            // reverses both.
            z.SetReal("Origin Type", r.i32() == 0 ? 1 : 0);
            r.u8();
            if (z.kind == csdb::kObliqueMercatorAngle) {
                reals({"Central Longitude"});
                z.SetReal("Azimuth Type", r.i32() == 0 ? 1 : 0);
                reals({"Azimuth"});
            } else {
                reals(ofTwoPointReals);
            }
            break;
        }
        case csdb::kUKNationalGrid:
            if (version != 0)
                throw OfFail{YELDRIN_E_DATA};
            z.SetText("North Shift Grid File Name", r.wide());
            z.SetText("East Shift Grid File Name", r.wide());
            break;
        case csdb::kDenmark: {
            // Five reals precede the code and are not kept. writeZoneBody puts fixed numbers in
            // their place.
            for (int i = 0; i < 5; ++i)
                r.f64();
            const std::uint8_t code = r.u8();
            if (code < 1 || code > 3)
                throw OfFail{YELDRIN_E_DATA};
            z.SetReal("System Type", code);
            break;
        }
        default: throw OfFail{YELDRIN_E_DATA};
        }
    }

    // ---- writing ----
    static const char* idOf(std::int32_t kind)
    {
        // Returns null for a kind with no id, which serialise tests for the whole list before it
        // writes the first byte.
        for (const OfKindName& k : kOfOtherIds)
            if (k.kind == kind)
                return k.id;
        for (const OfKindName& k : kOfZoneIds)
            if (k.kind == kind)
                return k.id;
        return nullptr;
    }

    static void writeAzimuth(OfWriter& w, const Record& r)
    {
        // Unset values come back as the null marker, and writing that as a flag or code would be
        // wrong, so each field names its own fallback. The fallbacks for the two codes, 1 and 3,
        // match what azimuth assumes when they are absent.
        auto value = [&](const char* k, double fallback) {
            const double v = r.Real(k);
            return v == csdb::kNull ? fallback : v;
        };
        auto letter = [](double unit) -> std::uint8_t {
            const int u = static_cast<int>(unit);
            // Refuses fractions, numbers outside 0 to 12, and 11, whose letter is the '?' that
            // does not read back as a unit.
            if (unit != u || u < 0 || u > 12 || u == 11)
                throw OfFail{YELDRIN_E_DATA};
            return static_cast<std::uint8_t>(kOfUnitLetters[u]);
        };
        const double c = value("Display Code", 1), d = value("Altitude Reference", 3);
        if (c < 1 || c > 4 || d < 1 || d > 3 || c != static_cast<int>(c) || d != static_cast<int>(d))
            throw OfFail{YELDRIN_E_DATA};
        // Blocks are written in version 2, the one with a separate flag for west. Older blocks can
        // be read but are not produced.
        w.u8(2);
        w.u8(letter(value("Horizontal Unit", 0)));
        w.u8(letter(value("Vertical Unit", 0)));
        w.i32(value("South Azimuth", 0) != 0);
        w.i32(value("Increases South", 0) != 0);
        w.i32(value("Increases West", 0) != 0);
        w.u8(static_cast<std::uint8_t>('0' + static_cast<int>(c)));
        w.u8(static_cast<std::uint8_t>('0' + static_cast<int>(d)));
    }

    static void writeBase(OfWriter& w, const Record& r)
    {
        w.u8(0);
        w.wide(r.name);
        w.narrow(win::Utf8ToAnsiFile(r.exportName));
        w.i32(r.IsSystem() ? 1 : 0);
        w.i32(r.hidden ? 1 : 0);
        // Records that are not system records get -1, the value the reader also gives them.
        w.i32(r.IsSystem() ? r.systemNumber : -1);
    }

    std::string serialise(const csdb::Database& db)
    {
        // The companion: what the sites use that the database does not hold itself, written after
        // the database's records of each family. What the database holds is written once and
        // referred to by the sites, not copied.
        std::vector<RecordPtr> companion;
        const std::vector<RecordPtr> sites = db.OfFamily(csdb::kFamilySite);
        // Collects a record and everything it refers to. It is a std::function because a lambda
        // held in an auto variable cannot call itself by name. A record is added to the companion
        // before its references are followed, so something shared by two sites is taken once and a
        // loop of references would still end.
        std::function<void(const RecordPtr&)> use = [&](const RecordPtr& x) {
            if (!x || std::find(db.Records().begin(), db.Records().end(), x) != db.Records().end() ||
                std::find(companion.begin(), companion.end(), x) != companion.end())
                return;
            companion.push_back(x);
            for (const RecordPtr* ref : {&x->ellipsoid, &x->datum, &x->geoid, &x->zoneGroup, &x->zone})
                use(*ref);
        };
        for (const RecordPtr& site : sites)
            for (const RecordPtr* ref : {&site->datum, &site->geoid, &site->zone})
                use(*ref);
        auto ofFamily = [&](std::int32_t family) {
            std::vector<RecordPtr> out = db.OfFamily(family);
            for (const RecordPtr& x : companion)
                if (x->FamilyCode() == family)
                    out.push_back(x);
            return out;
        };
        // References are written as the numbers of records already emitted, so each family must
        // come after the ones it points to: ellipsoids, datums, geoids, groups, zones, sites.
        // Swapping two of them makes number fail.
        std::vector<RecordPtr> order;
        for (std::int32_t family : {csdb::kFamilyEllipsoid, csdb::kFamilyDatum, csdb::kFamilyGeoid})
            for (const RecordPtr& r : ofFamily(family))
                if (r->kind != csdb::kConstantSeparation)  // written with the zones and sites that use them
                    order.push_back(r);
        const std::vector<RecordPtr> groups = ofFamily(csdb::kFamilyZoneGroup);
        const std::vector<RecordPtr> zones = ofFamily(csdb::kFamilyZone);
        order.insert(order.end(), groups.begin(), groups.end());
        // Zones are laid out group by group, following the order of the groups, with the zones of
        // one group keeping their own order.
        for (const RecordPtr& g : groups)
            for (const RecordPtr& z : zones)
                if (z->zoneGroup == g)
                    order.push_back(z);
        order.insert(order.end(), sites.begin(), sites.end());
        // A kind without an old form fails before any file is touched.
        for (const RecordPtr& r : order)
            if (!idOf(r->kind))
                throw OfFail{YELDRIN_E_DATA};
        std::map<const Record*, std::int32_t> numbers;
        // A null pointer becomes -1, the file's way of saying there is no reference. A record that
        // is referred to but not yet written has no number and stops the whole write.
        auto number = [&](const RecordPtr& x) -> std::int32_t {
            if (!x)
                return -1;
            auto it = numbers.find(x.get());
            if (it == numbers.end())
                throw OfFail{E_UNEXPECTED};
            return it->second;
        };
        OfWriter w;
        w.b.append(kOfSignature, 22);
        w.u16(7);
        w.u16(static_cast<std::uint16_t>(db.DataVersion()));
        // Fills the 16 header bytes the reader skips, bringing the header to 42 bytes.
        for (int i = 0; i < 4; ++i)
            w.i32(0);
        for (const RecordPtr& rp : order) {
            const Record& r = *rp;
            w.narrow(idOf(r.kind));
            writeBase(w, r);
            const std::int32_t family = r.FamilyCode();
            if (r.kind == csdb::kEllipsoid) {
                w.u8(0);
                w.f64(ofReal(r, "Semi-Major Axis"));
                w.f64(ofReal(r, "Semi-Minor Axis"));
            } else if (family == csdb::kFamilyDatum) {
                w.u8(0);
                w.i32(r.Real("Default Method") == 1.0);
                // The reader does not resolve an ellipsoid for this kind, so -1 does no harm here;
                // for the other datums a -1 would fail the file when it is read.
                w.i32(r.kind == csdb::kWgs84Datum ? -1 : number(r.ellipsoid));
                const bool turned = r.Real("Direction") == 1.0;
                switch (r.kind) {
                case csdb::kWgs84Datum: w.u8(0); break;
                case csdb::kMolodensky:
                    w.u8(0);
                    w.i32(turned);
                    w.u8(0);
                    // Undoes the sign change made on reading, so a record read with the flag set
                    // is written with its stored signs again.
                    for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
                        w.f64(turned ? -r.Real(k) : r.Real(k));
                    break;
                case csdb::kSevenParameter: {
                    double v[7];
                    for (int i = 0; i < 7; ++i)
                        v[i] = r.Real(kOfSevenNames[i]);
                    // The values are converted in a local copy, which leaves the record itself
                    // unchanged. Reading applies the same call under the same flag.
                    if (turned)
                        OfConvertSevenParameters(v);
                    w.u8(0);
                    w.i32(turned);
                    w.u8(0);
                    for (int i = 0; i < 3; ++i)
                        w.f64(v[i]);
                    w.u8(0);
                    w.u8(0);
                    for (int i = 3; i < 7; ++i)
                        w.f64(v[i]);
                    break;
                }
                case csdb::kMultipleRegression:
                    w.u8(0);
                    w.wide(r.Text("Parameter File"));
                    break;
                case csdb::kDatumGrid: {
                    // The form follows from the text itself and not from the "Has Height Grid"
                    // value. Without a third name the shorter form 0 is written.
                    const bool third = !r.Text("Height Grid File").empty();
                    w.u8(third ? 1 : 0);
                    w.wide(r.Text("Latitude Grid File"));
                    w.wide(r.Text("Longitude Grid File"));
                    if (third)
                        w.wide(r.Text("Height Grid File"));
                    break;
                }
                default: break;
                }
            } else if (r.kind == csdb::kGeoidGrid) {
                w.u8(0);
                w.u8(0);
                w.wide(r.Text("Grid File"));
            } else if (r.kind == csdb::kSiteCalibrationGeoid) {
                w.u8(0);
                w.u8(0);
                w.u8(0);
                for (const char* k : {"Origin X", "Origin Y", "Origin Z", "Translation Z", "Rotation X", "Rotation Y", "Scale Factor"})
                    w.f64(r.Real(k));
            } else if (r.kind == csdb::kZoneGroup) {
                w.u8(0);
                writeAzimuth(w, r);
            } else {
                w.u8(0);
                writeAzimuth(w, r);
                w.i32(r.Real("Area In Force") == 1.0);
                for (const char* k : {"Area South", "Area West", "Area North", "Area East"}) {
                    const double v = r.Real(k);
                    // Unset edges are written as 0.0, so the null marker does not end up in the
                    // area fields.
                    w.f64(v == csdb::kNull ? 0.0 : v);
                }
                if (family == csdb::kFamilyZone)
                    w.i32(number(r.datum));
                // A constant separation is written in place, with -1 for the geoid number and the
                // value after it. Other geoids are written by number with the null marker as
                // separation. The name of the separation geoid is not stored, so reading makes a
                // new one.
                const bool separation = r.geoid && r.geoid->kind == csdb::kConstantSeparation;
                w.i32(separation ? -1 : number(r.geoid));
                w.f64(separation ? r.geoid->Real("Separation") : csdb::kNull);
                if (family == csdb::kFamilyZone) {
                    w.i32(number(r.zoneGroup));
                    writeZoneBody(w, r);
                } else {
                    w.u8(0);
                    writeSiteBody(w, r, number);
                }
            }
            // In C++17 the right side of an assignment is evaluated first, so size() is taken
            // before the new entry exists. The first record gets 0, the second 1, matching the
            // indexes in the reader's positions list.
            numbers[rp.get()] = static_cast<std::int32_t>(numbers.size());
        }
        // The end mark: an empty id, which the reader accepts only as the last thing in the file.
        w.i32(0);
        return w.b;
    }

    // The number lookup is passed in because it is a lambda inside serialise and shares that
    // function's map of written records.
    template <class Number>
    static void writeSiteBody(OfWriter& w, const Record& site, const Number& number)
    {
        auto value = [&](const char* k, double fallback) {
            const double v = site.Real(k);
            return v == csdb::kNull ? fallback : v;
        };
        auto flag = [&](const char* k) { return site.Real(k) == 1.0; };
        if (site.kind == csdb::kDirectSiteCalibration) {
            w.u8(0);
            for (const char* k : ofDirectSiteReals)
                w.f64(site.Real(k));
            return;
        }
        w.i32(number(site.datum));
        const bool llh = flag("LLH Adjustment");
        w.i32(llh ? 1 : 0);
        if (llh) {
            w.u8(0);
            w.u8(0);
            for (const char* k : {"LLH Translation X", "LLH Translation Y", "LLH Translation Z"})
                w.f64(value(k, 0));
            w.u8(0);
            for (const char* k : {"LLH Rotation X", "LLH Rotation Y", "LLH Rotation Z"})
                w.f64(value(k, 0));
            // Scale fields fall back to 1 while shifts and turns fall back to 0, so an unset value
            // has no effect on the result.
            w.f64(value("LLH Scale Factor", 1));
        }
        // The longer form is written every time, so the ground scale, offsets and site location
        // follow even when they hold only fallbacks.
        w.u8(1);
        w.u8(0);
        // An adjustment not in force is written as the identity, which reads back as not in force.
        const bool plane = flag("Plane Adjustment"), height = flag("Height Adjustment");
        for (const char* k : ofPlaneAdjustment) {
            const double identity = std::strcmp(k, "Plane Scale Factor") == 0 ? 1 : 0;
            w.f64(plane ? value(k, identity) : identity);
        }
        for (const char* k : ofHeightAdjustment)
            w.f64(height ? value(k, 0) : 0);
        w.i32(site.siteFlag ? 1 : 0);
        w.i32(number(site.zone));
        for (const char* k : {"Ground Scale Factor", "False Northing Offset", "False Easting Offset"})
            w.f64(value(k, std::strcmp(k, "Ground Scale Factor") == 0 ? 1 : 0));
        w.i32(flag("Computed Scale Factor") ? 1 : 0);
        for (const char* k : {"Site Latitude", "Site Longitude", "Site Height"})
            w.f64(site.Real(k));
        w.i32(flag("Has Site Location") ? 1 : 0);
    }

    static void writeZoneBody(OfWriter& w, const Record& z)
    {
        // Krovak and Mercator bodies carry an extra value that exists only in version 1: the Ferro
        // constant and the central latitude. The other kinds use 0, which the reader insists on
        // for several of them.
        w.u8(z.kind == csdb::kKrovak || z.kind == csdb::kMercator ? 1 : 0);
        auto reals = [&](std::initializer_list<const char*> names) {
            for (const char* n : names)
                w.f64(z.Real(n));
        };
        if (const auto* names = ofPlainReals(z.kind)) {
            reals(*names);
            return;
        }
        switch (z.kind) {
        case csdb::kKrovak: reals({"Ferro Constant"}); break;
        case csdb::kLambertOneParallel:
            reals(ofLambertReals);
            w.u8(0);
            reals({"Scale Factor"});
            break;
        case csdb::kLambertTwoParallel:
            reals(ofLambertReals);
            w.u8(0);
            reals({"Northern Parallel", "Southern Parallel"});
            break;
        case csdb::kMercator: {
            const double lat = z.Real("Central Latitude");
            w.f64(lat == csdb::kNull ? 0.0 : lat);
            reals(ofMercatorReals);
            break;
        }
        case csdb::kObliqueMercatorAngle:
        case csdb::kObliqueMercatorTwoPoints:
            reals(ofObliqueReals);
            w.i32(z.Real("Rectified") == 1.0 ? 1 : 0);
            // The reverse of the reading rule: a record value of 1 becomes 0 in the file, and
            // anything else becomes 1.
            w.i32(z.Real("Origin Type") == 1.0 ? 0 : 1);
            w.u8(0);
            if (z.kind == csdb::kObliqueMercatorAngle) {
                reals({"Central Longitude"});
                w.i32(z.Real("Azimuth Type") == 1.0 ? 0 : 1);
                reals({"Azimuth"});
            } else {
                reals(ofTwoPointReals);
            }
            break;
        case csdb::kUKNationalGrid:
            w.wide(z.Text("North Shift Grid File Name"));
            w.wide(z.Text("East Shift Grid File Name"));
            break;
        case csdb::kDenmark: {
            // Fixed numbers for the five reals the reader passes over; nothing from the record
            // goes into them.
            for (double v : {0.0, 0.1570796326795, 0.0, 500000.0, 0.9996})
                w.f64(v);
            const double code = z.Real("System Type");
            // The reader refuses codes outside 1 to 3, so an unset or unsuitable value is written
            // as 1 to keep the file readable.
            w.u8(static_cast<std::uint8_t>(code >= 1 && code <= 3 ? code : 1));
            break;
        }
        default: break;  // New Zealand map grid, RD, Hungarian: nothing more
        }
    }

    std::mutex lock_;
};

// Its constructor runs during static initialisation, so the class is registered without a call
// from elsewhere once this unit is part of the program.
struct OfAutoRegistration {
    OfAutoRegistration() { RegisterOldYeldrinClass(); }
} ofAutoRegistration;

}  // namespace

void RegisterOldYeldrinClass()
{
    ComClassTable::Register<OfConverter>(CLSID_OldYeldrin, "Corvane.CoordinateSystemDatabase.OldYeldrin", "Yeldrin Class");
}

}  // namespace yeldrin
