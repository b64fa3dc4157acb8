#include "baseline/styles/tFerrixControl.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "engine/settings/tProjCfg.h"

#include <cstdio>

namespace ferrix_control {

const char* const kSection = "FerrixCtrl";

int GetEntry(const char* key, tString& value) { return tProjCfg::Get(tString(kSection), tString(key), value); }
int PutEntry(const tString& key, const tString& value) { return tProjCfg::Put(tString(kSection), key, value); }

}  // namespace ferrix_control

tFerrixControl::tFerrixControl()
{
    for (int i = 0;; ++i) {
        tString name;
        if (!ferrix_control::GetEntry(CreateCtlSetKey(i).GetString(), name) || name.IsEmpty()) break;
        tNamedControls style(name);
        style.Read();
        list_.push_back(style);
    }
    tString name;
    if (ferrix_control::GetEntry("Current", name)) current_ = Find(name);
    name.Empty();
    if (ferrix_control::GetEntry("Default", name)) default_ = Find(name);
}

int tFerrixControl::Find(const tString& name) const
{
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].Name() == name) return static_cast<int>(i);
    return -1;
}

void tFerrixControl::SaveSettings()
{
    ferrix_control::PutEntry(tString("Current"), CurrentControlSetName());
    ferrix_control::PutEntry(tString("Default"), DefaultControlSetName());
    for (std::size_t i = 0; i < list_.size(); ++i) {
        ferrix_control::PutEntry(CreateCtlSetKey(static_cast<int>(i)), list_[i].Name());
        list_[i].Write();
    }
}

tString tFerrixControl::FirstControlSetName()
{
    if (list_.empty()) return tString();
    cursor_ = 0;
    return list_[0].Name();
}

tString tFerrixControl::NextControlSetName()
{
    if (cursor_ < static_cast<int>(list_.size())) ++cursor_;
    return cursor_ < static_cast<int>(list_.size()) ? list_[static_cast<std::size_t>(cursor_)].Name() : tString();
}

tString tFerrixControl::CurrentControlSetName() const
{
    return current_ < 0 ? tString() : list_[static_cast<std::size_t>(current_)].Name();
}

tString tFerrixControl::DefaultControlSetName() const
{
    return default_ < 0 ? tString() : list_[static_cast<std::size_t>(default_)].Name();
}

void tFerrixControl::SetCurrentControlSet(const tString& name)
{
    const int at = Find(name);
    if (at >= 0) current_ = at;
    ferrix_control::PutEntry(tString("Current"), CurrentControlSetName());
}

void tFerrixControl::SetDefaultControlSet(const tString& name)
{
    const int at = Find(name);
    if (at >= 0) default_ = at;
    ferrix_control::PutEntry(tString("Default"), DefaultControlSetName());
}

tNamedControls& tFerrixControl::NamedControls(const tString& name)
{
    const int at = Find(name);
    if (at >= 0) return list_[static_cast<std::size_t>(at)];
    GetFerrixDefaultControls(fallback_);
    return fallback_;
}

tNamedControls tFerrixControl::LocalControls() const
{
    if (current_ >= 0) return list_[static_cast<std::size_t>(current_)];
    tNamedControls style;
    GetFerrixDefaultControls(style);
    return style;
}

tString tFerrixControl::CreateCtlSetKey(int i)
{
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", "CtlSet", i);
    return tString(key);
}

int tFerrixControl::IsInitialized()
{
    tString current;
    return ferrix_control::GetEntry("Current", current) && !current.IsEmpty() ? 1 : 0;
}

int tFerrixControl::WriteUserControls(const tNamedControls& style, int i)
{
    if (!style.Write()) return 0;
    ferrix_control::PutEntry(CreateCtlSetKey(i), style.Name());
    return 1;
}

void tFerrixControl::SetProjectDefaults()
{
    tString value;
    if (!ferrix_control::GetEntry("Default", value) || value.IsEmpty()) {
        tNamedControls style;
        GetFerrixDefaultControls(style);
        WriteUserControls(style, 0);
        ferrix_control::PutEntry(tString("Default"), tString("Default"));
    }
    value.Empty();
    if (!ferrix_control::GetEntry("Current", value) || value.IsEmpty()) {
        tString def;
        ferrix_control::GetEntry("Default", def);
        ferrix_control::PutEntry(tString("Current"), def);
    }
}

void tFerrixControl::GetFerrixDefaultControls(tNamedControls& style)
{
    auto_control_t block = *ferrix_GetDefaultControlsPtr();
    block.ElevationMask = 13;
    block.SearchTimeLimit = 1800;
    style = tNamedControls(tString("Default"), &block);
}

tNamedControls tFerrixControl::CurrentControls()
{
    if (!IsInitialized()) SetProjectDefaults();
    tString name;
    ferrix_control::GetEntry("Current", name);
    tNamedControls style(name);
    style.Read();
    return style;
}
