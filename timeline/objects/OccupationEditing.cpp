// Editing occupation times within a file's rules: setting times in one undo step, the overlap
// rule that keeps a file's occupations apart, following the used window, inserting occupations
// and events, and changing an occupation's type.
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace occupation_editing {

// These ids go to LoadStr: the Action ones name undo steps, the Text ones are the questions
// CheckOverlap asks.
constexpr unsigned kTimesAction = 50560;
constexpr unsigned kTypeAction = 50562;
constexpr unsigned kRemoveAction = 31;
constexpr unsigned kInsertOccupationAction = 61951;
constexpr unsigned kCoversText = 32446;
constexpr unsigned kOverlapsText = 32447;

CTimePlus Plus(const CTimePlus& t, double seconds) { return CTimePlus(t.GetTime() + seconds); }

// Tests for the all-zero rectangle that SetTimes uses to mark nothing saved. Another rectangle
// without area, such as 5, 5, 5, 5, does not count as empty.
bool IsEmpty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Whether the occupation's edits reach the project's rows now.
int Writes(CTimelineDoc* doc)
{
    Cdgroupobj* group = doc ? doc->GetDataGroup() : nullptr;
    return group && group->IsBoundToProject() ? 1 : 0;
}

} // namespace occupation_editing

using namespace occupation_editing;

// The gap CutOut leaves beside a cut, in whole seconds and at least 1: a setting of 15.7 gives 15,
// while 0.5 or a missing survey file gives 1.
double Cvsurvobj::EpochSeconds() const
{
    const double rate = m_pSurv ? std::floor(m_pSurv->GetCDBData()->settings[0]) : 0;
    return rate >= 1 ? rate : 1;
}

// ---- Setting times

int Cvoccobj::SetTimes(const CTimePlus& startIn, const CTimePlus& stopIn, int userEdit, int edge, int which)
{
    // Two bit masks steer this method. In edge, 1 stands for the start and 2 for the stop; in
    // which, 1 is the inner interval (selector 0, drawn by m_inner) and 2 the outer one (selector
    // 1, drawn by this object). So edge 2 with which 3 moves both stops and no start. The times
    // are copied because the overlap check may change them.
    CTimePlus start = startIn, stop = stopIn;
    if (m_bCheckOverlap) {
        // The flag is cleared first, so the question is asked once. On refusal the bars return to
        // their saved rectangles, no time is written and the answer is 0.
        m_bCheckOverlap = 0;
        if (!m_pSurvey || !m_pSurvey->CheckOverlap(this, start, stop)) {
            if (!IsEmpty(m_rcSavedOuter)) m_rcExtent = m_rcSavedOuter;
            if (!IsEmpty(m_rcSavedInner)) m_inner.m_rcExtent = m_rcSavedInner;
            m_rcSavedOuter = m_rcSavedInner = RECT{0, 0, 0, 0};
            return 0;
        }
        // Times that passed the check go to the inner and the outer interval, whatever the caller
        // asked for.
        which = 3;
        m_rcSavedOuter = m_rcSavedInner = RECT{0, 0, 0, 0};
    }
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    const int opened = group && which >= 1 && which <= 3 ? group->BeginUndoAction(LoadStr(kTimesAction)) : 0;
    // Put back at the end instead of being set to 0, so that a caller already editing stays in
    // that state.
    const int wasEditing = m_pDoc ? m_pDoc->m_bEditing : 0;
    if (m_pDoc) m_pDoc->m_bEditing = 1;
    // The outer interval is written too: a cut occupation must not come back overlapping its
    // neighbour when the project is opened again.
    const int write = Writes(m_pDoc);
    // A null time leaves its end alone even when its edge bit is set.
    const bool setStart = (edge & 1) && !start.IsNull();
    const bool setStop = (edge & 2) && !stop.IsNull();
    // Done before and after the change, so that both the old and the new place of the bar are
    // redrawn.
    Invalidate(kInvOwnPane);
    for (int selector : {0, 1}) {
        if (!(which & (selector == 0 ? 1 : 2))) continue;
        if (setStart) m_pOcc->SetStartTime(start.GetTime(), selector, write);
        if (setStop) m_pOcc->SetStopTime(stop.GetTime(), selector, write);
        Cviewobj& bar = selector == 0 ? m_inner : *this;
        bar.TimeToExtent(CTimePlus(m_pOcc->GetStartTime(selector)), CTimePlus(m_pOcc->GetStopTime(selector)), nullptr,
                         nullptr);
    }
    // Antenna and station are refreshed with the outer interval; a change of the inner one alone
    // skips them.
    if (which & 2) {
        if (m_pAntenna) m_pAntenna->UpdateExtent();
        if (m_pStation) m_pStation->UpdateExtent();
    }
    Invalidate(kInvOwnPane);
    if (m_pDoc) m_pDoc->m_bEditing = wasEditing;
    if (opened) group->EndAction();
    // New times from the user, or for the outer interval, make the ends remembered by TrimToWindow
    // obsolete. TrimToWindow passes userEdit 0 and which 1, so its memory outlasts its own calls.
    if (userEdit || which == 2 || which == 3) {
        if (edge & 1) m_tDragStart = CTimePlus();
        if (edge & 2) m_tDragStop = CTimePlus();
    }
    // What shows the times follows: the open sheet, the survey's summary row, the plan.
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (m_pDoc && m_bDialogOpen && seams.reloadOccupationPage) seams.reloadOccupationPage(*m_pDoc, *this);
    if (m_pDoc && seams.summaryUpdateImage) seams.summaryUpdateImage(*m_pDoc, *this);
    UpdatePlan();
    return 1;
}

