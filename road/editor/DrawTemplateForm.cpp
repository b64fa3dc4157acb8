/*
 * Shows the template drawing and turns a control click in it into a template record number for the
 * editor. Attaching replaces the model's mouse-down handler by one that leads to the pick, and
 * detaching or destroying the window puts the saved handler back.
 */
#include "road/editor/DrawTemplateForm.h"

#include "road/display/DQMBase.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/Selection.h"
#include "road/display/TagManager.h"
#include "road/editor/TemplateDrawing.h"
#include "road/shell/units/LangText.h"

#include <mutex>

TDrawTemplate::TDrawTemplate(TComponent* owner) : TDQMDisplayForm(owner)
{
    RegisterDrawTemplateForm();
    SetCaption(LoadLangString(DrawTemplateCaptionText));
    SystemCloseEnabled = false;
}

TDrawTemplate::~TDrawTemplate() { Detach(); }

void TDrawTemplate::Attach(TDQM& model)
{
    // Released first: attaching twice to the same model would otherwise save this window's own
    // handler as the one to restore.
    Detach();
    SetModel(&model);
    if (model.Configuration()) model.Configuration()->DisplayScale = 100.0;
    hooked_ = &model;
    saved_ = model.FOnMouseDown;
    model.FOnMouseDown = [this](TMapSurface*, int button, double x, double y, int shift) {
        if (button == 0) TemplateClick(x, y, shift);
    };
}

void TDrawTemplate::Detach()
{
    if (!hooked_) return;
    hooked_->FOnMouseDown = saved_;
    saved_ = nullptr;
    hooked_ = nullptr;
}

void TDrawTemplate::TemplateClick(double x, double y, int shift)
{
    if (!(shift & ssCtrl) || !hooked_ || !HasTemplateNode || !HasTemplateNode()) return;
    TDQM& model = *hooked_;
    if (model.Configuration()) model.Configuration()->PickFilter = DrawTemplatePickFilter;
    int kind = ekNone;
    std::int32_t id = 0;
    model.FTagManager->FPickSelection.PickEntityAt(x, y, kind, id);
    std::int32_t record = 0;
    if (kind == ekLine || kind == ekCurve || kind == ekArc) {
        TEntityBuffer entity;
        model.FEntityManager->GetEntity(kind, id, entity.Bytes);
        const std::int32_t tag = entity.Header().OwnerTag;
        // The top byte of the tag tells the owner's kind and the low 24 bits its record:
        // 0x0600002A gives record 42. Another top byte leaves 0, which the editor takes as the
        // template itself.
        if (((static_cast<std::uint32_t>(tag) >> 24) & 0xFF) == 6) record = tag & 0xFFFFFF;
    }
    if (ElementPicked) ElementPicked(record);
}

void RegisterDrawTemplateForm()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TDrawTemplate", "TDQMDisplayForm", nullptr); });
}
