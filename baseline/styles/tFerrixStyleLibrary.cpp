#include "baseline/styles/tFerrixStyleLibrary.h"

#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/styles/tFerrixControl.h"
#include "baseline/styles/tFerrixStyleStorage.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"

#include <string>

tFerrixStyleLibrary::tFerrixStyleLibrary() : tSubSystemLibrary(0)
{
    const tNamedControls active = ActiveControls();
    minOccupationTime_ = static_cast<std::uint32_t>(active.StaticControl().MinOccupationTime());
    minRefObservationTime_ = active.KinematicControl().MinRefObservationTime();
    cached_ = true;
}

tString tFerrixStyleLibrary::DefaultStyleName()
{
    const tString name(LoadStr(kDefaultNameText));
    return name.IsEmpty() ? tString("Default") : name;
}

tNamedControls tFerrixStyleLibrary::ActiveControls()
{
    if (!IsInitialized()) SetDefaults();
    tNamedControls style(GetAndVerifyActiveSetName());
    style.Read();
    return style;
}

void tFerrixStyleLibrary::ActivateStyle(tString name)
{
    tProjCfg::Put(ProjectSection(), tString("Active Style"), name);
    tNamedControls style(name);
    style.Read();
    // While the library is being made its thresholds are only being learnt.
    if (!cached_) return;
    std::int32_t change[3] = {0, 0, 0};
    const auto occupation = static_cast<std::uint32_t>(style.StaticControl().MinOccupationTime());
    const std::uint32_t reference = style.KinematicControl().MinRefObservationTime();
    if (occupation != minOccupationTime_) {
        minOccupationTime_ = occupation;
        change[1] = 2;
    }
    if (reference != minRefObservationTime_) {
        minRefObservationTime_ = reference;
        change[2] = 4;
    }
    if (!change[1] && !change[2]) return;
    KodrinClient* client = tFerrixSubSystem::Client();
    if (!client) return;
    tSystemEvent event;
    event.code = 14;
    event.data = change;
    client->SystemEventPublisher().Publish(&event);
}

bool tFerrixStyleLibrary::EditStyle(tString name, int readOnly)
{
    tNamedControls style(name);
    style.Read();
    if (readOnly) {
        std::string caption = LoadStr(kReadOnlyCaptionText);
        const auto at = caption.find("%1");
        if (at != std::string::npos) caption.replace(at, 2, name.GetString());
        else caption = name.GetString();
        style.SetName(tString(caption));
    }
    if (style.Edit(nullptr) != 1 || readOnly) return false;
    style.Write();
    return true;
}

void tFerrixStyleLibrary::MarkWritable(const tString& name)
{
    tAppConfig::Put(tString(std::string(KeyPrefix().GetString()) + name.GetString()), tString("ReadOnly"), 0);
}

int tFerrixStyleLibrary::NewStyle(tString name, int edit)
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(name);
    if (edit) style.Edit(nullptr);
    style.Write();
    MarkWritable(name);
    return 1;
}

int tFerrixStyleLibrary::CopyStyle(tString source, tString target, int edit)
{
    // A copy of nothing would be a style of zero groups (mask 0, no iterations) reported as made.
    if (!ferrix_style_storage::SectionExists(ferrix_style_storage::StyleSection(source))) return 0;
    tNamedControls style(source);
    style.Read();
    style.SetName(target);
    if (edit) style.Edit(nullptr);
    style.Write();
    MarkWritable(target);
    return 1;
}

void tFerrixStyleLibrary::CreateDefaultStyles()
{
    tNamedControls style;
    tFerrixControl::GetFerrixDefaultControls(style);
    style.SetName(DefaultStyleName());
    style.Write();
    MarkWritable(style.Name());
}

int tFerrixStyleLibrary::DefaultStylesExist() { return StyleExistsInLibrary(DefaultStyleName()); }
