#pragma once
// The display model's side of the field fill-in: while the user presses and drags over a view with
// a typed edit of an editor focused, the entity under the cursor is kept as a temporary item of
// the pick selection and the form's field set is filled from the picked items, field type by
// field type; the types a registered handler set claims go to that set.
#include "road/display/DQMBase.h"
#include "road/display/Selection.h"

#include <cstdint>

class TDQM;
class TDQMPluginManager;
class TEntityManager;
class TFFIFieldSet;
class TFFIInfoPacket;
class TLayerManager;
class TMapSurface;
class TQuadTree;
class TSurfaceManagerBase;
class TTextDisplayer;

class TDQMFFI : public TDQMClassBase {
public:
    TEntityManager* FEntityManager = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TQuadTree* FQuadTree = nullptr;
    TSurfaceManagerBase* FSurfaceManager = nullptr;
    TDQMPluginManager* FPluginManager = nullptr;
    // The model handed to the handler sets at the start of every fill.
    TDQM* FModel = nullptr;

    void BeginPick(TFFIFieldSet& set, TSelection& selection, double x, double y);
    // filled: every packet received a value; with final and the pick not accepted the temporary
    // item goes and filled is false.
    void PickAt(TFFIFieldSet& set, TSelection& selection, bool& filled, bool accept, bool track, bool final,
                double x, double y);
    void Pick(TFFIFieldSet& set, TSelection& selection, bool accept, bool track, bool skipHover, double x,
              double y);
    void HoverPick(TSelection& selection, double x, double y);
    void ShowHover(TSelection& selection, int kind, std::int32_t id, double value, double x, double y, int end);
    void EndHover(TSelection& selection);
    void FillFields(TFFIFieldSet& set, TSelection& selection, bool accept);
    // NextPoint, with the value of a plug-in item or free position as the height of the made point.
    bool NextItemPoint(TSelection& selection, std::int32_t cursor[2], TPointRecord& point);

    bool HoverShown() const { return FHoverShown; }
    bool Filled() const { return FFilled; }
    bool Accepting() const { return FAccept; }
    bool NothingFound() const { return FNothingFound; }

private:
    // Fills one packet by its field type: 1 filled, 0 not filled, and whether it used the items.
    bool FillByType(TFFIInfoPacket& packet, TSelection& selection, bool& used);

    bool FHoverShown = false;
    THoverRecord FHover;
    std::int32_t FLastId = 0;
    bool FFilled = false;
    bool FAccept = false;
    bool FNothingFound = false;
};
