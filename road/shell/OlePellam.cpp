/*
 * Carries out the automation calls that open, test and close a project from outside, and reads the
 * ROADPTS points. The automation object routes its four members to the Pellam functions, which run
 * inside Guarded, so a platform exception ends as a message box and false. Execute closes any
 * other open project, brings the main form up, opens or makes the project and loads its points
 * last. The objects share a live count in PellamState with the main form; the release that takes
 * it to zero calls the handler.
 */
#include "road/shell/OlePellam.h"

#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Registry.h"
#include "road/roaddata/RoadDef.h"
#include "road/shell/PellamMain.h"
#include "road/shell/PellamState.h"
#include "road/shell/RoadSaveGuard.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/StrFuncs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// A function's own static is built at its first use, so a handler set during another file's
// start-up finds it ready.
std::function<void()>& LastReleased()
{
    static std::function<void()> f;
    return f;
}

// Runs a member: the platform's exceptions are shown with the caption "Error" and give false;
// anything else becomes an automation error.
template <class F>
bool Guarded(F&& body)
{
    try {
        return body();
    } catch (const Exception& e) {
        PrompterMessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
        return false;
    } catch (const _com_error&) {
        throw;
    } catch (const std::exception& e) {
        throw _com_error(E_UNEXPECTED, _bstr_t(std::string(e.what())));
    }
}

// VT_BOOL has to be named, as a bare short would give the caller an integer variant.
_variant_t Bool(bool b) { return _variant_t(static_cast<short>(b ? VARIANT_TRUE : 0), VT_BOOL); }

void BringToFront()
{
    if (VesqorSeams().BringMainFormToFront)
        VesqorSeams().BringMainFormToFront();
}

// Figures of 1e300 and more are refused, so that no number in a file can pass for 1e308, the null
// value that "?" gives. "12.5" is taken; "12.5m" leaves text after the number and fails, as does
// "1e305". On failure value keeps what it had.
bool ParseNumber(const std::string& text, double& value)
{
    const std::string t = Trim(text);
    if (t == "?") {
        value = 1e308;
        return true;
    }
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || std::fabs(v) >= 1e300)
        return false;
    value = v;
    return true;
}

} // namespace

TOlePellam_v40::TOlePellam_v40()
{
    ++PellamState().LiveAutomationObjects;
    Members().AddMethod(
        "Execute", 1,
        [](const DispatchArgs& args, _variant_t& result) {
            result = Bool(PellamExecute(static_cast<_bstr_t>(args.at(0)).str()));
        },
        1);
    Members().AddMethod("CloseProject", 0, [](const DispatchArgs&, _variant_t& result) { result = Bool(PellamCloseProject()); },
                        2);
    Members().AddMethod(
        "CanCloseProject", 0, [](const DispatchArgs&, _variant_t& result) { result = Bool(PellamCanCloseProject()); }, 3);
    Members().AddMethod("RefreshUnits", 0, [](const DispatchArgs&, _variant_t&) { PellamRefreshUnits(); }, 4);
}

// The main form's close can set the count to zero while objects still live. The test for a
// positive count keeps their later release from taking it below zero or calling the handler.
TOlePellam_v40::~TOlePellam_v40()
{
    TPellamState& st = PellamState();
    if (st.LiveAutomationObjects > 0 && --st.LiveAutomationObjects == 0 && LastReleased())
        LastReleased()();
}

void SetLastAutomationObjectReleased(std::function<void()> handler) { LastReleased() = std::move(handler); }

