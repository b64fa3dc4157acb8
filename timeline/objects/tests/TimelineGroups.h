#pragma once
// Raw GPS data groups made in memory for the timeline's tests: surveys of a receiver with
// occupations (outer and inner interval the same), stations, antenna set-ups, events and
// satellites with two data spans and an ephemeris each.
#include "components/ulvanta/Ulvanta.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace timeline_groups {

// 2005-04-02 00:00 GPS (week 1316, 518400 s).
inline const double kT0 = UlvantaTime(1316, 518400.0);

struct OccRow {
    double start, stop;   // seconds after kT0 (outer = inner)
    int type;
    long segmentId, antennaId, pointId;   // pointId 0: no station
};

inline void CopyText(char* to, std::size_t size, const std::string& text)
{
    std::strncpy(to, text.c_str(), size - 1);
    to[size - 1] = '\0';
}

inline std::unique_ptr<Cdsurvobj> Survey(long cdbId, const std::string& serial, double start, double stop,
                                  const std::vector<OccRow>& occs, int events = 0,
                                  const std::vector<int>& prns = {})
{
    auto s = std::make_unique<Cdsurvobj>();
    s->cdb_.id = cdbId;
    s->cdb_.start = s->cdb_.editStart = kT0 + start;
    s->cdb_.stop = s->cdb_.editStop = kT0 + stop;
    s->path_ = "/data/" + serial + std::to_string(cdbId) + ".dat";
    s->hasReceiver_ = true;
    s->receiver_.type = 124;
    CopyText(s->receiver_.text2, sizeof s->receiver_.text2, serial);
    for (const OccRow& o : occs) {
        auto occ = std::make_unique<Cdoccobj>();
        occ->segment_ = a_segment_t{o.segmentId, kT0 + o.start, kT0 + o.start, kT0 + o.stop, kT0 + o.stop, o.type};
        occ->antenna_.setup_.id = o.antennaId;
        occ->antenna_.setup_.start = kT0 + o.start;
        occ->antenna_.setup_.antennaHeight = 1.5;
        occ->antenna_.method_.method = 1;
        if (o.pointId) {
            occ->station_ = std::make_unique<Cdstatobj>();
            occ->station_->point_.id = o.pointId;
            CopyText(occ->station_->point_.shortName, sizeof occ->station_->point_.shortName, "S" + std::to_string(o.pointId));
        }
        s->occupations.push_back(std::move(occ));
    }
    for (int k = 0; k < events; ++k) {
        auto e = std::make_unique<Cdevtobj>();
        e->data_.time = kT0 + start + 60 * (k + 1);
        s->events.push_back(std::move(e));
    }
    for (int prn : prns) {
        auto sv = std::make_unique<Cdsvobj>();
        char id[8];
        std::snprintf(id, sizeof id, "PRN%3d", prn);
        sv->id_ = id;
        // Two spans, the later one first, to show they are put in time order.
        for (double at : {start + 600, start}) {
            auto gps = std::make_unique<Cdgpsobj>();
            gps->data_.startWeek = gps->data_.stopWeek = 1316;
            gps->data_.startSeconds = 518400.0 + at;
            gps->data_.stopSeconds = 518400.0 + at + 300;
            sv->tracking.push_back(std::move(gps));
        }
        auto eph = std::make_unique<Cdephobj>();
        eph->data_.week = 1316;
        eph->data_.toe = 518400.0 + start + 100;
        sv->ephemerides.push_back(std::move(eph));
        s->satellites.push_back(std::move(sv));
    }
    return s;
}

} // namespace timeline_groups
