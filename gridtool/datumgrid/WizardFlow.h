#pragma once
// The page sequence of the datum grid wizard with its back stack, without the pages' windows: the
// caller shows a page and answers the button that closed it, and runs the computation on Finish.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drummel {

enum : int {
    kPageCancel = 2,
    kPageBack = 1046,
    kPageNext = 202,
    kPageFinish = 1049,
    kWizardPageCount = 6,  // ellipsoids, control points, output files, node selection, interpolation, extent
    kOutputFilesPage = 2,
};

// Runs the sequence: showPage(n) answers 2, 1046, 202 or 1049; compute() is the computation of
// Finish and answers 1046 (back to the page before), the output files page number (the user would
// not overwrite), or anything else (the wizard ends). Answers false when the wizard was cancelled.
// The back stack holds the pages passed to reach the page shown, so it never holds more entries
// than there are pages.
bool RunDatumWizard(const std::function<int(int page)>& showPage, const std::function<int()>& compute,
                    std::vector<int>* deepestStack = nullptr);


} // namespace drummel