bool PellamExecute(const std::string& projectLocation)
{
    return Guarded([&] {
        if (projectLocation.empty())
            return false;
        std::string location = projectLocation;
        // "C:\Jobs\Hill\" becomes "C:\Jobs\Hill"; the size test leaves a lone separator standing.
        while (location.size() > 1 && (location.back() == '\\' || location.back() == '/'))
            location.pop_back();
        if (TProject* open = CurrentProject()) {
            // The same project is just brought forward: it is not opened again, nor are its points
            // loaded again.
            if (NormalisedProjectPath(open->ProjectDir) == NormalisedProjectPath(location)) {
                BringToFront();
                return true;
            }
            // Another project: the open one is closed with its questions first, as the desktop has
            // moved on to the new one.
            open->CloseByCommand = true;
            if (!CloseCurrentProject()) {
                if (TProject* still = CurrentProject())
                    still->CloseByCommand = false;
                return false;
            }
        }
        if (TCustomForm* main = Application()->MainForm()) {
            if (main->WindowState() == wsMinimized)
                main->SetWindowState(wsNormal);
            main->Show();
        }
        BringToFront();
        const bool opened = ProjectExists(location) ? OpenProject(location) : NewProject(location);
        if (!opened) {
            // The main form is already showing, so it is closed again; with no project open its
            // FormClose terminates the application.
            if (TCustomForm* main = Application()->MainForm())
                main->Close();
            return false;
        }
        // Points that fail to load show their own message and do not change the answer.
        if (TProject* p = CurrentProject())
            LoadRoadPoints(p->DataDir);
        return true;
    });
}

// Tests without asking or changing anything: a critical section in use, a modal form, a foreign
// active form or a greyed Close Project item each answer false.
bool PellamCanCloseProject()
{
    return Guarded([] {
        const TPellamState& st = PellamState();
        if (OleCriticalSection().InUse())
            return false;
        TPellamMainForm* main = PellamMainForm();
        if (main && !main->SystemCloseEnabled())
            return false;
        if (TCustomForm* active = Screen()->ActiveForm()) {
            if (active->Modal())
                return false;
            // The main window itself is no form of the program's own kind, and holds nothing open.
            if (active != main && !dynamic_cast<TPellamForm*>(active))
                return false;
        }
        for (TCustomForm* f : Screen()->Forms())
            if (f->Modal() && f->Visible())
                return false;
        if (CurrentProject() && main && main->Item("CloseProject") && !main->Item("CloseProject")->Enabled)
            return false;
        // Unsaved road changes refuse the close here, so PellamCloseProject does not go on to
        // CloseCurrentProject with them pending.
        if (st.RoadOpen && (st.RoadModified || RoadHasChangesToSave()))
            return false;
        return true;
    });
}

// CloseByCommand is set before the test and taken back at the end if the project is still there,
// whether the test or the close refused.
bool PellamCloseProject()
{
    return Guarded([] {
        TProject* p = CurrentProject();
        if (p)
            p->CloseByCommand = true;
        bool closed = false;
        if (PellamCanCloseProject()) {
            closed = CloseCurrentProject();
            if (closed && PellamMainForm())
                PellamMainForm()->ProjectStateChanged();
        }
        if (TProject* still = CurrentProject())
            still->CloseByCommand = false;
        return closed;
    });
}

// Leaves a mark instead of loading units here. UpdateMainFormState takes the mark up only in state
// 2 with a project open; in another state it waits for the next idle update.
void PellamRefreshUnits()
{
    Guarded([] {
        PellamState().UnitsRefreshPending = true;
        CallUpdateMainFormState(PellamState().LastMainFormState);
        return true;
    });
}

HRESULT RegisterOlePellamClass()
{
    return ComClassTable::Register<TOlePellam_v40>(CLSID_OlePellam_v40, OlePellamProgID, "OlePellamObject");
}

void UnregisterOlePellamClass() { ComClassTable::Unregister(CLSID_OlePellam_v40); }

