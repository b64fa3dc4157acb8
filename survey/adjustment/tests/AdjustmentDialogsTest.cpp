// The coordinate transformation and height adjustment dialogs as commands 150 and 151 open them,
// offscreen: what OK takes from the fields, the range and required-value checks, the origin point
// against typed origin coordinates, and the radios that follow the selection and the focus.
#include "AdjustmentTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/adjustment/tAdjustmentSeams.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/shell/tSurveySeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace adjustment_dialogs_test {

using Strings = std::vector<std::string>;

class AdjustmentDialogsTest : public adjustment_test::AdjustmentFixture {
protected:
    double Value(const std::string& sql) { return std::stod(project.Rows(sql).at(0)); }
    template <class Dialog>
    Dialog* Open(const std::function<void(CWnd*)>& command)
    {
        command(nullptr);
        return dynamic_cast<Dialog*>(tSemiModality::TheDialog());
    }
    tCoordTransformDlg* Transformation()
    {
        return Open<tCoordTransformDlg>(tSurveySeams::Current().runCoordinateTransformation);
    }
    tHeightAdjustDlg* Heights() { return Open<tHeightAdjustDlg>(tSurveySeams::Current().runHeightAdjustment); }
    // As the user does: into the field, then the text.
    static void Type(CWnd* dialog, int id, const char* text)
    {
        dialog->GetDlgItem(id)->SetFocus();
        static_cast<CEdit*>(dialog->GetDlgItem(id))->UserType(text);
    }
    static std::string Field(CWnd* dialog, int id) { return dialog->GetDlgItem(id)->GetWindowTextString().GetString(); }
    static void Click(CWnd* dialog, int id) { static_cast<CButton*>(dialog->GetDlgItem(id))->Click(); }

};

TEST_F(AdjustmentDialogsTest, OKTransformsWithTheTypedParametersAboutTheOriginPoint)
{
    const long origin = Point("ORIGIN", 1000, 2000, 0), moved = Point("P", 1100, 2000, 0);
    tCoordTransformDlg::PointPairs().resize(2);
    tCoordTransformDlg* dialog = Transformation();
    ASSERT_NE(dialog, nullptr);
    // Nothing selected: all items, both radios disabled.
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tCoordTransformDlg::kAll));
    EXPECT_FALSE(dialog->GetDlgItem(tCoordTransformDlg::kSelected)->IsWindowEnabled());

    Type(dialog, tCoordTransformDlg::kShiftEast, "10");
    Type(dialog, tCoordTransformDlg::kShiftNorth, "-5");
    Type(dialog, tCoordTransformDlg::kScale, "2");
    Type(dialog, tCoordTransformDlg::kRotation, "90");
    // Typed origin coordinates, then the origin point: the point's position wins at OK.
    Type(dialog, tCoordTransformDlg::kOriginEast, "0");
    Type(dialog, tCoordTransformDlg::kOriginNorth, "0");
    Type(dialog, tCoordTransformDlg::kOriginPoint, "ORIGIN");
    Click(dialog, IDOK);
    AfxPumpPending();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << prompter.LastText();
    EXPECT_TRUE(tCoordTransformDlg::PointPairs().empty());

    // 100 m north of the origin, turned a quarter clockwise and doubled: 200 m east, then shifted.
    const std::string id = " WHERE PointID = " + std::to_string(moved);
    EXPECT_NEAR(Value("SELECT Easting FROM Point" + id), 2000 + 200 + 10, 1e-6);
    EXPECT_NEAR(Value("SELECT Northing FROM Point" + id), 1000 - 5, 1e-6);
    EXPECT_NEAR(Value("SELECT Easting FROM Point WHERE PointID = " + std::to_string(origin)), 2010, 1e-6);
}

