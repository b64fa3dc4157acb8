// Build program: makes the seed system database of the coordinate system database component from
// PROJ's database and the committed list of system numbers.
//
//   csdb_seedgen <proj.db> <systems.txt> <output.csd>
//
// Every record of the list becomes a system record with the list's number; each coordinate system
// refers to the transformation of its geodetic system in the list (or to WGS 84 itself) and to its
// group. Angles are stored in radians, lengths in metres.
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Raised when a file, the list or PROJ's data cannot be used. main catches it as std::exception,
// together with what std::stod throws on text that is no number, and ends with code 1.
struct SeedFail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one read-only connection. Read-only also means that a wrong path fails at opening instead
// of creating an empty database.
class ProjDb {
public:
    explicit ProjDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw SeedFail("cannot open " + path);
    }
    ~ProjDb() { sqlite3_close(db_); }

    // Rows of a query with bound text parameters; each column as text ("" for NULL).
    std::vector<std::vector<std::string>> rows(const char* sql, const std::vector<std::string>& params)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw SeedFail(std::string("bad query: ") + sqlite3_errmsg(db_));
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::vector<std::string>> out;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The text belongs to the statement and is lost at the next step, so it is copied
                // into the row at once.
                const unsigned char* t = sqlite3_column_text(s, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        // The statement is finalized before the result is judged, so a failed query does not leave
        // it open when the exception goes out.
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw SeedFail(std::string("query failed: ") + sqlite3_errmsg(db_));
        return out;
    }
    // For lookups that must find something: returns the first row and turns an empty result into a
    // failure that names the thing sought.
    std::vector<std::string> row(const char* sql, const std::vector<std::string>& params, const std::string& what)
    {
        auto r = rows(sql, params);
        if (r.empty())
            throw SeedFail(what + " not found in PROJ's database");
        return r.front();
    }

    // A value in the unit of measure `uom` (EPSG code) converted to SI (radians, metres, unity).
    double toSi(const std::string& value, const std::string& uom)
    {
        const double v = std::stod(value);
        if (uom == "9110") {  // sexagesimal DDD.MMSSsss
            // The digits are taken apart as text, since multiplying by 100 could turn 57 minutes
            // into 56.999. For 46.570866, fixed() gives 46.5708660000: 46 degrees, 57 minutes and
            // 08.66 seconds, or about 46.952406 degrees, before the turn into radians.
            const double a = std::fabs(v);
            const std::string t = fixed(a);
            const std::size_t dot = t.find('.');
            const double deg = std::stod(t.substr(0, dot));
            std::string frac = dot == std::string::npos ? "" : t.substr(dot + 1);
            frac.resize(12, '0');
            const double min = std::stod(frac.substr(0, 2));
            const double sec = std::stod(frac.substr(2, 2) + "." + frac.substr(4));
            const double d = deg + min / 60 + sec / 3600;
            // The sign returns at the end, so minutes and seconds of a negative angle also count
            // away from zero: -7.30 is minus 7.5 degrees.
            return (v < 0 ? -d : d) * kPi / 180;
        }
        auto r = row("SELECT conv_factor FROM unit_of_measure WHERE auth_name='EPSG' AND code=?", {uom}, "unit " + uom);
        if (r[0].empty())
            throw SeedFail("unit " + uom + " has no factor");
        return v * std::stod(r[0]);
    }

private:
    static std::string fixed(double a)
    {
        char b[64];
        std::snprintf(b, sizeof b, "%.10f", a);
        return b;
    }
    sqlite3* db_ = nullptr;
};

// What follows the reference depends on the family: for G it continues the group's name, for Z it
// begins with the number of the zone's group, and for E and D it is not used.
struct ListLine {
    char family;
    int number;
    std::string ref;
    std::string rest;
};

