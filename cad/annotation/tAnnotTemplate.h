#pragma once
// Annotation templates: which labels go around the points, lines and arcs of the plan. A template
// holds one label text per placement for each kind of record, the labels' text style, the rule
// that chooses their layer and, for points, an azimuth. Templates are rows of the Annotation
// Template table; ToRow/FromRow and ToPacket/FromPacket move them between that row (and a packet
// of the table's view, -5) and memory.
//
// Stored form of the name and the layer name: a text taken from the resource library is stored
// as "=" and its text number ("=123") and read back as that text in the user's language; a number
// without a text reads "Unknown Template (123)" or "Unknown Layer (45)" and keeps its number, so
// it is stored as "=123" again. A stored "=" not followed by digits is the plain text it is. A
// user's own text never begins with "=" and a digit: IsValidName refuses such a name.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstring>

struct tAnnotTemplateTbl;
class tPacketBase;

// The placement numbers of labels.
enum tAnnotPlacement : int {
    kPlaceAbsolute = 0,
    kPlaceFloating = 1,
    kPlaceLeft = 2,
    kPlaceOn = 3,
    kPlaceRight = 4,
    kPlaceAboveLeft = 5,
    kPlaceAboveCentre = 6,
    kPlaceAboveRight = 7,
    kPlaceBelowLeft = 8,
    kPlaceBelowCentre = 9,
    kPlaceBelowRight = 10,
    kPlaceExtra = 11,
    kPlacementCount = 12,
};

// The texts of a label set, one per placement the set holds. A placement the set does not hold
// maps to its first text (placement 1; the one text of the single set).
template <int N>
class tAnnotTextSet {
public:
    static constexpr int kCount = N;
    tString Text(int placement) const { return texts_[Slot(placement)]; }
    tString& TextRef(int placement) { return texts_[Slot(placement)]; }
    void SetText(int placement, const tString& text) { texts_[Slot(placement)] = text; }
    bool HasText() const
    {
        for (const tString& t : texts_)
            if (!t.IsEmpty())
                return true;
        return false;
    }
    bool operator==(const tAnnotTextSet& o) const
    {
        for (int i = 0; i < N; ++i)
            if (std::strcmp(texts_[i].GetString(), o.texts_[i].GetString()) != 0)
                return false;
        return true;
    }
    // The placements in storage order.
    static int PlacementAt(int slot);

protected:
    static int Slot(int placement);
    tString texts_[N];
};

// Points: placements 1 to 4 and the azimuth of their labels (radians).
class tPointAnnotTexts : public tAnnotTextSet<4> {
public:
    double Azimuth() const { return azimuth_; }
    void SetAzimuth(double azimuth) { azimuth_ = azimuth; }
    bool operator==(const tPointAnnotTexts& o) const
    {
        return azimuth_ == o.azimuth_ && tAnnotTextSet<4>::operator==(o);
    }
    bool operator!=(const tPointAnnotTexts& o) const { return !(*this == o); }

private:
    double azimuth_ = 0.0;
};

// Lines and arcs: placements 1 and 5 to 10.
class tLinearAnnotTexts : public tAnnotTextSet<7> {
public:
    bool operator!=(const tLinearAnnotTexts& o) const { return !(*this == o); }
};

// The extra text (placement 11), stored with the template and read by nothing else.
class tSingleAnnotText : public tAnnotTextSet<1> {
public:
    bool operator!=(const tSingleAnnotText& o) const { return !(*this == o); }
};

class tAnnotTemplate {
public:
    // Layer modes.
    enum : long { kNamedLayer = 0, kDefaultLayer = 1, kRecordLayer = 2 };

    tAnnotTemplate() = default;