TEST_F(AdjustmentDialogsTest, FieldChecksKeepTheDialogOpenAndChangeNothing)
{
    Point("P", 100, 200, 0);
    const long empty = project.Execute("INSERT INTO Point (Name) VALUES ('NOWHERE')");
    const struct {
        const char *scale, *rotation, *originPoint;
        bool accepted;
    } cases[] = {
        {"0.001", "0", "", true}, {"1000", "0", "", true}, {"0.0009", "0", "", false},
        {"1000.1", "0", "", false}, {"1", "", "", false}, {"1", "0", "NOWHERE", false},
    };
    for (const auto& c : cases) {
        tCoordTransformDlg* dialog = Transformation();
        ASSERT_NE(dialog, nullptr);
        Type(dialog, tCoordTransformDlg::kShiftEast, "1");
        Type(dialog, tCoordTransformDlg::kScale, c.scale);
        Type(dialog, tCoordTransformDlg::kRotation, c.rotation);
        if (*c.originPoint) Type(dialog, tCoordTransformDlg::kOriginPoint, c.originPoint);
        const size_t prompts = prompter.Prompts().size();
        if (c.accepted) {
            EXPECT_TRUE(dialog->UpdateData(TRUE)) << c.scale;
            Click(dialog, IDCANCEL);
        } else {
            Click(dialog, IDOK);
            EXPECT_EQ(tSemiModality::TheDialog(), dialog) << c.scale << "/" << c.rotation << " stays open";
            EXPECT_GT(prompter.Prompts().size(), prompts);
            Click(dialog, IDCANCEL);
        }
        AfxPumpPending();
        EXPECT_EQ(Value("SELECT Easting FROM Point WHERE Name = 'P'"), 200);
        EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate"), Strings{"0"});
    }
    EXPECT_NE(prompter.LastText().find("NOWHERE"), std::string::npos) << prompter.LastText();
    (void)empty;
}

TEST_F(AdjustmentDialogsTest, TypingAnOriginCoordinateForgetsTheOriginPoint)
{
    Point("ORIGIN", 10, 20, 0);
    tCoordTransformDlg* dialog = Transformation();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, tCoordTransformDlg::kOriginPoint, "ORIGIN");
    ASSERT_TRUE(dialog->UpdateData(TRUE));
    EXPECT_NE(dialog->m_origin.point, 0);
    Type(dialog, tCoordTransformDlg::kOriginNorth, "5");
    EXPECT_EQ(dialog->m_origin.point, 0);
    EXPECT_EQ(Field(dialog, tCoordTransformDlg::kOriginPoint), "");
}

// A click in the plan gives both tools their origin: on a point, with the focus in the origin
// point's edit, the point and its position; into a coordinate edit, or beside every point, the
// position clicked, which then stands alone (OK no longer takes the point's). The cursor passing
// gives nothing, and what the user typed in the other fields stays.
TEST_F(AdjustmentDialogsTest, AClickInThePlanGivesTheOriginItsPointOrPosition)
{
    const long origin = Point("ORIGIN", 1000, 2000, 0);
    enum { kPoint = 1207, kEast = 1209, kNorth = 1208 };
    for (const bool heights : {false, true}) {
        SCOPED_TRACE(heights ? "height adjustment" : "coordinate transformation");
        tDialog* dialog = heights ? static_cast<tDialog*>(Heights()) : static_cast<tDialog*>(Transformation());
        ASSERT_NE(dialog, nullptr);
        tAdjustmentOrigin& kept = heights ? static_cast<tHeightAdjustDlg*>(dialog)->m_origin
                                          : static_cast<tCoordTransformDlg*>(dialog)->m_origin;
        const int other = heights ? tHeightAdjustDlg::kHeightAtOrigin : tCoordTransformDlg::kShiftEast;
        if (heights) Click(dialog, tHeightAdjustDlg::kPlaneRadio);
        Type(dialog, other, "12.5");
        // What the plan's tool sends: the pointer on the point, or the position beside every point.
        const auto send = [&](int kind, int field, double north, double east, bool onPoint) {
            tFFI ffi(kind, field);
            ffi.SetPosition(north, east, kNullDouble, tFFI::kPositionSet | (onPoint ? tFFI::kPositionOnPoint : 0u));
            if (onPoint) {
                ffi.SetPointRecord(origin);
                ffi.SetPointID(tString("ORIGIN"));
            }
            dialog->GetDlgItem(field)->SetFocus();
            return dialog->DoFFI(&ffi);
        };
        const int eastEdit = tDialog::EastXCtrlID(kEast, kNorth), northEdit = tDialog::NorthYCtrlID(kEast, kNorth);
        const auto number = [&](int id) {
            std::string text = Field(dialog, id);
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
            return text.empty() ? kNullDouble : std::stod(text);
        };
        const auto shows = [&](const char* point, double north, double east) {
            EXPECT_EQ(Field(dialog, kPoint), point);
            EXPECT_NEAR(number(northEdit), north, 0.001) << Field(dialog, northEdit);
            EXPECT_NEAR(number(eastEdit), east, 0.001) << Field(dialog, eastEdit);
        };

        EXPECT_EQ(send(tFFI::kCursor, kPoint, 1000, 2000, true), 0);
        EXPECT_EQ(Field(dialog, kPoint), "");
        EXPECT_EQ(kept.point, 0);
        EXPECT_EQ(send(tFFI::kClick, kPoint, 1000, 2000, true), 1);
        EXPECT_EQ(kept.point, origin);
        shows("ORIGIN", 1000, 2000);
        // A position into a coordinate edit: both coordinates, and the point no more.
        EXPECT_EQ(send(tFFI::kClick, eastEdit, 1234.5, 2345.25, false), 1);
        EXPECT_EQ(kept.point, 0);
        shows("", 1234.5, 2345.25);
        // The point again, then a click beside every point with the focus in its edit.
        send(tFFI::kClick, kPoint, 1000, 2000, true);
        EXPECT_EQ(send(tFFI::kClick, kPoint, 1500, 2500, false), 1);
        EXPECT_EQ(kept.point, 0);
        shows("", 1500, 2500);
        EXPECT_EQ(Field(dialog, other), "12.5") << "the picks rewrote a field the user typed";
        ASSERT_TRUE(dialog->UpdateData(TRUE));
        EXPECT_EQ(kept.point, 0);
        EXPECT_DOUBLE_EQ(kept.east, 2500);
        EXPECT_DOUBLE_EQ(kept.north, 1500);
        Click(dialog, IDCANCEL);
        AfxPumpPending();
    }
}

