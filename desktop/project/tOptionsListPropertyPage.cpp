/*
 * Gives the list pages their shared handling of the tree list box: setting it up, adding rows and
 * opening or closing the editor in place.
 */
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
    // The box has no window until the page has been created, so both editing calls do nothing
    // before then.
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
    // A derived page's DoDataExchange may already have attached the box; it must not be subclassed
    // a second time.
    if (!m_list.GetSafeHwnd())
        m_list.SubclassDlgItem(kListControl, this);
    m_list.Initialize();
}
