/*
 * Decides whether records may be inserted, pasted, deleted or left where they stand, by comparing
 * their record numbers with those around them in the list. The public checks lead to checkInsert
 * or checkDelete, where a switch on the record number picks the rule. Rules report through
 * message_: text with a false answer is a refusal, text with a true one only a note. With asking
 * on, text left by a rule becomes a yes/no question whose answer replaces the result, so a rule
 * met without remark must leave message_ empty. The list itself is only read.
 */
#include "collector-editor/dcfile/tRecordSequenceRules.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>

namespace hobrin {

namespace sequencerules_detail {

bool In(int t, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), t) != types.end(); }

// A null set holds nothing, so a single deletion skips no position.
bool InSet(int p, const std::vector<int>* set) { return set && std::find(set->begin(), set->end(), p) != set->end(); }

int TypeOf(const tDCRecord& r) { return r.Definition().RecordNumber(); }

tCharString Trim(const tCharString& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == tCharString::npos)
        return tCharString();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Text for a remark that does not refuse by itself: the callers leave their answer at true.
tCharString Note(int id) { return LoadText(279) + ": " + LoadText(id); }

}  // namespace sequencerules_detail

using sequencerules_detail::In;
using sequencerules_detail::TypeOf;

// The version set is held until the destructor releases it. It may be null; checkInsert then
// refuses with text 270 the records that get as far as that test.
tRecordSequenceRules::tRecordSequenceRules(const tRecordListHandle& records, int version)
    : records_(records), version_(version), set_(catalogue_.VersionSet(version))
{
}

tRecordSequenceRules::~tRecordSequenceRules()
{
    if (set_)
        catalogue_.ReleaseVersionSet(version_);
}

// Positions outside the list give -1, which no rule lists, so callers may probe position 1 or p +
// 1 without a bounds test.
int tRecordSequenceRules::typeAt(int p) const
{
    return p >= 0 && p < records_.Count() ? TypeOf(*records_.At(p)) : -1;
}

// The records of a paste are not looked up in the list; those ahead of set->index count as
// standing before the one being checked.
bool tRecordSequenceRules::setHasBefore(const PasteSet* set, std::initializer_list<int> types) const
{
    if (!set)
        return false;
    for (int k = 0; k < set->index; ++k)
        if (In(TypeOf(*(*set->records)[static_cast<std::size_t>(k)]), types))
            return true;
    return false;
}

bool tRecordSequenceRules::setHas(const PasteSet* set, std::initializer_list<int> types) const
{
    if (!set)
        return false;
    for (const tDCRecord* r : *set->records)
        if (In(TypeOf(*r), types))
            return true;
    return false;
}

// The position in except is passed over, so a record checked in place does not find itself; -1
// passes over none.
bool tRecordSequenceRules::existsFrom(int from, std::initializer_list<int> types, int except) const
{
    for (int i = std::max(0, from); i < records_.Count(); ++i)
        if (i != except && In(typeAt(i), types))
            return true;
    return false;
}

bool tRecordSequenceRules::earlierExists(int t, int p) const
{
    // Positions 0 and 1 belong to the header and never count: for p = 5 the positions 4, 3 and 2
    // are examined. A p past the end starts at the last record.
    for (int i = std::min(p - 1, records_.Count() - 1); i >= 2; --i)
        if (typeAt(i) == t)
            return true;
    return false;
}

bool tRecordSequenceRules::requireEarlier(int t, int p, const tDCRecord& record)
{
    if (earlierExists(t, p)) {
        // Clearing matters when two calls are joined by ||: the text of a failed first call would
        // otherwise outlive the second one's success and raise a question.
        message_.clear();
        return true;
    }
    message_ = RecordName(TypeOf(record)) + " " + FormatText(274, RecordName(t));
    return false;
}

