#include "collector-editor/ui/tFennickDoc.h"

#include "collector-editor/ui/tHobrinApp.h"
#include "platform/mfc/Chooser.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/tRecordSequenceRules.h"
#include "collector-editor/ui/tNewFileDlg.h"
#include "collector-editor/values/tTimeConverter.h"
#include "geodesy/engine/geo_value_strings.h"
#include "engine/base/tTime.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace hobrin {

IMPLEMENT_DYNCREATE(tFennickDoc, CDocument)

namespace fennickdoc_detail {

tCharString StatusText(const tDCFileStatus& s)
{
    tCharString text = LoadText(s.MessageId());
    if (!s.Detail().empty())
        text += " \"" + s.Detail() + "\"";
    return text;
}

void ShowFailure(const tDCFileStatus& s)
{
    PrompterMessageBox(StatusText(s).c_str(), LoadText(40132).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The path with everything from its last "." (after the last separator) replaced by ext.
std::string WithExtension(const std::string& path, const char* ext)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + "." + ext;
}

// Whether two files hold the same bytes (false when either cannot be read).
bool SameBytes(const std::string& a, const std::string& b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    std::istreambuf_iterator<char> ia(fa), ib(fb), end;
    for (; ia != end && ib != end; ++ia, ++ib)
        if (*ia != *ib)
            return false;
    return ia == end && ib == end && !fa.bad() && !fb.bad();
}

}  // namespace fennickdoc_detail

tFennickDoc::tFennickDoc() = default;
tFennickDoc::~tFennickDoc() = default;

void tRecordClipboard::TakeOwnership(const std::string& owner)
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    RemoveAll();
    owner_ = owner;
}

void tFennickDoc::SetModifiedFlag(BOOL modified)
{
    const bool changed = (IsModified() != FALSE) != (modified != FALSE);
    CDocument::SetModifiedFlag(modified);
    if (!changed)
        return;
    std::vector<CFrameWnd*> frames;
    for (POSITION p = GetFirstViewPosition(); p;)
        if (CFrameWnd* frame = GetNextView(p)->GetParentFrame();
            frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    for (CFrameWnd* frame : frames)
        frame->OnUpdateFrameTitle(TRUE);
}

void tRecordClipboard::RemoveAll()
{
    while (!records_.empty())
        records_.pop_back();
}

void tRecordClipboard::CopyTo(std::vector<std::unique_ptr<tDCRecord>>& other) const
{
    other.clear();
    for (const auto& r : records_)
        other.push_back(std::make_unique<tDCRecord>(*r));
}

void tRecordClipboard::InsertAt(std::unique_ptr<tDCRecord> r, int index)
{
    if (index < 0 || index >= Count())
        records_.push_back(std::move(r));
    else
        records_.insert(records_.begin() + index, std::move(r));
}

int tRecordClipboard::PasteState(const std::string& owner) const
{
    if (IsClipboardFormatAvailable(CF_TEXT))
        return 2;
    return !records_.empty() && owner == owner_ ? 1 : 0;
}

tRecordClipboard& tFennickDoc::Clipboard()
{
    static tRecordClipboard clipboard;
    return clipboard;
}

std::string tFennickDoc::RawPath(const std::string& path) { return fennickdoc_detail::WithExtension(path, "RAW"); }
std::string tFennickDoc::BakPath(const std::string& path) { return fennickdoc_detail::WithExtension(path, "BAK"); }

std::string tFennickDoc::owner() const
{
    return m_strPathName.IsEmpty() ? std::string(m_strTitle.GetString()) : std::string(m_strPathName.GetString());
}

BOOL tFennickDoc::NewFile(int kind, const tCharString& versionText, const tCharString& dateText)
{
    records_.RemoveAll();
    marks_.clear();
    valid_ = false;
    if (io_.SelectKind(kind).Failed())
        return FALSE;
    const std::vector<int> templates = io_.TemplateRecords();
    for (std::size_t k = 0; k < templates.size(); ++k) {
        std::unique_ptr<tDCRecord> r = io_.NewRecord(templates[k]);
        if (!r)
            continue;
        if (k == 0) {
            r->SetText(2, versionText);
            r->SetText(4, dateText);
            r->SetState(4, kDCStateValue);
        } else if (k == 1 && kind >= 3 && kind <= 12) {
            for (int f : {4, 5, 6, 8})
                r->SetChoice(f, '2');
        }
        records_.Append(std::move(r));
    }
    lastHeader_ = static_cast<int>(templates.size()) - 1;
    valid_ = true;
    return TRUE;
}

tCharString tFennickDoc::CurrentDateText(tClock* clock)
{
    // Today in local time through the editor's date and time converter, so that the month's
    // abbreviation is the format settings' own: "07-Mar-99 14:05".
    tSystemClock system;
    const tTime now = (clock ? clock : &system)->Now();
    hobrin::tTimeConverter date, time;
    date.Format(hobrin::tMask("{DD}-{MMM}-{YY}"));
    time.Format(hobrin::tMask("{hh}:{mm}"));
    date.SetValue(now);
    time.SetValue(now);
    return vorna::ToNarrow(date.AsWideText()) + " " + vorna::ToNarrow(time.AsWideText());
}

BOOL tFennickDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    static unsigned counter = 0;
    BOOL answer = FALSE;
    if (tFormatList* formats = io_.Formats()) {
        tNewFileDlg dialog(*formats);
        if (dialog.DoModal() == IDOK)
            answer = NewFile(dialog.ChosenVersionCode(), dialog.VersionText(), CurrentDateText());
    }
    ++counter;
    SetTitle((LoadText(61443) + ":" + std::to_string(counter & 0xffff)).c_str());
    valid_ = answer != FALSE;
    return answer;
}

