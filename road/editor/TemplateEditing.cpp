/*
 * Edits the chain of template records in the open library, where each record is found by number
 * and tied to its neighbours by links. The functions work on copies: a record is read, changed in
 * memory and stored by a library call, and the links are read again by number when needed.
 * Inserting, deleting or moving records changes those links, so what must be known about the old
 * place is worked out first. A decision that has to change branches is taken out and put in again,
 * and the caller must go on with the record handed back.
 */
#include "road/editor/TemplateEditing.h"

#include "platform/vcl/Dialogs.h"
#include "road/roaddata/Conditions.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

namespace {

namespace K = TemplateKind;
namespace F = TemplateField;
using M = TemplateLineMethod;

// Record numbers, 0 meaning none. For a decision, next heads the true branch and other the false
// branch; for the remaining kinds the chain runs on through next.
struct TLinks {
    std::int32_t next = 0, other = 0, previous = 0;
};
// The result is a snapshot: after an insert, a delete or a branch move it must be fetched again.
TLinks EdLinks(std::int32_t n)
{
    TLinks l;
    TemplateRecordLinks(n, l.next, l.other, l.previous);
    return l;
}
bool EdRead(std::int32_t n, TemplateElementRecord& out) { return n != 0 && TemplateReadElement(n, out); }
// The body starts at field 30, so a field's index is its number less 30. The value is a line
// method only for the two line kinds, which callers test for first.
int EdMethodOf(const TemplateElementRecord& r) { return r.body[F::Method - 30]; }
bool EdIsLine(const TemplateElementRecord& r) { return r.kind == K::DesignLine || r.kind == K::ConstructionLine; }

// The nearest element at or before the record that is neither a design point nor a text.
bool NearestOther(const TemplateElementRecord& from, TemplateElementRecord& out)
{
    // Copying first lets a caller pass the same record as from and out, as TemplateNewEnabled
    // does.
    out = from;
    // The count ends the walk even if the links run in a circle.
    for (int guard = 0; guard < 100000; ++guard) {
        if (out.kind != K::DesignPoint && out.kind != K::Text) return true;
        const std::int32_t previous = EdLinks(out.number).previous;
        if (previous == 0 || !EdRead(previous, out)) return false;
    }
    return false;
}

}  // namespace

std::string NextTemplateElementName(const std::string& current, const std::string& surface)
{
    // With no current name, surface KERB gives KERB01 as the first candidate; the joined text is
    // cut to 20 characters.
    std::string name = current.empty() ? (surface + "01").substr(0, 20) : IncrementElementName(current);
    TemplateElementRecord found;
    for (int guard = 0; guard < 100000 && TemplateFindElement(name, found); ++guard) name = IncrementElementName(name);
    return name;
}

std::vector<int> TemplateTypeChoices(const TemplateElementRecord& element, bool onlyText, bool skin)
{
    // Skin mode is decided first, so onlyText has no effect there.
    if (skin) return {K::DesignLine, K::Batter};
    // A design point or text is judged by the design line before it.
    TemplateElementRecord tested = element;
    if (element.kind == K::DesignPoint || element.kind == K::Text) {
        for (int guard = 0; guard < 100000 && tested.kind != K::DesignLine; ++guard) {
            const std::int32_t previous = EdLinks(tested.number).previous;
            if (previous == 0 || !EdRead(previous, tested)) break;
        }
    }
    // onlyText carries the limit found by AddTemplateElementAfter, which holds even when the
    // tested element is not terminal itself.
    if (TemplateElementIsTerminal(tested) || onlyText) {
        if (TemplateElementTakesPointAfter(tested)) return {K::Text, K::DesignPoint};
        return {K::Text};
    }
    return {K::DesignLine, K::ConstructionLine, K::DesignPoint, K::Batter, K::Decision, K::GoTo, K::Chain, K::Text};
}

// A terminal element can still take New here unless one of the first two tests stops it, but a
// point or text hanging on it cannot. When nothing can be read before the point or text, New stays
// enabled.
bool TemplateNewEnabled(const TemplateElementRecord& element, bool skin)
{
    if (element.kind == K::GoTo || element.kind == K::Chain) return false;
    if (skin && element.kind == K::Batter) return false;
    if (element.kind == K::DesignPoint || element.kind == K::Text) {
        TemplateElementRecord before;
        const std::int32_t previous = EdLinks(element.number).previous;
        if (previous != 0 && EdRead(previous, before) && NearestOther(before, before) && TemplateElementIsTerminal(before))
            return false;
    }
    return true;
}

