/*
 * Backs the export records with lookups over short lists, all done by linear search where the
 * first match wins. A session keeps its baselines in one vector, and its occupations only point
 * into it by index and end, so station data is read and changed in the baseline itself.
 * BuildOccupations makes those pointers from the baselines; Occupation follows them back. Searches
 * that find nothing answer 0, false or an empty text.
 */
#include "ngs-export/model/NestrowModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nestrow {

// The two answers count differently: the first id added to an empty list answers 1, and the same
// id added again answers 0.
int CEquipmentIdList::Add(std::int32_t id)
{
    auto it = std::find(ids_.begin(), ids_.end(), id);
    if (it != ids_.end()) return static_cast<int>(it - ids_.begin());
    ids_.push_back(id);
    return static_cast<int>(ids_.size());
}

bool CEquipmentIdList::Holds(std::int32_t id) const
{
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

namespace {
// Where the texts of the second receiver record lie, and their room with the closing zero.
constexpr std::size_t kText2At[4] = {0, 4, 23, 46};
// Each room ends where the next text starts: 4 + 19 = 23, 23 + 23 = 46; the last ends at 55,
// inside the 60 bytes.
constexpr std::size_t kText2Room[4] = {4, 19, 23, 9};
} // namespace

std::string CEquipmentInfo::ReceiverText2(int n) const
{
    if (n < 0 || n > 3) return {};
    const char* p = reinterpret_cast<const char*>(receiverRecord2.data()) + kText2At[n];
    // The length is bounded by the room, so a text without a closing zero does not run into the
    // next one.
    return std::string(p, strnlen(p, kText2Room[n] - 1));
}

void CEquipmentInfo::SetReceiverText2(int n, const std::string& text)
{
    if (n < 0 || n > 3) return;
    std::uint8_t* at = receiverRecord2.data() + kText2At[n];
    // Clearing the whole room first removes the tail of a longer old text and leaves the closing
    // zero in place, as the copy stops one byte short.
    std::fill(at, at + kText2Room[n], std::uint8_t{0});
    std::memcpy(at, text.data(), std::min(text.size(), kText2Room[n] - 1));
}

bool CSession::OverlapsSession(const CPointObsPair& pair) const
{
    // Spans that only touch count as overlapping, and an empty session accepts any baseline. One
    // miss is enough to refuse: with 36000-39600 in the session, 40500-43200 fails, whatever the
    // other baselines say.
    for (const auto& b : baselines)
        if (pair.vector.start > b.vector.stop || pair.vector.stop < b.vector.start) return false;
    return true;
}

tUtcSeconds CSession::EarliestStart() const
{
    tUtcSeconds t = 0;
    bool first = true;
    // The flag lets the first baseline set the value whatever its sign; without it the initial 0
    // would win over later times. An empty session answers 0.
    for (const auto& b : baselines)
        if (first || b.vector.start < t) t = b.vector.start, first = false;
    return t;
}

tUtcSeconds CSession::LatestStop() const
{
    tUtcSeconds t = 0;
    bool first = true;
    for (const auto& b : baselines)
        if (first || b.vector.stop > t) t = b.vector.stop, first = false;
    return t;
}

const CPointObs& CSession::Occupation(const CSessionOccupation& occ) const
{
    // An index outside the baselines, such as the default -1, makes at() throw std::out_of_range.
    const CPointObsPair& pair = baselines.at(static_cast<size_t>(occ.baseline));
    return occ.toEnd ? pair.to : pair.from;
}

CPointObs& CSession::Occupation(const CSessionOccupation& occ)
{
    CPointObsPair& pair = baselines.at(static_cast<size_t>(occ.baseline));
    return occ.toEnd ? pair.to : pair.from;
}

std::string CSession::GetOccupationText(const std::string& stationName) const
{
    for (const auto& occ : occupations)
        if (occ.stationName == stationName) return occ.occupationCode;
    return {};
}

void CSession::BuildOccupations()
{
    // Stored occupation codes are lost here, as each new entry starts with an empty one. Rebuild
    // after removing or reordering baselines, since the entries hold indices. A-B and B-C give A
    // (0, from), B (0, to) and C (1, to).
    occupations.clear();
    for (size_t i = 0; i < baselines.size(); ++i) {
        for (bool toEnd : {false, true}) {
            const std::string& name = toEnd ? baselines[i].to.point.name : baselines[i].from.point.name;
            bool held = std::any_of(occupations.begin(), occupations.end(),
                                    [&](const CSessionOccupation& o) { return o.stationName == name; });
            if (!held) occupations.push_back({name, static_cast<int>(i), toEnd, {}});
        }
    }
}

bool CPointInfoTable::FindPointInfo(const std::string& name, double latitude, double longitude, double height,
                                    double& wgsLatitude, double& wgsLongitude, double& wgsHeight) const
{
    // The outputs are zeroed before the search, so a caller that gets false holds zeros and not
    // its earlier values.
    wgsLatitude = wgsLongitude = wgsHeight = 0.0;
    for (const auto& row : rows) {
        if (row.name != name) continue;
        if (std::fabs(row.ellipsoidHeight - height) >= 0.0001) continue;
        if (std::fabs(row.localLatitude - latitude) >= 1e-11) continue;
        if (std::fabs(row.localLongitude - longitude) >= 1e-11) continue;
        wgsLatitude = row.wgsLatitude;
        wgsLongitude = row.wgsLongitude;
        wgsHeight = row.wgsHeight;
        return true;
    }
    return false;
}

int ResolveEquipmentId(const std::vector<CEquipmentInfo>& list, std::int32_t id)
{
    for (const auto& e : list)
        if (e.idList.Holds(id)) return e.idList.Number();
    return 0;
}

}  // namespace nestrow
