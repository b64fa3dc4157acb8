#pragma once
// The selections of one display model: the pick selection a press on a view fills, the tag list of
// the editors and an auxiliary list; tagging one entity, every entity, or the points a filter lets
// through; the walk over the tags; and the redraw of the line work of a point whose record is
// replaced. The list manager only holds references to the model's parts.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"
#include "road/display/Selection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEntityDisplayerBase;
class TEntityManager;
class TLayerManager;
class TMapSurface;
class TQuadTree;
class TSurfaceManagerBase;
class TTextDisplayer;

// What tagging by filter keeps (each test only while its switch is on). A null minimum of height,
// chainage or offset asks for points without that value. The road number is the point record's
// spare byte and the code its name.
struct TPointFilter {
    bool ClassOn = false;
    std::int16_t Class = 0;
    bool NorthOn = false;
    double NorthMin = 0, NorthMax = 0;
    bool EastOn = false;
    double EastMin = 0, EastMax = 0;
    bool HeightOn = false;
    double HeightMin = 0, HeightMax = 0;
    bool ChainageOn = false;
    double ChainageMin = 0, ChainageMax = 0;
    bool OffsetOn = false;
    double OffsetMin = 0, OffsetMax = 0;
    bool RoadOn = false;
    std::int16_t Road = 0;
    bool CodesOn = false;
    std::string Codes;  // comma-separated patterns
};

// Code patterns: each matches a whole code; "*" any run of characters (also none), "?" exactly one
// character (a character of several bytes counts as one), other characters equal without regard
// to case by the user's locale.
class TCodePatterns {
public:
    // The comma-separated patterns, each trimmed, upper-cased and cut to 40 characters.
    explicit TCodePatterns(const std::string& codes);
    bool Matches(const std::string& code) const { return Matches(code.data(), code.size()); }
    bool Matches(const char* code, std::size_t length) const;
    static bool Match(const std::wstring& pattern, const std::wstring& text)
    {
        return Match(pattern.data(), pattern.size(), text.data(), text.size());
    }
    static bool Match(const wchar_t* pattern, std::size_t patternLength, const wchar_t* text, std::size_t textLength);
    const std::vector<std::wstring>& Patterns() const { return patterns_; }

private:
    bool MatchesAny(const wchar_t* text, std::size_t length) const;

    std::vector<std::wstring> patterns_;
    // Of each pattern with a star, the characters after its last star: a text that does not end
    // in them is refused before the whole match is tried.
    std::vector<std::wstring> tails_;
    // The locale's upper case of the ASCII characters, taken when the patterns are made.
    wchar_t asciiUpper_[128];
    // While every pattern is ASCII and the locale keeps ASCII letters ASCII, ASCII codes are
    // matched on their bytes, upper-cased through a byte table, against the patterns cut at their
    // stars: the part before the first star, the parts between stars, the part after the last.
    struct TBytePattern {
        bool Star = false;
        std::string Head, Tail;
        std::vector<std::string> Middle;
        bool Matches(const unsigned char* text, std::size_t length) const;
    };
    bool bytePath_ = false;
    std::vector<TBytePattern> bytePatterns_;
    unsigned char byteUpper_[128];
    // By upper-cased first and last byte of a code, the patterns (one bit each, the first 64)
    // that can match it; a code that no bit is left for is refused without a match.
    std::uint64_t firstMask_[128], lastMask_[128];
    bool masked_ = false, emptyMatches_ = false;
};

// Whether the filter keeps the point record (its class, position, values, road and code).
bool PointPassesFilter(const TPointFilter& filter, const TCodePatterns* patterns, const TPointRecord& point);

class TTagManager : public TDQMClassBase {
public:
    static constexpr int PickCapacity = 500, AuxCapacity = 500, TagCapacity = 40000;
    TTagManager();
    ~TTagManager() override;
    TTagManager(const TTagManager&) = delete;
    TTagManager& operator=(const TTagManager&) = delete;

    TMapSurface* FSurface = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TEntityDisplayerBase* FEntityDisplayer = nullptr;
    TEntityDisplayerBase* FHatchingDisplayer = nullptr;
    TEntityManager* FEntityManager = nullptr;
    TSurfaceManagerBase* FSurfaceManager = nullptr;

    // Hands the references to the selections and installs the store's point-change and removal
    // hooks.
    void AttachQuadTree(TQuadTree* tree);
    void ClearTags();
    // The store's current record of the kind, tagged when it names a stored entity whose layer set
    // passes the marked-layers rule; false when it was not tagged.
    bool TagCurrentEntity(int kind);
    // Every entity of the classes the pick filter names that is live, pickable, untagged and drawn
    // in the model's axes.
    void TagAll();
    // The points the filter accepts on pickable layers; with allLayers on hidden and unmarked
    // layers too (the points taken away with their road, which must not stay behind unseen).
    void TagPointsByFilter(const TPointFilter& filter, bool allLayers = false);
    void FirstTag() { FTags.FNextIndex = 1; }
    // The next entity of the tag list as the store's current record of its kind; false at the end.
    bool NextTag(int& kind);
    // Sets or clears the entity's emphasis (flag bit 4), erasing and redrawing it.
    void SetEntityEmphasis(int kind, const void* record, bool on);
    // The store's hook: the attached line work of the point erased, the record stored, redrawn.
    void PointChanged(std::int32_t pointId, const TPointRecord& newRecord);

    TSelection FPickSelection{PickCapacity};
    TSelection FAuxSelection{AuxCapacity};
    TSelection FTags{TagCapacity};

private:
    TQuadTree* tree_ = nullptr;
};

// The references of a model's list work.
class TListManager : public TDQMClassBase {
public:
    TEntityManager* FEntityManager = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTagManager* FTagManager = nullptr;
};
