// Dialog settings in memory, in the project's ini file or in the registry.
#include "engine/settings/tSettingsSaver.h"

#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr const char* kDialogSettingsSection = "Dialog Settings";

// An ordered map from key to value as a skip list of at most ten levels. Keys compare byte by
// byte (letter case significant); entries are only added or overwritten.
template <typename V>
class tSettingsSkipList {
public:
    static constexpr int kLevels = 10;

    tSettingsSkipList() { head_.fill(nullptr); }
    ~tSettingsSkipList()
    {
        Entry* e = head_[0];
        while (e) {
            Entry* next = e->next[0];
            delete e;
            e = next;
        }
    }
    tSettingsSkipList(const tSettingsSkipList&) = delete;
    tSettingsSkipList& operator=(const tSettingsSkipList&) = delete;

    void Put(const tString& key, const V& value)
    {
        std::array<Entry**, kLevels> before{};
        Entry* found = Search(key, before);
        if (found) {
            found->value = value;
            return;
        }
        int height = 1;
        while (height < kLevels && (random_() & 3u) == 0) ++height;
        auto* e = new Entry{key, value, std::vector<Entry*>(static_cast<std::size_t>(height), nullptr)};
        for (int level = 0; level < height; ++level) {
            e->next[static_cast<std::size_t>(level)] = *before[static_cast<std::size_t>(level)];
            *before[static_cast<std::size_t>(level)] = e;
        }
    }

    bool Get(const tString& key, V& value)
    {
        std::array<Entry**, kLevels> before{};
        Entry* found = Search(key, before);
        if (!found) return false;
        value = found->value;
        return true;
    }

private:
    struct Entry {
        tString key;
        V value;
        std::vector<Entry*> next;
    };

    static int Compare(const tString& a, const tString& b) { return std::strcmp(a.GetString(), b.GetString()); }

    // Fills, per level, the link after which the key belongs; answers the entry with the key.
    Entry* Search(const tString& key, std::array<Entry**, kLevels>& before)
    {
        Entry** links = head_.data();
        for (int level = kLevels - 1; level >= 0; --level) {
            const auto l = static_cast<std::size_t>(level);
            while (links[l] && Compare(links[l]->key, key) < 0) links = links[l]->next.data();
            before[l] = &links[l];
        }
        Entry* candidate = *before[0];
        return candidate && Compare(candidate->key, key) == 0 ? candidate : nullptr;
    }

    std::array<Entry*, kLevels> head_;
    std::minstd_rand random_{20261217u};
};

struct tSettingsStores {
    tSettingsSkipList<tString> texts;
    tSettingsSkipList<int> numbers;
};

std::unique_ptr<tSettingsStores>& Stores()
{
    static std::unique_ptr<tSettingsStores> stores;
    return stores;
}

}  // namespace

void tSettingsSaver::Initialise() { Stores() = std::make_unique<tSettingsStores>(); }

void tSettingsSaver::Shutdown() { Stores().reset(); }

tString tSettingsSaver::ControlKey(const tString& name, int id, char letter)
{
    tString key;
    key.AppendFormat("%s:0x%0x", name.GetString(), static_cast<unsigned>(id));
    key += letter;
    return key;
}

void tSettingsSaver::SaveSetting(tString key, int value, tSettingType type)
{
    switch (type) {
    case stProject: tProjCfg::Put(kDialogSettingsSection, key, value); break;
    case stRegistry: tAppConfig::Put(kDialogSettingsSection, key, value); break;
    default:
        if (Stores()) Stores()->numbers.Put(key, value);
        break;
    }
}

void tSettingsSaver::SaveSetting(tString key, tString value, tSettingType type)
{
    switch (type) {
    case stProject: tProjCfg::Put(kDialogSettingsSection, key, value); break;
    case stRegistry: tAppConfig::Put(kDialogSettingsSection, key, value); break;
    default:
        if (Stores()) Stores()->texts.Put(key, value);
        break;
    }
}

