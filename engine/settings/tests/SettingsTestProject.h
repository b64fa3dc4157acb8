/*
 * Builds a fresh project in a temporary directory before each test, opens it, and takes everything
 * down again afterwards. Tests derive from the fixture and may add points through a record set
 * that is opened on first use.
 */
#pragma once
// A project made from the template database and opened by the master client, for the settings
// tests that need an open project (its ini file, its point table).
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/win/Profile.h"
#include "testing/TempDir.h"
#include "engine/access/tests/ServerAccessProject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

class SettingsTestProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeServerTestProject(dir_);
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
    }
    // Runs even if SetUp failed, hence the check on master_. The point record set goes first,
    // while the project is still open; the error log is emptied and its echo restored for the
    // tests that follow.
    void TearDown() override
    {
        points_.reset();
        if (master_) master_->Close();
        master_.reset();
        Kodrin::Reset();
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    long AddPoint(const char* name, double north, double east, double elevation)
    {
        if (!points_) {
            points_ = std::make_unique<tZorPointRS>();
            points_->OpenTable(3);
        }
        // The new row is filled through RowData and stored only by UpdateAndMoveLast, whose result
        // is returned. The name is copied without a length check, so it must fit the Name field.
        points_->AddNew(1);
        std::strcpy(points_->RowData().Name, name);
        points_->RowData().Northing = north;
        points_->RowData().Easting = east;
        points_->RowData().Elevation = elevation;
        points_->RowData().HorizontalQuality = 2;
        return points_->UpdateAndMoveLast();
    }

    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
    std::unique_ptr<tZorPointRS> points_;
};

