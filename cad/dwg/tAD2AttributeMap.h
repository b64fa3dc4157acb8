#pragma once
// tAD2AttributeMap: the rules of the project options ("DXF/DWG Attributes") that tie the block
// attributes of a drawing to the fields of the Point table. Each rule has a name, the tag derived
// from it, and a template of the macro interpreter naming Point fields. On import the values of an
// insertion's attributes are read back through the templates into a pending packet, which then
// fills the point row; on export the pending packet is loaded from a point row and each rule's
// template expanded against it gives the attribute's text.
#include "engine/base/tString.h"
#include "engine/macros/tMacroInterpretationSource.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/settings/tRequester.h"

#include <cstddef>
#include <memory>
#include <vector>

class tSurveyPacket;
struct tZorPointTbl;
struct tNECoordinateTbl;

class tAD2AttributeRule {
public:
    tAD2AttributeRule(const tString& name, const tString& templateText);
    // The name as the option writes it.
    const tString& Name() const { return m_name; }
    // The name with blanks as "_", upper-cased: the tag of the drawing's attributes.
    const tString& Tag() const { return m_tag; }
    const tString& Template() const { return m_template; }
    tMacroParseInformation& ParseInformation() { return m_parsed; }

    static tString TagOf(const tString& name);

private:
    tString m_name;
    tString m_tag;
    tString m_template;
    tMacroParseInformation m_parsed;
};

class tAD2AttributeMap {
public:
    // The Point packet's fields, in packet order, that the row binding covers.
    static constexpr int kBoundFields = 23;

    // Reads the rules and the invisible flag from the project options; without a project (or its
    // options) the map has no rules.
    tAD2AttributeMap();
    ~tAD2AttributeMap();
    tAD2AttributeMap(const tAD2AttributeMap&) = delete;
    tAD2AttributeMap& operator=(const tAD2AttributeMap&) = delete;

    int RuleCount() const { return static_cast<int>(m_rules.size()); }
    tAD2AttributeRule& Rule(int i) { return *m_rules[static_cast<std::size_t>(i)]; }
    bool Invisible() const { return m_invisible; }

    // Forgets the values of the last insertion's attributes.
    void ClearPending();
    // Import: reads the attribute's value through the template of the first rule of its tag
    // (ignoring case) into the pending packet; a tag without a rule is ignored.
    void AttributeTemplateApply(const tString& tag, const tString& value);
    // Import: the pending fields set so far into the point row, and the position's fields (the
    // ellipsoid height and the three qualities) also into the coordinate row when there is one.
    void AttributeRowFill(tZorPointTbl& point, tNECoordinateTbl* coordinate) const;
    // Export: loads every bound field of the pending packet from the point row.
    void AttributeBindRow(const tZorPointTbl& point);
    // Export: rule i's template expanded against the pending packet.
    tString AttributeValueText(int i);

    // The pending packet (null without a project).
    const tSurveyPacket* Pending() const { return m_pending.get(); }

private:
    struct tBinding {
        std::size_t offset;
        std::size_t size;
        bool text;
    };
    void CopyToRow(int field, unsigned char* row) const;
    void CopyFromRow(int field, const unsigned char* row);
    static const tBinding* Bindings();

    bool m_invisible = true;
    std::vector<std::unique_ptr<tAD2AttributeRule>> m_rules;
    tRequester m_requester;
    tMacroInterpretationSource m_source;
    std::unique_ptr<tSurveyPacket> m_pending;
    std::unique_ptr<tSurveyPacket> m_scratch;
    // The Point packet matches the binding (23 fields or more, each of its bound type).
    bool m_bound = false;
};
