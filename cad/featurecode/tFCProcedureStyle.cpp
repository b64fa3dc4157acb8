// What an initialisation procedure builds before a selection is processed: the named point, line
// or text style, or the named annotation template, filled by running the procedure's body over a
// packet of the style's table.
#include "cad/annotation/tAnnotTemplate.h"
#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/featurecode/tFCProcedure.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <memory>

namespace {
// A new packet of the table's definition; null when the table has none.
std::unique_ptr<tSurveyPacket> NewStylePacket(long table)
{
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(table);
    return std::unique_ptr<tSurveyPacket>(definition ? definition->Generate() : nullptr);
}
} // namespace

void tFCProcedure::BuildStyle()
{
    const long table = TableID();
    if (table == -1 || table == 0)
        return;
    const std::string name(Name().GetString());
    tEntityStyleLib* library = nullptr;
    std::unique_ptr<tEntityStyle> style;
    if (table == tTableQuery::TableID(-2)) {
        library = tDesktop::ThePointStyleLib();
        style = std::make_unique<tPointStyle>();
    } else if (table == tTableQuery::TableID(-3)) {
        library = tDesktop::TheLineStyleLib();
        style = std::make_unique<tLineStyle>();
    } else if (table == tTableQuery::TableID(-4)) {
        library = tDesktop::TheTextStyleLib();
        style = std::make_unique<tTextStyle>();
    }
    if (library && style) {
        // A style of the name is replaced in place: the new style starts as a copy of it, with
        // its id. A style built by a procedure has no other style as its base.
        if (library->Handle(name) != -1)
            if (std::unique_ptr<tEntityStyle> existing = library->Style(name))
                if (existing->StyleKind() == style->StyleKind())
                    style = existing->Clone();
        style->SetStyleRef(0);
        std::unique_ptr<tSurveyPacket> packet = NewStylePacket(table);
        if (!packet)
            return;
        style->SetName(name);
        style->UpdateViewPacket(*packet);
        Execute(table, packet.get());
        style->UpdateFromViewPacket(*packet);
        style->SetName(name);
        style->SetStyleRef(0);
        library->Store(*style);
        return;
    }
    if (table != tTableQuery::TableID(-5))
        return;
    tAnnotTemplateCache* cache = tAnnotTemplateCache::Global();
    if (!cache || cache->Exists(Name()))
        return;
    tAnnotTemplate annotation;
    if (tTextStyleLib* texts = tDesktop::TheTextStyleLib()) {
        const auto styles = texts->Styles();
        if (!styles.empty())
            annotation.SetTextStyleID(styles.front()->ID());
    }
    annotation.SetName(Name());
    std::unique_ptr<tSurveyPacket> packet = NewStylePacket(table);
    if (!packet)
        return;
    annotation.ToPacket(*packet);
    Execute(table, packet.get());
    annotation.FromPacket(*packet);
    annotation.SetName(Name());
    long id = 0;
    cache->Add(&annotation, &id);
}
