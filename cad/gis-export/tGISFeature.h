#pragma once
// The attribute values of GIS features, one kind per kind of attribute definition; the features
// a GIS export hands to its writer (vertices, a reference vertex and one value per attribute
// definition of the feature's class); and the groups a writer files them in, one per class.
#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-writers/tGISVertex.h"
#include "cad/layers/tLogNotifier.h"
#include "engine/base/tTime.h"

class tGISAttributeValue {
public:
    // A missing value of the definition (not owned).
    explicit tGISAttributeValue(const tGISAttributeDefn* definition) : definition_(definition) {}
    virtual ~tGISAttributeValue();
    virtual tGISAttributeValue* Clone() const = 0;
    // The value as text; empty for a missing value.
    virtual tString AsString() const = 0;

    const tGISAttributeDefn* Definition() const { return definition_; }
    std::int32_t IsNull() const { return null_; }

protected:
    tGISAttributeValue(const tGISAttributeValue&) = default;
    tGISAttributeValue& operator=(const tGISAttributeValue&) = delete;
    void SetNull(std::int32_t null) { null_ = null; }

private:
    std::int32_t null_ = 1;
    const tGISAttributeDefn* definition_;
};

// The text kinds' value; SetText keeps the first Width characters (whole UTF-8 characters).
class tGISTextValueBase : public tGISAttributeValue {
public:
    tString AsString() const override { return IsNull() ? tString() : text_; }
    void SetText(const tString& text);
    tString Text() const { return text_; }

protected:
    explicit tGISTextValueBase(const tGISAttributeDefn* definition) : tGISAttributeValue(definition) {}
    tGISTextValueBase(const tGISAttributeDefn* definition, const tString& text) : tGISAttributeValue(definition), text_(text)
    {
        SetNull(0);
    }

private:
    tString text_;
};

class tGISTextAttributeValue : public tGISTextValueBase {
public:
    explicit tGISTextAttributeValue(const tGISAttributeDefn* definition) : tGISTextValueBase(definition) {}
    tGISTextAttributeValue(const tGISAttributeDefn* definition, const tString& text) : tGISTextValueBase(definition, text) {}
    tGISTextAttributeValue* Clone() const override { return new tGISTextAttributeValue(*this); }
};

class tGISFileNameAttributeValue : public tGISTextValueBase {
public:
    explicit tGISFileNameAttributeValue(const tGISAttributeDefn* definition) : tGISTextValueBase(definition) {}
    tGISFileNameAttributeValue(const tGISAttributeDefn* definition, const tString& text) : tGISTextValueBase(definition, text) {}
    tGISFileNameAttributeValue* Clone() const override { return new tGISFileNameAttributeValue(*this); }
};

class tGISRealAttributeValue : public tGISAttributeValue {
public:
    explicit tGISRealAttributeValue(const tGISAttributeDefn* definition) : tGISAttributeValue(definition) {}
    tGISRealAttributeValue(const tGISAttributeDefn* definition, double value) : tGISAttributeValue(definition), value_(value)
    {
        SetNull(0);
    }
    tGISRealAttributeValue* Clone() const override { return new tGISRealAttributeValue(*this); }
    // The converter's text of the value. A text wider than the definition's Width loses its last
    // decimals; when even the digits before the decimal separator do not fit, the value is
    // written as missing (empty) and the model's log says so at level 2.
    tString AsString() const override;
    double Value() const { return value_; }

private:
    double value_ = 1e308;
};

class tGISDateAttributeValue : public tGISAttributeValue {
public:
    explicit tGISDateAttributeValue(const tGISAttributeDefn* definition) : tGISAttributeValue(definition) {}
    tGISDateAttributeValue(const tGISAttributeDefn* definition, const tDate& value) : tGISAttributeValue(definition), value_(value)
    {
        SetNull(0);
    }
    tGISDateAttributeValue* Clone() const override { return new tGISDateAttributeValue(*this); }
    tString AsString() const override;
    const tDate& Value() const { return value_; }

private:
    tDate value_;
};

class tGISTimeAttributeValue : public tGISAttributeValue {
public:
    explicit tGISTimeAttributeValue(const tGISAttributeDefn* definition) : tGISAttributeValue(definition) {}
    tGISTimeAttributeValue(const tGISAttributeDefn* definition, const tTimeOfDay& value)
        : tGISAttributeValue(definition), value_(value)
    {
        SetNull(0);
    }
    tGISTimeAttributeValue* Clone() const override { return new tGISTimeAttributeValue(*this); }
    tString AsString() const override;
    const tTimeOfDay& Value() const { return value_; }

private:
    tTimeOfDay value_;
};

