#pragma once
// A compiled feature code library: the table of its procedures, an index of procedure names and
// one of declaration names, and the settings of the library's source text.
#include "cad/featurecode/tFCProcedure.h"
#include "cad/shell/tSkipListIndex.h"
#include "engine/base/tString.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tFCProcedureCompiler;
class tProgressBar;

// Names of procedures in lower case, in byte order; the index owns its nodes, not the procedures.
class tFCNameIndex {
public:
    // The procedure of the name (compared in lower case); null when none.
    tFCProcedure* Find(const tString& name) const;
    // Adds the name without looking for an entry of the same name: callers test with Find first.
    void Insert(const tString& name, tFCProcedure* procedure);
    int Count() const { return index_.Count(); }
    void Clear()
    {
        index_.Clear();
        stale_ = true;
    }
    // Visits the lower-case names in order.
    void ForEach(const std::function<void(const std::string& key, tFCProcedure* procedure)>& visit) const;
    // Visits, in order, the names that begin with the lower-case ASCII prefix, and every name that
    // holds a character outside ASCII (whose case a pattern may fold differently), each with its
    // procedure's index in the library (kept beside the name, so that a walk over many names does
    // not touch each procedure).
    template <typename Visit>
    void ForEachCandidate(const std::string& prefix, Visit&& visit) const
    {
        if (stale_)
            Rebuild();
        const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), prefix,
                                            [](const Entry& e, const std::string& p) { return e.key.compare(p) < 0; });
        // The names that begin with the prefix follow one another from the first.
        const auto last = std::partition_point(first, sorted_.end(), [&](const Entry& e) {
            return e.key.compare(0, prefix.size(), prefix) == 0;
        });
        size_t at = static_cast<size_t>(first - sorted_.begin());
        const size_t end = static_cast<size_t>(last - sorted_.begin());
        auto unusual = unusual_.begin();
        // The prefix's range and the unusual names, merged in order.
        while (true) {
            const bool inRange = at < end;
            const size_t next = unusual != unusual_.end() ? *unusual : sorted_.size();
            if (!inRange && next == sorted_.size())
                break;
            if (inRange && at <= next) {
                visit(sorted_[at].key, sorted_[at].procedure, sorted_[at].index);
                if (at == next)
                    ++unusual;
                ++at;
            } else {
                visit(sorted_[next].key, sorted_[next].procedure, sorted_[next].index);
                ++unusual;
            }
        }
    }
    static std::string Key(const tString& name);

private:
    tSkipListIndex<std::string, tFCProcedure*, tByteOrder> index_;
    // The names in order as an array, rebuilt after a change, for look-ups by prefix.
    struct Entry {
        std::string key;
        tFCProcedure* procedure;
        std::int32_t index;
    };
    mutable std::vector<Entry> sorted_;
    mutable std::vector<size_t> unusual_;
    mutable bool stale_ = true;
    void Rebuild() const;
};

// Messages of feature code libraries go to the system log under the heading "Feature Code" (58726):
// errors as its error lines, warnings as its message lines. Tests may catch them instead with a
// sink of their own.
void FCLogMessage(const tString& text);
void FCLogError(const tString& text);
// Called with the progress bar of a library's reading and of its preparation after each count
// (tests press Cancel through it).
std::function<void(tProgressBar& bar)>& FCProgressWatch();
// A text of the CAD library's own table, where the application's texts cannot shadow it.
tString FCText(unsigned id);
std::function<void(const tString& heading, const tString& text)>& FCLogSink();

class tFCLibrary {
public:
    tFCLibrary();
    ~tFCLibrary();
    tFCLibrary(const tFCLibrary&) = delete;
    tFCLibrary& operator=(const tFCLibrary&) = delete;

    void BeginLoad();
    // Compiles the procedure's header and conditions and stores a copy; false when refused
    // (tables not usable, conditions not readable, a name already present).
    bool AddProcedure(const tFCProcedure& procedure);
    // The same for a procedure its caller no longer needs: its texts are taken over, not copied.
    bool AddProcedure(tFCProcedure&& procedure);
    // Ends the loading, preparing the procedures when asked; false when the preparation failed.
    bool EndLoad(bool prepare);
    // Classifies the procedures, compiles their bodies and links them; false when Cancel was
    // pressed on its progress bar (the procedures are then prepared as far as it went).
    bool Prepare(bool showProgress);
    bool Loading() const { return loading_; }
    tFCProcedureCompiler* Compiler() const { return compiler_.get(); }

    tFCProcedure* Procedure(int index) const;
    tFCProcedure* FindProcedure(const tString& name) const { return procedureIndex_.Find(name); }
    tFCProcedure* FindDeclaration(const tString& name) const { return declarationIndex_.Find(name); }
    int ProcedureCount() const { return static_cast<int>(procedures_.size()); }
    int TopLevelCount() const { return topLevelCount_; }
    int SubprocedureCount() const { return subprocedureCount_; }
    // Adds the indices of the procedures whose names match the pattern ("*", "?", "#"); false when
    // the pattern has neither "*" nor "?", or when nothing matched.
    bool MatchProcedureNames(const tString& pattern, std::vector<std::int32_t>& indices) const;

    bool CloneData() const { return cloneData_ != 0; }
    void SetCloneData(bool on) { cloneData_ = on ? 1 : 0; }
    tString Description() const { return description_; }
    void SetDescription(const tString& text) { description_ = text; }
    long TableID() const { return tableID_; }
    void SetTable(const tString& caption);
    int MatchField() const { return matchField_; }
    void SetMatchField(const tString& name);
    // The codes of the procedures on the library's table: kind 2 only, or kinds 2 to 4; with
    // descriptions each code is padded or cut to 20 characters and followed by its description.
    std::vector<tString> FeatureCodeList(bool codesOnly, bool withDescriptions) const;
    // Whether fields of the survey field type are the system's own: record identifiers and names.
    static bool IsSystemField(int fieldType);

private:
    std::unique_ptr<tFCProcedureCompiler> compiler_;
    bool loading_ = false;
    tFCNameIndex procedureIndex_;
    tFCNameIndex declarationIndex_;
    std::vector<tFCProcedure*> procedures_;
    int topLevelCount_ = 0;
    int subprocedureCount_ = 0;
    int cloneData_ = 0;
    tString description_;
    long tableID_ = -1;
    int matchField_ = -1;
    tString matchFieldName_;
};
