#pragma once
// tProjectionModifier: watches for changes of the project's coordinate system while a project is
// open (the subscription's life, pauses and the permission question), and the services around a
// change that imports and the coordinate system dialogs call:
//
// - CheckAndTransferProjectLocation gives a coordinate system without a project location (site
//   location) the one of the project's system.
// - ConvertDatabase makes a coordinate system the project's: stored as one undoable step while the
//   watcher is paused, the change published, and on request the survey recompute asked for.
// - CheckAndIssueScaleOnlyMessage tells an import's report that a file gives no coordinate system
//   of its own (only a scale factor, or nothing), so its grid coordinates are taken in the
//   project's.
// - UpdatePlaneInitialisation moves the origin of the project's default plane to a given place
//   (the local site settings' origin).
// - CheckForPlaneInitialisation initialises the project's default plane (transverse Mercator with
//   its origin at latitude, longitude, north and east 0) from a first point: the point's grid
//   position becomes the false origin, its geographic position (when known) the central latitude
//   and longitude. A plane whose false origin a grid-only point has set takes its central latitude
//   and longitude from the first point with a geographic position.
#include "engine/base/tString.h"

class tImportReporter;
class tLLH;
class tNEE;
class tTolvarGeoParameters;
class tTolvarWorldTransformer;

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
    // is being applied), except for the pauses an own change scope took over (below).
    static int AllowProjectionChange();
    static void Reset();

    // An operation that changes the project's system while its caller holds the watcher paused
    // (an import pauses it for its whole length and decides the file's system in between): while
    // the scope lives, the pauses taken before it do not forbid a change; pauses taken after it (a
    // change being applied) still do. Scopes nest.
    class tOwnChange {
    public:
        tOwnChange();
        ~tOwnChange();
        tOwnChange(const tOwnChange&) = delete;
        tOwnChange& operator=(const tOwnChange&) = delete;

    private:
        int previousBase_;
    };

    // Nonzero when the parameters had no project location and took the project's.
    static int CheckAndTransferProjectLocation(tTolvarGeoParameters& parameters);
    // Makes the transformer the project's coordinate system and marks a recompute needed; the
    // caller keeps the transformer.
    // recompute nonzero asks the main frame for the survey recompute (command 34162) afterwards;
    // keepNetwork goes with the published change (the network adjustment keeps its results);
    // confirm nonzero asks the user first. Nonzero when the system was changed; 0 without a project
    // or a transformer, while a change is not allowed, or when the user declined.
    static int ConvertDatabase(tTolvarWorldTransformer*& transformer, int recompute, int keepNetwork, int confirm);
    // A warning on the report when the file's coordinates are taken in the project's system: scale
    // is the file's scale factor, or the null real when it gives none; nothing when the scale is
    // the project's or there is no report.
    static void CheckAndIssueScaleOnlyMessage(tTolvarGeoParameters projectParameters, double scale,
                                              tImportReporter* reporter);
    // Answers 0 when the caller must stop (the user cancelled), else nonzero. Only a project whose
    // system is the default plane with an uninitialised origin is changed, from the first point
    // that brings a position: a known north and east of grid become the plane's false origin, a
    // known latitude and longitude of position (on the project's datum) its central latitude and
    // longitude; what is not given stays as the template has it (a point with a grid position only
    // receives the origin's latitude and longitude in position). Options: scaleOnly (the file's
    // scale factor becomes the plane's when it is a positive value), recompute (as for
    // ConvertDatabase), noPoint (the caller has no point: the project's first positioned point is
    // taken, fixed points first, see FirstPositionedPoint), reserved (no effect), ask (the user is
    // asked first: Yes initialises, No leaves the plane without an origin for the rest of the
    // project's session and is not asked again, Cancel stops the caller).
    static int CheckForPlaneInitialisation(tLLH& position, const tNEE& grid, long pointID, const tString& name,
                                           double scale, int scaleOnly, int recompute, int noPoint, int reserved,
                                           int ask);
    // Nonzero while the project's system is the default plane without any origin.
    static int PlaneWithoutOrigin();
    // Nonzero while the project's system is the default plane without a geographic origin (it may
    // have a false origin from a grid-only point).
    static int PlaneWithoutGeographicOrigin();
    // Nonzero while the user has declined to give the project's plane an origin (and it has none).
    static int PlaneOriginDeclined();
    // The project's first point with a position: a geographic one (on the project's datum) in
    // position, else a grid one in grid; among each, fixed points come first. 0 when the project
    // has none.
    static int FirstPositionedPoint(tLLH& position, tNEE& grid, tString& name);
    // The origin of the project's plane: a known latitude and longitude of position become its
    // central latitude and longitude, a known north and east of grid its false northing and easting
    // (what is null stays). Stored as one undoable step (inside the caller's, when one is open);
    // publish goes with the change as with KodrinClient::SetProjection. The point id is not used.
    // Nonzero when the system was changed; 0 without a project, while a change is not allowed, or
    // when nothing is given or the system cannot be made.
    static int UpdatePlaneInitialisation(const tLLH& position, const tNEE& grid, long pointID, bool publish);
};
