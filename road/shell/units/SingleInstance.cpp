#include "road/shell/units/SingleInstance.h"

#include "road/shell/VesqorSeams.h"

#include "platform/win/InstanceGuard.h"

#include <memory>

namespace {

std::unique_ptr<win::InstanceGuard>& RunningGuard()
{
    static std::unique_ptr<win::InstanceGuard> guard;
    return guard;
}

}  // namespace

bool ActivatePreviousInstance(const std::string& caption, const std::string& className)
{
    auto& guard = RunningGuard();
    if (guard && guard->Holding())
        return false;
    auto candidate = std::make_unique<win::InstanceGuard>(className.substr(0, 255) + '\n' + caption.substr(0, 255));
    switch (candidate->Acquire()) {
    case win::InstanceGuard::Claim::First:
        candidate->OnActivate = [] {
            if (VesqorSeams().BringMainFormToFront)
                VesqorSeams().BringMainFormToFront();
        };
        guard = std::move(candidate);
        return false;
    case win::InstanceGuard::Claim::AskedRunningCopy:
    case win::InstanceGuard::Claim::RunningCopyDeaf:
        // A copy holds the lock: it runs, even when it could not be reached.
        return true;
    case win::InstanceGuard::Claim::Failed:
    default:
        // Without a lock nothing tells of another copy: this one runs.
        return false;
    }
}

int ProcessInstanceRequests() { return RunningGuard() ? RunningGuard()->ProcessRequests() : 0; }

int InstanceRequestHandle() { return RunningGuard() ? RunningGuard()->ListenFd() : -1; }

void ReleaseInstance() { RunningGuard().reset(); }
