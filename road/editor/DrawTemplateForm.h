#pragma once
// "Draw Template": the display window of the cross-section model in which the template editor
// draws the current template. A left click with the control key picks the line, curve or arc
// nearest to it and hands its template record to the editor (0 when nothing was picked: the
// template itself). The editor closes the window; its system menu's Close is disabled.
#include "road/display/DisplayForms.h"
#include "road/display/DQM.h"

#include <cstdint>
#include <functional>

class TDrawTemplate : public TDQMDisplayForm {
    VCL_CLASS(TDrawTemplate)
public:
    explicit TDrawTemplate(TComponent* owner);
    ~TDrawTemplate() override;
    // Binds the window to the cross-section model: its scale, and its click in the model's
    // mouse-down hook in place of the one there, which comes back when the window goes.
    void Attach(TDQM& model);
    void Detach();

    // Whether the editor has a template node; the record picked (0: the template node).
    std::function<bool()> HasTemplateNode;
    std::function<void(std::int32_t record)> ElementPicked;

    void TemplateClick(double x, double y, int shift);

private:
    TDQM* hooked_ = nullptr;
    TDQMMouseDownEvent saved_;
};
void RegisterDrawTemplateForm();

// What the editor's click may pick: lines, curves and arcs (and free positions), not points or
// texts.
inline constexpr std::uint32_t DrawTemplatePickFilter = 570;
inline constexpr unsigned DrawTemplateCaptionText = 20396;
