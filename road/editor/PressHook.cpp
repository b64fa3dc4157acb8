/*
 * Lends the display windows' single mouse-down hook to an editor's click handler and puts the
 * earlier hook back when an empty handler is passed.
 */
#include "road/editor/PressHook.h"

#include "road/display/DisplayForms.h"

#include <memory>

std::function<void(TEditorClickHandler)> MakePressHookInstaller(std::function<TDQM*()> model)
{
    struct State {
        std::function<bool(TDQMDisplayBaseForm*, TMouseButton, TShiftState, double, double)> before;
        bool installed = false;
    };
    // Shared, so copies of the returned installer work on the same saved hook.
    auto state = std::make_shared<State>();
    return [state, model](TEditorClickHandler handler) {
        TDisplayFormGlobals& g = DisplayFormGlobals();
        if (!handler) {
            if (state->installed) g.MouseDownHook = state->before;
            state->before = nullptr;
            state->installed = false;
            return;
        }
        // Saved on the first install only; replacing one handler by another would otherwise save
        // this installer's own hook as the earlier one.
        if (!state->installed) state->before = g.MouseDownHook;
        state->installed = true;
        g.MouseDownHook = [handler, model](TDQMDisplayBaseForm* form, TMouseButton button, TShiftState, double x,
                                           double y) {
            if (button != mbLeft) return false;
            TDQM* shown = model ? model() : nullptr;
            return handler(form && form->Model() && form->Model() == shown, x, y);
        };
    };
}