// ---- Dragging an end of the bar

int Cvoccobj::GetDragCode(int x, int y) { return m_inner.GetHitCode(x, y); }

// Moves the drawn end alone; the times follow in EndDrag. The end is held within the outer bar
// and, unless the occupation is excluded, within the survey's window. One pixel of bar remains:
// with the right edge at 50, a left end dragged to 70 stops at 49.
void Cvoccobj::DragTo(int x, POINT)
{
    if (m_nDragMode != 1 && m_nDragMode != 2) return;
    using Unit = decltype(m_rcExtent.left);
    Unit lo = m_rcExtent.left, hi = m_rcExtent.right;
    if (!m_bExcluded && m_pSurvey) {
        lo = std::max(lo, m_pSurvey->m_window.m_rcExtent.left);
        hi = std::min(hi, m_pSurvey->m_window.m_rcExtent.right);
    }
    RECT& inner = m_inner.m_rcExtent;
    const Unit at = static_cast<Unit>(x);
    if (m_nDragMode == 1) {
        // The strip between the old and the new edge is invalidated before the edge moves, while
        // the old position is still known.
        m_inner.Invalidate(kInvMain, static_cast<int>(std::min(at, inner.left) - 1), static_cast<int>(std::max(at, inner.left) + 1));
        if (at < lo) inner.left = lo;
        else if (at < inner.right) inner.left = at;
        else inner.left = inner.right - 1;
    } else {
        m_inner.Invalidate(kInvMain, static_cast<int>(std::min(at, inner.right) - 1), static_cast<int>(std::max(at, inner.right) + 1));
        if (at > hi) inner.right = hi;
        else if (at > inner.left) inner.right = at;
        else inner.right = inner.left + 1;
    }
}

