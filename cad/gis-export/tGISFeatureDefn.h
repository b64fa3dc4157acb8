#pragma once
// A feature class of a GIS export (its name, kind and attribute definitions in field order) and
// the export schema, the export's list of feature classes, with the file names its writers use.
#include "cad/gis-export/tGISAttributeDefn.h"

class tMask;

class tGISFeatureDefn {
public:
    tGISFeatureDefn(const tString& name, std::int32_t kind) : kind_(kind), name_(name) {}
    virtual ~tGISFeatureDefn();
    // Same kind and name; the clones of every attribute definition in order.
    virtual tGISFeatureDefn* Clone() const;
    virtual void Dump() const { definitions_.Dump(); }
    // The line "name - kind name" at level 2, then every attribute definition's lines.
    virtual void WriteLog() const;

    tString Name() const { return name_; }
    std::int32_t Kind() const { return kind_; }
    tGISAttributeDefnList& Definitions() { return definitions_; }
    const tGISAttributeDefnList& Definitions() const { return definitions_; }
    // Same kind, same name (byte comparison) and equal definition lists.
    bool IsEqual(const tGISFeatureDefn& other) const;
    static tString KindName(std::int32_t kind);

private:
    tGISFeatureDefn(const tGISFeatureDefn&) = delete;
    tGISFeatureDefn& operator=(const tGISFeatureDefn&) = delete;

    std::int32_t kind_;
    tString name_;
    tString second_;
    tGISAttributeDefnList definitions_;
};

class tGISFeatureDefnArray : public tGISNamedList<tGISFeatureDefn> {
public:
    using tGISNamedList<tGISFeatureDefn>::tGISNamedList;
};

class tGISFeatureSchema : public tGISFeatureDefnArray {
public:
    explicit tGISFeatureSchema(std::int32_t capacity = 16) : tGISFeatureDefnArray(capacity) {}

    // The title and a line of dashes as long (when the title is not empty), then every feature
    // definition's lines.
    virtual void WriteLogWithTitle(const tString& title) const;
    // The mask of every date (SetDateFormat) or time (SetTimeFormat) definition of the schema.
    void SetDateFormat(const tMask& mask);
    void SetTimeFormat(const tMask& mask);
    // One name per feature definition, in order, unique among them and at most maximum bytes
    // long (MakeUniqueName).
    tArrayOfStrings UniqueNames(std::int32_t maximum) const;
};

// Appends to the list the name with the characters a file name may not hold (and a few more)
// removed, cut to maximum bytes (never inside a character); while the list has it already, its
// base cut shorter with 2, 3... appended. Answers the name appended.
tString MakeUniqueName(tArrayOfStrings& names, const tString& name, std::int32_t maximum);
