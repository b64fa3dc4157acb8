// The layer visibility dialog over the plan model: the listed layers in their order with their
// visibility, All and None, and Apply showing and hiding the layers whose check changed.
#include "road/editor/tests/EditorProjectTest.h"
#include "road/editor/LayersForm.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>

namespace {

class LayersFormTest : public EditorProjectTest {
protected:
    static std::vector<std::string> Items(const TCheckListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.Items.Count(); ++i) out.push_back(list.Items.Get(i) + (list.Checked(i) ? "+" : "-"));
        return out;
    }
};

TEST_F(LayersFormTest, ListedLayersInOrderAndTheirVisibilityApplied)
{
    TLayerManager& layers = *Plan().FLayerManager;
    // A fresh plan model has one layer; "Second" comes second, the others after it.
    for (const char* name : {"Second", "Zeta", "alpha", "Mid", "Unlisted"}) ASSERT_EQ(layers.AddLayer(name), 0) << name;
    layers.HideLayer("Mid", false);
    layers.SetLayerUnlisted("Unlisted", true);

    // The first two layers by number, the others by name without case.
    std::vector<std::string> expected;
    std::vector<std::string> rest;
    for (int i = 1; i <= layers.LayerCount(); ++i) {
        const std::string name = layers.LayerName(i);
        if (name == "Unlisted") continue;
        const std::string item = name + (layers.IsLayerVisible(i) ? "+" : "-");
        if (expected.size() < 2) expected.push_back(item);
        else rest.push_back(item);
    }
    std::sort(rest.begin(), rest.end(), [](const std::string& a, const std::string& b) {
        return UpperStr(a.substr(0, a.size() - 1)) < UpperStr(b.substr(0, b.size() - 1));
    });
    expected.insert(expected.end(), rest.begin(), rest.end());

    TLayersForm form(nullptr, &Plan());
    form.FormShow();
    EXPECT_EQ(Items(*form.LayerNames), expected);
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(expected[1], "Second+");
    const int mid = form.LayerNames->Items.IndexOf("Mid"), zeta = form.LayerNames->Items.IndexOf("Zeta");
    ASSERT_GE(mid, 2);
    ASSERT_GE(zeta, 2);
    EXPECT_LT(form.LayerNames->Items.IndexOf("alpha"), mid);
    EXPECT_LT(mid, zeta);

    // Nothing changed: nothing applied.
    EXPECT_FALSE(form.ApplyClick());
    form.LayerNames->SetChecked(mid, true);
    form.LayerNames->SetChecked(zeta, false);
    EXPECT_TRUE(form.ApplyClick());
    EXPECT_TRUE(layers.IsLayerVisibleByName("Mid"));
    EXPECT_FALSE(layers.IsLayerVisibleByName("Zeta"));
    EXPECT_TRUE(layers.IsLayerVisibleByName("alpha"));

    // None, then OK: every listed layer hidden; the unlisted one stays as it was.
    const bool unlisted = layers.IsLayerVisibleByName("Unlisted");
    form.NoneButton->Click();
    for (int k = 0; k < form.LayerNames->Items.Count(); ++k) EXPECT_FALSE(form.LayerNames->Checked(k));
    form.OKButton->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    for (const char* name : {"Zeta", "alpha", "Mid"}) EXPECT_FALSE(layers.IsLayerVisibleByName(name)) << name;
    EXPECT_EQ(layers.IsLayerVisibleByName("Unlisted"), unlisted);
    form.AllButton->Click();
    EXPECT_TRUE(form.ApplyClick());
    for (const char* name : {"Zeta", "alpha", "Mid"}) EXPECT_TRUE(layers.IsLayerVisibleByName(name)) << name;
}

}  // namespace