bool ValidateTemplateElement(const TemplateElementRecord& e)
{
    const auto fail = [](int error, const std::string& detail = std::string()) {
        RoadError(error, detail);
        return false;
    };
    if (TemplateRecordName(e).empty()) return fail(67);
    switch (e.kind) {
    case K::Start:
        if (TemplateText(e, F::SurfaceName).empty()) return fail(18);
        // The start point's name is required only for start type 1.
        if (e.body[F::StartType - 30] == 1 && TemplateText(e, F::StartPoint).empty()) return fail(66);
        return true;
    case K::DesignLine:
    case K::ConstructionLine:
        switch (static_cast<M>(EdMethodOf(e))) {
        case M::GradeOffset: {
            const double g = TemplateDouble(e, F::LineValue1);
            // An exact comparison with the two limits: 99999999.998 passes, 99999999.999 is
            // refused.
            if (g == 99999999.999 || g == -99999999.999) return fail(98);
            return true;
        }
        case M::TargetDesign:
            if (TemplateText(e, 33).empty()) return fail(66);
            return true;
        // Field 33 holds an element name for this method, but a point or a surface name for
        // others, hence the different errors. The target must exist before its kind can be tested.
        case M::JoinLine: {
            const std::string target = TemplateText(e, 33);
            if (target.empty()) return fail(67);
            TemplateElementRecord t;
            if (!TemplateFindElement(target, t)) return fail(67, target);
            if (!EdIsLine(t)) return fail(72, target);
            return true;
        }
        case M::DesignSurfInt:
            if (TemplateText(e, 33).empty()) return fail(18);
            return true;
        default:
            return true;
        }
    case K::DesignPoint:
        if (TemplateText(e, F::PointName).empty()) return fail(66);
        return true;
    case K::Decision:
        // The test is read as the computation reads it, every measure counting as 0; a syntax
        // error reports its column itself.
        return EvaluateCondition(TemplateText(e, F::Condition, ConditionMaxLength), true, {}, {}).ok;
    case K::GoTo: {
        const std::string target = TemplateText(e, F::Target);
        if (target.empty()) return fail(67);
        TemplateElementRecord t;
        if (!TemplateFindElement(target, t)) return fail(67, target);
        if (t.kind == K::Start) return fail(69, target);
        return true;
    }
    default:
        return true;
    }
}

TTemplateTypeChange ChangeTemplateElementType(TemplateElementRecord& e, int kind, const TTemplateLastValues& last,
                                              const TTemplateTextStyle& style, bool followersOnTrue)
{
    TLinks links = EdLinks(e.number);
    if (e.kind == K::Decision && kind != K::Decision) {
        if (!TemplateHasSingleSuccessor(e.number)) {
            MessageDlg(LoadLangString(TemplateDecisionFullText), mtInformation, mbOK, 0);
            return TTemplateTypeChange::DecisionFull;
        }
        // Back to a plain element: the filled branch becomes the chain after it.
        if (links.next == 0 && links.other != 0) TemplateMoveBranchBToA(e.number);
        // The move changes next, which the terminal test below relies on. With next 0 and other
        // 12, the old snapshot would show no followers and let a batter through.
        links = EdLinks(e.number);
    }
    const bool terminal = kind == K::Batter || kind == K::GoTo || kind == K::Chain;
    if (terminal && links.next != 0) return TTemplateTypeChange::Refused;
    const int old = e.kind;
    TemplateElementRecord changed = e;
    const auto lineKind = [](int k) { return k == K::DesignLine || k == K::ConstructionLine; };
    // Between a design and a construction line only the kind byte changes, so the line's method
    // and values are kept.
    if (!lineKind(old) || !lineKind(kind)) ChangeTemplateElementKind(changed, kind, last, style);
    else changed.kind = static_cast<std::uint8_t>(kind);
    if (kind == K::Decision && old != K::Decision) {
        // The decision goes in again after the element before it, the followers on its branch.
        TemplateElementRecord before;
        if (!EdRead(links.previous, before)) return TTemplateTypeChange::Refused;
        // Worked out before the delete, while the element before still links to this one. Only a
        // decision has two branches; after any other kind the place is always next.
        const bool intoTrue = before.kind != K::Decision || EdLinks(before.number).next == e.number;
        if (!TemplateDeleteRecord(e.number)) return TTemplateTypeChange::Refused;
        if (!TemplateInsertElement(before.number, intoTrue, followersOnTrue, false, changed)) {
            RoadError(52, TemplateRecordName(changed));
            return TTemplateTypeChange::Refused;
        }
        e = changed;
        return TTemplateTypeChange::Changed;
    }
    if (!TemplateChangeElementKind(changed)) return TTemplateTypeChange::Refused;
    // The caller's record is replaced only once the library has accepted the change.
    e = changed;
    return TTemplateTypeChange::Changed;
}