// Finds a record of the given types that relies on the one at p. The scan starts behind p and ends
// at the next record of the same number, which serves whatever follows it. Deleting a 12 at 4 with
// a 14 at 6 finds the 14, but not if another 12 stands at 5. Without withMessage, message_ stays
// untouched.
bool tRecordSequenceRules::findDependant(std::initializer_list<int> types, int p, const tDCRecord& record,
                                         const std::vector<int>* set, bool withMessage)
{
    const int own = TypeOf(record);
    for (int i = p + 1; i < records_.Count(); ++i) {
        // Positions deleted together neither hold the record back nor end the scan.
        if (sequencerules_detail::InSet(i, set))
            continue;
        const int t = typeAt(i);
        if (t == own)
            break;
        if (In(t, types)) {
            if (withMessage)
                message_ = RecordName(t) + " " + FormatText(274, RecordName(own)) + "\n" +
                           FormatText(286, RecordName(own));
            return true;
        }
    }
    if (withMessage)
        message_.clear();
    return false;
}

// Scans from the top of the list, not from a position, and ends at the first record of the same
// number outside the set. The message names the type that was found.
bool tRecordSequenceRules::findBeforeFirst(std::initializer_list<int> types, const tDCRecord& record,
                                           const std::vector<int>* set, int messageId)
{
    const int own = TypeOf(record);
    for (int i = 0; i < records_.Count(); ++i) {
        if (sequencerules_detail::InSet(i, set))
            continue;
        const int t = typeAt(i);
        if (t == own)
            break;
        if (In(t, types)) {
            message_ = FormatText(messageId, RecordName(t));
            return true;
        }
    }
    message_.clear();
    return false;
}

bool tRecordSequenceRules::isAtmosNote(const tDCRecord& r) const
{
    // Stored texts are filled with spaces to their field size, so field 2 is trimmed before
    // comparing; the spaces inside the text must match exactly.
    return TypeOf(r) == 13 && r.GetText(1).substr(0, 2) == "CP" &&
           sequencerules_detail::Trim(r.GetText(2)) == "Atmos crn : Y";
}

bool tRecordSequenceRules::holdsCodeOfText(const tDCRecord& r, int label, int textId) const
{
    int f = 0;
    if (!r.Definition().FindFieldByLabel(label, f))
        return false;
    const tChoiceList* list = r.Definition().FieldCodeList(f);
    if (!list)
        return false;
    // The value is looked up through its text id, so the rule does not depend on which number a
    // version's list gives it. The first entry with that id decides.
    for (int i = 0; i < list->Count(); ++i)
        if (list->TextIdAt(i) == textId)
            return r.GetChoice(f) == list->ValueAt(i);
    return false;
}

// The counterpart of the rule for 6, which tolerates only 0, 10, 13 and 28 ahead of it: a record
// under this rule may not go in front of a 6.
bool tRecordSequenceRules::ruleOfTwo(int p, const tDCRecord& record)
{
    if (findDependant({6}, p, record, nullptr, false)) {
        message_ = LoadText(291);
        return false;
    }
    return true;
}

bool tRecordSequenceRules::missing28(int g)
{
    message_ = RecordName(g) + " " + FormatText(274, RecordName(28));
    return false;
}

// No is the default button. Yes keeps message_, while No clears it, so a false answer from here
// comes without text.
bool tRecordSequenceRules::askOverride(int questionId)
{
    const tCharString question = message_ + "\n" + LoadText(questionId);
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
        return true;
    message_.clear();
    return false;
}

