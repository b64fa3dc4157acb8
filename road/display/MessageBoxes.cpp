#include "road/display/MessageBoxes.h"

#include "road/display/LocaleText.h"
#include "road/display/DisplayForms.h"
#include "road/display/FloatingWindow.h"
#include "road/display/SectionDrawing.h"

#include "road/display/DQMModels.h"
#include "road/display/DisplaySeams.h"
#include "road/display/SymPatt.h"
#include "road/display/RoadStatFile.h"
#include "road/display/RoadStatus.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/EntityRecords.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/StartUp.h"
#include "road/display/StationData.h"
#include "road/display/SurfaceParams.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include "platform/win/CodePage.h"

#include <array>

namespace {
std::array<bool, 24>& LimitShown()
{
    static std::array<bool, 24> shown{};
    return shown;
}
}  // namespace

TMessageHooks& MessageHooks()
{
    static TMessageHooks hooks;
    return hooks;
}

bool ConfirmOKCancel(const std::string& text) { return MessageDlg(text, mtConfirmation, mbOKCancel, 0) == mrOk; }

int AskYesNoCancel(const std::string& text, bool withCancel)
{
    return MessageDlg(text, mtConfirmation, withCancel ? mbYesNoCancel : (mbYes | mbNo), 0);
}

bool ConfirmYesNo(const std::string& text) { return MessageDlg(text, mtConfirmation, mbYes | mbNo, 0) == mrYes; }

void DQMShowError(const std::string& text) { MessageDlg(text, mtError, mbOK, 0); }

void DQMShowInfo(const std::string& text)
{
    if (MessageHooks().AutomationServer && MessageHooks().AutomationServer()) {
        if (LocaleCompareText(text, LoadLangString(12139)) == 0)
            return;
    }
    MessageDlg(text, mtInformation, mbOK, 0);
}

void ShowLimitWarning(int kind, int limit)
{
    if (kind < 0 || kind >= 24 || LimitShown()[static_cast<std::size_t>(kind)])
        return;
    LimitShown()[static_cast<std::size_t>(kind)] = true;
    DQMShowError(FormatLangMessage(LoadLangString(20539), {EntityKindName(kind), std::to_string(limit)}, false));
}

void ClearLimitWarnings() { LimitShown().fill(false); }

void ShowMessageText(const std::string& text)
{
    if (MessageHooks().MessageLine) {
        const std::string shown = text.empty() ? LoadLangString(20564) : text;
        MessageHooks().MessageLine(&shown);
    } else
        DQMShowInfo(text);
}

void SetMessageText(const std::string& text)
{
    if (MessageHooks().MessageLine)
        MessageHooks().MessageLine(&text);
}

void ClearMessageText()
{
    if (MessageHooks().MessageLine)
        MessageHooks().MessageLine(nullptr);
}

void ShowProgress(int percent)
{
    if (MessageHooks().Progress)
        MessageHooks().Progress(percent < 0 ? -1 : percent > 100 ? 100 : percent);
}

void RefreshStatusModel()
{
    if (MessageHooks().StatusModel)
        MessageHooks().StatusModel();
}

void InstallDisplayModelSeams()
{
    TVesqorSeams& shell = VesqorSeams();
    shell.ShowInfo = DQMShowInfo;
    shell.ShowError = DQMShowError;
    shell.ClearMessageText = ClearMessageText;
    shell.InitSearchFolders = [] { InitSearchFolders(); };
    // The project lock on the road data folder (published before the start), held while the
    // project is open; when another program holds it and the user does not try again, the project
    // opens without it.
    shell.StartPlanDisplay = [](const std::string&) { OpenStationDataLock(); };
    shell.StopPlanDisplay = [] { CloseStationDataLock(); };
    TRoadDataSeams& road = RoadDataSeams();
    road.ShowError = DQMShowError;
    // The road data's progress lines (reading and writing the road's files, computing its
    // sections): the main window's message line; an empty text clears it.
    road.ShowMessageText = ShowMessageText;
    // The road data's questions with OK and Cancel (a road exported without templates, a
    // template library deleted): without this box they answered Cancel unasked.
    road.ConfirmOkCancel = ConfirmOKCancel;
    // The road data's questions with Yes, No and Cancel (close a modified road, the report after a
    // section computation, a library entry in use): without this box they answered Yes unasked
    // (a modified road was saved on closing, never discarded).
    road.AskYesNoCancel = [](const std::string& text) {
        const int answer = AskYesNoCancel(text, true);
        return answer == mrYes ? 1 : answer == mrNo ? 2 : 0;
    };
    // The road information list's flag bits of the road status cache (the saved road definition
    // marks its road present).
    road.SetRoadInfoFlag = [](int road, int group, int mode) { SetRoadInfoFlag(road, group, mode); };
    road.FindPointSymbol = FindSymbol;
    // The stored symbol numbers of the design surfaces and profiles follow the symbol names in the
    // program's symbol table (a table rebuilt with another order renumbers them).
    road.FindSymbol = FindSymbol;
    // A new road's natural surface is named after the project's current terrain surface.
    road.CurrentTerrainSurfaceName = [] {
        const TProject* p = CurrentProject();
        if (!p || p->Statdat.CurrentSurface.empty()) return std::string();
        TSurfaceHeaderRec header{};
        if (!GetSurfaceHeader(RoadProjectFolder(), p->Statdat.CurrentSurface, header)) return std::string();
        const int n = header.SurfaceName[0] < 34 ? header.SurfaceName[0] : 34;
        return win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(header.SurfaceName + 1),
                                                     static_cast<size_t>(n)));
    };
    // A road condition (a damaged IP chain, a superelevation table out of order, ...) is told in
    // the error box; without it the road data only answered the failure.
    road.RoadCondition = RoadConditionText;
    // The road opened names its template library: that library becomes the loaded one, not the
    // library of the road before.
    road.ReloadTemplateLibrary = [] { ReloadTemplateLibrary(); };
    DisplaySeams().CreateSymbolAndPatternTables = LoadSymbolsAndPatterns;
    DisplaySeams().SharedDisplayShutDown = FreeSymbolsAndPatterns;
    InstallRoadStatFileSeams();
    InstallDisplayModelInitialisers();
    InstallDisplayWindowSeams();
    InstallFloatingWindow();
    InstallSectionDrawingSeams();
    InstallRoadDrawingSeams();
    road.XYToPolar = [](const TPlanePoint& from, const TPlanePoint& to, long double& bearing, long double& distance) {
        XYToPolarExtended(from.north, from.east, to.north, to.east, bearing, distance);
    };
    road.PolarToXY = [](const TPlanePoint& from, long double distance, long double bearing) {
        long double n = 0, e = 0;
        PolarToXYExtended(from.north, from.east, bearing, distance, n, e);
        return TPlanePoint{static_cast<double>(n), static_cast<double>(e)};
    };
}
