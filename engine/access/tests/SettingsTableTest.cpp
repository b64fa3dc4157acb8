/*
 * Checks that settings stored by view id and name read back, first in a view with a value field
 * and then in one that keeps only names. Each test opens a project of its own, and its steps build
 * on the rows left by the steps before. Both expect the project's event list to stay empty.
 */
#include "AccessTestProject.h"
#include "engine/access/tSettingsTable.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsTable, IntegerSettingsRoundTripAsText)
{
    AccessTestProject project;
    const int view = -6;
    // 99 marks the variable as untouched: a Get that finds nothing returns 0 and must not write to
    // it.
    long value = 99;
    EXPECT_EQ(tSettingsTable::Get(view, "Coord units", value), 0);
    EXPECT_EQ(value, 99);

    EXPECT_EQ(tSettingsTable::Put(view, "Coord units", -12), 1);
    EXPECT_EQ(project.Column("SELECT Value FROM [Database Setting] WHERE Name = 'Coord units'"),
              std::vector<std::string>{"-12"});
    EXPECT_EQ(tSettingsTable::Get(view, "coord UNITS", value), 1);   // the database ignores case
    EXPECT_EQ(value, -12);

    // A second Put under the same name must overwrite: still one row, and Get gives 3 instead of
    // -12.
    EXPECT_EQ(tSettingsTable::Put(view, "Coord units", 3), 1);
    EXPECT_EQ(project.Count("Database Setting"), 1);
    EXPECT_EQ(tSettingsTable::Get(view, "Coord units", value), 1);
    EXPECT_EQ(value, 3);

    // A value that is not a whole number is refused; the caller's value stays.
    EXPECT_EQ(tSettingsTable::PutText(view, "Angle units", "1.5'; --"), 1);
    tString text;
    EXPECT_EQ(tSettingsTable::GetText(view, "Angle units", text), 1);
    EXPECT_EQ(text, tString("1.5'; --"));
    EXPECT_EQ(tSettingsTable::Get(view, "Angle units", value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(project.events.empty());
}

TEST(SettingsTable, AViewWithoutAValueFieldKeepsOnlyNames)
{
    // The selection set names view has a name but no text field for a value.
    AccessTestProject project;
    const int view = -7;
    EXPECT_EQ(tSettingsTable::Put(view, "Control", 5), 0);
    EXPECT_EQ(project.Column("SELECT [Selection set name] FROM [Selection Set Name]"), std::vector<std::string>{"Control"});
    // Put reports 0 both times, yet the first call added the name row; this one must find it and
    // not add another.
    EXPECT_EQ(tSettingsTable::Put(view, "Control", 6), 0);
    EXPECT_EQ(project.Count("Selection Set Name"), 1);
    long value = 99;
    EXPECT_EQ(tSettingsTable::Get(view, "Control", value), 0);
    EXPECT_EQ(value, 99);
    EXPECT_TRUE(project.events.empty());
}

}   // namespace