short Cvoccobj::EndDrag()
{
    const short mode = m_nDragMode;
    m_nDragMode = 0;
    if ((mode != 1 && mode != 2) || !m_pOcc || !m_pDoc) return 0;
    // Remembered because the flag is cleared on the way, while the last redraw and the answer
    // depend on how it stood at the drop.
    const int checked = m_bCheckOverlap;
    Cdsurvobj* file = m_pSurvey ? m_pSurvey->m_pSurv : nullptr;
    const double rate = file ? file->GetSyncRate(1) : 0;
    const double origin = file ? file->GetStartTime(0) : m_pOcc->GetStartTime(1);
    // The file's epoch nearest the time the end was dropped at; without the file's epochs, the
    // nearest step of its rate counted from its start (the time itself without a rate).
    const auto epoch = [&](double t) {
        if (file && !file->GetEpochs().empty()) return file->NearestEpoch(t);
        // With a rate of 15 and an origin of 100, a drop at 139 is 2.6 steps away, which rounds to
        // 3 and gives 145.
        return rate > 0 ? origin + rate * std::round((t - origin) / rate) : t;
    };
    // The length left when the dragged end lands on the other one: with a rate of 15, a start
    // dropped on a stop of 200 becomes 185.
    const double back = std::max(rate, 1.0);
    const CTimePlus s0(m_pOcc->GetStartTime(0)), e0(m_pOcc->GetStopTime(0));
    const CTimePlus windowStart(file ? file->GetStartTime(1) : s0.GetTime()),
        windowStop(file ? file->GetStopTime(1) : e0.GetTime());
    if (mode == 1) {
        // Held at the outer start, since snapping may land on a time before it; the other branch
        // holds the stop at the outer stop in the same way.
        CTimePlus start(std::max(epoch(m_pDoc->XToTime(m_inner.m_rcExtent.left)), m_pOcc->GetStartTime(1)));
        if (start != s0) {
            CTimePlus stop = e0;
            if (m_bExcluded && !(s0 > windowStop) && e0 > windowStop) {
                stop = windowStop;
                UnExclude();
            }
            if (start == stop) start = Plus(stop, -back);
            SetTimes(start, stop, 1, 1, 1);
        } else if (m_bCheckOverlap) {
            // The end was dropped at its old time, so the overlap question is skipped.
            m_bCheckOverlap = 0;
            SetTimes(s0, e0, 1, 1, 3);
        } else {
            // Setting the same times again is not idle: DragTo moved the edge in pixels, and
            // SetTimes puts it back where its time belongs.
            SetTimes(s0, e0, 1, 1, 1);
        }
    } else {
        CTimePlus stop(std::min(epoch(m_pDoc->XToTime(m_inner.m_rcExtent.right)), m_pOcc->GetStopTime(1)));
        if (stop != e0) {
            CTimePlus start = s0;
            if (m_bExcluded && !(e0 < windowStart) && s0 < windowStart) {
                start = windowStart;
                UnExclude();
            }
            if (stop == start) stop = Plus(start, back);
            SetTimes(start, stop, 1, 2, 1);
        } else if (m_bCheckOverlap) {
            m_bCheckOverlap = 0;
            SetTimes(s0, e0, 1, 2, 3);
        } else {
            SetTimes(s0, e0, 1, 2, 1);
        }
    }
    Invalidate(kInvMain);
    if (checked && m_pSurvey) m_pSurvey->Invalidate(kInvMain);
    return checked ? 1 : 0;
}

// Compares the outer interval with a to b: 3 means it is covered, 1 that one end is overlapped, 2
// that a to b lies strictly inside it, 0 that they are apart. Touching ends count as overlap. For
// 1 the range is narrowed for the caller: 100 to 200 against 150 to 300 moves a to 200.
int Cvoccobj::Classify(CTimePlus& a, CTimePlus& b) const
{
    const CTimePlus s1(m_pOcc->GetStartTime(1)), e1(m_pOcc->GetStopTime(1));
    int answer = 0;
    if (s1 >= a && e1 <= b) {
        answer = 3;
    } else if (e1 >= a && e1 <= b) {
        a = e1;
        answer = 1;
    } else if (s1 >= a && s1 <= b) {
        b = s1;
        answer = 1;
    }
    // Cannot replace an answer from above, since those cases leave a at or before s1 or b at or
    // after e1.
    if (a > s1 && b < e1) answer = 2;
    return answer;
}

