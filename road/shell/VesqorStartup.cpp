#include "road/shell/VesqorStartup.h"
#include "road/shell/TraceFile.h"

#include "base/dravel/Dravel.h"
#include "platform/com/ClassFactory.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Registry.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamMain.h"
#include "road/shell/PellamState.h"
#include "road/shell/ProjDefn.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/ViewForms.h"
#include "road/shell/units/DQMFFIDecl.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/units/SingleInstance.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

namespace {

constexpr CLSID kOfficeExchangeClass = MakeGuid("{851AC03D-B7E5-11D3-A453-00105A80881F}");
constexpr IID kOfficeExchangeInterface = MakeGuid("{851AC03F-B7E5-11D3-A453-00105A80881F}");
constexpr const char* kApplicationTitle = "Corvane Vantrel";

std::string SwitchName(const std::string& arg)
{
    if (arg.size() > 1 && (arg[0] == '/' || arg[0] == '-'))
        return UpperStr(arg.substr(arg[1] == '-' ? 2 : 1));
    return std::string();
}

} // namespace

TVesqorCommandLine ParseVesqorCommandLine(const std::vector<std::string>& args)
{
    TVesqorCommandLine c;
    for (const std::string& a : args) {
        const std::string s = SwitchName(a);
        if (s == "AUTOMATION")
            c.mode = TVesqorStartMode::Automation;
        else if (s == "EMBEDDING")
            c.mode = TVesqorStartMode::Embedding;
        else if (s == "REGSERVER")
            c.mode = TVesqorStartMode::RegServer;
        else if (s == "UNREGSERVER")
            c.mode = TVesqorStartMode::UnregServer;
    }
    c.registrationRun = args.size() == 1 && UpperStr(args[0]) == "EXTRA_COM_REGISTRATION";
    return c;
}

bool RegisterMainFormClassName()
{
    win::RegKey key;
    if (key.create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvane\\Corvane Vantrel") != ERROR_SUCCESS)
        return false;
    return key.writeString("ClassName", "TPellamMainForm") == ERROR_SUCCESS;
}

void RunRegistrationSwitch()
{
    IUnknown* object = nullptr;
    const HRESULT hr =
        CoCreateInstance(kOfficeExchangeClass, nullptr, CLSCTX_ALL, kOfficeExchangeInterface, reinterpret_cast<void**>(&object));
    if (SUCCEEDED(hr) && object)
        object->Release();
    else
        PellamState().RegistrationError = _com_error(hr).ErrorMessage();
}

TVesqorStart StartVesqor(const TVesqorCommandLine& commandLine, const std::string& programPath)
{
    // Step 1: the units' own set-up.
    LoadRecentProjects();
    RegisterOlePellamClass();
    // The device connection component, for the transfers to field devices.
    dravel::RegisterComponent();
    PellamTDFMessage();
    DCFieldModes() = TDCFieldModes();
    // Step 2.
    RegisterMainFormClassName();
    // Step 3: the server support's switches; every start registers the class.
    if (commandLine.mode == TVesqorStartMode::UnregServer) {
        UnregisterOlePellamServer();
        return TVesqorStart::EndRegistered;
    }
    RegisterOlePellamServer(programPath);
    if (commandLine.mode == TVesqorStartMode::RegServer)
        return TVesqorStart::EndRegistered;
    // Step 4.
    if (commandLine.registrationRun) {
        RunRegistrationSwitch();
        return TVesqorStart::EndRegistered;
    }
    // Step 5.
    Application()->Title = kApplicationTitle;
    Application()->HelpFile = "Vesqor.HLP";
    // Step 6.
    if (ActivatePreviousInstance(kApplicationTitle, "TApplication"))
        return TVesqorStart::EndSecondCopy;
    // Until the plan display model tells the folder of the road files, they are the open
    // project's data folder (empty without a project).
    if (!RoadDataSeams().ProjectFolder)
        RoadDataSeams().ProjectFolder = [] { return GetProjectDir(); };
    // The road data's parts that follow the skin mode read it from here.
    RoadDataSeams().SkinMode = [] { return PellamState().SkinMode; };
    // Tracing, when the machine's debug setting asks for it, from here to the end of the run.
    PellamState().TraceMode = ReadTraceModeSetting();
    ProgramTrace().Open(ProgramTraceName);
    // Step 7.
    PellamState().StartedByAutomation = commandLine.mode == TVesqorStartMode::Automation ||
                                        commandLine.mode == TVesqorStartMode::Embedding;
    // The map surface classes, which the display forms name, before any form is read.
    RegisterMapControls();
    // Step 8.
    TPellamMainForm* main = Application()->CreateForm<TPellamMainForm>();
    Application()->SetMainForm(main);
    if (VesqorSeams().CreatePropertyEditorForm) {
        TCustomForm* editor = VesqorSeams().CreatePropertyEditorForm();
        // The main form hides it while it is minimised (only while the form is still there).
        if (editor && !VesqorSeams().HidePropertyEditor)
            VesqorSeams().HidePropertyEditor = [editor] {
                for (TCustomForm* f : Screen()->Forms())
                    if (f == editor)
                        f->SetVisible(false);
            };
    }
    // Step 9.
    RegisterProgramInitialisers();
    // Step 10.
    if (VesqorSeams().RoadEditorFieldHandlers)
        if (TFFIFieldHandlers* h = VesqorSeams().RoadEditorFieldHandlers())
            TFFIFieldHandlersSet::Instance().Add(h);
    if (VesqorSeams().DesignDataFieldHandlers)
        if (TFFIFieldHandlers* h = VesqorSeams().DesignDataFieldHandlers())
            TFFIFieldHandlersSet::Instance().Add(h);
    // Step 11.
    TSemiModality& semi = TSemiModality::Instance();
    semi.OwnerForm = main;
    semi.ActivationHook = [] {
        if (PellamState().Hooks.ToolReset)
            PellamState().Hooks.ToolReset();
        if (VesqorSeams().DisplayManagerSemiModalHook)
            VesqorSeams().DisplayManagerSemiModalHook();
    };
    return TVesqorStart::Run;
}

void ShutdownVesqor()
{
    if (PellamState().StartedByAutomation)
        for (TCustomForm* f : Screen()->Forms())
            if (f == PellamMainForm() && f->Visible()) {
                f->Close();
                break;
            }
    SaveRecentProjects();
    if (CurrentProject())
        CloseCurrentProject();
    ProjectInitialisers().Clear();
    ClearRegisteredToolbars();
    ReleaseInstance();
    ProgramTrace().Close();
}
