#pragma once
// The calls the timeline's model makes into work that later parts of the library bring (the
// frames, views and dialogs). One entry per call; an empty entry means the part is not there, and
// the caller does without it.
#include <functional>

class CTimelineDoc;
class CFrameWnd;
struct CRuntimeClass;

struct tTimelineSeams {
    // The run-time classes of the host view and of the stand-alone main view (null: not built).
    std::function<CRuntimeClass*()> timelineViewClass;
    std::function<CRuntimeClass*()> mainViewClass;
    // Makes the frame of a stand-alone timeline over the document; null when it cannot be made.
    std::function<CFrameWnd*(CTimelineDoc& document)> createTimelineFrame;
    // Closes the document's open windows and dialogs (summary lists, series windows, property
    // sheets) before its rows go.
    std::function<void(CTimelineDoc& document)> closeWindows;

    static tTimelineSeams& Get();
};