    tString Name() const { return name_; }
    // Renaming keeps the text number only while the name equals that resource text.
    void SetName(const tString& name);
    // Sets the name together with the resource text it was taken from (-1: the user's own).
    void SetName(const tString& name, long textID);
    long NameTextID() const { return nameTextID_; }
    tString LayerName() const { return layerName_; }
    void SetLayerName(const tString& name, long textID);
    long LayerNameTextID() const { return layerNameTextID_; }
    long ID() const { return id_; }
    void SetID(long id) { id_ = id; }
    long TextStyleID() const { return textStyleID_; }
    void SetTextStyleID(long id) { textStyleID_ = id; }
    long LayerMode() const { return layerMode_; }
    void SetLayerMode(long mode) { layerMode_ = mode; }

    tPointAnnotTexts& PointTexts() { return pointTexts_; }
    const tPointAnnotTexts& PointTexts() const { return pointTexts_; }
    tLinearAnnotTexts& LineTexts() { return lineTexts_; }
    const tLinearAnnotTexts& LineTexts() const { return lineTexts_; }
    tLinearAnnotTexts& ArcTexts() { return arcTexts_; }
    const tLinearAnnotTexts& ArcTexts() const { return arcTexts_; }
    tSingleAnnotText& ExtraText() { return extraText_; }
    const tSingleAnnotText& ExtraText() const { return extraText_; }
    tPointAnnotTexts& SetPointTexts(const tPointAnnotTexts& texts) { return pointTexts_ = texts; }
    tLinearAnnotTexts& SetLineTexts(const tLinearAnnotTexts& texts) { return lineTexts_ = texts; }
    tLinearAnnotTexts& SetArcTexts(const tLinearAnnotTexts& texts) { return arcTexts_ = texts; }
    tSingleAnnotText& SetExtraText(const tSingleAnnotText& text) { return extraText_ = text; }

    // The row buffer: keeps its record id, clears every other byte and writes columns 2 to 25
    // (texts cut at 255 bytes on a whole character).
    void ToRow(tAnnotTemplateTbl& row) const;
    // Every member from the row, the record id included.
    void FromRow(const tAnnotTemplateTbl& row);
    // Fields 1 to 24 of a packet of the Annotation Template view (field 0, the id, is not
    // written); texts whole.
    void ToPacket(tPacketBase& packet) const;
    // All 25 fields, field 0 into the record id.
    void FromPacket(const tPacketBase& packet);

    // Equal in name, text style, layer mode, layer name, the point azimuth and every text (bytes
    // compared); the ids and text numbers take no part.
    bool operator==(const tAnnotTemplate& o) const;
    bool operator!=(const tAnnotTemplate& o) const { return !(*this == o); }

    // The stored form of a name or layer name with its text number.
    static tString StoredText(const tString& text, long textID);
    // Reads a stored name (layer: false) or layer name (true): the text to show and its number.
    static void ResolveStored(const tString& stored, bool layer, tString& text, long& textID);
    // Whether a name typed by the user reads back as itself: not one that begins with "=" and a
    // digit (the stored form of a resource text).
    static bool IsOwnText(const tString& text);

private:
    tString name_;
    long nameTextID_ = -1;
    long id_ = 0;
    long textStyleID_ = 0;
    long layerMode_ = kDefaultLayer;
    tString layerName_;
    long layerNameTextID_ = -1;
    tPointAnnotTexts pointTexts_;
    tLinearAnnotTexts lineTexts_;
    tLinearAnnotTexts arcTexts_;
    tSingleAnnotText extraText_;
};

// ---- inline parts of the text sets
template <>
inline int tAnnotTextSet<4>::Slot(int placement)
{
    return placement >= 1 && placement <= 4 ? placement - 1 : 0;
}
template <>
inline int tAnnotTextSet<4>::PlacementAt(int slot)
{
    return slot + 1;
}
template <>
inline int tAnnotTextSet<7>::Slot(int placement)
{
    return placement >= 5 && placement <= 10 ? placement - 4 : 0;
}
template <>
inline int tAnnotTextSet<7>::PlacementAt(int slot)
{
    return slot == 0 ? 1 : slot + 4;
}
template <>
inline int tAnnotTextSet<1>::Slot(int)
{
    return 0;
}
template <>
inline int tAnnotTextSet<1>::PlacementAt(int)
{
    return 11;
}
