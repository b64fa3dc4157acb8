// The timeline's answers to requesters of other subsystems: times under a point of its panes.
#include "engine/settings/tRequester.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/views/CTickView.h"

namespace requester_answers {

// Seconds from 1 January 1970 to 6 January 1980, the GPS epoch.
constexpr double kGpsEpochSeconds = 315964800.0;
// Key flags that leave the request unanswered.
constexpr int kIgnoredFlags = 0x08 | 0x10 | 0x20;
constexpr int kTimeType = 77, kStartType = 79, kStopType = 80;

// Takes a time counted from 1970 and gives GPS seconds, the scale in which the fields below are
// set.
double GpsSeconds(const CTimePlus& t) { return static_cast<double>(t.GetGPSTime()) - kGpsEpochSeconds; }

} // namespace requester_answers

// The ruler gives one time, set in all three fields. The main view gives a start and a stop, and
// the time field is left as it was.
void CTimelineRequesterExtension::ContextChanged(tRequester* requester)
{
    using namespace requester_answers;
    if (!requester) return;
    const tRequesterContext context = requester->Context();
    if (!context.window || (context.flags & kIgnoredFlags)) return;
    if (auto* ruler = dynamic_cast<CTickView*>(context.window)) {
        // XToTime reads a short through a pointer, so the coordinate needs a local copy.
        const short x = static_cast<short>(context.point.x);
        const double t = GpsSeconds(CTimePlus(ruler->XToTime(&x)));
        for (int type : {kTimeType, kStartType, kStopType}) requester->SetInfo(static_cast<tSurveyFieldTypes>(type), t);
        return;
    }
    if (auto* main = dynamic_cast<COmbrelMainView*>(context.window)) {
        CTimePlus start, stop;
        // With no times at the point, neither field is set.
        if (!main->GetTimesAt(context.point, start, stop)) return;
        requester->SetInfo(static_cast<tSurveyFieldTypes>(kStartType), GpsSeconds(start));
        requester->SetInfo(static_cast<tSurveyFieldTypes>(kStopType), GpsSeconds(stop));
    }
}
