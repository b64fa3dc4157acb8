// The coordinate system change watcher's life.
#include "components/desktopfw/app/tProjectionModifier.h"

namespace {
// Keeps one process-wide started flag and one count of nested pauses, and refuses a projection
// change while that count is above 0.
bool g_projectionStarted = false;
int g_projectionPauses = 0;
}

void tProjectionModifier::Start() { g_projectionStarted = true; }
void tProjectionModifier::Stop() { g_projectionStarted = false; }
bool tProjectionModifier::Started() { return g_projectionStarted; }
void tProjectionModifier::PauseSubscriber() { ++g_projectionPauses; }

void tProjectionModifier::UnPauseSubscriber()
{
    // A surplus resume is ignored; a negative count would swallow the next pause.
    if (g_projectionPauses > 0) --g_projectionPauses;
}

bool tProjectionModifier::Paused() { return g_projectionPauses > 0; }
int tProjectionModifier::AllowProjectionChange() { return Paused() ? 0 : 1; }

void tProjectionModifier::Reset()
{
    g_projectionStarted = false;
    g_projectionPauses = 0;
}
