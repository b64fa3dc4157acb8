// The library's windows take their places in the timeline's calls when the library is loaded,
// before the survey space asks for the timeline view's class.
#include "timeline/model/tTimelineSeams.h"
#include "timeline/views/CTimelineView.h"

namespace timeline_windows_install {

const bool installed = (InstallTimelineWindows(tTimelineSeams::Get()), true);

} // namespace timeline_windows_install
