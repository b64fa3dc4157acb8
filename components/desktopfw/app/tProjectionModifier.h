#pragma once
// tProjectionModifier: watches for changes of the project's coordinate system while a project is
// open. Here: the subscription's life (Start, Stop, pauses) and the permission question. The
// checks and conversions that follow a change (scale-only message, plane initialisation, project
// location transfer, database conversion) come with the survey subsystem's coordinate system work.
class tProjectionModifier {
public:
    static void Start();
    static void Stop();
    static bool Started();
    // Pauses nest; the watcher reacts only while not paused.
    static void PauseSubscriber();
    static void UnPauseSubscriber();
    static bool Paused();
    // Whether the coordinate system may be changed now: not while the watcher is paused (a change
    // is being applied).
    static int AllowProjectionChange();
    static void Reset();
};