bool RegisterOlePellamServer(const std::string& programPath)
{
    const std::string clsid = "CLSID\\{E2EA51A6-4A37-11D5-8E6A-00105A746F61}";
    const std::pair<std::string, std::string> entries[] = {
        {OlePellamProgID, "OlePellamObject"},
        {std::string(OlePellamProgID) + "\\CLSID", "{E2EA51A6-4A37-11D5-8E6A-00105A746F61}"},
        {clsid, "OlePellamObject"},
        {clsid + "\\LocalServer32", programPath},
        {clsid + "\\ProgID", OlePellamProgID},
        {clsid + "\\TypeLib", "{E2EA51A3-4A37-11D5-8E6A-00105A746F61}"},
        {"TypeLib\\{E2EA51A3-4A37-11D5-8E6A-00105A746F61}\\1.0", "Vesqor Library"},
        {"Interface\\{E2EA51A4-4A37-11D5-8E6A-00105A746F61}", "IOlePellam_v40"},
    };
    bool ok = true;
    for (const auto& [key, value] : entries) {
        win::RegKey k;
        // ok stands last in the test so that the remaining entries are still written after one has
        // failed.
        ok = k.create(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS && k.writeString("", value) == ERROR_SUCCESS && ok;
    }
    return ok;
}

bool UnregisterOlePellamServer()
{
    bool ok = true;
    for (const char* key : {"CLSID\\{E2EA51A6-4A37-11D5-8E6A-00105A746F61}", "Corvane.Pellam",
                            "Interface\\{E2EA51A4-4A37-11D5-8E6A-00105A746F61}",
                            "TypeLib\\{E2EA51A3-4A37-11D5-8E6A-00105A746F61}"})
        ok = RegDeleteTree(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS && ok;
    return ok;
}

// "100.5,200,?,P1" gives north 100.5, east 200, the null height 1e308 and the name P1. With just
// two commas the rest of the line is the height and the name stays empty.
bool ParseRoadPointLine(const std::string& line, TRoadPoint& point)
{
    if (line.size() > RoadPointsMaxLine)
        return false;
    const std::size_t c1 = line.find(',');
    // Without this test a missing first comma would make c1 + 1 wrap to 0 and start the search at
    // the beginning again.
    const std::size_t c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    const std::size_t c3 = line.find(',', c2 + 1);
    TRoadPoint p;
    if (!ParseNumber(line.substr(0, c1), p.north) || !ParseNumber(line.substr(c1 + 1, c2 - c1 - 1), p.east))
        return false;
    const std::string height = Trim(c3 == std::string::npos ? line.substr(c2 + 1) : line.substr(c2 + 1, c3 - c2 - 1));
    if (height.empty())
        p.height = 1e308;
    else if (!ParseNumber(height, p.height))
        return false;
    // The name is all that follows the third comma, so further commas belong to it.
    if (c3 != std::string::npos)
        p.name = TruncStr(line.substr(c3 + 1), 20);
    // The caller's point is written only now, so a refused line leaves it untouched.
    point = p;
    return true;
}

// The folder is joined to the name as it stands, so it must end with its separator.
int LoadRoadPoints(const std::string& dataFolder)
{
    std::ifstream in(dataFolder + "ROADPTS", std::ios::binary);
    if (!in)
        return 0;
    TVesqorSeams& s = VesqorSeams();
    int added = 0;
    // An empty entry counts as success. A begin that fails skips the reading, yet the end entry
    // and the message below still run.
    bool failed = s.BeginRoadPoints && !s.BeginRoadPoints(LoadLangString(455));
    std::string line;
    while (!failed && std::getline(in, line)) {
        // Binary reading keeps the carriage return of a CR LF line, which would otherwise end up
        // in the name or the height. An empty line lacks its commas and so stops the loading.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TRoadPoint p;
        if (!ParseRoadPointLine(line, p) || (s.AddRoadPoint && !s.AddRoadPoint(p.north, p.east, p.height, p.name))) {
            failed = true;
            break;
        }
        ++added;
    }
    if (s.EndRoadPoints)
        s.EndRoadPoints();
    if (failed)
        VesqorShowError(LoadLangString(20325));
    return added;
}
