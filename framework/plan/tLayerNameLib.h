#pragma once
// The project's layers: the library over the project's layer table that the views, the editors
// and the importers name layers through. Rows are read from the table on every question, so an
// undone or redone change is seen at once; the map layer objects (visibility per port, the
// selectable flag) live as long as the library.
#include "base/graphics/tDorxQuastelDrawing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;

class tLayerNameLib {
public:
    explicit tLayerNameLib(tDorxQuastelDrawing* model = nullptr);
    ~tLayerNameLib();
    tLayerNameLib(const tLayerNameLib&) = delete;
    tLayerNameLib& operator=(const tLayerNameLib&) = delete;

    // The library of the open project (set by the desktop when a project opens; null otherwise).
    static tLayerNameLib* Current();
    static void SetCurrent(tLayerNameLib* library);

    // The layer's id; 0 when no layer has the name. Names compare without regard to case, as the
    // table's name index does.
    std::int32_t Handle(const std::string& name) const;
    // Creates a layer and answers its id, 0 when the row could not be written. The name is not
    // checked: callers check it with ValidNameFormat first.
    std::int32_t Add(const std::string& name, std::int32_t pointStyle = 0, std::int32_t lineStyle = 0,
                     std::int32_t textStyle = 0);
    // The layer's name; empty for an unknown id.
    std::string Name(std::int32_t id) const;
    // 0 for an empty name or one holding [, |, ] or a double quote; 1 otherwise.
    static int ValidNameFormat(const std::string& name);
    // Creates the named layer of the current library when it is valid and absent: nonzero with the
    // id filled when a layer was created. With `ask` set the user is asked first (a No creates
    // nothing). An existing layer fills the id and answers 0.
    static int AutoCreateLayer(std::int32_t& id, const std::string& name, int ask, CWnd* parent);
    // The map layer of a layer, refreshed from its row; null for an unknown id. -1 is the current
    // layer (the default value of the layer field type).
    tMapLayer* QuastelLayer(std::int32_t id);
    // Whether any layer's entities can be picked; true when the project has no layer (its records
    // then lie on none, and those are always picked).
    bool AnySelectable() const;
    // The layer construction points go on ("Construction Points", made when first asked for).
    std::int32_t ConstructionPointsLayerID();

    struct Row {
        std::int32_t id = 0;
        std::string name;
        std::int32_t pointStyle = 0, lineStyle = 0, textStyle = 0;
    };
    // Every layer in the table's order.
    std::vector<Row> Rows() const;

private:
    tDorxQuastelDrawing* model_;
    std::map<std::int32_t, std::unique_ptr<tMapLayer>> layers_;
};

// Walks the layers of a library in the table's order. DataExists and Advance are More and Next
// by the names the layer dialogs use; Layer gives the current layer's map layer (null when the
// walk was made over a library it may not change).
class tLayerNameLibIterator {
public:
    explicit tLayerNameLibIterator(const tLayerNameLib& library) : rows_(library.Rows()) {}
    explicit tLayerNameLibIterator(tLayerNameLib& library) : rows_(library.Rows()), library_(&library) {}
    bool More() const { return at_ < rows_.size(); }
    void Next() { ++at_; }
    bool DataExists() const { return More(); }
    void Advance() { Next(); }
    std::int32_t ID() const { return rows_[at_].id; }
    const std::string& Name() const { return rows_[at_].name; }
    tMapLayer* Layer() const { return library_ ? library_->QuastelLayer(rows_[at_].id) : nullptr; }

private:
    std::vector<tLayerNameLib::Row> rows_;
    tLayerNameLib* library_ = nullptr;
    size_t at_ = 0;
};

// The names of a library's layers for lists: with `sorted` 0 in the table's order, otherwise in
// alphabetical order regardless of case. The names are appended; answers how many.
class tLayerNamesEnumerator {
public:
    static int Names(const tLayerNameLib& library, std::vector<std::string>& names, int sorted);
};