int tSettingsSaver::RestoreSetting(tString key, int& value, tSettingType type)
{
    switch (type) {
    case stProject: return tProjCfg::Get(kDialogSettingsSection, key, value);
    case stRegistry: return tAppConfig::Get(kDialogSettingsSection, key, value);
    default: return Stores() && Stores()->numbers.Get(key, value) ? 1 : 0;
    }
}

int tSettingsSaver::RestoreSetting(tString key, tString& value, tSettingType type)
{
    tString read;
    int found = 0;
    switch (type) {
    case stProject: found = tProjCfg::Get(kDialogSettingsSection, key, read); break;
    case stRegistry: found = tAppConfig::Get(kDialogSettingsSection, key, read); break;
    default: found = Stores() && Stores()->texts.Get(key, read) ? 1 : 0; break;
    }
    if (found) value = read;
    return found;
}

void tSettingsSaver::SaveSetting(const tString& name, CWnd& control, tSettingType type)
{
    const int id = control.GetDlgCtrlID();
    const tString numberKey = ControlKey(name, id, 'i');
    const tString textKey = ControlKey(name, id, 's');
    if (dynamic_cast<CEdit*>(&control)) {
        SaveSetting(textKey, tString(control.GetWindowTextString()), type);
    } else if (auto* combo = dynamic_cast<CComboBox*>(&control)) {
        if (type == stMemory) SaveSetting(numberKey, combo->GetCurSel(), type);
        else SaveSetting(textKey, tString(combo->GetWindowTextString()), type);
    } else if (auto* list = dynamic_cast<CListBox*>(&control)) {
        if (type == stMemory) {
            SaveSetting(numberKey, list->GetCurSel(), type);
        } else {
            CString text;
            const int selected = list->GetCurSel();
            if (selected >= 0) list->GetText(selected, text);
            SaveSetting(textKey, tString(text), type);
        }
    } else if (auto* button = dynamic_cast<CButton*>(&control)) {
        SaveSetting(numberKey, button->GetCheck(), type);
    } else if (auto* tab = dynamic_cast<CTabCtrl*>(&control)) {
        SaveSetting(numberKey, tab->GetCurSel(), type);
    }
}

int tSettingsSaver::RestoreSetting(const tString& name, CWnd& control, tSettingType type)
{
    const int id = control.GetDlgCtrlID();
    const tString numberKey = ControlKey(name, id, 'i');
    const tString textKey = ControlKey(name, id, 's');
    int number = 0;
    tString text;
    if (dynamic_cast<CEdit*>(&control)) {
        if (!RestoreSetting(textKey, text, type)) return 0;
        control.SetWindowText(text);
        return 1;
    }
    if (auto* combo = dynamic_cast<CComboBox*>(&control)) {
        if (type == stMemory) {
            // Any index but -1 is applied; one the list no longer has clears the selection.
            if (!RestoreSetting(numberKey, number, type) || number == -1) return 0;
            combo->SetCurSel(number);
            return 1;
        }
        if (!RestoreSetting(textKey, text, type)) return 0;
        if (combo->IsDropList()) return combo->SelectString(-1, text) != CB_ERR ? 1 : 0;
        combo->SetWindowText(text);
        return 1;
    }
    if (auto* list = dynamic_cast<CListBox*>(&control)) {
        if (type == stMemory) {
            if (!RestoreSetting(numberKey, number, type) || number == -1) return 0;
            list->SetCurSel(number);
            return 1;
        }
        if (!RestoreSetting(textKey, text, type)) return 0;
        return list->SelectString(-1, text) != LB_ERR ? 1 : 0;
    }
    if (auto* tab = dynamic_cast<CTabCtrl*>(&control)) {
        if (!RestoreSetting(numberKey, number, type) || number == -1) return 0;
        tab->SetCurSel(number);
        return 1;
    }
    if (auto* button = dynamic_cast<CButton*>(&control)) {
        if (!RestoreSetting(numberKey, number, type)) return 0;
        button->SetCheck(number);
        return 1;
    }
    return 0;
}