bool tFennickDoc::readAll(bool report, bool& unedited)
{
    unedited = false;
    bool ok = true;
    std::unique_ptr<tDCRecord> r;
    if (!io_.ReadRecord(r).Failed() && r) {
        if (r->GetText(1) == "NM") {
            r->SetText(1, "ED");
            unedited = true;
        }
        records_.Append(std::move(r));
    }
    while (!io_.AtEnd()) {
        const tDCFileStatus s = io_.ReadRecord(r);
        if (s.Kind() == kDCStatusEnd)
            break;
        if (s.Failed()) {
            ok = false;
            if (report) {
                char text[1024];
                std::snprintf(text, sizeof text, "%s %s %d", fennickdoc_detail::StatusText(s).c_str(),
                              LoadText(40127).c_str(), io_.LineCount());
                PrompterMessageBox(text, LoadText(40132).c_str(), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
            }
            continue;
        }
        records_.Append(std::move(r));
    }
    io_.CloseRead();
    return ok;
}

void tFennickDoc::copyBeside(const std::string& target)
{
    const std::string path = io_.FileName();
    if (fennickdoc_detail::Upper(target) == fennickdoc_detail::Upper(path))
        return;
    if (!CopyFileSafely(path, target)) {
        // The RAW copy is the only copy of the file as collected: a failed copy is reported.
        const tCharString text = FormatText(40190, target);
        PrompterMessageBox(text.c_str(), LoadText(40132).c_str(), MB_OK | MB_ICONWARNING);
    }
}

BOOL tFennickDoc::OnOpenDocument(LPCTSTR path)
{
    const tDCFileStatus identified = io_.Identify(path ? path : "");
    if (identified.Failed()) {
        AfxMessageBox(LoadText(identified.Kind() == kDCStatusOpen ? 264 : 259).c_str(), MB_OK | MB_ICONEXCLAMATION);
        valid_ = false;
        return FALSE;
    }
    records_.RemoveAll();
    marks_.clear();
    BOOL answer = TRUE;
    bool unedited = false;
    if (io_.Rewind().Failed()) {
        answer = FALSE;
    } else {
        readAll(true, unedited);
        if (unedited) {
            // The RAW copy is the field's data as collected: it is made once and replaced only
            // when the user chooses to, No being the default. A copy that already holds this
            // file's bytes (the file opened again, never saved) asks nothing.
            const std::string raw = RawPath(io_.FileName());
            bool copy = true;
            if (IsExistingFile(raw)) {
                if (fennickdoc_detail::SameBytes(raw, io_.FileName())) {
                    copy = false;
                } else {
                    char text[1024];
                    std::snprintf(text, sizeof text, "%s %s?", LoadText(878).c_str(), raw.c_str());
                    copy = PrompterMessageBox(text, LoadText(877).c_str(),
                                              MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING | MB_TASKMODAL) == IDYES;
                }
            }
            if (copy)
                copyBeside(raw);
        }
    }
    char bak[64] = {};
    GetPrivateProfileString("Settings", "Create BAK", "1", bak, sizeof bak, SettingsFile().c_str());
    if (std::strtoul(bak, nullptr, 10) != 0)
        copyBeside(BakPath(io_.FileName()));
    lastHeader_ = 1;
    valid_ = answer != FALSE;
    SetModifiedFlag(FALSE);
    return answer;
}

BOOL tFennickDoc::OnSaveDocument(LPCTSTR path)
{
    {
        tRecordSequenceRules rules(records_, Version());
        if (rules.FirstInvalidRecord(false) >= 0) {
            const tCharString text = LoadText(288) + "\n" + LoadText(289);
            if (AfxMessageBox(text.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
                return FALSE;
        }
    }
    tDCFileStatus s = io_.OpenWrite(path);
    if (s.Failed()) {
        fennickdoc_detail::ShowFailure(s);
        return FALSE;
    }
    // A failed write stops the save; the file on disk is replaced only when every line was written.
    for (int i = 0; i < records_.Count(); ++i) {
        s = io_.WriteRecord(*records_.At(i));
        if (s.Failed()) {
            io_.AbortWrite();
            fennickdoc_detail::ShowFailure(s);
            return FALSE;
        }
    }
    s = io_.CloseWrite();
    if (s.Failed()) {
        fennickdoc_detail::ShowFailure(s);
        return FALSE;
    }
    return TRUE;
}

namespace fennickdoc_detail {

// The name Save As offers a document that has none: its title up to the first of " #%;/\\" and
// at most 8 characters, then the template's extension ("#" extensions: the three characters after
// their first "*" and the one after that when it holds a "*", else "." and the rest).
std::string UntitledName(const std::string& title, const CDocTemplate* docTemplate)
{
    std::string name = title.substr(0, 8);
    name = name.substr(0, name.find_first_of(" #%;/\\"));
    CString ext;
    if (!docTemplate || !docTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
        return name;
    const std::string text = ext.GetString();
    if (text.front() != '#')
        return name + text;
    const std::size_t star = text.find('*');
    if (star == std::string::npos)
        return name + "." + text.substr(1);
    std::string tail = text.substr(star + 1, 3);
    if (tail.find('*') != std::string::npos && star + 4 < text.size())
        tail += text[star + 4];
    return name + tail;
}

}  // namespace fennickdoc_detail

BOOL tFennickDoc::DoSave(LPCTSTR path, BOOL replace)
{
    // Save As asks through the editor's file dialog, which keeps the filter chosen last.
    CString target(path ? path : "");
    if (target.IsEmpty())
        if (auto* app = dynamic_cast<tHobrinApp*>(AfxGetApp())) {
            target = GetPathName();
            if (target.IsEmpty() && replace)
                target = fennickdoc_detail::UntitledName(GetTitle().str(), GetDocTemplate()).c_str();
            if (!app->PromptFileName(target, replace ? 61441 : 61444, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false,
                                     GetDocTemplate()))
                return FALSE;
        }
    if (!CDocument::DoSave(target.IsEmpty() ? nullptr : target.GetString(), replace))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool tFennickDoc::Revert()
{
    const std::string path = io_.FileName();
    const std::string raw = RawPath(path);
    if (!IsExistingFile(raw) || !CopyFileSafely(raw, path)) {
        AfxMessageBox(FormatText(295, raw).c_str(), MB_OK);
        return false;
    }
    records_.RemoveAll();
    marks_.clear();
    bool unedited = false;
    // Lines that do not read are reported with their numbers, as on opening.
    const bool ok = !io_.Rewind().Failed() && readAll(true, unedited);
    if (records_.Count() > 0 && records_.At(0)->Definition().RecordNumber() == 0)
        records_.At(0)->SetText(1, "ED");
    if (ok)
        SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr);
    return ok;
}

int tFennickDoc::InsertRecord(int i, int definitionIndex, bool after)
{
    std::unique_ptr<tDCRecord> r = io_.NewRecord(definitionIndex);
    if (!r)
        return 0;
    const int h = lastHeader_;
    int position = after ? i + 1 : i;
    if (i <= h) {
        if (i != 1 && i != h) {
            AfxMessageBox(LoadText(40144).c_str(), MB_OK);
            return 0;
        }
        if (i == 1 && Definitions() && Definitions()->HasRecordNumber(28) && r->Definition().RecordNumber() == 28 &&
            records_.Count() > 1 && records_.At(1)->Definition().RecordNumber() == 10) {
            if (AfxMessageBox(LoadText(290).c_str(), MB_OKCANCEL) != IDOK)
                return 0;
            records_.SetGrouping(true);
            records_.DeleteAt(1);
            records_.InsertAt(1, std::move(r));
            records_.SetGrouping(false);
            SetModifiedFlag(TRUE);
            UpdateAllViews(nullptr);
            return 1;
        }
        if (!after) {
            AfxMessageBox(LoadText(40144).c_str(), MB_OK);
            return 0;
        }
        position = i + 1;
    }
    {
        tRecordSequenceRules rules(records_, Version());
        if (!rules.CanInsert(position, *r))
            return 0;
    }
    records_.InsertAt(position, std::move(r));
    for (auto it = marks_.rbegin(); it != marks_.rend() && *it >= position; ++it)
        ++*it;
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return 1;
}

int tFennickDoc::ReplaceRecord(int i, std::unique_ptr<tDCRecord> record)
{
    records_.ReplaceAt(i, std::move(record));
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return 1;
}

std::vector<int> tFennickDoc::removableMarks() const
{
    std::vector<int> positions;
    for (int m : marks_)
        if (m > lastHeader_ && m < records_.Count())
            positions.push_back(m);
    return positions;
}

int tFennickDoc::DeleteMarked()
{
    if (marks_.empty())
        return 0;
    {
        tRecordSequenceRules rules(records_, Version());
        if (!rules.CanDelete(marks_))
            return 0;
    }
    const std::vector<int> positions = removableMarks();
    records_.SetGrouping(true);
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        records_.DeleteAt(*it);
    records_.SetGrouping(false);
    if (!positions.empty())
        SetModifiedFlag(TRUE);
    marks_.clear();
    UpdateAllViews(nullptr);
    return 1;
}

int tFennickDoc::CopyMarked()
{
    Clipboard().TakeOwnership(owner());
    const std::vector<int> positions = removableMarks();
    for (int m : positions)
        Clipboard().AddCopy(*records_.At(m));
    return positions.empty() ? 0 : 1;
}

int tFennickDoc::CutMarked()
{
    if (marks_.empty())
        return 0;
    {
        tRecordSequenceRules rules(records_, Version());
        if (!rules.CanDelete(marks_))
            return 0;
    }
    Clipboard().TakeOwnership(owner());
    const std::vector<int> positions = removableMarks();
    records_.SetGrouping(true);
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        Clipboard().InsertAt(records_.RemoveAt(*it), 0);
    records_.SetGrouping(false);
    marks_.clear();
    if (!positions.empty()) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
    return positions.empty() ? 0 : 1;
}

int tFennickDoc::Paste(int i)
{
    if (i <= lastHeader_) {
        AfxMessageBox(LoadText(40144).c_str(), MB_OK);
        return 0;
    }
    std::vector<std::unique_ptr<tDCRecord>> copies;
    Clipboard().CopyTo(copies);
    if (copies.empty())
        return 0;
    bool changed = false;
    bool grouping = false;
    if (!marks_.empty()) {
        tRecordSequenceRules rules(records_, Version());
        if (rules.CanDelete(marks_)) {
            if (IsMarked(i)) {
                while (i > lastHeader_ && IsMarked(i))
                    --i;
                i = std::max(i, lastHeader_);
            }
            const tDCRecord* remembered = i < records_.Count() ? records_.At(i) : nullptr;
            records_.SetGrouping(true);
            grouping = true;
            const std::vector<int> positions = removableMarks();
            for (auto it = positions.rbegin(); it != positions.rend(); ++it)
                records_.DeleteAt(*it);
            changed = !positions.empty();
            marks_.clear();
            i = remembered ? records_.IndexOf(remembered) : records_.Count() - 1;
        }
    }
    const int p = i + 1;
    std::vector<const tDCRecord*> view;
    for (const auto& c : copies)
        view.push_back(c.get());
    tRecordSequenceRules rules(records_, Version());
    if (rules.CanPaste(p, view)) {
        if (!grouping)
            records_.SetGrouping(true), grouping = true;
        marks_.clear();
        const int n = static_cast<int>(copies.size());
        for (int k = n - 1; k >= 0; --k)
            records_.InsertAt(p, std::move(copies[static_cast<std::size_t>(k)]));
        for (int k = 0; k < n; ++k)
            marks_.push_back(p + k);
        changed = true;
    }
    if (grouping)
        records_.SetGrouping(false);
    if (changed) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
    return changed ? 1 : 0;
}

int tFennickDoc::PasteState() const { return Clipboard().PasteState(owner()); }

bool tFennickDoc::IsMarked(int i) const { return std::binary_search(marks_.begin(), marks_.end(), i); }

void tFennickDoc::SetMarked(int i, bool on)
{
    const auto it = std::lower_bound(marks_.begin(), marks_.end(), i);
    const bool present = it != marks_.end() && *it == i;
    if (on && !present)
        marks_.insert(it, i);
    else if (!on && present)
        marks_.erase(it);
}

int tFennickDoc::CheckRecords()
{
    tRecordSequenceRules rules(records_, Version());
    const int bad = rules.FirstInvalidRecord(false);
    if (bad >= 0) {
        const tCharString text = LoadText(288) + "\n" + rules.Message();
        AfxMessageBox(text.c_str(), MB_OK);
    }
    return bad;
}

int tFennickDoc::SwapPairedFields()
{
    // One group, so that an Undo takes the whole exchange back: undoing only the last record
    // would leave the file with its pairs in mixed order.
    int changed = 0;
    records_.SetGrouping(true);
    for (int i = 0; i < records_.Count(); ++i) {
        const tDCRecord& r = *records_.At(i);
        int first = 0, partner = 0;
        if (r.Definition().FindFieldByLabel(1026, first)) {
            if (!r.Definition().FindFieldByLabel(1027, partner))
                continue;
        } else if (!r.Definition().FindFieldByLabel(1084, first) || !r.Definition().FindFieldByLabel(1085, partner)) {
            continue;
        }
        auto copy = std::make_unique<tDCRecord>(r);
        copy->SetReal(partner, r.GetReal(first));
        copy->SetReal(first, r.GetReal(partner));
        records_.ReplaceAt(i, std::move(copy));
        ++changed;
    }
    records_.SetGrouping(false);
    if (changed) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
    return changed;
}

void tFennickDoc::Undo()
{
    records_.Undo();
    UpdateAllViews(nullptr);
}

}  // namespace hobrin