// The rule of record number g; done is set when the answer is final (asking does not run).
bool tRecordSequenceRules::insertRule(const tDCRecord& r, int g, int p, const PasteSet* set, bool ask, bool inPlace,
                                      bool& done)
{
    // A 28 at position 1 is demanded only above version 10; up to 10 the condition counts as met.
    const bool header28 = typeAt(1) == 28 || version_ <= 10;
    switch (g) {
    case 0:
        if (p != 0) {
            message_ = LoadText(269);
            return false;
        }
        return true;
    case 2:
    case 8:
    case 22:
    case 24:
    case 140:
        return ruleOfTwo(p, r);
    case 3:
    case 4:
    case 7:
    case 9:
    case 11:
    case 12:
    case 79:
    case 139:
    case 141:
        if (setHasBefore(set, {2, 140}))
            return true;
        // Either a 2 or a 140 will do. When both are missing, message_ names the 140, as the
        // second call overwrites the first one's text.
        if (requireEarlier(2, p, r) || requireEarlier(140, p, r))
            return true;
        return false;
    case 5: {
        // In these versions a 10 at position 1 answers through its own field. Otherwise a note
        // record must say so, either in the list from position 2 on or earlier in the paste.
        const bool headerCase = (version_ <= 4 || version_ == 11 || version_ == 12) && typeAt(1) == 10;
        if (headerCase) {
            if (!holdsCodeOfText(*records_.At(1), 677, 673)) {
                message_ = LoadText(275);
                return false;
            }
        } else {
            bool note = false;
            for (int i = 2; i < records_.Count() && !note; ++i)
                note = isAtmosNote(*records_.At(i));
            if (set)
                for (int k = 0; k < set->index && !note; ++k)
                    note = isAtmosNote(*(*set->records)[static_cast<std::size_t>(k)]);
            if (!note) {
                message_ = LoadText(276);
                return false;
            }
        }
        return ruleOfTwo(p, r);
    }
    case 6: {
        // Only one 6 may exist from position 2 on. In place, its own position is left out, or it
        // would count as its own duplicate.
        if (setHasBefore(set, {6}) || existsFrom(2, {6}, inPlace ? p : -1)) {
            message_ = LoadText(277);
            return false;
        }
        bool other = false;
        for (int i = 0; i < p && i < records_.Count() && !other; ++i)
            other = !In(typeAt(i), {0, 10, 13, 28});
        if (set)
            for (int k = 0; k < set->index && !other; ++k)
                other = !In(TypeOf(*(*set->records)[static_cast<std::size_t>(k)]), {0, 10, 13, 28});
        if (other) {
            message_ = LoadText(291);
            return false;
        }
        return true;
    }
    case 10:
    case 28: {
        if (p == 1)
            return true;
        // Up to version 10 a 28 is not tied to position 1; a 10 is in every version.
        if (version_ <= 10 && g == 28)
            return true;
        tCharString names = RecordName(10);
        if (set_ && set_->HasRecordNumber(28) && version_ > 10)
            names += " / " + RecordName(28);
        message_ = FormatText(278, names);
        return false;
    }
    case 13:
        if (p < records_.Count() && !set) {
            // This rule puts its own question, so done stops checkInsert from going on to
            // askOverride. Without asking, the record is accepted outright.
            if (!ask) {
                done = true;
                return true;
            }
            if (!inPlace && In(typeAt(p), {58, 59, 60, 62, 126})) {
                const tCharString question = LoadText(285);
                if (AfxMessageBox(question.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
                    done = true;
                    return false;
                }
            }
        }
        return true;
    case 14:
        if (!setHasBefore(set, {12}) && !requireEarlier(12, p, r))
            return false;
        // A 15 further on in the same paste completes the pair, so no note is needed.
        if (set) {
            for (std::size_t k = static_cast<std::size_t>(set->index) + 1; k < set->records->size(); ++k)
                if (TypeOf(*(*set->records)[k]) == 15)
                    return true;
        }
        // On insertion the record now at p will stand behind the new one, so the scan must start
        // at p itself, hence p - 1. In place, p is the record being checked and is skipped.
        if (!findDependant({15}, inPlace ? p : p - 1, r, nullptr, false))
            message_ = sequencerules_detail::Note(280);
        return true;
    case 15:
        return setHasBefore(set, {14}) || requireEarlier(14, p, r);
    case 23:
        if (!setHasBefore(set, {22}) && !requireEarlier(22, p, r))
            return false;
        // Both a 22 and a 2 must come first, unlike the rules where one of two is enough.
        return setHasBefore(set, {2}) || requireEarlier(2, p, r);
    case 25:
    case 26:
    case 27:
    case 29:
    case 34:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 83:
    case 84:
    case 97:
        return header28 ? ruleOfTwo(p, r) : missing28(g);
    case 30:
    case 31:
        if (!header28)
            return missing28(g);
        if (setHasBefore(set, {29, 84}))
            return true;
        return requireEarlier(29, p, r) || requireEarlier(84, p, r);
    case 32:
    case 33:
        if (!header28)
            return missing28(g);
        return setHasBefore(set, {31}) || requireEarlier(31, p, r);
    case 35:
    case 36:
    case 37:
    case 118:
        if (!header28)
            return missing28(g);
        return setHasBefore(set, {34}) || requireEarlier(34, p, r);
    case 49:
        // Up to version 8 a 49 shares the next rule: a 65 must exist, but it may stand anywhere
        // from position 2 on or anywhere in the paste.
        if (version_ > 8)
            return true;
        [[fallthrough]];
    case 64:
    case 130:
        if (!setHas(set, {65}) && !existsFrom(2, {65})) {
            message_ = FormatText(281, RecordName(g));
            return false;
        }
        return true;
    case 50:
    case 51:
    case 63:
    case 81:
        // Missing partners give only a note here; the answer stays true unless the user declines.
        if (!setHas(set, {48, 64, 130}) && !existsFrom(2, {48, 64, 130}))
            message_ = LoadText(279) + ": " + FormatText(282, RecordName(g));
        return true;
    case 52:
    case 53:
    case 66:
    case 73:
        return setHasBefore(set, {57}) || requireEarlier(57, p, r);
    case 54:
    case 67:
        if (!setHasBefore(set, {57}) && !requireEarlier(57, p, r))
            return false;
        // Besides the 57, versions up to 8 need a 73, versions 9 and 10 a 53, and later ones
        // nothing more.
        if (version_ <= 8)
            return setHasBefore(set, {73}) || requireEarlier(73, p, r);
        if (version_ <= 10)
            return setHasBefore(set, {53}) || requireEarlier(53, p, r);
        return true;
    case 57:
        // A 57 whose own field holds the value of text 716 needs no predecessor; otherwise a 61 or
        // a 142 must come first.
        if (holdsCodeOfText(r, 719, 716) || setHasBefore(set, {61, 142}))
            return true;
        if (requireEarlier(61, p, r) || requireEarlier(142, p, r))
            return true;
        // The last character gives way to a space so that text 283 carries the sentence on.
        if (!message_.empty())
            message_.back() = ' ';
        message_ += LoadText(283);
        return false;
    case 58:
    case 59:
    case 60:
    case 62:
    case 126:
        // Up to version 8 the note is raised only for a single new record; in versions 9 and 10
        // also for pastes and checks in place.
        if (version_ <= 8 && !set && !inPlace) {
            if (!earlierExists(66, p) && !earlierExists(67, p))
                message_ = sequencerules_detail::Note(284);
        } else if (version_ == 9 || version_ == 10) {
            if (!earlierExists(52, p) && !earlierExists(54, p))
                message_ = sequencerules_detail::Note(284);
        }
        return true;
    default:
        return true;
    }
}

bool tRecordSequenceRules::checkInsert(const tDCRecord& r, int p, const PasteSet* set, bool ask, bool inPlace)
{
    message_.clear();
    const int g = TypeOf(r);
    // Position 0 takes only a 0 and position 1 only a 10, apart from the 28 let through below.
    // These refusals return before askOverride, so the user cannot overrule them.
    const bool goesOn = p == 0 ? g == 0 : p == 1 ? g == 10 : true;
    if (!goesOn) {
        if (g == 28 && p == 1 && (version_ >= 11 || version_ == 5))
            return true;
        message_ = LoadText(version_ >= 11 ? 272 : 273);
        return false;
    }
    if (!set_ || !set_->HasRecordNumber(g)) {
        message_ = LoadText(270);
        return false;
    }
    bool done = false;
    const bool accepted = insertRule(r, g, p, set, ask, inPlace, done);
    // The user's answer works both ways: Yes turns a refusal into acceptance, No turns a noted
    // acceptance into a refusal. Without asking, notes have no effect on the result.
    if (done || !ask || message_.empty())
        return accepted;
    return askOverride(292);
}

bool tRecordSequenceRules::CanInsert(int position, const tDCRecord& record)
{
    return checkInsert(record, position, nullptr, true, false);
}

bool tRecordSequenceRules::CanPaste(int position, const std::vector<const tDCRecord*>& records)
{
    message_.clear();
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Record k is checked at position + k with the k records before it in the paste counted as
        // earlier, so a paste can bring its own prerequisites.
        const PasteSet set{&records, static_cast<int>(k)};
        if (!checkInsert(*records[k], position + static_cast<int>(k), &set, true, false))
            return false;
    }
    return true;
}

