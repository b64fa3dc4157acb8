#pragma once
// The command target of the adjustment menus. It keeps no state between commands: the network
// model, the style library and the project hold everything. Its guards run before the commands
// that need them: "plane" offers the initialisation of an uninitialised default plane, "calibration"
// removes the project's site calibration when the surveyor agrees, "built" builds the network from
// the project or tells why it could not. Without a network model (the engine was refused) every
// command but 43114 is greyed; a command whose dialog or report is not in the library yet (its
// entry in tTarkelSeams::commands is empty) is greyed too.
#include "platform/mfc/CmdTarget.h"

#include <string>

class tAdjustAddIn : public CCmdTarget {
public:
    // Command identifiers of the adjustment menus.
    enum : UINT {
        kNothing = 43114,
        kAdjustOnWGS84 = 40016,
        kAdjustOnLocal = 40017,
        kAdjust = 43113,
        kDeleteAdjustment = 43142,
        kPointConstraints = 40002,
        kVarianceGroups = 40001,
        kWeighting = 40003,
        kCategories = 40014,
        kStyleLibrary = 40009,
        kParameterGroups = 40010,
        kBuildNetwork = 40011,
        kReport = 33171,
        kArchive = 40015,
        kCreateCalibrationPoints = 40018,
        kRemoveCalibrationPoints = 40019,
        kReportOptions = 34037,
    };
    static constexpr unsigned kCalibrationQuestion = 71;
    static constexpr unsigned kCalibrationUndo = 87;

    // The guards; each answers whether the command goes on.
    static bool CheckPlaneProjection();
    static bool DropSiteCalibration();
    static bool CheckBuilt();

    // Fills the library's calls into the desktop that are still empty: the homogeneity test before
    // an adjustment and the error ellipses' display values for the active survey plan view. The
    // library does it when it loads.
    static void InstallDesktopSeams();

    // The menu text of the local datum command: a text with "-" after its first character is cut
    // after that "-" and gets a blank and the datum name; any other text stays.
    static std::string LocalDatumMenuText(const std::string& text, const std::string& datum);

protected:
    void OnNothing() {}
    void OnAdjustOnWGS84();
    void OnAdjustOnLocal();
    void OnAdjust();
    void OnDeleteAdjustment();
    void OnPointConstraints();
    void OnVarianceGroups();
    void OnWeighting();
    void OnCategories();
    void OnStyleLibrary();
    void OnParameterGroups();
    void OnBuildNetwork();
    void OnReport();
    void OnArchive();
    void OnCreateCalibrationPoints();
    void OnRemoveCalibrationPoints();
    void OnReportOptions();

    void OnUpdateNothing(CCmdUI* ui);
    void OnUpdateAdjustOnWGS84(CCmdUI* ui);
    void OnUpdateAdjustOnLocal(CCmdUI* ui);
    void OnUpdateWithNetwork(CCmdUI* ui);
    void OnUpdateSeamCommand(CCmdUI* ui);
    void OnUpdateReport(CCmdUI* ui);
    void OnUpdateCreateCalibrationPoints(CCmdUI* ui);
    void OnUpdateRemoveCalibrationPoints(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()
};
