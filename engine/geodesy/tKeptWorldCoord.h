#pragma once
// World coordinates on the open project's coordinate system that are bound once and used for
// point after point. Binding a world coordinate (creating the geodetic component's coordinate
// cache and handing it the system's transformer) costs more than converting one position, so code
// that converts many points keeps one bound coordinate and binds again only when the project's
// system object, or the component object behind it, changed. Every setter of a world coordinate
// replaces all that the coordinate held, so a kept coordinate converts exactly as a
// tTolvarWorldCoord(-1L) made at that moment would.
#include <memory>

class tTolvarWorldCoord;

class tKeptWorldCoord {
public:
    tKeptWorldCoord();
    ~tKeptWorldCoord();
    tKeptWorldCoord(const tKeptWorldCoord&) = delete;
    tKeptWorldCoord& operator=(const tKeptWorldCoord&) = delete;

    // The coordinate, bound to the project's system (-1) as it is now. It holds what was last set
    // in it: set a position before reading one.
    tTolvarWorldCoord& Coordinate();

private:
    std::unique_ptr<tTolvarWorldCoord> coord_;
    // The component's transformer the coordinate was bound to; the coordinate holds a reference
    // to it, so the address cannot be taken by another object while it is kept.
    const void* component_ = nullptr;
};

// While at least one keeper lives on a thread, the project coordinates taken on that thread
// (tProjectWorldCoord) share one kept coordinate; without a keeper each is bound anew. Objects
// that convert many points in one operation (a record finder, a point recomputation) hold one.
class tWorldCoordKeeper {
public:
    tWorldCoordKeeper();
    ~tWorldCoordKeeper();
    tWorldCoordKeeper(const tWorldCoordKeeper&) = delete;
    tWorldCoordKeeper& operator=(const tWorldCoordKeeper&) = delete;
};

// A world coordinate on the project's system for one computation: the keeper's coordinate when a
// keeper lives and no other computation on the thread holds it, else one of its own.
class tProjectWorldCoord {
public:
    tProjectWorldCoord();
    ~tProjectWorldCoord();
    tProjectWorldCoord(const tProjectWorldCoord&) = delete;
    tProjectWorldCoord& operator=(const tProjectWorldCoord&) = delete;

    tTolvarWorldCoord& operator*() { return *coord_; }
    tTolvarWorldCoord* operator->() { return coord_; }

private:
    tTolvarWorldCoord* coord_ = nullptr;
    std::unique_ptr<tTolvarWorldCoord> own_;
    bool borrowed_ = false;
};
