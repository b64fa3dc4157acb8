/*
 * Gives each test a fresh project database with the geometry object and record sets that the line
 * work functions reach through global state. SetUp builds these in order of dependence and
 * TearDown takes them down again, since what stays in a global would carry over into the next
 * test. Tests store points through the application's own record set, call the code under test,
 * then read the rows back through a separate program or compare the numbers with ezdxf. Both
 * outside tools run through popen, with their error output mixed into the text returned.
 */
#pragma once
// A project for the line work tests: made from the template database and opened, the grid
// geometry object in place, the line work record sets open; points written as the application
// writes them, rows read back with the sqlite3 tool, and ezdxf's construction geometry as the
// oracle.
#include "FCTestSupport.h"
#include "cad/featurecode/tFCLineGeometry.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"
#include "testing/TemplateProject.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace linework_test {

class LineWorkProject : public fc_test::Environment {
protected:
    void SetUp() override
    {
        fc_test::Environment::SetUp();
        suite_testing::MakeTestProject(dir_.path());
        DatabaseErrorLog::Instance().SetEcho(false);
        // Created before the first assertion on it, because googletest runs TearDown even after a
        // fatal failure in SetUp, and TearDown dereferences it.
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
        // Registration has to come first, as CreateInstance below finds the class by its program
        // id.
        ASSERT_EQ(CorvaneGeodeticRegisterClasses(), S_OK);
        _com_ptr_t<CoreGeodeticLib::ICoordinateGeometry> g;
        ASSERT_EQ(g.CreateInstance(CoreGeodeticLib::kGeometryProgId), S_OK);
        SetProjectGeometryObject(g.GetInterfacePtr());
        ASSERT_TRUE(tFCLineRecordSets::Global().Open());
        RunSelectionSink() = [this](const tRecordHandle& h) { selected.push_back(h); };
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is cleared before the fixture goes away.
        RunSelectionSink() = nullptr;
        tFCLineRecordSets::Global().Close();
        SetProjectGeometryObject(nullptr);
        master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
        fc_test::Environment::TearDown();
    }

    // Names may repeat, and several tests add more than one point called A; the returned id is
    // what tells the rows apart. A name longer than the field is cut.
    std::int32_t AddPoint(const char* name, double east, double north)
    {
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        rs.AddNew(1);
        std::strncpy(rs.RowData().Name, name, sizeof rs.RowData().Name - 1);
        rs.RowData().Easting = east;
        rs.RowData().Northing = north;
        const long id = rs.UpdateAndMoveLast();
        rs.Close();
        return static_cast<std::int32_t>(id);
    }

    // The rows sqlite3 reads from the project file, one a line.
    std::string Sqlite(const std::string& sql) const
    {
        // The SQL stands inside double quotes in the shell command, so it must contain no double
        // quote, dollar sign or backquote. An error from sqlite3 lands in the result and shows up
        // in the failed comparison.
        const std::string command =
            "sqlite3 -readonly '" + dir_.file("qvx_v160.MDB") + "' \"" + sql + "\" 2>&1";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    // Runs the requests (one JSON object a line) through ezdxf; one line of numbers each.
    std::vector<std::vector<double>> Ezdxf(const std::vector<std::string>& requests) const
    {
        const std::string script = dir_.file("oracle.py");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before Python starts.
        std::ofstream(script) << R"(import json, sys
from ezdxf.math import bulge_center, ConstructionCircle, intersection_line_line_2d, Vec2
for line in open(sys.argv[1]):
    r = json.loads(line)
    if r['op'] == 'bulge':
        c = bulge_center(Vec2(r['a']), Vec2(r['b']), r['bulge'])
        print(repr(c.x), repr(c.y))
    elif r['op'] == 'circle':
        c = ConstructionCircle.from_3p(*[Vec2(p) for p in r['p']])
        print(repr(c.center.x), repr(c.center.y), repr(c.radius))
    elif r['op'] == 'meet':
        p = intersection_line_line_2d([Vec2(q) for q in r['l1']], [Vec2(q) for q in r['l2']])
        print(repr(p.x), repr(p.y))
)";
        const std::string input = dir_.file("requests.json");
        {
            // The block closes the request file before the command reads it.
            std::ofstream in(input);
            for (const std::string& r : requests)
                in << r << "\n";
        }
        std::vector<std::vector<double>> out;
        const std::string command = "/usr/bin/python3 '" + script + "' '" + input + "' 2>&1";
        std::string text;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                text.append(buf, n);
            pclose(p);
        }
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            std::istringstream values(l);
            std::vector<double> row;
            // Reading stops at the first word that is not a number, so a line of a Python
            // traceback becomes a short or empty row.
            for (double v; values >> v;)
                row.push_back(v);
            out.push_back(row);
        }
        // Not fatal, since ASSERT cannot be used in a function that returns a value. Callers check
        // the size themselves before they index the rows.
        EXPECT_EQ(out.size(), requests.size()) << text;
        return out;
    }

    static std::string Pt(double x, double y)
    {
        char buf[96];
        // Seventeen significant digits bring a double back unchanged, so the oracle works on the
        // same coordinates.
        std::snprintf(buf, sizeof buf, "[%.17g, %.17g]", x, y);
        return buf;
    }

    std::vector<tRecordHandle> selected;
    suite_testing::TempDir dir_;

private:
    CScriptedPrompter prompter_;
    // Declared after the prompter it refers to, so it is built later and destroyed earlier.
    CPrompterScope scope_{prompter_};
    std::unique_ptr<KodrinMasterClient> master_;
};

} // namespace linework_test