class tGISMenuAttributeValue : public tGISAttributeValue {
public:
    explicit tGISMenuAttributeValue(const tGISAttributeDefn* definition) : tGISAttributeValue(definition) {}
    tGISMenuAttributeValue(const tGISAttributeDefn* definition, std::int32_t valueType, std::int32_t index)
        : tGISAttributeValue(definition), type_(valueType), index_(index)
    {
        SetNull(0);
    }
    tGISMenuAttributeValue* Clone() const override { return new tGISMenuAttributeValue(*this); }
    // The first, second or third text (value type 0, 1, 2) of the item at the index; empty for
    // an index outside the menu or another type.
    tString AsString() const override;
    std::int32_t ValueType() const { return type_; }
    std::int32_t Index() const { return index_; }

private:
    std::int32_t type_ = 0;
    std::int32_t index_ = -1;
};

// A missing value of the kind the definition's type id asks for; null for the base's id.
tGISAttributeValue* MakeMissingValue(const tGISAttributeDefn* definition);

class tGISAttributeList : public tPointerDynamicArray<tGISAttributeValue> {
public:
    tGISAttributeList() = default;
    tGISAttributeList(const tGISAttributeList& other);
    // The first value whose definition is that very object, or null.
    tGISAttributeValue* FindByDefinition(const tGISAttributeDefn* definition) const;
};

class tGISFeature {
public:
    tGISFeature(const tGISFeatureDefn* definition, std::int32_t identifier);
    virtual ~tGISFeature();
    tGISFeature(const tGISFeature&) = delete;
    tGISFeature& operator=(const tGISFeature&) = delete;

    const tGISFeatureDefn* Definition() const { return definition_; }
    std::int32_t Identifier() const { return identifier_; }
    tDateTime& TimeStamp() { return stamp_; }
    tGISVertexStatsList& Vertices() { return *vertices_; }
    const tGISVertexStatsList& Vertices() const { return *vertices_; }
    tGISAttributeList& Values() { return *values_; }
    const tGISAttributeList& Values() const { return *values_; }
    tGISVertex& ReferenceVertex() { return *reference_; }
    const tGISVertex& ReferenceVertex() const { return *reference_; }
    std::int32_t& Extra(int i) { return extra_[i]; }

    // A missing value for every attribute definition no value points to, appended in
    // definition order.
    void CompleteValues();
    // Not set when the feature has one value per attribute definition, each of a definition of
    // its class; else set with the error text.
    tOptionalString Check() const;

private:
    std::int32_t identifier_;
    tDateTime stamp_;
    const tGISFeatureDefn* definition_;
    std::unique_ptr<tGISVertexStatsList> vertices_;
    std::unique_ptr<tGISAttributeList> values_;
    std::unique_ptr<tGISVertex> reference_;
    std::int32_t extra_[3] = {0, 0, 0};
};

class tGISFeatureList : public tPointerDynamicArray<tGISFeature> {
public:
    using tPointerDynamicArray<tGISFeature>::tPointerDynamicArray;
};

// The features of one class, owned by the group.
class tGISFeatureGroup {
public:
    explicit tGISFeatureGroup(const tGISFeatureDefn* definition) : definition_(definition) {}
    tGISFeatureGroup(const tGISFeatureGroup&) = delete;
    tGISFeatureGroup& operator=(const tGISFeatureGroup&) = delete;

    const tGISFeatureDefn* Definition() const { return definition_; }
    tGISFeatureList& Features() { return features_; }
    const tGISFeatureList& Features() const { return features_; }

private:
    const tGISFeatureDefn* definition_;
    tGISFeatureList features_;
};

class tGISFeatureGroupList : public tValueDynamicArray<tGISFeatureGroup> {
public:
    tGISFeatureGroupList() : tValueDynamicArray<tGISFeatureGroup>(16) {}
    ~tGISFeatureGroupList() override;
    tGISFeatureGroupList(const tGISFeatureGroupList&) = delete;
    tGISFeatureGroupList& operator=(const tGISFeatureGroupList&) = delete;

    // Removes and deletes every group, the last first.
    virtual void DeleteAll();
    // The first group whose class has exactly that name (case counts), or null.
    tGISFeatureGroup* FindByName(const tString& name) const;
};
