#pragma once
// The project's point, line and text styles: one library per style table. Like the layer
// library, each reads its table on every question, so undone and redone changes show at once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tSurveyPacket;

class tEntityStyle {
public:
    enum Kind { PointKind = 1, LineKind = 2, TextKind = 3 };
    virtual ~tEntityStyle() = default;
    virtual Kind StyleKind() const = 0;
    virtual std::unique_ptr<tEntityStyle> Clone() const = 0;
    // Writes the style into a packet of its style table's view (fields found by their column
    // names; those the packet lacks are left alone) and reads it back from one; reading keeps the
    // style's id.
    virtual void UpdateViewPacket(tSurveyPacket& packet) const;
    virtual void UpdateFromViewPacket(const tSurveyPacket& packet);

    std::int32_t ID() const { return id_; }
    void SetID(std::int32_t id) { id_ = id; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The colour as 0x00BBGGRR.
    std::int32_t Colour() const { return colour_; }
    void SetColour(std::int32_t colour) { colour_ = colour; }
    // Sizes are ground sizes in metres (2) or paper sizes in millimetres (any other value).
    std::int32_t DimensionSpace() const { return dimensionSpace_; }
    void SetDimensionSpace(std::int32_t space) { dimensionSpace_ = space; }
    // The style this one was made from (0: none).
    std::int32_t StyleRef() const { return ref_; }
    void SetStyleRef(std::int32_t ref) { ref_ = ref; }
    // A local style belongs to the records drawn with it: it was made from another style of its
    // library. A library style has no base style, or is its own.
    bool IsLocalStyle() const { return ref_ != 0 && ref_ != id_; }

protected:
    // The column prefix of the kind's id and reference fields ("Point", "Line", "Text").
    virtual const char* ColumnPrefix() const = 0;

private:
    std::int32_t id_ = 0;
    std::string name_;
    std::int32_t colour_ = 0;
    std::int32_t dimensionSpace_ = 0;
    std::int32_t ref_ = 0;
};

class tPointStyle : public tEntityStyle {
public:
    Kind StyleKind() const override { return PointKind; }
    const char* ColumnPrefix() const override { return "Point"; }
    std::unique_ptr<tEntityStyle> Clone() const override { return std::make_unique<tPointStyle>(*this); }
    void UpdateViewPacket(tSurveyPacket& packet) const override;
    void UpdateFromViewPacket(const tSurveyPacket& packet) override;
    std::string symbol;
    double diameter = 0;
    double rotation = 0;
    // The id of the symbol in the symbol pattern library; 0 when no symbol has the name.
    std::int32_t SymbolID() const;
};

class tLineStyle : public tEntityStyle {
public:
    Kind StyleKind() const override { return LineKind; }
    const char* ColumnPrefix() const override { return "Line"; }
    std::unique_ptr<tEntityStyle> Clone() const override { return std::make_unique<tLineStyle>(*this); }
    void UpdateViewPacket(tSurveyPacket& packet) const override;
    void UpdateFromViewPacket(const tSurveyPacket& packet) override;
    std::string linetype;
    double length = 0;
    double width = 0;
    // The id of the line type in the line type library; 0 when no line type has the name.
    std::int32_t LinetypeID() const;
};

class tTextStyle : public tEntityStyle {
public:
    Kind StyleKind() const override { return TextKind; }
    const char* ColumnPrefix() const override { return "Text"; }
    std::unique_ptr<tEntityStyle> Clone() const override { return std::make_unique<tTextStyle>(*this); }
    void UpdateViewPacket(tSurveyPacket& packet) const override;
    void UpdateFromViewPacket(const tSurveyPacket& packet) override;
    std::string font;
    double height = 0;
    bool italic = false;
    bool bold = false;
    bool underline = false;
};

class tEntityStyleLib {
public:
    virtual ~tEntityStyleLib() = default;

