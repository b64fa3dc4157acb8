#pragma once
// What the tests of the import writers share: a project made from the template database in a
// temporary folder, an import (raw file list, selection set, reporter, import writer and DB
// writer) over it, record structures in a line, and the sqlite3 program to read rows back.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tDCFileDBWriter.h"
#include "survey/dcimport/tDCImportWriter.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "survey/dcimport/tSDRRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace dcwriter_support {

// Runs the sqlite3 program on the database; its output, rows on lines, columns joined by "|".
inline std::string Sqlite(const std::string& database, const std::string& sql)
{
    const std::string command = "sqlite3 -separator '|' '" + database + "' \"" + sql + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// One import over the open project, as the record-to-database reader holds it.
struct Import {
    explicit Import(bool withSet = true) : writer(1, withSet ? &set : nullptr, &rawFiles),
                                           db(&writer, withSet ? &set : nullptr, &setName, &reporter)
    {
        db.OpenRecordSets();
    }
    void Finish()
    {
        db.CloseRecordSets();
        writer.Finish();
    }
    int CountInSet(int tableType) const
    {
        int n = 0;
        for (int i = 0; i < set.GetSize(); ++i)
            if (static_cast<int>(set.GetAt(i).TableType()) == tableType) ++n;
        return n;
    }

    CValueDynamicArray<tRawFileStruct> rawFiles;
    tSelectionSet set;
    tImportReporter reporter;
    tString setName;
    tDCImportWriter writer;
    tDCFileDBWriter db;
};

inline tSDRRecordCode69 Grid(const char* name, double north, double east, double elevation, const char* code = "",
                             int digit1 = 5, int digit2 = 1)
{
    tSDRRecordCode69 r;
    r.pointId.number = 1;
    r.pointId.name = name;
    r.north = north;
    r.east = east;
    r.elevation = elevation;
    r.code = code;
    r.digit1 = static_cast<std::int8_t>(digit1);
    r.digit2 = static_cast<std::int8_t>(digit2);
    return r;
}

inline tSDRRecordCode68 Geographic(const char* name, double latitude, double longitude, double height)
{
    tSDRRecordCode68 r;
    r.pointId.number = 1;
    r.pointId.name = name;
    r.angle1 = latitude;
    r.angle2 = longitude;
    r.distance1 = height;
    r.digit1 = 5;
    r.digit2 = 1;
    return r;
}

inline tSDRRecordCode11 Reduced(const char* from, const char* to, double azimuth, double d1, double d2, int flag1 = 5,
                                int flag2 = 1)
{
    tSDRRecordCode11 r;
    r.fromId.name = from;
    r.toId.name = to;
    r.azimuth = azimuth;
    r.distance1 = d1;
    r.distance2 = d2;
    r.flag1 = static_cast<std::int8_t>(flag1);
    r.flag2 = static_cast<std::int8_t>(flag2);
    return r;
}

inline tSDRRecordCode13 Note(const char* subCode, const char* text)
{
    tSDRRecordCode13 r;
    r.subCode = subCode;
    r.text = text;
    return r;
}

// The project's fixture: the survey library's texts loaded, the reader's line state cleared.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tSDRReaderState::Global().Reset();
    }
    void TearDown() override { tSDRReaderState::Global().Reset(); }
    std::string Sql(const std::string& sql) const { return Sqlite(project.Folder() + "/qvx_v160.MDB", sql); }

    PointsTestProject project;
};

} // namespace dcwriter_support
