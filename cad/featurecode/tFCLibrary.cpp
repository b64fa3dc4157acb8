/*
 * Loads feature code procedures, classifies and compiles them, and answers look-ups by index, name
 * or pattern. The order is BeginLoad, AddProcedure for each procedure, then EndLoad, which can run
 * Prepare; the compiler lives just from BeginLoad to EndLoad. The procedures_ table owns the
 * procedures, while the two name indexes hold plain pointers into it. A procedure's index is its
 * position in that table, and position 0 stays null, so valid indices start at 1.
 */
#include "cad/featurecode/tFCLibrary.h"

#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tFCSeams.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"

#include "platform/mfc/ResourceStrings.h"

#include <algorithm>

// Folds A to Z alone and leaves other bytes as they are, so the key and its order do not depend on
// the locale.
std::string tFCNameIndex::Key(const tString& name)
{
    std::string key(static_cast<const char*>(name), static_cast<size_t>(name.GetLength()));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

tFCProcedure* tFCNameIndex::Find(const tString& name) const
{
    tFCProcedure* const* found = index_.Find(Key(name));
    return found ? *found : nullptr;
}

// Marking the sorted array stale defers its rebuilding to the next pattern look-up, so a load of
// many names does not rebuild it each time.
void tFCNameIndex::Insert(const tString& name, tFCProcedure* procedure)
{
    index_.Insert(Key(name), procedure);
    stale_ = true;
}

// Copies each procedure's index beside its name. A later SetIndex would not mark the copy stale,
// so an index must be final before the first pattern look-up.
void tFCNameIndex::Rebuild() const
{
    sorted_.clear();
    unusual_.clear();
    index_.ForEach([&](const std::string& key, tFCProcedure* const& p) {
        // The size before the push is the position this entry is about to get. The positions
        // therefore ascend, which the merge in ForEachCandidate relies on.
        if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            unusual_.push_back(sorted_.size());
        sorted_.push_back({key, p, p ? p->Index() : 0});
    });
    stale_ = false;
}

void tFCNameIndex::ForEach(const std::function<void(const std::string&, tFCProcedure*)>& visit) const
{
    index_.ForEach([&](const std::string& key, tFCProcedure* const& p) { visit(key, p); });
}

std::function<void(const tString&, const tString&)>& FCLogSink()
{
    static std::function<void(const tString&, const tString&)> sink;
    return sink;
}

// Looks in the library's own string table first and falls back to the general one when the table
// or the text is not found.
tString FCText(unsigned id)
{
    CString text;
    if (const tStringTable* ours = tResourceModules::LoadLibrary("plavet/PlavetRes"))
        if (LoadStringFromDll(ours, id, text))
            return tString(text);
    return tString(LoadStr(id));
}

std::function<void(tProgressBar&)>& FCProgressWatch()
{
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

namespace {
void FCLogLine(const tString& text, bool error)
{
    // The heading of feature code messages: the desktop's number 726 moved out of its way.
    const tString heading = FCText(58726);
    // A sink takes the line instead of the log and is not told whether it was an error. With
    // neither a sink nor a global log the line is dropped.
    if (FCLogSink()) {
        FCLogSink()(heading, text);
        return;
    }
    if (desktopfw::tSysLog* log = desktopfw::tSysLog::Global()) {
        if (error)
            log->ErrorLine(heading, text);
        else
            log->MessageLine(heading, text);
    }
}
} // namespace

void FCLogMessage(const tString& text) { FCLogLine(text, false); }
void FCLogError(const tString& text) { FCLogLine(text, true); }

namespace {
tString FormatText(unsigned id, const tString& first, const tString& second = tString())
{
    return tString(Format(FCText(id), static_cast<const char*>(first), static_cast<const char*>(second)));
}
} // namespace

tFCLibrary::tFCLibrary() = default;

tFCLibrary::~tFCLibrary()
{
    // The indexes point at the procedures, so they are emptied before the procedures are deleted.
    procedureIndex_.Clear();
    declarationIndex_.Clear();
    for (tFCProcedure* p : procedures_)
        delete p;
}

void tFCLibrary::BeginLoad()
{
    compiler_ = std::make_unique<tFCProcedureCompiler>(this);
    loading_ = true;
    topLevelCount_ = 0;
    subprocedureCount_ = 0;
    // The null entry reserves index 0. It is added just once, so another load appends behind the
    // procedures already present.
    if (procedures_.empty())
        procedures_.push_back(nullptr);
}

bool tFCLibrary::AddProcedure(const tFCProcedure& procedure)
{
    // Tested before the copy is made, to spare copying a procedure that would be refused anyway.
    if (!compiler_)
        return false;
    return AddProcedure(tFCProcedure(procedure));
}

bool tFCLibrary::AddProcedure(tFCProcedure&& procedure)
{
    if (!compiler_)
        return false;
    auto stored = std::make_unique<tFCProcedure>();
    // The texts are taken over before any check, so the caller must not count on its procedure
    // afterwards, even when the answer is false.
    stored->TakeOver(std::move(procedure));
    if (!compiler_->CompileHeader(*stored) || !compiler_->CompileConditions(*stored))
        return false;
    // Declarations have an index of their own, so a declaration and a procedure may share a name.
    // Within one index names must differ by more than ASCII case: "Curb" and "CURB" collide.
    tFCNameIndex& index = stored->TypeWord() == "declare" ? declarationIndex_ : procedureIndex_;
    if (index.Find(stored->Name()))
        return false;
    // The next free position becomes the index; with the null entry in place the first procedure
    // gets 1.
    stored->SetIndex(static_cast<std::int32_t>(procedures_.size()));
    stored->SetLibrary(this);
    index.Insert(stored->Name(), stored.get());
    // Ownership passes to the table here; until then a refusal destroys the stored copy.
    procedures_.push_back(stored.release());
    return true;
}

bool tFCLibrary::EndLoad(bool prepare)
{
    loading_ = false;
    bool result = true;
    if (prepare) {
        if (desktopfw::tSysLog* log = desktopfw::tSysLog::Global())
            log->OutputSection("PreparingLibraryTitle");
        result = Prepare(true);
    }
    // Prepare still needs the compiler for table classes and bodies, so it is released last.
    compiler_.reset();
    return result;
}

// Runs two passes: the first gives each procedure its kind and resolves the names it modifies, the
// second compiles the bodies. Names that match nothing and bodies that fail are logged but do not
// change the result; only Cancel makes it false.
bool tFCLibrary::Prepare(bool showProgress)
{
    topLevelCount_ = 0;
    subprocedureCount_ = 0;
    // The null entry is not counted. Five procedures make a table of 6, a count of 5 and a bar of
    // 10 steps, one per procedure and pass.
    const long count = static_cast<long>(procedures_.empty() ? 0 : procedures_.size() - 1);
    tProgressBar bar(FCText(680), 2 * count, tDuration(-1.0), 1, FCText(1011));
    if (showProgress)
        bar.ShowProgress();
    long done = 0;
    // One step of the bar. Cancel is looked at once the passes have run: they always run to
    // their end.
    const auto step = [&]() {
        bar.CountComplete(++done);
        if (FCProgressWatch())
            FCProgressWatch()(bar);
    };
    for (size_t i = 1; i < procedures_.size(); ++i) {
        tFCProcedure& p = *procedures_[i];
        const tFCLines& modifies = p.ModifiesLines();
        if (modifies.empty()) {
            if (!p.MapTarget().IsEmpty()) {
                p.SetKind(fcpMap);
                ++topLevelCount_;
            } else if (p.TypeWord() == "declare") {
                p.SetKind(fcpDeclaration);
            } else if (p.TypeWord() == "init") {
                p.SetKind(fcpInitialization);
            } else {
                // The table class comes from the compiler's schema, so this branch gives
                // fcpFeatureCode only while the compiler exists.
                const bool class1 = compiler_ && compiler_->Schema().tableClass(p.TableID()) == 1;
                p.SetKind(class1 ? fcpFeatureCode : fcpNone);
                if (class1)
                    ++topLevelCount_;
            }
        } else {
            ++subprocedureCount_;
            // A "*" on the first line covers everything, and further lines are not looked at.
            if (modifies.front() == "*") {
                p.SetKind(fcpModifiesAll);
            } else {
                std::vector<std::int32_t> list;
                for (const tString& line : modifies) {
                    tString lower = line;
                    lower.MakeLower();
                    // The exact name goes first; only a miss is tried as a pattern. Lines that
                    // overlap, such as "curb" and "cur*", can enter the same index twice.
                    if (tFCProcedure* found = FindProcedure(lower))
                        list.push_back(found->Index());
                    else if (!MatchProcedureNames(lower, list))
                        FCLogMessage(FormatText(682, p.Name(), line));
                }
                if (!list.empty()) {
                    p.SetKind(fcpModifiesListed);
                    p.SetModifiedProcedures(std::move(list));
                } else {
                    // Nothing was found to modify, so the procedure gets no kind, though it stays
                    // in the subprocedure count.
                    FCLogMessage(FormatText(683, p.Name()));
                    p.SetKind(fcpNone);
                }
            }
        }
        step();
    }
    // A separate pass, so that the kinds and modified lists of all procedures are set before the
    // first body is compiled.
    for (size_t i = 1; i < procedures_.size(); ++i) {
        // Without a compiler the seam does the work, and an empty seam counts as success.
        const bool compiled = compiler_ ? compiler_->CompileBody(*procedures_[i])
                                        : (!tFCSeams::CompileBody() || tFCSeams::CompileBody()(*procedures_[i]));
        if (!compiled)
            FCLogError(FormatText(684, procedures_[i]->Name()));
        step();
    }
    // Linking takes the whole library, so it waits until the last body has been through
    // compilation.
    if (tFCSeams::LinkBodies())
        tFCSeams::LinkBodies()(*this);
    const bool cancelled = bar.CancelPressed() != 0;
    if (showProgress && !cancelled)
        bar.ZoomToCompletion();
    bar.KillProgress();
    return !cancelled;
}

tFCProcedure* tFCLibrary::Procedure(int index) const
{
    if (index < 1 || index >= static_cast<int>(procedures_.size()))
        return nullptr;
    return procedures_[static_cast<size_t>(index)];
}

bool tFCLibrary::MatchProcedureNames(const tString& pattern, std::vector<std::int32_t>& indices) const
{
    // A "#" alone does not make a pattern, although it ends the literal part below. Past this test
    // a wildcard exists, so the literal part is shorter than the text.
    if (pattern.FindOneOf("*?") < 0)
        return false;
    // The pattern's leading ASCII characters before its first wildcard: a key whose ASCII
    // characters differ there (regardless of case) cannot match, and is passed over without the
    // full match.
    const std::string text(pattern.GetString());
    size_t literal = 0;
    while (literal < text.size() && static_cast<unsigned char>(text[literal]) < 0x80 && text[literal] != '*' &&
           text[literal] != '?' && text[literal] != '#')
        ++literal;
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    // For "CURB*" the literal part is 4 of 5 characters and the last is the star, so this is true
    // and the prefix is "curb". For "CUR?B*" the literal part is 3 and the full match is needed.
    const bool prefixAndStar = literal + 1 == text.size() && text[literal] == '*';
    std::string prefix = text.substr(0, literal);
    for (char& c : prefix)
        c = static_cast<char>(lower(static_cast<unsigned char>(c)));
    bool any = false;
    procedureIndex_.ForEachCandidate(prefix, [&](const std::string& key, tFCProcedure*, std::int32_t index) {
        bool asciiPrefix = true;
        for (size_t i = 0; i < literal; ++i) {
            // A key that ends early yields 0 here, which differs from the pattern's character and
            // rules the key out.
            const unsigned char k = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
            // A character outside ASCII may fold in ways this comparison does not know, so the
            // decision is left to the full match.
            if (k >= 0x80) {
                asciiPrefix = false;
                break;
            }
            if (lower(k) != lower(static_cast<unsigned char>(text[i])))
                return;
        }
        // "Name*" is decided by its literal part alone.
        if ((asciiPrefix && prefixAndStar) || WildcardMatch(key.c_str(), pattern)) {
            // Matches are added behind what the caller's list already holds; the result tells
            // about this call alone.
            indices.push_back(index);
            any = true;
        }
    });
    return any;
}

void tFCLibrary::SetTable(const tString& caption)
{
    // During a load the compiler's schema applies; otherwise the override if its caption look-up
    // is set, else the project's schema.
    const tFCSchema schema = compiler_ ? compiler_->Schema()
                                       : (tFCSchema::Override().tableIDFromCaption ? tFCSchema::Override()
                                                                                  : tFCSchema::Project());
    tableID_ = schema.tableIDFromCaption(caption);
}

void tFCLibrary::SetMatchField(const tString& name)
{
    // The field is looked up in the library's table, so SetTable has to come first; without a
    // table the call changes nothing.
    if (tableID_ == -1)
        return;
    const tFCSchema schema = compiler_ ? compiler_->Schema()
                                       : (tFCSchema::Override().tableIDFromCaption ? tFCSchema::Override()
                                                                                  : tFCSchema::Project());
    matchField_ = schema.fieldIndex(tableID_, name);
    // An unknown field clears the name as well, which leaves FeatureCodeList empty.
    matchFieldName_ = matchField_ == -1 ? tString() : name;
}

bool tFCLibrary::IsSystemField(int fieldType)
{
    return IsSysRecordID(static_cast<tSurveyFieldTypes>(fieldType)) != 0 || fieldType == sftName;
}

std::vector<tString> tFCLibrary::FeatureCodeList(bool codesOnly, bool withDescriptions) const
{
    std::vector<tString> list;
    for (size_t i = 1; i < procedures_.size(); ++i) {
        const tFCProcedure& p = *procedures_[i];
        const tFCProcedureKind kind = p.Kind();
        const bool wanted = codesOnly ? kind == fcpFeatureCode
                                      : (kind == fcpFeatureCode || kind == fcpModifiesAll || kind == fcpModifiesListed);
        if (!wanted || p.TableID() != tableID_ || matchFieldName_.IsEmpty())
            continue;
        // The value that the procedure's condition compares with the match field.
        tString code;
        // For a match field Code the head is "Code" in quotes and a tab, 7 characters, and what
        // follows it on the line is the code. The first condition line with that head and a value
        // decides.
        const tString head = tString("\"") + matchFieldName_ + "\"\t";
        for (const tString& line : p.ConditionLines())
            if (line.GetLength() > head.GetLength() && tString(line.Left(head.GetLength())).CompareNoCase(head) == 0) {
                code = line.Mid(head.GetLength());
                break;
            }
        if (code.IsEmpty())
            continue;
        if (withDescriptions) {
            std::string padded(static_cast<const char*>(code));
            // "TREE" gets 16 blanks, so that the descriptions line up behind the codes.
            padded.resize(20, ' ');
            code = tString(padded) + p.Description();
        }
        list.push_back(code);
    }
    return list;
}
