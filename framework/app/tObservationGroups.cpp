// The observation groups of the property panels.
#include "framework/app/tObservationGroups.h"

#include "engine/enumconvert/DataExchange.h"
#include "engine/units/UnitTypes.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Dialog.h"

namespace {

using ObsGroupExchange = void (*)(CDataExchange*, int, double&, long);

// One form of a group: its radio, the labels of its three values and how each is shown.
struct ObsGroupForm {
    // One index ties a row together: label v, exchange v and the v-th value control describe the
    // same value, so the three orders must be changed together.
    int radio;
    const char* labels[3];
    ObsGroupExchange exchange[3];
};

// Vector forms by tVectorDisplayTypes.
const ObsGroupForm kVectorForms[] = {
    {1691, {"North:", "East:", "Up:"}, {DDX_CoordinateDelta, DDX_CoordinateDelta, DDX_ElevationDelta}},
    {1710, {"Azimuth:", "Distance:", "Height difference:"}, {DDX_Azimuth, DDX_Length, DDX_ElevationDelta}},
    {1711, {"X:", "Y:", "Z:"}, {DDX_CoordinateDelta, DDX_CoordinateDelta, DDX_CoordinateDelta}},
};
// All forms share these controls; changing the form gives them new labels and values.
constexpr int kVectorValues[3] = {1712, 1713, 1714};
constexpr int kVectorLabels[3] = {1715, 1716, 1717};

// Terrestrial observation forms by tTerrObsDisplayTypes.
const ObsGroupForm kTerrObsForms[] = {
    {1790, {"Horizontal angle:", "Zenith angle:", "Slope distance:"}, {DDX_Angle, DDX_Angle, DDX_Length}},
    {1791, {"Reduced direction:", "Horizontal distance:", "Vertical distance:"}, {DDX_Angle, DDX_Length, DDX_ElevationDelta}},
};
constexpr int kTerrObsValues[3] = {1792, 1793, 1794};
constexpr int kTerrObsLabels[3] = {1797, 1798, 1799};

// Picks a form that is surely a valid index of the table: the asked type, the checked radio, the
// group's own form, the global one, then 0. With type -2, current -1 and global 1 the answer is 1;
// with global 7 and three forms it is 0.
template <int N>
int obsGroupResolve(CWnd* window, int current, int type, int global, const ObsGroupForm (&forms)[N])
{
    if (type >= 0 && type < N) return type;
    // Only -1 asks the radios. A radio is looked up before it is queried, so a panel may lack some
    // of them.
    if (type == -1 && window)
        for (int i = 0; i < N; ++i)
            if (window->GetDlgItem(forms[i].radio) && window->IsDlgButtonChecked(forms[i].radio) == BST_CHECKED) return i;
    if (current >= 0 && current < N) return current;
    return global >= 0 && global < N ? global : 0;
}

// The form indexes the table unchecked, so it must come from obsGroupResolve. Each radio present
// is set explicitly, which also clears the one checked before.
template <int N>
void obsGroupShow(CWnd* window, int form, const ObsGroupForm (&forms)[N], const int (&labels)[3])
{
    if (!window) return;
    for (int i = 0; i < N; ++i)
        if (window->GetDlgItem(forms[i].radio)) window->CheckDlgButton(forms[i].radio, i == form ? BST_CHECKED : BST_UNCHECKED);
    for (int v = 0; v < 3; ++v)
        if (window->GetDlgItem(labels[v])) window->SetDlgItemText(labels[v], forms[form].labels[v]);
}

void obsGroupLoad(CDataExchange* pDX, const ObsGroupForm& form, const int (&values)[3], const double (&shown)[3])
{
    for (int v = 0; v < 3; ++v) {
        // The exchange functions take a reference to a non-const double, so they get a copy and
        // the group's value stays untouched.
        double value = shown[v];
        form.exchange[v](pDX, values[v], value, 0);
    }
}

int globalVectorDisplay()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? static_cast<int>(settings->VectorDisplay()) : 0;
}

int globalTerrObsDisplay()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? static_cast<int>(settings->TerrObsDisplay()) : 0;
}

// Answers a reference into the group itself, valid as long as the group is. The triple chosen must
// be the one that the same form's row in kVectorForms labels.
const double (&vectorTriple(const tVectorGroup& group))[3]
{
    switch (group.display) {
    case vdtAzimuthDistance: return group.polar;
    case vdtDeltaXYZ: return group.xyz;
    default: return group.neu;
    }
}

} // namespace

void SetVectorGroupDisplay(CWnd* window, tVectorGroup& group, int type)
{
    // The old form goes in as a fallback and is then replaced by the result, so later loads need
    // not resolve it again.
    group.display = obsGroupResolve(window, group.display, type, globalVectorDisplay(), kVectorForms);
    obsGroupShow(window, group.display, kVectorForms, kVectorLabels);
}

void SetTerrObsGroupDisplay(CWnd* window, tTerrObsGroup& group, int type)
{
    group.display = obsGroupResolve(window, group.display, type, globalTerrObsDisplay(), kTerrObsForms);
    obsGroupShow(window, group.display, kTerrObsForms, kTerrObsLabels);
}

void DDX_VectorGroup(CDataExchange* pDX, tVectorGroup& group)
{
    if (pDX->m_bSaveAndValidate) return;
    // The form must be valid before it indexes the table below. Passing -2 leaves the radios out
    // of the choice; the limit 2 is the last row of kVectorForms and has to follow that table.
    if (group.display < 0 || group.display > 2) SetVectorGroupDisplay(pDX->m_pDlgWnd, group, -2);
    obsGroupLoad(pDX, kVectorForms[group.display], kVectorValues, vectorTriple(group));
}

void DDX_TerrObsGroup(CDataExchange* pDX, tTerrObsGroup& group)
{
    if (pDX->m_bSaveAndValidate) return;
    // As for the vector group, with two forms, so the last valid index is 1.
    if (group.display < 0 || group.display > 1) SetTerrObsGroupDisplay(pDX->m_pDlgWnd, group, -2);
    obsGroupLoad(pDX, kTerrObsForms[group.display], kTerrObsValues, group.display == todReduced ? group.reduced : group.observed);
}
