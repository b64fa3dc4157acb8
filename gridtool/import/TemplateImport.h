#pragma once
// The template-driven import: one foreign grid file read by a grid import template becomes up to
// three grid files (latitude shifts, longitude shifts, geoid separations) or two (northing and
// easting shifts). Values are copied in the foreign order; the header's orders tell readers how the
// records lie.
#include "gridtool/convert/GridConverters.h"
#include "gridtool/import/GridImportTemplate.h"

#include <string>
#include <vector>

namespace drummel {

class IProgress;

enum class TemplateKind { LatShifts, LonShifts, GeoidSeparations, NorthingShifts, EastingShifts };

struct TemplateOutput {
    TemplateKind kind;
    std::string path;
    std::string description;
};

enum : unsigned {
    kMsgTemplateUnreadable = 59470,
};

// The produced kinds in import order with their proposed paths: the output folder (as stored), the
// foreign file's name up to its first full stop in upper case, and "_LAT.DGF", "_LON.DGF",
// "_GEO.GGF", "_N.PGF" or "_E.PGF"; descriptions empty.
std::vector<TemplateOutput> ProposedTemplateOutputs(const GridImportTemplate& t, const std::string& foreign,
                                                    const std::string& outputFolder);

// Imports with the outputs the user confirmed (one per produced kind, in import order, descriptions
// not empty). A template that cannot drive an import, or outputs that do not match it, fail with
// "Error reading user import template.".
ConvertOutcome ImportWithTemplate(const GridImportTemplate& t, const std::string& foreign,
                                  const std::vector<TemplateOutput>& outputs, IProgress& progress);

} // namespace drummel
