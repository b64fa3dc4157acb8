#pragma once
// A project made from the template database with a coordinate system (UTM zone 32 on WGS 84) and
// opened by the project server, for the tests of point recomputation; rows are added through the
// access layer and read back from the file with the sqlite3 tool.
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTemplateDatabase.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"
#include "testing/TestCSIB.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

class RecomputeTestProject {
public:
    RecomputeTestProject()
    {
        suite_testing::MakeTestProject(dir_.path());
        // The application settings (registry) exist before the server, as in the application.
        tAppConfig::Initialise();
        master_ = std::make_unique<KodrinMasterClient>();
        if (master_->Open(dir_.path().c_str()) != 1) throw std::runtime_error("the project does not open");
        Recompute::tRecomputeSettings::Destruct();
    }
    ~RecomputeTestProject()
    {
        Recompute::tRecomputeSettings::Destruct();
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        tAppConfig::Shutdown();
    }
    RecomputeTestProject(const RecomputeTestProject&) = delete;
    RecomputeTestProject& operator=(const RecomputeTestProject&) = delete;

    std::string Folder() const { return dir_.path(); }
    std::string Ini() const { return dir_.file("qvx_v160.ini"); }

    // The sqlite3 tool's output for one statement on the project database (rows joined by '\n',
    // columns by '|').
    std::string Sql(const std::string& sql) const
    {
        std::string command = "sqlite3 '" + dir_.file("qvx_v160.MDB") + "' \"" + sql + "\" 2>&1";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            std::size_t n;
            while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
            pclose(p);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    long AddPoint(const char* name, int horizontalFixed = 0, int elevationFixed = 0, int heightFixed = 0)
    {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "%s", name);
        p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        p.GeoidDerived = 3;
        p.NetworkFlowOut = horizontalFixed;
        p.FlowOut2 = elevationFixed;
        p.FlowOut3 = heightFixed;
        p.VerticalFixed = 2;
        p.PointClass = 3;
        return tAccessTable(ttPoint).Append(&p);
    }

    static tNECoordinateTbl Grid(long point, double n, double e, double z, int quality)
    {
        tNECoordinateTbl c{};
        c.PointID = static_cast<std::int32_t>(point);
        c.Northing = n;
        c.Easting = e;
        c.Elevation = z;
        c.EllipsoidHeight = 1e308;
        c.HorizontalQuality = c.ElevationQuality = c.EllipsoidHeightQuality = quality;
        c.CSIBReference = -1;
        return c;
    }
    static tLLCoordinateTbl Geodetic(long point, double lat, double lon, double h, int quality, int csib = 0)
    {
        tLLCoordinateTbl c{};
        c.PointID = static_cast<std::int32_t>(point);
        c.Latitude = lat;
        c.Longitude = lon;
        c.Elevation = 1e308;
        c.EllipsoidHeight = h;
        c.HorizontalQuality = c.ElevationQuality = c.EllipsoidHeightQuality = quality;
        c.CSIBReference = csib;
        return c;
    }
    long Add(const tNECoordinateTbl& c) { return tAccessTable(ttNECoordinate).Append(&c); }
    long Add(const tLLCoordinateTbl& c) { return tAccessTable(ttLLCoordinate).Append(&c); }

    // An occupation of the point with an antenna set-up and one position solution.
    long AddSolution(long point, double lat, double lon, double h, int quality, int antennaType, double antennaHeight,
                     int usage = 0)
    {
        tAntennaSetupTbl a{};
        a.StartTime = a.StopTime = 1e308;
        a.AntennaType = antennaType;
        a.AntennaHeight = antennaHeight;
        const long setup = tAccessTable(ttAntennaSetup).Append(&a);
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = 1e308;
        o.AntennaSetupID = static_cast<std::int32_t>(setup);
        const long occupation = tAccessTable(ttPointObs).Append(&o);
        tPositionSolutionTbl s{};
        s.PointObsID = static_cast<std::int32_t>(occupation);
        s.StartTime = s.StopTime = 1e308;
        s.Latitude = lat;
        s.Longitude = lon;
        s.EllipsoidHeight = h;
        s.Quality = quality;
        s.ObservationUsage = usage;
        for (double* v : {&s.RMS, &s.SolutionValue1, &s.SolutionValue2, &s.CovarianceXX, &s.CovarianceXY, &s.CovarianceXZ,
                          &s.CovarianceYY, &s.CovarianceYZ, &s.CovarianceZZ, &s.ReferenceVariance, &s.HorizontalPrecision,
                          &s.VerticalPrecision})
            *v = 1e308;
        return tAccessTable(ttPositionSolution).Append(&s);
    }

private:
    suite_testing::TempDir dir_;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};

// Sets the application switch that lets coordinate records outrank observations for the scope.
class CoordinatesWinScope {
public:
    explicit CoordinatesWinScope(int value) { tAppConfig::Put("Debug", "CoordinatesWin", value); }
    ~CoordinatesWinScope() { tAppConfig::DeleteValue("Debug", "CoordinatesWin"); }
};