// Works from the other end than insertRule: it looks for records that would lose what they rely
// on. A position outside the list is refused without a message.
bool tRecordSequenceRules::checkDelete(int p, const std::vector<int>* set, bool ask)
{
    message_.clear();
    if (p < 0 || p >= records_.Count())
        return false;
    const tDCRecord& r = *records_.At(p);
    const int g = TypeOf(r);
    bool accepted = true;
    switch (g) {
    case 1:
        // In versions 13 and 14 a 1 can go without regard to any 22.
        if (version_ != 13 && version_ != 14)
            accepted = !findDependant({22}, p, r, set, true);
        break;
    case 2:
    case 140:
        accepted = !findDependant({3, 4, 7, 11, 12, 14, 23, 77, 141}, p, r, set, true);
        break;
    case 12:
        accepted = !findDependant({14}, p, r, set, true);
        break;
    case 13:
        // Only a 13 that carries the Atmos text supports a 5; other notes can go freely, and in
        // versions 11 and 12 so can this one.
        if (version_ != 11 && version_ != 12 && isAtmosNote(r) && findDependant({5}, p, r, set, false)) {
            message_ = LoadText(287);
            accepted = false;
        }
        break;
    case 14:
        accepted = !findDependant({15}, p, r, set, true);
        break;
    case 15:
        message_ = sequencerules_detail::Note(280);
        break;
    case 22:
        accepted = !findDependant({23}, p, r, set, true);
        break;
    case 29:
    case 84:
        accepted = !findDependant({30}, p, r, set, true);
        break;
    case 30:
        accepted = !findDependant({31}, p, r, set, true);
        break;
    case 31:
        accepted = !findDependant({32, 33}, p, r, set, true);
        break;
    case 34:
        accepted = !findDependant({35, 36, 37, 118}, p, r, set, true);
        break;
    case 48:
    case 64:
    case 130:
        // What is found becomes a note, not a refusal: accepted stays true and the text only leads
        // to the question.
        if (findBeforeFirst({50, 51, 63, 81}, r, set, 282))
            message_ = LoadText(279) + ": " + message_;
        break;
    case 52:
    case 54:
    case 66:
    case 67:
        // Only the direct follower matters, and only when a single record is deleted.
        if (!set && In(typeAt(p + 1), {58, 59, 60, 62, 126}))
            message_ = sequencerules_detail::Note(284);
        break;
    case 53:
    case 73:
        accepted = !findDependant({54, 67}, p, r, set, true);
        break;
    case 55:
    case 61:
    case 142:
        // findDependant cannot serve here, because a 57 holding the value of text 716 stands on
        // its own and must not block the deletion.
        for (int i = p + 1; i < records_.Count(); ++i) {
            if (sequencerules_detail::InSet(i, set))
                continue;
            const int t = typeAt(i);
            if (t == g)
                break;
            if (t == 57 && !holdsCodeOfText(*records_.At(i), 719, 716)) {
                tCharString text = FormatText(274, RecordName(g));
                if (!text.empty())
                    text.back() = ' ';
                message_ = RecordName(57) + " " + text + LoadText(283) + "\n" + FormatText(286, RecordName(g));
                accepted = false;
                break;
            }
        }
        break;
    case 57:
        accepted = !findDependant({53, 52, 66, 67, 54}, p, r, set, true);
        break;
    case 65:
        accepted = !findBeforeFirst({64, 48, 130, 49}, r, set, 281);
        break;
    default:
        break;
    }
    if (!ask || message_.empty())
        return accepted;
    return askOverride(293);
}

bool tRecordSequenceRules::CanDelete(const std::vector<int>& positions)
{
    message_.clear();
    // A single position goes without a set. With several, the whole selection is passed, so a
    // record and its dependants can be deleted together.
    if (positions.size() == 1)
        return checkDelete(positions.front(), nullptr, true);
    for (int p : positions)
        if (!checkDelete(p, &positions, true))
            return false;
    return true;
}

// Checks each record as if newly placed at its own position. Without asking, message_ still
// explains the refusal at the returned position; with asking, each note or refusal by a rule
// prompts, and Yes moves on to the next record.
int tRecordSequenceRules::FirstInvalidRecord(bool ask)
{
    for (int i = 0; i < records_.Count(); ++i)
        if (!checkInsert(*records_.At(i), i, nullptr, ask, true))
            return i;
    message_.clear();
    return -1;
}

}  // namespace hobrin
