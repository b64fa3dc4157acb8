// A small local server program: started with "/Automation" by a client, it serves one dispatch
// class whose objects echo their argument, tell the process id, fail with a description, or answer
// an object (a kind that does not travel). It ends when its last client has gone.
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/com/LocalServer.h"
#include "platform/win/Messages.h"

#include <unistd.h>

#include <cstring>

namespace fake_local_server {

inline constexpr CLSID kClass = MakeGuid("{6B1D2E40-3C5F-4A7B-8D9E-0F1A2B3C4D5E}");

class Echo final : public DispatchObject<IDispatch> {
public:
    Echo()
    {
        Members().AddMethod("Echo", 1, [](const DispatchArgs& a, _variant_t& r) { r = a[0]; }, 1);
        Members().AddMethod("Pid", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(static_cast<long>(::getpid())); }, 2);
        Members().AddMethod("Fail", 0, [](const DispatchArgs&, _variant_t&) {
            throw _com_error(E_INVALIDARG, "no such record", "Fake.Echo");
        }, 3);
        Members().AddMethod("Self", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(static_cast<IDispatch*>(this), true); }, 4);
    }
};

}  // namespace fake_local_server

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "/Automation") != 0)
        return 3;
    ComClassTable::Register<fake_local_server::Echo>(fake_local_server::kClass, "Fake.LocalEcho");
    if (!ComLocalServer::Start([] { PostQuitMessage(0); }))
        return 4;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    ComLocalServer::Stop();
    return 0;
}