std::vector<ListLine> readList(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw SeedFail("cannot read " + path);
    std::vector<ListLine> out;
    std::map<int, int> seen;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        ListLine l{};
        s >> l.family >> l.number >> l.ref;
        std::getline(s, l.rest);
        // Reading the rest of a line that ends at the reference sets eof and fail together, and
        // that is allowed. Fail without eof marks a real error: "E x EPSG:7022" stops at the x,
        // before the end of the line.
        if (!s.eof() && s.fail())
            throw SeedFail(path + ":" + std::to_string(lineNo) + ": bad line");
        while (!l.rest.empty() && l.rest.front() == ' ')
            l.rest.erase(0, 1);
        // The upper limit is that of the 16-bit system number in the record. A line that ends
        // before its number is refused here too, as its number is still 0.
        if (l.number < 1 || l.number > 32767)
            throw SeedFail(path + ":" + std::to_string(lineNo) + ": number outside 1 to 32767");
        // Numbers are unique over all families, not just within one: an ellipsoid and a zone
        // cannot both have 7.
        if (seen.count(l.number))
            throw SeedFail(path + ":" + std::to_string(lineNo) + ": number " + std::to_string(l.number) +
                           " given twice");
        seen[l.number] = lineNo;
        out.push_back(l);
    }
    return out;
}

std::string epsgCode(const std::string& ref)
{
    if (ref.rfind("EPSG:", 0) != 0)
        throw SeedFail("not an EPSG reference: " + ref);
    return ref.substr(5);
}

// Up to 7 characters of letters and digits from a name, for the export name.
std::string exportNameOf(const std::string& prefix, const std::string& code) { return prefix + code; }

// Builds records one list line at a time. A record may point to records made earlier, found
// through the maps below, so the list must give ellipsoids before the transformations that use
// them, and transformations and groups before their zones. A reference to something not yet seen
// is a failure.
class SeedBuilder {
public:
    SeedBuilder(ProjDb& proj) : proj_(proj) {}

    void add(const ListLine& l)
    {
        switch (l.family) {
        case 'E': ellipsoid(l); break;
        case 'D': datum(l); break;
        case 'G': group(l); break;
        case 'Z': zone(l); break;
        default: throw SeedFail("unknown family in list: " + std::string(1, l.family));
        }
    }
    csdb::Database& db() { return db_; }

private:
    csdb::RecordPtr make(std::int32_t kind, int number, const std::string& name, const std::string& exportName)
    {
        csdb::RecordPtr r = csdb::NewRecord(kind);
        r->systemNumber = static_cast<std::int16_t>(number);
        r->name = csdb::ToUtf16(name.substr(0, 32));
        r->exportName = exportName;
        return r;
    }

    void ellipsoid(const ListLine& l)
    {
        const std::string code = epsgCode(l.ref);
        auto e = proj_.row("SELECT name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis FROM ellipsoid"
                           " WHERE auth_name='EPSG' AND code=?",
                           {code}, "ellipsoid " + code);
        csdb::RecordPtr r = make(csdb::kEllipsoid, l.number, e[0], exportNameOf("E", code));
        const double a = proj_.toSi(e[1], e[2]);
        // The semi-minor axis is taken as given or worked out from the inverse flattening. With a
        // = 6378388 and 297, b is 6378388 * (1 - 1/297), about 6356911.946.
        const double b = e[4].empty() ? a * (1 - 1 / std::stod(e[3])) : proj_.toSi(e[4], e[2]);
        r->SetReal("Semi-Major Axis", a);
        r->SetReal("Semi-Minor Axis", b);
        // Kind and value belong together: 3 goes with the inverse flattening, 1 with the
        // semi-minor axis.
        r->SetReal("Defining Parameter Kind", e[4].empty() ? 3 : 1);
        r->SetReal("Defining Parameter Value", e[4].empty() ? std::stod(e[3]) : b);
        ellipsoids_[code] = r;
        db_.Records().push_back(r);
    }