// Clears a to b out of the outer interval and leaves one epoch free beside it: at epoch 15, an
// occupation of 100 to 200 cut by 150 to 300 ends at 135. The inner interval follows where the cut
// reaches it. All four old times are read first, because the SetTimes calls overwrite them.
void Cvoccobj::CutOut(const CTimePlus& a, const CTimePlus& b)
{
    const double epoch = m_pSurvey ? m_pSurvey->EpochSeconds() : 1;
    const CTimePlus s0(m_pOcc->GetStartTime(0)), e0(m_pOcc->GetStopTime(0));
    const CTimePlus s1(m_pOcc->GetStartTime(1)), e1(m_pOcc->GetStopTime(1));
    const CTimePlus none;
    if (s1 >= a && e1 <= b) {
        // Remove deletes this object through its survey, so no member may be used after it.
        Remove(1);
        return;
    }
    if (e1 >= a && e1 <= b) {
        Invalidate(kInvMain);
        const CTimePlus end = Plus(a, -epoch);
        SetTimes(none, end, 1, 2, 2);
        if (e0 >= a && e0 <= b) {
            // Here the whole inner interval fell into the cut. Outer 100 to 200 with inner 160 to
            // 190, cut by 150 to 300, becomes 100 to 135 for both, and the occupation stays in the
            // list marked as deleted.
            if (s0 > a) {
                SetTimes(s1, end, 1, 3, 1);
                MarkAsDeleted();
            } else {
                SetTimes(none, end, 1, 2, 1);
            }
        }
        return;
    }
    if (s1 >= a && s1 <= b) {
        Invalidate(kInvMain);
        const CTimePlus begin = Plus(b, epoch);
        SetTimes(begin, none, 1, 1, 2);
        if (s0 >= a && s0 <= b) {
            // The mirror case: an inner interval that ends before b is lost, so it takes over the
            // remaining outer one.
            if (e0 < b) {
                SetTimes(begin, e1, 1, 3, 1);
                MarkAsDeleted();
            } else {
                SetTimes(begin, none, 1, 1, 1);
            }
        }
        return;
    }
    if (a > s1 && b < e1) {
        Invalidate(kInvMain);
        Cvoccobj* copy = nullptr;
        if (m_pDoc && m_pSurvey) {
            // AddOccupation is given no survey, so this one is made current for the call and the
            // former one afterwards. The copy is made while this occupation, its model, still has
            // its full length.
            Cvsurvobj* current = m_pDoc->GetCurrentSurvey();
            if (current != m_pSurvey) m_pSurvey->MakeCurrent();
            copy = m_pDoc->AddOccupation(Plus(b, epoch), e1, this, 1);
            if (current && current != m_pSurvey) current->MakeCurrent();
        }
        const CTimePlus end = Plus(a, -epoch);
        SetTimes(none, end, 1, 2, 3);
        // x and y are the copy's inner interval. Outer 0 to 300 with inner 20 to 280, cut by 100
        // to 200 at epoch 15, leaves 0 to 85 with inner 20 to 85, and a copy of 215 to 300 with
        // inner 215 to 280. An inner interval that starts after the cut goes to the copy whole.
        CTimePlus x = Plus(b, epoch), y = e0;
        if (b < s0) {
            SetTimes(a, a, 1, 3, 1);
            MarkAsDeleted();
            x = s0;
        } else if (a < e0) {
            SetTimes(none, end, 1, 2, 1);
        }
        if (b >= e0) y = b;
        if (copy) copy->SetTimes(x, y, 1, 3, 1);
    }
}

// Fits the inner interval to the window and remembers the ends it had before. A start of 100 moves
// to 130 for a ws of 130, follows back to 115 for 115, and returns to 100 for 90, which also
// clears the memory. The stop works the same way against we.
void Cvoccobj::TrimToWindow(const CTimePlus& ws, const CTimePlus& we)
{
    const CTimePlus s0(m_pOcc->GetStartTime(0)), e0(m_pOcc->GetStopTime(0));
    const CTimePlus none;
    if (s0 < ws && e0 > ws) {
        // Stored at the first trim only; a second one would replace the original start with an
        // already trimmed one.
        if (m_tDragStart.IsNull()) m_tDragStart = s0;
        SetTimes(ws, none, 0, 1, 1);
    } else if (ws < s0 && !m_tDragStart.IsNull() && ws > m_tDragStart) {
        SetTimes(ws, none, 0, 1, 1);
    } else if (ws < s0 && !m_tDragStart.IsNull() && ws <= m_tDragStart) {
        const CTimePlus back = m_tDragStart;
        SetTimes(back, none, 0, 1, 1);
        m_tDragStart = CTimePlus();
    }
    if (e0 > we && s0 < we) {
        if (m_tDragStop.IsNull()) m_tDragStop = e0;
        SetTimes(none, we, 0, 2, 1);
    } else if (we > e0 && !m_tDragStop.IsNull() && we < m_tDragStop) {
        SetTimes(none, we, 0, 2, 1);
    } else if (we > e0 && !m_tDragStop.IsNull() && we >= m_tDragStop) {
        const CTimePlus back = m_tDragStop;
        SetTimes(none, back, 0, 2, 1);
        m_tDragStop = CTimePlus();
    }
}

