// Writes the template projects the desktop application ships into its templates folder: for each
// template folder of the sources (its settings files), a project folder holding those files, the
// template project database "qvx_v160.MDB" with the schema cache "qvx_v160.DBS" a project leaves
// when it closes, and the template's coordinate system as the project's base system.
//   brannock_make_templates <folder of the template sources> <templates folder>
// The templates folder is replaced as a whole: it is written beside and renamed into place, so a
// failed run leaves the folder of the previous run, never half a template.
#include "engine/base/tByteBuffer.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tTemplateProjectFiles.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/win/Profile.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// The default projection: transverse Mercator (21) with its origin at latitude and longitude 0
// and no false origin, on WGS 1984. A project on it takes its place from its first points.
tTolvarGeoParameters DefaultSystem()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Default");
    p.ZoneName("Default");
    p.DatumName("WGS 1984");
    p.EllipsoidName("WGS 1984");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.0);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(0.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// The stored form of the system's coordinate system block, as the project database keeps it.
tByteBuffer SystemBlock(const tTolvarGeoParameters& parameters)
{
    tTolvarWorldTransformer transformer;
    if (!transformer.Create(parameters)) throw std::runtime_error("the default coordinate system is not valid");
    const COleVariant csib = transformer.GetCompatibleCSIB();
    tByteBuffer stored;
    tLumaricCSIB::ToBuffer(stored, csib);
    if (stored.Length() <= 4) throw std::runtime_error("the default coordinate system gives no block");
    return stored;
}

// Adds the block as the database's one coordinate system row; answers its identifier.
long AddSystem(const std::string& database, const tByteBuffer& block)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database);
    }
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT INTO CSIB (CSIB) VALUES (?)", -1, &insert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_blob(insert, 1, block.Data(), static_cast<int>(block.Length()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    const std::string message = sqlite3_errmsg(db);
    const long id = static_cast<long>(sqlite3_last_insert_rowid(db));
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot store the coordinate system in " + database + ": " + message);
    return id;
}

void WriteTemplate(const fs::path& source, const fs::path& folder)
{
    for (const char* name : {"options.ini", "qvx_v160.ini"})
        if (!fs::is_regular_file(source / name))
            throw std::runtime_error("the template " + source.string() + " has no " + name);
    fs::create_directories(folder);
    templateprojectfiles::WriteSchemaCache(folder);
    const std::string database = (folder / "qvx_v160.MDB").string();
    CreateTemplateDatabase(database);
    const long id = AddSystem(database, SystemBlock(DefaultSystem()));
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    const std::string ini = (folder / "qvx_v160.ini").string();
    if (!WritePrivateProfileString("Projection", "Base Projection ID", std::to_string(id).c_str(), ini.c_str()))
        throw std::runtime_error("cannot write " + ini);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder of the template sources> <templates folder>\n", argv[0]);
        return 2;
    }
    const fs::path sources(argv[1]);
    return templateprojectfiles::ReplaceFolder(argv[2], [&](const fs::path& fresh) {
        int written = 0;
        for (const auto& entry : fs::directory_iterator(sources))
            if (entry.is_directory()) {
                WriteTemplate(entry.path(), fresh / entry.path().filename());
                ++written;
            }
        if (written == 0) throw std::runtime_error("no template folder in " + sources.string());
    });
}
