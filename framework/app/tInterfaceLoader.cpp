// The holders of the connections to the suite's other programs.
#include "framework/app/tInterfaceLoader.h"

namespace {

// Looks the member up by name, invokes it as a method and turns the result into an int. A null
// link, an unknown member, a failed call and an unconvertible result all give 0, so a caller
// cannot tell a failure from a real 0.
int InterfaceCall(IDispatch* link, const char* member, const DispatchArgs& args)
{
    if (!link) return 0;
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(DispatchGetID(link, member, &id))) return 0;
    _variant_t result;
    if (FAILED(DispatchInvoke(link, id, DISPATCH_METHOD, args, &result))) return 0;
    // Converting a _variant_t throws _com_error when its content has no number form; catching it
    // here keeps the exception from the callers.
    try {
        return static_cast<int>(static_cast<long>(result));
    } catch (const _com_error&) {
        return 0;
    }
}

// The text twin of InterfaceCall: the same steps, with an empty string for every failure.
std::string InterfaceText(IDispatch* link, const char* member, const DispatchArgs& args)
{
    if (!link) return std::string();
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(DispatchGetID(link, member, &id))) return std::string();
    _variant_t result;
    if (FAILED(DispatchInvoke(link, id, DISPATCH_METHOD, args, &result))) return std::string();
    try {
        // A result that is not text is converted first, so a long 12 comes back as "12".
        result.ChangeType(VT_BSTR);
        return static_cast<std::string>(static_cast<_bstr_t>(result));
    } catch (const _com_error&) {
        return std::string();
    }
}

}  // namespace

int IOleContour::SetSurfacePath(IDispatch* link, const std::string& folder)
{
    // The comparison evens out the answer: an automation Boolean true converts to -1 and leaves
    // here as 1.
    return InterfaceCall(link, "SetSurfacePath", {_variant_t(folder.c_str())}) != 0;
}

int IOleContour::SurfaceExists(IDispatch* link, const std::string& surface)
{
    return InterfaceCall(link, "SurfaceExists", {_variant_t(surface.c_str())}) != 0;
}

int IOleContour::GetSurfaceNameCount(IDispatch* link) { return InterfaceCall(link, "GetSurfaceNameCount", {}); }

std::string IOleContour::GetSurfaceName(IDispatch* link, int index)
{
    return InterfaceText(link, "GetSurfaceName", {_variant_t(static_cast<long>(index))});
}

int IOleContour::SurfaceIsEditable(IDispatch* link, int index)
{
    return InterfaceCall(link, "SurfaceIsEditable", {_variant_t(static_cast<long>(index))}) != 0;
}

int IOleContour::NewSurface(IDispatch* link, const std::string& surface, int append)
{
    return InterfaceCall(link, "NewSurface", {_variant_t(surface.c_str()), _variant_t(static_cast<long>(append))}) != 0;
}

std::string IOleContour::GetCoordFileName(IDispatch* link) { return InterfaceText(link, "GetCoordFileName", {}); }

std::string IOleContour::GetBreakFileName(IDispatch* link) { return InterfaceText(link, "GetBreakFileName", {}); }

void IOleContour::Execute(IDispatch* link, const std::string& surface)
{
    // A missing link is raised as a _com_error too, so callers need only one kind of handler.
    if (!link) _com_issue_error(E_POINTER);
    DispatchCall(link, "Execute", {_variant_t(surface.c_str())});
}

int IOlePellam::Execute(IDispatch* link, const std::string& projectFolder)
{
    return InterfaceCall(link, "Execute", {_variant_t(projectFolder.c_str())});
}

int IOlePellam::CanCloseProject(IDispatch* link) { return InterfaceCall(link, "CanCloseProject", {}); }

int IOlePellam::CloseProject(IDispatch* link) { return InterfaceCall(link, "CloseProject", {}); }

tInterfaceLoader<IOlePellam>& tPellamInterface::Global()
{
    // Built on the first call and shared by every caller, so a connection made for one is reused
    // by the next.
    static tInterfaceLoader<IOlePellam> loader;
    return loader;
}

tInterfaceLoader<IOleContour>& tContourInterface::Global()
{
    static tInterfaceLoader<IOleContour> loader;
    return loader;
}