// ---- The type

void Cvoccobj::ChangeType(int newType)
{
    const int oldType = m_pOcc->GetCkFlag();
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    const int opened = group ? group->BeginUndoAction(LoadStr(kTypeAction)) : 0;
    const int wasEditing = m_pDoc ? m_pDoc->m_bEditing : 0;
    if (m_pDoc) m_pDoc->m_bEditing = 1;
    const int write = Writes(m_pDoc);
    const int y = m_pSurvey ? m_pSurvey->GetOccBaseY() : m_rcExtent.bottom - 1;
    // Types 4 and 5 go without station data. A change between these two, or among 1 to 3, sets the
    // flag and the layout and leaves the station parts alone.
    if (newType == 4 || newType == 5) {
        Invalidate(kInvOwnPane);
        m_pOcc->SetCkFlag(newType, write);
        Layout(y);
        if (oldType >= 1 && oldType <= 3) {
            if (Cdstatobj* station = m_pOcc->GetStatInfo()) {
                // Read while the station entry still exists, because the record index needs the id
                // afterwards.
                const long pointId = station->GetStatdbID(1);
                if (write) station->RemoveDBEntry(m_pOcc);
                if (CTimelineSS* ss = CTimelineSS::GetSubsystem()) ss->m_RecordIndex.RemoveRecord(CRecordIndex::kPoint, pointId);
            }
            if (m_pStation) {
                // The station's view goes before the data is removed below.
                m_pStation->Remove(1);
                delete m_pStation;
                m_pStation = nullptr;
            }
            m_pOcc->RemoveStationData();
            // The first continuous occupation of the survey shows the kinematic work.
            int continuous = 0;
            if (m_pSurvey && m_pSurvey->m_pSurv)
                for (auto& o : m_pSurvey->m_pSurv->occupations) continuous += o->GetCkFlag() == 4;
            // This occupation's flag is already set, so it is in the count, and 1 means there is
            // no other.
            if (newType == 4 && continuous == 1 && m_pDoc) {
                m_pDoc->m_bHasKinematic = 1;
                m_pDoc->m_bShowKinematic = 1;
            }
        }
    } else {
        m_pOcc->SetCkFlag(newType, write);
        Invalidate(kInvOwnPane);
        Layout(y);
        Invalidate(kInvOwnPane);
        if (oldType == 4 || oldType == 5) {
            // The station data is added before a view is built for it.
            m_pOcc->AddStationData(999);
            if (!m_pStation) m_pStation = new Cvstatobj(this, m_pOcc, m_pDoc, y);
        }
    }
    if (m_pDoc) m_pDoc->m_bEditing = wasEditing;
    if (opened) group->EndAction();
}

// ---- The survey's rules

int Cvsurvobj::CheckOverlap(Cvoccobj* occ, CTimePlus& a, CTimePlus& b)
{
    // A null end stands for the occupation's own outer time. With a null occ there is nothing to
    // fall back on, so the caller supplies both ends.
    if (occ && a.IsNull()) a = CTimePlus(occ->m_pOcc->GetStartTime(1));
    if (occ && b.IsNull()) b = CTimePlus(occ->m_pOcc->GetStopTime(1));
    // Classify narrows these copies; a and b keep the wanted range for the case that the user lets
    // the neighbours be cut.
    CTimePlus A = a, B = b;
    int d = 0;
    // Collected before any cut, because CutOut can remove or add occupations and so disturb a walk
    // through m_occs.
    std::vector<Cvoccobj*> others;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* other = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        if (other != occ && !other->m_bRemoved) others.push_back(other);
    }
    for (Cvoccobj* other : others) {
        const int e = other->Classify(A, B);
        // An overlap at one end outranks the other kinds, in whatever order they turn up, and so
        // decides which question is asked.
        if (e != 0 && d != 1) d = e;
    }
    if (d == 0) return 1;
    const double epoch = EpochSeconds();
    if (d == 1) {
        const int answer = AfxMessageBox(LoadStr(kOverlapsText), MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL || answer == 0) return 0;
        // No trims the wanted range instead of the neighbour: 150 to 300 against 100 to 200 at
        // epoch 15 then starts at 215. Yes keeps 150 and has CutOut end the neighbour at 135.
        if (answer == IDNO) {
            a = Plus(A, epoch);
            b = Plus(B, -epoch);
        }
    } else if (AfxMessageBox(LoadStr(kCoversText), MB_YESNO | MB_ICONWARNING) != IDYES) {
        return 0;
    }
    for (Cvoccobj* other : others) other->CutOut(a, b);
    return 1;
}

