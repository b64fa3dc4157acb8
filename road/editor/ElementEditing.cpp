// The element chain's life with the horizontal editor: its start from the IP records, its solving
// and drawing on the element layer, and the edit flags of the element page.
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cstring>

namespace {

// The elements are drawn in the line style of the current road's own style block; a road
// without one draws in the style already current.
void UseRoadLineStyle()
{
    const int entry = CurrentHorizontalEntry();
    if (entry < 0 || entry >= AlignmentCount) return;
    const std::uint8_t* block = StringEntry(entry).style[0];
    if (std::all_of(block, block + 39, [](std::uint8_t b) { return b == 0; })) return;
    SetCurrentLineStyle(LineStyleOfRecord(block));
}

void ShowElementError(const std::string& text)
{
    if (RoadDataSeams().ShowError)
        RoadDataSeams().ShowError(text);
    else
        VesqorShowError(text);
}

}  // namespace

bool BeginElementEditing()
{
    // CreateElementArray says why it failed.
    if (ElementChain().handle == 0 && !CreateElementArray()) return false;
    const TElementHooks& h = ElementHooks();
    const std::string layer = LoadLangString(8879);
    if (h.AddElementLayer && !h.AddElementLayer(layer)) {
        ShowElementError("Error in layer addition");
        return false;
    }
    // The IP records' display points make way for the element ends.
    if (TransferHooks().RemoveIPPlanEntities) {
        const TAlignmentEntry& chain = RoadModel().ipChains[CurrentHorizontalEntry()];
        int n = chain.first;
        for (int k = 0; n != 0 && k < chain.count; ++k) {
            TransferHooks().RemoveIPPlanEntities(n);
            HorizIPRecord r{};
            ReadIPRecord(RoadModel().alignmentTable, n, r);
            n = r.next;
        }
    }
    IPsToElements();
    if (h.FillElementGrid) h.FillElementGrid();
    if (h.SetPickFilter) h.SetPickFilter(ElementPickFilter);
    TElementChain& c = ElementChain();
    c.edited = false;
    c.empty = c.count == 0;
    c.roadAtStart = CurrentHorizontalEntry();
    return true;
}

void DrawElements()
{
    TElementChain& c = ElementChain();
    const TElementHooks& h = ElementHooks();
    if (h.EmptyElementLayer) h.EmptyElementLayer(LoadLangString(8879));
    UseRoadLineStyle();
    double chainage = RoadModel().startStation;
    int n = c.head;
    for (int k = 0; n != 0 && k < c.count; ++k) {
        ElementRecord e{};
        ReadElement(n, e);
        if (e.solved && e.length != RoadNull && e.length > 0.001) {
            e.startChainage = chainage;
            chainage += e.length;
            e.endChainage = chainage;
            if (h.DrawElement) h.DrawElement(n, e);
            WriteElement(n, e);
        }
        n = e.next;
    }
}

bool SolveAndDrawElements()
{
    if (!SolveElements()) return false;
    DrawElements();
    TElementChain& c = ElementChain();
    if (c.current != 0) ReadElement(c.current, c.working);
    return true;
}

void ClearEditedRows()
{
    std::memset(ElementTransfer().edited, 0, sizeof ElementTransfer().edited);
    ElementChain().edited = false;
}