    // A copy of the style with the name, or null (the first of the three library operations:
    // find a style to work on).
    virtual std::unique_ptr<tEntityStyle> Find(const std::string& name) const;
    // Writes the style: a new row when its id is 0 (the id is then set), else the row of its id.
    // False when the style is of another kind or the row could not be written.
    virtual bool Store(tEntityStyle& style) = 0;
    // Gives back a style had from Find or Style.
    virtual void Release(std::unique_ptr<tEntityStyle>& style) { style.reset(); }
    // Adds the style to the library as a new row (the style object is left as it was): true with
    // the new row's id in handle; false, handle unchanged, when it is of another kind or no row
    // could be written.
    virtual bool AddStyle(const tEntityStyle& style, std::int32_t& handle);
    // A local style taken by a new record: the record gets a copy of its own, a new row with the
    // style's properties and base style, named from the base style's name (the style's own when
    // the base is gone) with the first free name of FreeNumberedName; handle answers the copy's
    // id. A style that is not local, or a copy that could not be written, leaves handle as it is.
    virtual void CopyLocalStyle(const tEntityStyle& style, std::int32_t& handle);
    // The first of base + separator + 1, 2, ... that no style of the library has ("" when every
    // number up to the largest int is taken).
    std::string FreeNumberedName(const std::string& base, const std::string& separator) const;

    // Importers' steps that keep a library free of duplicates: the id of a style that draws as
    // the given one does (every drawn property equal; the name, id and base style are not
    // compared), isNew false; else a new row holding the style is reserved for it, isNew true.
    // False (id 0) when the style is of another kind or no row could be reserved.
    virtual bool FindOrReserve(const tEntityStyle& style, std::int32_t& id, bool& isNew);
    // Writes the style into the row reserved under id (its id becomes id); false on failure.
    bool StoreReserved(tEntityStyle& style, std::int32_t id);
    // Gives a reserved row back (deletes it).
    void ReleaseReserved(std::int32_t id);
    // The three steps together: the id of a style that draws alike, else of this one stored under
    // the first name "<prefix> <n>" no style has, n counting on from the counter (which keeps the
    // last number tried); the fallback when no row could be reserved or written.
    std::int32_t FindOrAddNumbered(tEntityStyle& style, const char* prefix, int& counter, std::int32_t fallback);
    // Whether two styles of the library's kind draw alike (DrawsAlike of the kind).
    static bool DrawsAlike(const tEntityStyle& a, const tEntityStyle& b);

    // The id of the named style; -1 when none has the name (names compare regardless of case).
    std::int32_t Handle(const std::string& name) const;
    // The name of a style; empty for an unknown id.
    std::string Name(std::int32_t id) const;
    std::unique_ptr<tEntityStyle> Style(std::int32_t id) const;
    std::unique_ptr<tEntityStyle> Style(const std::string& name) const { return Find(name); }
    // As for layers: not empty and none of [, |, ] and the double quote.
    static int ValidNameFormat(const std::string& name);
    // Every style in the table's order.
    virtual std::vector<std::unique_ptr<tEntityStyle>> Styles() const = 0;
    std::vector<std::string> Names() const;

protected:
    // Deletes the row of an id from the library's table.
    virtual void DeleteRow(std::int32_t id) = 0;
    // The style of an id read from the table (Style): by default found among all of them.
    virtual std::unique_ptr<tEntityStyle> Row(std::int32_t id) const;
};

class tPointStyleLib : public tEntityStyleLib {
public:
    bool Store(tEntityStyle& style) override;
    std::vector<std::unique_ptr<tEntityStyle>> Styles() const override;

protected:
    void DeleteRow(std::int32_t id) override;
    std::unique_ptr<tEntityStyle> Row(std::int32_t id) const override;

public:
    // The first style drawing the symbol; -1 when none does.
    std::int32_t StyleFromSymbol(const std::string& symbol) const;
    // The first style drawing the symbol in the colour, else the first drawing it in any colour;
    // -1 when none draws it.
    std::int32_t StyleFromSymbol(const std::string& symbol, std::int32_t colour) const;
};

class tLineStyleLib : public tEntityStyleLib {
public:
    bool Store(tEntityStyle& style) override;
    std::vector<std::unique_ptr<tEntityStyle>> Styles() const override;

protected:
    void DeleteRow(std::int32_t id) override;
    std::unique_ptr<tEntityStyle> Row(std::int32_t id) const override;

public:
};

class tTextStyleLib : public tEntityStyleLib {
public:
    bool Store(tEntityStyle& style) override;
    std::vector<std::unique_ptr<tEntityStyle>> Styles() const override;

protected:
    void DeleteRow(std::int32_t id) override;
    std::unique_ptr<tEntityStyle> Row(std::int32_t id) const override;

public:
};

// The names of a library's styles for lists: with `sorted` 0 in the table's order, otherwise in
// alphabetical order regardless of case. The names are appended to the array; answers how many.
class tEntityStyleLibNamesEnumerator {
public:
    static int Names(const tEntityStyleLib& library, std::vector<std::string>& names, int sorted);
};
