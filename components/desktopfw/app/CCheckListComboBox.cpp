#include "components/desktopfw/app/CCheckListComboBox.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/ImageList.h"

#include <algorithm>

namespace {

constexpr size_t kCheckListFetch = 131;  // characters a search fetches of an item's text

} // namespace

int CComboBoxEx2::InsertItem(int index, const tString& text, int image, int selectedImage, int indent, long param)
{
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, Item{text, image, selectedImage, indent, param});
    return index;
}

void CComboBoxEx2::ResetContent()
{
    items_.clear();
    cursel_ = kError;
}

const CComboBoxEx2::Item* CComboBoxEx2::GetItem(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return &items_[static_cast<size_t>(index)];
}

bool CComboBoxEx2::SetItemImages(int index, int image, int selectedImage)
{
    if (index < 0 || index >= GetCount()) return false;
    items_[static_cast<size_t>(index)].image = image;
    items_[static_cast<size_t>(index)].selectedImage = selectedImage;
    return true;
}

int CComboBoxEx2::Find(int start, const tString& text, bool exact) const
{
    const int n = GetCount();
    if (n == 0) return kError;
    const std::string wanted = text.GetString();
    int i = start < 0 ? 0 : (start + 1) % n;
    for (int visited = 0; visited < n; ++visited, i = (i + 1) % n) {
        std::string have = items_[static_cast<size_t>(i)].text.GetString();
        if (have.size() > kCheckListFetch) have.resize(kCheckListFetch);
        if (exact) {
            if (have == wanted) return i;
        } else {
            if (have.size() > wanted.size()) have.resize(wanted.size());
            if (tString(have.c_str()).CompareNoCase(wanted.c_str()) == 0) return i;
        }
    }
    return kError;
}

int CComboBoxEx2::FindString(int start, const tString& text) const { return Find(start, text, false); }
int CComboBoxEx2::FindStringExact(int start, const tString& text) const { return Find(start, text, true); }

int CComboBoxEx2::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount()) return kError;
    cursel_ = index;
    return index;
}

int CComboBoxEx2::SelectString(int start, const tString& text)
{
    const int found = FindString(start, text);
    return found == kError ? kError : SetCurSel(found);
}

void CCheckListComboBox::Create(int imageCount, int imageWidth, int itemHeight, int selectedOffset, int rectHeight)
{
    imageWidth_ = imageWidth;
    itemHeight_ = itemHeight;
    selectedOffset_ = selectedOffset;
    stripWidth_ = imageCount * imageWidth;
    const int step = imageWidth + 3;
    listHeight_ = step * std::max(0, (rectHeight - itemHeight - 4) / step) + 2;
}

int CCheckListComboBox::SetCurSel(int index)
{
    const int answer = CComboBoxEx2::SetCurSel(index);
    current_ = answer;
    return answer;
}

int CCheckListComboBox::SelectString(int start, const tString& text)
{
    // A failed search leaves the control's selection alone, and so the current selection too.
    const int answer = CComboBoxEx2::SelectString(start, text);
    if (answer != kError) current_ = answer;
    return answer;
}

void CCheckListComboBox::DropDown(int droppedHeight)
{
    ResetContent();
    FillList();
    listHeight_ = std::min(GetCount() * itemHeight_, droppedHeight - itemHeight_ - 4);
    dropped_ = true;
}

void CCheckListComboBox::CloseUp()
{
    dropped_ = false;
    OnCloseUp();
}

void CCheckListComboBox::ListClick(int x, int y, int caretItem)
{
    if (!dropped_) return;
    if (x >= 0 && x < stripWidth_ + 2 && y >= -itemHeight_ && y < listHeight_) {
        const int column = std::max(0, x - 2) / std::max(1, stripWidth_ / 2);
        ChangeState(column, y < 0 ? -1 : caretItem);
        return;
    }
    // A click on an item's text chooses it and closes the list.
    if (caretItem >= 0 && caretItem < GetCount()) SetCurSel(caretItem);
    CloseUp();
}

void CCheckListComboBox::EditClick(int x, int y)
{
    if (x >= 0 && x < stripWidth_ + 5 && y >= 0 && y < itemHeight_) {
        const int column = std::max(0, x - 5) / std::max(1, stripWidth_ / 2);
        ChangeState(column, -1);
        return;
    }
    if (dropped_)
        CloseUp();
    else
        DropDown();
}

int CCheckListComboBox::ChangeState(int column, int item)
{
    const int index = item == -1 ? current_ : item;
    if (index == -1) return 1;
    const Item* it = GetItem(index);
    if (!it) return 1;
    const int next = NextImage(it->image, item, column);
    if (next == -1) return 1;
    SetItemImages(index, next, next + selectedOffset_);
    return 1;
}

void CCheckListComboBox::SetToolTips(UINT firstText, UINT restText)
{
    firstTip_ = firstText;
    restTip_ = restText;
}

UINT CCheckListComboBox::ToolTipAt(int x, int y) const
{
    // The tools are image-width high, as the control lays them out.
    if (firstTip_ == 0 || x < 0 || y < 0 || y > imageWidth_) return 0;
    if (x < stripWidth_) return imageWidth_ > 0 ? firstTip_ + static_cast<UINT>(x / imageWidth_) : 0;
    return restTip_;
}

BOOL CCheckListComboBox::DrawItem(CDC* dc, int index, const RECT& rect, bool selected) const
{
    if (!dc || !enabled_) return FALSE;
    const Item* item = GetItem(index);
    if (!item) return FALSE;
    if (images_) images_->Draw(dc, selected ? item->selectedImage : item->image, POINT{rect.left + 2, rect.top + 2}, ILD_TRANSPARENT);
    dc->TextOut(rect.left + stripWidth_ + 4, rect.top + 2, item->text.GetString());
    return TRUE;
}

tString CCheckListComboBox::DrawSelectionField(CDC* dc) const
{
    const Item* item = GetItem(current_);
    if (!item) return tString();
    if (dc) {
        if (images_) images_->Draw(dc, item->image, POINT{5, 5}, ILD_TRANSPARENT);
        dc->TextOut(stripWidth_ + 7, 5, item->text.GetString());
    }
    return item->text;
}
