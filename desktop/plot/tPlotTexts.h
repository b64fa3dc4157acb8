#pragma once
// Texts of the plot by number (the desktop application's resource library).
#include "engine/base/tString.h"

#include <initializer_list>
#include <string>

namespace plot_texts {

enum : unsigned {
    kDocumentName = 915,
    kPlotting = 916,
    kScope = 918,
    kFieldScale = 919,
    kFieldName1 = 920,
    kFieldValue1 = 921,
    kFieldName2 = 922,
    kFieldValue2 = 923,
    kEast = 924,
    kNorth = 925,
    kFieldEasting = 926,
    kFieldNorthing = 927,
    kFieldRotation = 928,
    kFieldPlanform = 929,
    kDrawingPlanform = 930,
    kDrawingPlan = 931,
    kScaleText = 932,
    kNoPrinter = 59701,
    kJobFailed = 59702,
    kCannotFit = 59703,
    kWorking = 1011,
    kNoPlanform = 1033,
};

tString Text(unsigned id);
// %1, %2, ... replaced by the inserts in one pass.
tString Format(unsigned id, std::initializer_list<std::string> inserts);

}  // namespace plot_texts
