/*
 * Drives the wizard as a loop over a page number and a stack of pages passed, leaving display and
 * computation to two callbacks.
 */
#include "gridtool/datumgrid/WizardFlow.h"

#include "gridtool/app/AngleText.h"

#include <algorithm>
#include <cmath>

namespace drummel {

bool RunDatumWizard(const std::function<int(int page)>& showPage, const std::function<int()>& compute, std::vector<int>* deepest)
{
    std::vector<int> stack;
    int page = 0;
    auto note = [&]() {
        if (deepest && stack.size() > deepest->size())
            *deepest = stack;
    };
    for (;;) {
        const int answer = showPage(page);
        if (answer == kPageBack) {
            if (!stack.empty()) {
                page = stack.back();
                stack.pop_back();
            }
            continue;
        }
        // Pushed before the answer is examined, so the deepest stack also counts the page on which
        // Cancel or Finish was pressed.
        stack.push_back(page);
        note();
        if (answer == kPageCancel)
            return false;
        // Next on the last page, number 5, falls through to the computation just as Finish does.
        if (answer == kPageNext && page < kWizardPageCount - 1) {
            ++page;
            continue;
        }
        const int result = compute();
        if (result == kOutputFilesPage) {
            // Back to the output files: the stack keeps only the pages that lead there.
            stack.erase(std::remove_if(stack.begin(), stack.end(), [](int p) { return p >= kOutputFilesPage; }), stack.end());
            page = kOutputFilesPage;
            continue;
        }
        // The top entry is the page that started the computation, so that page is shown again.
        if (result == kPageBack) {
            page = stack.empty() ? 0 : stack.back();
            if (!stack.empty())
                stack.pop_back();
            continue;
        }
        return true;
    }
}

} // namespace drummel
