#pragma once
// The road editor's field handlers: the road field types of the typed edits (VIP and IP numbers,
// stations with their chainage reference, heights, grades, lengths and transition lengths) filled
// from the entities picked in the plan or the long section; and the small road routines the road
// forms share.
#include "road/shell/units/DQMFFIDecl.h"

#include <cstdint>

class TDQM;
class TSelection;

class TRDEDFieldHandlers : public TFFIFieldHandlers {
public:
    bool HandlesFieldType(field_types fieldType) const override;
    bool GetFieldValues(TFFIInfoPacket& packet) override;
    TFFIFieldHandlers* HandlerFor(field_types fieldType) override;
    // model: the TDQM the pick comes from; selection: its TSelection.
    void Start(void* model, void* selection) override;

    bool FillVIPNumber(TFFIInfoPacket& packet);
    bool FillHIPNumber(TFFIInfoPacket& packet);
    bool FillChainageFromLongSection(TFFIInfoPacket& packet);
    bool FillChainageFromPlan(TFFIInfoPacket& packet);
    bool FillHeightFromLongSection(TFFIInfoPacket& packet);
    bool FillGradeFromLongSection(TFFIInfoPacket& packet);
    bool FillLengthFromLongSection(TFFIInfoPacket& packet);
    bool FillTransitionLength(TFFIInfoPacket& packet);

private:
    // The next selection item from the item index on that is not an empty slot.
    bool NextSelectedItem(int& kind, std::int32_t& id, double& x, double& y);
    // The next selected entity of kind 2 to 6 that exists and lies on the layer (made the current
    // layer); its link and kind.
    bool NextSelectedAlignmentEntity(const std::string& layer, std::int32_t& link, int& kind, double& x, double& y);

    TDQM* model_ = nullptr;
    TSelection* selection_ = nullptr;
    std::int32_t item_ = 1;
};

// The program's one instance.
TRDEDFieldHandlers& RoadEditorFieldHandlers();

// The IP record n is one of the current road's (its entry is the selected one); false for n <= 0.
bool IPOfCurrentRoad(int n);
// x > 0.001.
bool ExceedsLengthTolerance(double x);
