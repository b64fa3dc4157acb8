#pragma once
// The cross-section model's project initialiser and its browse handler: at project open the
// cross-section layers, the origin mark and the browser are set up and the template library is
// opened again; a click on a cross-section entity lists in the property editor what the entity
// comes from (a design surface, a template element with its method and values, a design
// profile, a natural section, a named string) and its geometry.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDQM;

// What the browser asks of the road data that it does not read itself. Each entry is empty until
// its owner fills it; empty entries leave their rows out.
struct TXSBrowserSeams {
    // The natural section display of a natural cross-section entity at the clicked position.
    std::function<void(std::int32_t source, double x, double y)> ShowNatSection;
    // The name of a road library record (outside skin mode); false when it cannot be read.
    std::function<bool(std::int32_t record, std::string& name)> RoadLibraryName;
    // The release of the road's section data at project close.
    std::function<void()> ReleaseSectionData;
};
TXSBrowserSeams& XSBrowserSeams();

// The ten layer names of the cross-section drawings, each with its first letter upper-cased.
std::vector<std::string> CrossSectionLayerNames();
// The cross-section model's tie of two picked points: true takes the candidate, a road library
// point, over a best point that is not one.
bool XSPickTieBreak(int bestKind, const void* best, int kind, const void* candidate);
bool RDXSInitialise();
bool RDXSFinalise();
// The browse handler of the cross-section model (entity kind, vertex, entity id, clicked x and y).
bool XSBrowse(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y);
// The initialiser's and the browser's entries at program start.
void InstallXSBrowser();

// The source kind and record of a cross-section entity's tag.
inline int SourceKindOfTag(std::int32_t tag) { return static_cast<int>((static_cast<std::uint32_t>(tag) >> 24) & 0xFF); }
inline std::int32_t SourceRecordOfTag(std::int32_t tag) { return tag & 0xFFFFFF; }

// Language texts of our own: the decision row's label, and the grade of a vertical line rising
// and falling.
inline constexpr unsigned XSDecisionLabelText = 2560, XSVerticalRiseText = 59651, XSVerticalFallText = 59652;
