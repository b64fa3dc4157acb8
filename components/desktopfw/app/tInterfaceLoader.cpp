// The holders of the connections to the suite's other programs.
#include "components/desktopfw/app/tInterfaceLoader.h"

namespace {

// Calls into the suite's other programs by member name over late-bound COM, and hands out the one
// shared loader per program. A missing link, an unknown member, a failed call and an answer that
// does not convert to a number all come back as 0, so callers cannot tell these from a real 0.
int InterfaceCall(IDispatch* link, const char* member, const DispatchArgs& args)
{
    if (!link) return 0;
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(DispatchGetID(link, member, &id))) return 0;
    _variant_t result;
    if (FAILED(DispatchInvoke(link, id, DISPATCH_METHOD, args, &result))) return 0;
    try {
        return static_cast<int>(static_cast<long>(result));
    } catch (const _com_error&) {
        return 0;
    }
}

}  // namespace

int IOlePellam::Execute(IDispatch* link, const std::string& projectFolder)
{
    return InterfaceCall(link, "Execute", {_variant_t(projectFolder.c_str())});
}

int IOlePellam::CanCloseProject(IDispatch* link) { return InterfaceCall(link, "CanCloseProject", {}); }

int IOlePellam::CloseProject(IDispatch* link) { return InterfaceCall(link, "CloseProject", {}); }

tInterfaceLoader<IOlePellam>& tPellamInterface::Global()
{
    // Built on the first call; later calls get the same loader.
    static tInterfaceLoader<IOlePellam> loader;
    return loader;
}

tInterfaceLoader<IOleContour>& tContourInterface::Global()
{
    static tInterfaceLoader<IOleContour> loader;
    return loader;
}