// Goes by the inner stop. With stops at 100, 200 and 300, a t of 250 finds the one at 200; a t of
// 50 has none before it and falls back to the latest, 300. An empty list gives null.
Cvoccobj* Cvsurvobj::FindLatestBefore(const CTimePlus& t)
{
    Cvoccobj* before = nullptr;
    Cvoccobj* latest = nullptr;
    for (POSITION pos = m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(m_occs.GetNext(pos));
        const CTimePlus stop(occ->m_pOcc->GetStopTime(0));
        if (!latest || stop > CTimePlus(latest->m_pOcc->GetStopTime(0))) latest = occ;
        if (stop < t && (!before || stop > CTimePlus(before->m_pOcc->GetStopTime(0)))) before = occ;
    }
    return before ? before : latest;
}

void Cvsurvobj::AddObject(int kind, const CTimePlus& startIn, const CTimePlus& stopIn)
{
    CTimePlus start = startIn, stop = stopIn;
    Cviewobj* first = m_pDoc->m_Selection.IsEmpty() ? nullptr : static_cast<Cviewobj*>(m_pDoc->m_Selection.GetHead());
    if (kind == kVoOccupation) {
        // The room made for it and the new occupation are one undo step.
        Cdgroupobj* group = m_pDoc->GetDataGroup();
        const int opened =
            group && group->IsBoundToProject() ? group->BeginUndoAction(LoadStr(kInsertOccupationAction)) : 0;
        Cvoccobj* made = nullptr;
        if (CheckOverlap(nullptr, start, stop)) {
            Cvoccobj* model = first && first->m_nKind == kVoOccupation ? static_cast<Cvoccobj*>(first) : FindLatestBefore(start);
            if (m_pDoc->GetCurrentSurvey() != this) MakeCurrent();
            made = m_pDoc->AddOccupation(start, stop, model);
        }
        // Closed before the early return, so the step also ends when the user declined and nothing
        // was made.
        if (opened) group->EndAction();
        if (!made) return;
        made->Select(0, 1);
        made->OpenDialog(nullptr);
        if (made->m_pStation) made->m_pStation->OpenDialog(nullptr);
    } else if (kind == kVoEvent) {
        // A selected event serves as the model, otherwise there is none. The stop time plays no
        // part for an event.
        Cvevtobj* model = first && first->m_nKind == kVoEvent ? static_cast<Cvevtobj*>(first) : nullptr;
        if (m_pDoc->GetCurrentSurvey() != this) MakeCurrent();
        Cvevtobj* made = m_pDoc->AddEvent(start, model);
        if (!made) return;
        made->OpenDialog(nullptr);
        made->Select(0, 1);
    }
}

// ---- Removal

void Cvoccobj::Remove(int deselect)
{
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    // Only a removal from the timeline writes rows; one that follows the project's own deletion
    // (perhaps an undo or redo being replayed) must not open an action of its own.
    const bool writes = m_pDoc && m_pDoc->m_bDeletingFromTimeline && group && group->IsBoundToProject();
    // The rows and the file's list change within one undo step.
    const int opened = writes ? group->BeginUndoAction(LoadStr(kRemoveAction)) : 0;
    // The record index lets go of the records while their ids are still known.
    if (CTimelineSS* ss = CTimelineSS::GetSubsystem(); ss && group && ss->GetDataGroup() == group)
        ss->m_RecordIndex.RemoveOccupationData(m_pOcc);
    if (writes) m_pOcc->RemoveDBEntry();
    // Station and antenna are taken away while the occupation they belong to still exists.
    if (m_pStation) m_pStation->Remove(deselect);
    if (m_pAntenna) m_pAntenna->Remove(deselect);
    ClosePlan();
    Cviewobj::Remove(deselect);
    if (m_pSurvey) m_pSurvey->RemoveChild(this);   // deletes the occupation
    // The object may be deleted by now, so this line uses the locals group and opened and no
    // member.
    if (opened) group->EndAction();
}
