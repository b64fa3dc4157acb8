#include "desktop/project/tOptionsListPropertyPage.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"

#include <algorithm>
#include <string>

tOptionsListPropertyPage::tOptionsListPropertyPage(tProjectPropertiesSheet* sheet, UINT idTemplate)
    : tOptionsPropertyPage(idTemplate), sheet_(sheet)
{
}

tOptionsListPropertyPage::~tOptionsListPropertyPage() = default;

void tOptionsListPropertyPage::AddRow(int index, const tString& label, const tString& value, long flags)
{
    tTreeNode node;
    node.flags = flags;
    node.level = 0;
    node.limit = -1;
    node.label = label;
    node.value = value;
    node.data = 0;
    m_list.StoreNode(index, node);
}

void tOptionsListPropertyPage::EndEditing()
{
    if (m_list.GetSafeHwnd())
        m_list.ClearEdit(0);
}

void tOptionsListPropertyPage::EditCurrentRow()
{
    EndEditing();
    if (m_list.GetSafeHwnd())
        m_list.Edit();
}

void tOptionsListPropertyPage::InitialiseList()
{
    if (!m_list.GetSafeHwnd())
        m_list.SubclassDlgItem(kListControl, this);
    m_list.Initialize();
}

void tOptionsListPropertyPage::DivideAtLongestLabel()
{
    constexpr double kLabelShare = 0.4, kMostLabelShare = 0.6;
    constexpr int kCellMargin = 12;  // the text's insets in its cell, left and right
    constexpr int kLevelIndent = 12;
    double ratio = kLabelShare;
    CRect client;
    if (m_list.GetSafeHwnd()) {
        m_list.GetClientRect(&client);
        // A list from the page's template is sized in dialog units; its texts measure in pixels.
        if (m_list.m_bDialogUnits)
            MapDialogRect(m_list.GetSafeHwnd(), &client);
    }
    if (client.Width() > 0) {
        CClientDC dc(&m_list);
        int widest = 0;
        for (int i = 0; i < m_list.GetNodeCount(); ++i)
            if (const tTreeNode* node = m_list.GetNode(i))
                widest = std::max(widest, static_cast<int>(dc.GetTextExtent(std::string(node->label.GetString())).cx) +
                                              kLevelIndent * static_cast<int>(node->level));
        ratio = std::clamp(static_cast<double>(widest + kCellMargin) / client.Width(), kLabelShare, kMostLabelShare);
    }
    m_list.DividerRatio(ratio);
}