bool MoveDecisionFollowers(TemplateElementRecord& decision, bool followersOnTrue)
{
    const TLinks links = EdLinks(decision.number);
    // Equal tests mean both branches are filled or both are empty. With next 0, other 12 and
    // followersOnTrue set, both this test and the following one let the move go on.
    if (decision.kind != K::Decision || (links.next != 0) == (links.other != 0)) return true;
    if ((links.next != 0) == followersOnTrue) return true;
    // The record put back is the library's own, not the caller's copy, so edits held only in the
    // copy are lost when it is overwritten at the end.
    TemplateElementRecord before, stored;
    if (!EdRead(links.previous, before) || !EdRead(decision.number, stored)) return false;
    // Taken out, its followers join the chain before it; put in again, they hang on the branch.
    const bool intoTrue = before.kind != K::Decision || EdLinks(before.number).next == decision.number;
    if (!TemplateDeleteRecord(decision.number)) return false;
    if (!TemplateInsertElement(before.number, intoTrue, followersOnTrue, false, stored)) {
        RoadError(52, TemplateRecordName(stored));
        return false;
    }
    decision = stored;
    return true;
}

bool AddTemplateElementAfter(const TemplateElementRecord& current, bool intoTrue, const TTemplateLastValues& last,
                             const std::string& surface, TemplateElementRecord& made, bool& onlyText)
{
    if (current.kind == K::GoTo || current.kind == K::Chain) {
        RoadError(62, TemplateRecordName(current));
        return false;
    }
    // Set only after the goto and chain test; on error 62 the caller's value is untouched.
    onlyText = TemplateElementIsTerminal(current);
    made = NewTemplateElement(NextTemplateElementName(TemplateRecordName(current), surface));
    // The new line takes over these two settings from the line last used.
    made.body[F::ApplySuper - 30] = last.line.body[F::ApplySuper - 30];
    made.body[F::ApplyWidening - 30] = last.line.body[F::ApplyWidening - 30];
    if (!TemplateInsertElement(current.number, intoTrue, true, false, made)) {
        RoadError(52, TemplateRecordName(made));
        return false;
    }
    return true;
}

// In a fixed intersection maximum is the cross fall itself and minimum is ignored.
bool SetTemplateCrossFallWild(TemplateElementRecord& line, bool wild, double minimum, double maximum)
{
    if (!EdIsLine(line) || EdMethodOf(line) != static_cast<int>(M::TemplateInt)) return false;
    SetTemplateIntersection(line, wild, maximum);
    if (wild) SetTemplateDouble(line, 42, minimum);
    // Stored before any point is deleted, so a refused update leaves the followers as they were.
    if (!TemplateUpdateElement(line)) return false;
    if (!wild) return true;
    // No design point may follow a wild intersection.
    std::vector<std::int32_t> points;
    // Numbers are gathered first because deleting would change the links being followed. A
    // decision ends the walk: in line, point 7, text 8, point 9, decision 10, points 7 and 9 go
    // and both branches stay.
    for (std::int32_t n = EdLinks(line.number).next, guard = 0; n != 0 && guard < 100000; ++guard) {
        TemplateElementRecord r;
        if (!EdRead(n, r)) break;
        if (r.kind == K::DesignPoint) points.push_back(n);
        n = r.kind == K::Decision ? 0 : EdLinks(n).next;
    }
    for (const std::int32_t n : points) TemplateDeleteRecord(n);
    return true;
}

// Only the record directly after the line counts; a text between line and point gives an empty
// code.
std::string TemplateLineCode(const TemplateElementRecord& line)
{
    TemplateElementRecord next;
    if (EdRead(EdLinks(line.number).next, next) && next.kind == K::DesignPoint) return TemplateText(next, F::PointName);
    return std::string();
}

bool ApplyTemplateLineCode(const TemplateElementRecord& line, const std::string& typed)
{
    if (!EdIsLine(line)) return false;
    const int method = EdMethodOf(line);
    if (method != static_cast<int>(M::GradeOffset) && method != static_cast<int>(M::DeltaOffset)) return false;
    // Trimmed and cleaned before the tests for empty, so typing only blanks counts as removing the
    // code.
    std::string code = Trim(typed);
    CleanTemplateCode(code);
    TemplateElementRecord next;
    const bool follows = EdRead(EdLinks(line.number).next, next) && next.kind == K::DesignPoint;
    if (!code.empty() && follows) {
        SetTemplateText(next, F::PointName, code);
        return TemplateUpdateElement(next);
    }
    if (!code.empty()) {
        // Code01 is just a starting name, made unique before the insert; the typed code goes into
        // the point name field.
        TemplateElementRecord point = MakeTemplateElement(K::DesignPoint, "Code01");
        MakeUniqueElementName(point);
        SetTemplateText(point, F::PointName, code);
        return TemplateInsertElement(line.number, true, true, false, point);
    }
    if (follows) return TemplateDeleteRecord(next.number);
    // No code typed and no point to delete: nothing to do, which counts as success.
    return true;
}

