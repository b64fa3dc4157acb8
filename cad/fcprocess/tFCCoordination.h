#pragma once
// The figures a surveyor tapes in the field: the parameters of the five constructions (point
// names, a name for the new corners and taped distances with their turns) and the construction
// object that computes the missing corners, writes them as points and hands the figure's point
// sequence to the line builder.
#include "cad/featurecode/tFCGeometryActions.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tSelectionSet;
class tSurveyPacket;

class tFCCoordinationParameters {
public:
    enum tDirection : std::int32_t { dLeft = 0, dRight = 1, dForward = 2, dBack = 3 };
    struct tEntry {
        tDirection direction = dRight;
        double distance = 0;  // metres, never negative
    };

    // 1 when the whole text was taken (an empty one too), 0 at the first token refused. Lengths
    // are read in the display units.
    int Parse(const tString& text, int largestNameCount);
    const std::vector<tString>& Names() const { return names_; }
    // Null when no name was given.
    const tString* NewPointName() const { return newPointName_.IsEmpty() ? nullptr : &newPointName_; }
    // Advances the new point name to the next of its sequence.
    void AdvanceNewPointName();
    const std::vector<tEntry>& Entries() const { return entries_; }

    // The diagnostic form; Dump writes it to the diagnostic trace while the switch is on.
    std::string DumpText() const;
    void Dump() const;
    static bool& DiagnosticTrace();

private:
    std::vector<tString> names_;
    tString newPointName_;
    std::vector<tEntry> entries_;
};

class tFCCoordination : public tFCGeometryActions {
public:
    enum tError : std::int32_t { eNone = 0, eReferencePoint = 1, eEntryCount = 2, eGeometry = 3 };

    tFCCoordination() = default;
    ~tFCCoordination() override;
    tFCCoordination(const tFCCoordination&) : tFCCoordination() {}
    // Takes nothing from the other object and drops its own template.
    tFCCoordination& operator=(const tFCCoordination& other);

    // On the point table: an empty point packet as the template of new points.
    void PrepareTemplate(long tableID);
    void AssignTemplate(const tSurveyPacket* packet);
    tSurveyPacket* Template() const { return template_.get(); }
    std::int32_t Error() const { return error_; }

    // The constructions: 1 on success (also without a template), 0 with the error set.
    int Distances(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                  tFCPendingPoints& result);
    int DistancesAndAdjust(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                           tFCPendingPoints& result);
    int DistancesAndOffsets(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                            tFCPendingPoints& result);
    int MakeRectangle(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                      tFCPendingPoints& result);
    int CloseRectangle(std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, std::int32_t c, tNEE cAt,
                       tFCCoordinationParameters& p, tFCPendingPoints& result);

    // Texts 665, 666, 667 for errors 1 to 3; reading it clears the error.
    tString ErrorText() const override;
    int FindPointByName(const tString& name, std::int32_t& id) const;

    // The run's state: the selection it processes and one record writer.
    static void Initialise(const tSelectionSet& selection);
    static void Shutdown();
    // Writes a point record that processing made (a map onto the point table) through the run's
    // record writer: its name (the automatic one when it has none), point style, layer and plan
    // position and elevation, with the processing's source; an equal point the writer finds is
    // taken instead. The point's id, 0 outside a run or when nothing was written.
    static std::int32_t WritePoint(const tSurveyPacket& packet);

    // The line builder's view.
    std::int32_t CreatePointAt(const tNEE& position) override;
    std::int32_t PointIDByName(const tString& name) override;
    bool Distances(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                   tFCCoordinationParameters* action, tFCPendingPoints& pending) override;
    bool DistancesAndAdjust(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                            tFCCoordinationParameters* action, tFCPendingPoints& pending) override;
    bool DistancesAndOffsets(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                             tFCCoordinationParameters* action, tFCPendingPoints& pending) override;
    bool MakeRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                       tFCCoordinationParameters* action, tFCPendingPoints& pending) override;
    bool CloseRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE& second,
                        std::int32_t thirdID, const tNEE& third, tFCCoordinationParameters* action,
                        tFCPendingPoints& pending) override;

private:
    bool ReferencePoints(std::size_t minimum, std::size_t maximum, tFCCoordinationParameters& p, std::int32_t& a,
                         tNEE& aAt, std::int32_t& b, tNEE& bAt, std::int32_t* c, tNEE* cAt);
    bool ReadNamedPoint(const tString& name, std::int32_t& id, tNEE& at) const;
    int Traverse(bool adjust, std::int32_t a, tNEE aAt, std::int32_t b, tNEE bAt, tFCCoordinationParameters& p,
                 tFCPendingPoints& result);
    // A new point at the position, named from the parameters (or automatically); 0 when none.
    std::int32_t CreatePoint(const tNEE& at, tFCCoordinationParameters* p);
    int Fail(tError e)
    {
        error_ = e;
        return 0;
    }

    mutable std::int32_t error_ = eNone;
    std::int32_t templateFresh_ = 0;
    std::unique_ptr<tSurveyPacket> template_;
};