    void datum(const ListLine& l)
    {
        if (l.ref == "WGS84") {
            csdb::RecordPtr r = make(csdb::kWgs84Datum, l.number, "WGS 84", "WGS84");
            // Filed under the code of WGS 84 itself, so that zones based on EPSG:4326 find this
            // record in the same way as others find their transformation.
            datumByCrs_["4326"] = r;
            db_.Records().push_back(r);
            return;
        }
        const std::string code = epsgCode(l.ref);
        auto t = proj_.row("SELECT name, method_code, tx, ty, tz, translation_uom_code, rx, ry, rz, rotation_uom_code,"
                           " scale_difference, scale_difference_uom_code, source_crs_code FROM helmert_transformation"
                           " WHERE auth_name='EPSG' AND code=? AND target_crs_auth_name='EPSG' AND target_crs_code='4326'",
                           {code}, "transformation " + code);
        const std::string method = t[1];
        if (method != "9603" && method != "9606" && method != "9607")
            throw SeedFail("transformation " + code + " has method " + method);
        // Three-parameter transformations are kept as seven-parameter records without rotation and
        // scale, which the engine applies exactly.
        csdb::RecordPtr r = make(csdb::kSevenParameter, l.number, t[0], exportNameOf("D", code));
        const char* tn[3] = {"Translation X", "Translation Y", "Translation Z"};
        const char* rn[3] = {"Rotation X", "Rotation Y", "Rotation Z"};
        for (int i = 0; i < 3; ++i)
            r->SetReal(tn[i], proj_.toSi(t[2 + static_cast<std::size_t>(i)], t[5]));
        // The two conventions turn the axes in opposite senses, so the signs of the rotations
        // change while translations and scale stay as they are.
        double sign = method == "9606" ? -1.0 : 1.0;  // position vector to coordinate frame
        // For method 9603 the rotation columns are not converted at all: they may be empty, and
        // std::stod throws on empty text.
        for (int i = 0; i < 3; ++i)
            r->SetReal(rn[i], method == "9603" ? 0.0 : sign * proj_.toSi(t[6 + static_cast<std::size_t>(i)], t[9]));
        // The database gives the difference from 1. A difference of 2.5 parts per million is
        // 0.0000025 as a plain number and makes a factor of 1.0000025.
        r->SetReal("Scale Factor", method == "9603" ? 1.0 : 1.0 + proj_.toSi(t[10], t[11]));
        r->SetReal("Direction", 0);
        const std::string crs = t[12];
        // Follows the transformation's source system to its datum and on to the ellipsoid, whose
        // record must already have been made from an earlier line.
        auto d = proj_.row("SELECT e.code FROM geodetic_crs g JOIN geodetic_datum d ON d.auth_name=g.datum_auth_name AND"
                           " d.code=g.datum_code JOIN ellipsoid e ON e.auth_name=d.ellipsoid_auth_name AND"
                           " e.code=d.ellipsoid_code WHERE g.auth_name='EPSG' AND g.code=?",
                           {crs}, "geodetic system " + crs);
        auto e = ellipsoids_.find(d[0]);
        if (e == ellipsoids_.end())
            throw SeedFail("ellipsoid " + d[0] + " of transformation " + code + " is not in the list");
        r->ellipsoid = e->second;
        // Zones look up their datum by geodetic system. When two transformations share a source
        // system, both are stored, but zones further down the list get the later one.
        datumByCrs_[crs] = r;
        db_.Records().push_back(r);
    }

    void group(const ListLine& l)
    {
        // The reference is the first word of the name. "G 12 North Sea" gives the name "North Sea"
        // and the export name "G12".
        csdb::RecordPtr r = make(csdb::kZoneGroup, l.number, l.ref + (l.rest.empty() ? "" : " " + l.rest),
                                 "G" + std::to_string(l.number));
        groups_[l.number] = r;
        db_.Records().push_back(r);
    }