TEST_F(AdjustmentDialogsTest, HeightDialogReadsOnlyTheChosenMethod)
{
    const long a = Point("A", 1000, 2000, 10), b = Point("B", 2000, 2000, 10);
    tSelectionSet set;
    set.Append(ttPoint, b);
    project.Master().TheSelectionSet(set, 0);

    tHeightAdjustDlg* dialog = Heights();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kConstantRadio));
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kSelected));
    // The plane's fields hold garbage; the constant method does not read them.
    Type(dialog, tHeightAdjustDlg::kSlopeNorth, "not a number");
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kPlaneRadio)) << "the radio follows the focus";
    dialog->GetDlgItem(tHeightAdjustDlg::kConstant)->SetFocus();
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kConstantRadio));
    Type(dialog, tHeightAdjustDlg::kConstant, "0.25");
    Click(dialog, IDOK);
    AfxPumpPending();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << prompter.LastText();
    EXPECT_EQ(Value("SELECT Elevation FROM Point WHERE PointID = " + std::to_string(a)), 10);
    EXPECT_NEAR(Value("SELECT Elevation FROM Point WHERE PointID = " + std::to_string(b)), 10.25, 1e-9);

    // The plane: 10 ppm north from A, every point.
    project.Master().TheSelectionSet(*std::make_unique<tSelectionSet>(), 0);
    dialog = Heights();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kAll));
    Type(dialog, tHeightAdjustDlg::kOriginEast, "2000");
    Type(dialog, tHeightAdjustDlg::kOriginNorth, "1000");
    Type(dialog, tHeightAdjustDlg::kHeightAtOrigin, "0");
    Type(dialog, tHeightAdjustDlg::kSlopeNorth, "10");
    Type(dialog, tHeightAdjustDlg::kSlopeEast, "0");
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kPlaneRadio));
    // The constant's field emptied: not read for the plane. Back in a plane field, the plane is chosen.
    Type(dialog, tHeightAdjustDlg::kConstant, "");
    EXPECT_TRUE(dialog->IsDlgButtonChecked(tHeightAdjustDlg::kConstantRadio));
    dialog->GetDlgItem(tHeightAdjustDlg::kSlopeEast)->SetFocus();
    Click(dialog, IDOK);
    AfxPumpPending();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << prompter.LastText();
    EXPECT_NEAR(Value("SELECT Elevation FROM Point WHERE PointID = " + std::to_string(a)), 10, 1e-9);
    EXPECT_NEAR(Value("SELECT Elevation FROM Point WHERE PointID = " + std::to_string(b)), 10.26, 1e-9);
}

}  // namespace adjustment_dialogs_test
