#pragma once
// The cross-section display model as the section computation draws into it: the natural surfaces
// of the natural cross-section at a station on the natural cross-section layer, and the design
// lines and design points of the design cross-section on the design cross-section layer. Each
// drawing replaces what its layer showed before. Points and lines carry record keys: kind 1 and
// the natural surface's number, kind 3 and the design surface's place, kind 4 and the design
// point's place.
class TDQM;

// The natural surfaces of the natural cross-section within 0.001 of the station: a point per
// surface point (offset across, height up) and a line between each two; false when there is no
// such section or the model refuses an entity.
bool DrawNaturalSectionAt(TDQM* model, double station);
// The design section within 0.001 of the station: its design lines (points and lines) and its
// design points.
bool DrawDesignSectionAt(TDQM* model, double station);

// Fills the road data's cross-section view entries over the display model "XS": the layers, the
// drawings above, the view's zoom, move and redraw.
void InstallSectionDrawingSeams();