    void zone(const ListLine& l)
    {
        const std::string code = epsgCode(l.ref);
        auto p = proj_.row("SELECT p.name, p.geodetic_crs_code, c.method_code,"
                           " c.param1_code, c.param1_value, c.param1_uom_code, c.param2_code, c.param2_value,"
                           " c.param2_uom_code, c.param3_code, c.param3_value, c.param3_uom_code, c.param4_code,"
                           " c.param4_value, c.param4_uom_code, c.param5_code, c.param5_value, c.param5_uom_code,"
                           " c.param6_code, c.param6_value, c.param6_uom_code, c.param7_code, c.param7_value,"
                           " c.param7_uom_code FROM projected_crs p JOIN conversion c ON"
                           " c.auth_name=p.conversion_auth_name AND c.code=p.conversion_code"
                           " WHERE p.auth_name='EPSG' AND p.code=?",
                           {code}, "projected system " + code);
        // Parameters are keyed by EPSG code, so their order in the conversion does not matter.
        // Each takes three columns from index 3 on: the third has its code in p[9], its value in
        // p[10] and its unit in p[11].
        std::map<std::string, double> v;
        for (std::size_t i = 0; i < 7; ++i) {
            const std::string& pc = p[3 + 3 * i];
            if (!pc.empty())
                v[pc] = proj_.toSi(p[4 + 3 * i], p[5 + 3 * i]);
        }
        auto need = [&](const char* c) {
            auto it = v.find(c);
            if (it == v.end())
                throw SeedFail("projected system " + code + " lacks parameter " + c);
            return it->second;
        };
        const std::string method = p[2];
        csdb::RecordPtr r;
        const std::string exportName = "Z" + code;
        std::istringstream rest(l.rest);
        // Zero is no valid list number, so a zone line without a group number fails at the group
        // lookup below.
        int groupNumber = 0;
        rest >> groupNumber;
        if (method == "9807") {
            r = make(csdb::kTransverseMercator, l.number, p[0], exportName);
            r->SetReal("Central Latitude", need("8801"));
            r->SetReal("Central Longitude", need("8802"));
            r->SetReal("Scale Factor", need("8805"));
            r->SetReal("False Easting", need("8806"));
            r->SetReal("False Northing", need("8807"));
        } else if (method == "9802") {
            r = make(csdb::kLambertTwoParallel, l.number, p[0], exportName);
            r->SetReal("Central Latitude", need("8821"));
            r->SetReal("Central Longitude", need("8822"));
            r->SetReal("Northern Parallel", std::max(need("8823"), need("8824")));
            r->SetReal("Southern Parallel", std::min(need("8823"), need("8824")));
            r->SetReal("False Easting", need("8826"));
            r->SetReal("False Northing", need("8827"));
        } else if (method == "9809") {
            r = make(csdb::kDoubleStereographic, l.number, p[0], exportName);
            r->SetReal("Central Latitude", need("8801"));
            r->SetReal("Central Longitude", need("8802"));
            r->SetReal("Scale Factor", need("8805"));
            r->SetReal("False Easting", need("8806"));
            r->SetReal("False Northing", need("8807"));
        } else if (method == "9815" && std::fabs(need("8813") - kPi / 2) < 1e-12 &&
                   std::fabs(need("8814") - kPi / 2) < 1e-12 && need("8815") == 1.0) {
            // A central line along the parallel of the centre without scale reduction: the oblique
            // conformal cylindrical projection, the same mapping in its own form (which has no
            // scale factor).
            r = make(csdb::kObliqueConformalCylindrical, l.number, p[0], exportName);
            // The method is tested before need() is called, since other methods may lack these
            // parameters and need() throws. The angles get a tolerance of 1e-12 because they have
            // been through a conversion to radians; the scale must be exactly 1. A 9815 system
            // that fails the test goes on to the general branch below.
            r->SetReal("Central Latitude", need("8811"));
            r->SetReal("Central Longitude", need("8812"));
            r->SetReal("Scale Factor", need("8815"));
            r->SetReal("False Easting", need("8816"));
            r->SetReal("False Northing", need("8817"));
        } else if (method == "9812" || method == "9815") {
            r = make(csdb::kObliqueMercatorAngle, l.number, p[0], exportName);
            r->SetReal("Central Latitude", need("8811"));
            r->SetReal("Central Longitude", need("8812"));
            r->SetReal("Azimuth", need("8813"));
            r->SetReal("Scale Factor", need("8815"));
            r->SetReal("Azimuth Type", 1);
            r->SetReal("Rectified", 1);
            // The two variants place their false coordinates differently: 9812 at the natural
            // origin, 9815 at the projection centre. Origin Type and the parameter codes must
            // therefore change together.
            if (method == "9812") {
                r->SetReal("Origin Type", 1);
                r->SetReal("False Easting", need("8806"));
                r->SetReal("False Northing", need("8807"));
            } else {
                r->SetReal("Origin Type", 0);
                r->SetReal("False Easting", need("8816"));
                r->SetReal("False Northing", need("8817"));
            }
        } else if (method == "1041") {
            // No parameter is copied here or in the next branch; these records keep what NewRecord
            // gave them.
            r = make(csdb::kKrovak, l.number, p[0], exportName);
        } else if (method == "9811") {
            r = make(csdb::kNZMapGrid, l.number, p[0], exportName);
        } else {
            throw SeedFail("projected system " + code + " has method " + method + ", which the seed does not map");
        }
        auto d = datumByCrs_.find(p[1]);
        if (d == datumByCrs_.end())
            throw SeedFail("no transformation of geodetic system " + p[1] + " (of " + code + ") in the list");
        r->datum = d->second;
        auto g = groups_.find(groupNumber);
        if (g == groups_.end())
            throw SeedFail("zone " + code + " names no group of the list");
        r->zoneGroup = g->second;
        // A system can have several usages. The order by rowid makes the choice of one repeatable,
        // so the same database gives the same area.
        auto area = proj_.rows("SELECT e.south_lat, e.west_lon, e.north_lat, e.east_lon FROM usage u JOIN extent e ON"
                               " e.auth_name=u.extent_auth_name AND e.code=u.extent_code WHERE"
                               " u.object_table_name='projected_crs' AND u.object_auth_name='EPSG' AND"
                               " u.object_code=? ORDER BY u.rowid LIMIT 1",
                               {code});
        // The extent is in degrees and goes into the record in radians. Without an extent the area
        // is not set, and the zone is still stored.
        if (!area.empty()) {
            const double k = kPi / 180;
            r->SetReal("Area South", std::stod(area[0][0]) * k);
            r->SetReal("Area West", std::stod(area[0][1]) * k);
            r->SetReal("Area North", std::stod(area[0][2]) * k);
            r->SetReal("Area East", std::stod(area[0][3]) * k);
            r->SetReal("Area In Force", 1);
        }
        db_.Records().push_back(r);
    }

    ProjDb& proj_;
    csdb::Database db_;
    std::map<std::string, csdb::RecordPtr> ellipsoids_, datumByCrs_;
    std::map<int, csdb::RecordPtr> groups_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: csdb_seedgen <proj.db> <systems.txt> <output.csd>\n");
        return 2;
    }
    try {
        ProjDb proj(argv[1]);
        SeedBuilder seed(proj);
        // Nothing is written until the whole list has been turned into records, so a failure on
        // any line leaves the output file as it was.
        for (const ListLine& l : readList(argv[2]))
            seed.add(l);
        seed.db().SetDataVersion(36);
        std::string error;
        if (!csdb::SaveDatabase(seed.db(), argv[3], &error))
            throw SeedFail(error);
        std::printf("csdb_seedgen: %zu records written to %s\n", seed.db().Records().size(), argv[3]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "csdb_seedgen: %s\n", e.what());
        return 1;
    }
}
