// Copying a selection of the open project into clipboard contents, and pasting clipboard contents
// into the open project with its references pointed at the project's records.
#include "desktop/exchange/tClipboardContents.h"
#include "desktop/exchange/tClipboardTexts.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/mfc/Prompter.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace clipboardtransfer {

// The record sets opened during one copy or paste, by view; those of feature attribute tables
// are not kept (each is closed after its one use).
class RSCache {
public:
    explicit RSCache(tTableQuery* query) : query_(query) {}
    ~RSCache()
    {
        for (auto& [view, rs] : sets_)
            if (rs->IsOpen())
                rs->Close();
    }
    tPacketRS* Find(long view)
    {
        auto at = sets_.find(view);
        if (at != sets_.end())
            return at->second.get();
        auto rs = std::make_unique<tPacketRS>(static_cast<int>(view));
        rs->Open(nullptr, 3, 3, 512);
        tPacketRS* answer = rs.get();
        if (query_->Class(view) == spcFeatureTable)
            once_ = std::move(rs);
        else
            sets_[view] = std::move(rs);
        return answer;
    }
    // Closes the set of a feature attribute table after its use.
    void Done(tPacketRS* rs)
    {
        if (once_ && once_.get() == rs) {
            if (once_->IsOpen())
                once_->Close();
            once_.reset();
        }
    }

private:
    tTableQuery* query_;
    std::map<long, std::unique_ptr<tPacketRS>> sets_;
    std::unique_ptr<tPacketRS> once_;
};

tArtistView* ActivePlanView() { return dynamic_cast<tArtistView*>(tDataView::ActiveView()); }

tEntityStyleLib* StyleLib(int fieldType)
{
    switch (fieldType) {
    case 20: return tDesktop::ThePointStyleLib();
    case 21: return tDesktop::TheLineStyleLib();
    case 22: return tDesktop::TheTextStyleLib();
    default: return nullptr;
    }
}

std::vector<std::uint8_t> VariantBytes(const VARIANT& v)
{
    std::vector<std::uint8_t> out;
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1)
        return out;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* data = nullptr;
    if (hi < lo || FAILED(SafeArrayAccessData(v.parray, &data)))
        return out;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.assign(bytes, bytes + (hi - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return out;
}

COleVariant BytesVariant(const std::vector<std::uint8_t>& bytes)
{
    COleVariant v;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return v;
    if (!bytes.empty()) {
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::memcpy(data, bytes.data(), bytes.size());
        SafeArrayUnaccessData(array);
    }
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = array;
    return v;
}

// The null value of the coordinate tables.
constexpr double kNullCoordinate = kNullDouble;

double PacketDouble(const tSurveyPacket& packet, int field)
{
    double value = kNullCoordinate;
    packet.GetField(field, value);
    return value;
}

std::int32_t PacketLong(const tSurveyPacket& packet, int field)
{
    std::int32_t value = 0;
    packet.GetField(field, value);
    return value;
}

// Gives a pasted point the coordinate row its copied values describe: a geodetic one (in WGS-84)
// when its coordinate kind is 1, a grid one otherwise. Points whose packet has no coordinate kind
// get none.
void WritePointCoordinate(tSSRecordWriter& writer, const tSurveyPacket& packet, long pointID, long sourceReference)
{
    int kindField = -1;
    std::int32_t kind = 0;
    if (!tPacketUtility::FindFieldOfType(&packet, 32, kindField) ||
        packet.GetField(kindField, kind) != tPacketBase::rsSuccess)
        return;
    tZorPointTbl point{};
    writer.ReadPoint(pointID, point);
    if (point.PointID == 0)
        return;
    const auto source = static_cast<std::int32_t>(sourceReference);
    if (kind == 1) {
        tTolvarWorldCoord world(-1L);
        world.AsLocalLLH(tLLH(PacketDouble(packet, 4), PacketDouble(packet, 5), PacketDouble(packet, 9)), kNullCoordinate);
        const tLLH wgs = world.AsWGS();
        tLLCoordinateTbl row{};
        writer.Initialise(row);
        row.Latitude = wgs.Latitude();
        row.Longitude = wgs.Longitude();
        row.Elevation = kNullCoordinate;
        row.EllipsoidHeight = wgs.Height();
        row.HorizontalQuality = PacketLong(packet, 10);
        row.ElevationQuality = 4;
        row.EllipsoidHeightQuality = PacketLong(packet, 12);
        row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = source;
        row.CSIBReference = 0;
        row.ObservationStatus = 0;
        row.CoordinateUsage = 0;
        writer.FindOrCreate(row, point);
    } else {
        tNECoordinateTbl row{};
        writer.Initialise(row);
        row.Northing = PacketDouble(packet, 6);
        row.Easting = PacketDouble(packet, 7);
        row.Elevation = PacketDouble(packet, 8);
        row.EllipsoidHeight = kNullCoordinate;
        row.HorizontalQuality = PacketLong(packet, 10);
        row.ElevationQuality = PacketLong(packet, 11);
        row.EllipsoidHeightQuality = 4;
        row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = source;
        row.CSIBReference = -1;
        row.ObservationStatus = 0;
        row.CoordinateUsage = 0;
        writer.FindOrCreate(row, point);
    }
}

} // namespace clipboardtransfer

// ---- copying

std::unique_ptr<tClipboardContents> tClipboardContents::FromProject()
{
    auto contents = std::make_unique<tClipboardContents>();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client)
        return contents;
    contents->SourceFolder = client->ProjectDirectory();
    // A copy carries the project's coordinate system; where it cannot be read nothing is copied.
    if (const tTolvarWorldTransformer* projection = client->TheProjection()) {
        contents->CoordinateSystem = clipboardtransfer::VariantBytes(projection->GetCSIB());
        if (contents->CoordinateSystem.empty())
            return nullptr;
    }
    return contents;
}

bool tClipboardContents::IsCopiedTableType(int type)
{
    switch (type) {
    case ttPoint: case ttFeatureAttribute: case ttLayer: case ttPointStyle: case ttLineStyle: case ttTextStyle:
    case ttLine: case ttArc: case ttText: case ttPointAnnotation: case ttLineAnnotation: case ttArcAnnotation:
    case ttCurve: case ttNote:
        return true;
    default:
        return false;
    }
}

void tClipboardContents::AddTable(long tableID)
{
    if (tableID == 0 || TableDefinition(tableID))
        return;
    tTableQuery* query = tTolvarApp::Client()->TableQuery();
    const tSurveyPacketDefn* definition = query->Definition(tableID);
    if (!definition)
        return;
    Tables.push_back(std::make_unique<tClipboardTableRecord>(tableID, query->TableName(tableID), definition));
    for (int i = 1; i < definition->FieldCount(); ++i)
        if (IsRecordID(definition->SurveyFieldType(i)))
            AddTable(tPacketUtility::TableIDOfField(definition, i));
}

void tClipboardContents::AddLayer(const tString& name)
{
    if (FindLayer(name))
        return;
    auto record = std::make_unique<tClipboardLayerRecord>();
    record->LayerName = name;
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    tArtistView* view = clipboardtransfer::ActivePlanView();
    if (layers && view)
        if (tMapLayer* layer = layers->QuastelLayer(layers->Handle(name.GetString())))
            record->Visible = (layer->PortVisibility() & view->PortBit()) != 0 ? 1 : 0;
    Layers.push_back(std::move(record));
}

bool tClipboardContents::HasDataElement(tRecordHandle handle) const { return DataElementPacket(handle) != nullptr; }

const tSurveyPacket* tClipboardContents::DataElementPacket(tRecordHandle handle) const
{
    for (const auto& element : Data)
        if (element->Handle == handle)
            return element->Packet.get();
    return nullptr;
}

void tClipboardContents::Collect(tSelectionSet selection)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client)
        return;
    tTableQuery* query = client->TableQuery();
    selection.Add(0, selection.Subrecords());
    const tSelectionSet ordered = selection.OrderPrimaryRecordsFirst();
    AddTable(query->PointStyleTableID());
    AddTable(query->LineStyleTableID());
    AddTable(query->TextStyleTableID());

    clipboardtransfer::RSCache cache(query);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    for (int n = 0; n < ordered.GetSize(); ++n) {
        const tRecordHandle handle = ordered.GetAt(n);
        if (!IsCopiedTableType(handle.TableType()))
            continue;
        tPacketRS* rs = cache.Find(handle.viewID);
        if (rs->SeekByHandle(handle.recordID)) {
            const long view = rs->ViewID();
            AddTable(view);
            const tSurveyPacket& packet = *rs->RowPacket();
            auto entity = std::make_unique<tClipboardEntityElement>(packet, view, handle.recordID);
            tString layerName;
            const tSurveyPacketDefn* definition = packet.Definition();
            for (int i = 1; i < packet.FieldCount(); ++i) {
                const tSurveyFieldTypes type = definition->SurveyFieldType(i);
                if (!IsRecordID(type))
                    continue;
                std::int32_t id = 0;
                packet.GetField(i, id);
                tString name;
                if (IsPointID(type)) {
                    query->RecordName(static_cast<int>(tPacketUtility::TableIDOfField(&packet, i)), id, name, 1);
                } else if (type == 19) {
                    name = layers ? tString(layers->Name(id)) : tString();
                    layerName = name;
                } else if (tEntityStyleLib* styles = clipboardtransfer::StyleLib(type)) {
                    const long table = type == 20   ? query->PointStyleTableID()
                                       : type == 21 ? query->LineStyleTableID()
                                                    : query->TextStyleTableID();
                    entity->StyleHandle = tRecordHandle(table, id);
                    name = tString(styles->Name(id));
                }
                entity->Names[static_cast<std::size_t>(i)] = name;
            }
            Entities.push_back(std::move(entity));
            if (!layerName.IsEmpty())
                AddLayer(layerName);
        }
        cache.Done(rs);
    }
    for (std::size_t k = 0; k < Entities.size(); ++k) {
        const tRecordHandle style = Entities[k]->StyleHandle;
        if (style.viewID == 0 || HasDataElement(style))
            continue;
        tPacketRS* rs = cache.Find(style.viewID);
        if (rs->SeekByHandle(style.recordID))
            Data.push_back(std::make_unique<tClipboardDataElement>(*rs->RowPacket(), style.viewID, style.recordID));
        cache.Done(rs);
    }
}

// ---- pasting

namespace clipboardtransfer {

// A layer or style of the open project by the copied name: its handle, or -1.
long FindSystemRecord(int type, const tString& name)
{
    if (name.IsEmpty())
        return -1;
    if (type == 19) {
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        const std::int32_t id = layers ? layers->Handle(name.GetString()) : 0;
        return id > 0 ? id : -1;
    }
    if (tEntityStyleLib* styles = StyleLib(type))
        return styles->Handle(name.GetString());
    return -1;
}

// Copies the columns of a copied style row into a style, by their names.
void TakeStyleProperties(const tSurveyPacket& row, tEntityStyle& style)
{
    tPacketUtility utility;
    const auto field = [&](const char* name, int& index) { return utility.FindFieldByName(row.Definition(), name, index, 1) != 0; };
    int i = -1;
    std::int32_t n = 0;
    double d = 0;
    tString text;
    if (field("Colour", i) && row.GetField(i, n))
        style.SetColour(n);
    if (field("DimensionSpace", i) && row.GetField(i, n))
        style.SetDimensionSpace(n);
    if (auto* point = dynamic_cast<tPointStyle*>(&style)) {
        if (field("Symbol", i) && row.GetField(i, text))
            point->symbol = text.GetString();
        if (field("SymbolDiameter", i) && row.GetField(i, d))
            point->diameter = d;
        if (field("SymbolRotation", i) && row.GetField(i, d))
            point->rotation = d;
    } else if (auto* line = dynamic_cast<tLineStyle*>(&style)) {
        if (field("LineType", i) && row.GetField(i, text))
            line->linetype = text.GetString();
        if (field("LineLength", i) && row.GetField(i, d))
            line->length = d;
        if (field("LineWidth", i) && row.GetField(i, d))
            line->width = d;
    } else if (auto* font = dynamic_cast<tTextStyle*>(&style)) {
        if (field("Font", i) && row.GetField(i, text))
            font->font = text.GetString();
        if (field("TextHeight", i) && row.GetField(i, d))
            font->height = d;
        for (auto [column, flag] : {std::pair<const char*, bool*>{"fItalic", &font->italic}, {"fBold", &font->bold}, {"fUnderline", &font->underline}})
            if (field(column, i) && row.GetField(i, n))
                *flag = n != 0;
    }
}

} // namespace clipboardtransfer

bool tClipboardContents::RemapReferences(std::size_t k, bool sameProject)
{
    tClipboardEntityElement& entity = *Entities[k];
    tSurveyPacket* packet = entity.Packet.get();
    if (!packet)
        return false;
    tTableQuery* query = tTolvarApp::Client()->TableQuery();
    const tSurveyPacketDefn* definition = packet->Definition();
    for (int i = 1; i < packet->FieldCount(); ++i) {
        const tSurveyFieldTypes type = definition->SurveyFieldType(i);
        if (!IsRecordID(type))
            continue;
        const tString name = static_cast<std::size_t>(i) < entity.Names.size() ? entity.Names[static_cast<std::size_t>(i)] : tString();
        if (IsSysRecordID(type)) {
            long handle = clipboardtransfer::FindSystemRecord(type, name);
            if (handle < 0)
                handle = CreateSystemRecord(k, type, name);
            packet->SetField(i, static_cast<std::int32_t>(handle));
            continue;
        }
        std::int32_t id = 0;
        packet->GetField(i, id);
        const long sourceTable = tPacketUtility::TableIDOfField(packet, i);
        // A record this paste has made from the referred one.
        bool resolved = false;
        for (const auto& earlier : Entities)
            if (earlier->Handle == tRecordHandle(sourceTable, id) && earlier->PastedHandle.recordID != 0) {
                packet->SetField(i, earlier->PastedHandle.recordID);
                resolved = true;
                break;
            }
        const long target = tTableQuery::TableIDFromCaption(TableName(sourceTable));
        // The very record, when the copy came from this project and it still exists.
        // The table query keeps the packet it answers (and replaces it on its next look-up).
        if (!resolved && sameProject && target != 0 && id != 0)
            resolved = query->RecordData(tRecordHandle(target, id)) != nullptr;
        // A point of the copied name.
        if (!resolved && IsPointID(type) && target != 0 && !name.IsEmpty()) {
            long found = 0;
            if (query->RecordHandle(static_cast<int>(target), name, found) && found != 0) {
                packet->SetField(i, static_cast<std::int32_t>(found));
                resolved = true;
            }
        }
        // A link left empty in the copy stays empty.
        if (!resolved && id == 0)
            resolved = true;
        if (!resolved)
            return false;
    }
    return true;
}

long tClipboardContents::CreateSystemRecord(std::size_t k, int type, const tString& name)
{
    if (name.IsEmpty())
        return 0;
    if (type == 19) {
        tLayerNameLib* layers = tDesktop::TheLayerNames();
        if (!layers || !tLayerNameLib::ValidNameFormat(name.GetString()))
            return 0;
        const std::int32_t handle = layers->Add(name.GetString());
        tClipboardLayerRecord* record = FindLayer(name);
        tArtistView* view = clipboardtransfer::ActivePlanView();
        if (handle > 0 && record && view)
            if (tMapLayer* layer = layers->QuastelLayer(handle)) {
                layer->SetPortVisibility(record->Visible != 0, view->PortBit());
                if (record->Visible == 0)
                    LayersChanged = 1;
            }
        return handle;
    }
    tEntityStyleLib* styles = clipboardtransfer::StyleLib(type);
    if (!styles)
        return 0;
    // A renamed copy of the style the default layer uses; a plain style of the kind when the
    // project has none.
    std::unique_ptr<tEntityStyle> style;
    if (tLayerNameLib* layers = tDesktop::TheLayerNames())
        if (tMapLayer* base = layers->QuastelLayer(0)) {
            const std::int32_t id = type == 20 ? base->PointStyleID() : type == 21 ? base->LineStyleID() : base->TextStyleID();
            style = styles->Style(id);
        }
    if (!style) {
        if (type == 20)
            style = std::make_unique<tPointStyle>();
        else if (type == 21)
            style = std::make_unique<tLineStyle>();
        else
            style = std::make_unique<tTextStyle>();
    }
    style->SetName(name.GetString());
    style->SetID(0);
    style->SetStyleRef(0);
    // The properties of the copied style, when it came with the copy.
    if (const tSurveyPacket* copied = DataElementPacket(Entities[k]->StyleHandle))
        clipboardtransfer::TakeStyleProperties(*copied, *style);
    if (!styles->Store(*style))
        return 0;
    return style->ID();
}

tSelectionSet tClipboardContents::Paste()
{
    tSelectionSet result;
    PasteErrors.clear();
    KodrinMasterClient* client = tTolvarApp::Client();
    if (!client || Entities.empty())
        return result;
    tTableQuery* query = client->TableQuery();
    const bool same = SourceFolder == client->ProjectDirectory();

    // The data dictionaries of the two projects.
    int source = 0, current = 0;
    const bool sourceKnown = tProjCfg::Get("Data Dictionary", "DDFCheckSum", source, &SourceFolder) != 0;
    const bool bothKnown = sourceKnown && tProjCfg::Get("Data Dictionary", "DDFCheckSum", current) != 0 && current != 0;
    if (bothKnown && source != current) {
        const int answer = AfxMessageBox(clipboard_texts::Text(clipboard_texts::kDictionaryDiffers), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return result;
        if (answer == IDNO)
            SkipDictionaryTables = 1;
    } else if (!bothKnown && sourceKnown && source != 0) {
        if (AfxMessageBox(clipboard_texts::Text(clipboard_texts::kNoDictionary), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return result;
        SkipDictionaryTables = 1;
    }

    // Into another project every position is converted from the copy's coordinate system: a copy
    // without one that loads (made where the project's system could not be read) would land
    // unconverted, in the wrong place, so nothing is pasted.
    std::unique_ptr<tTolvarWorldTransformer> transformer;
    if (!same) {
        transformer = std::make_unique<tTolvarWorldTransformer>();
        COleVariant csib = clipboardtransfer::BytesVariant(CoordinateSystem);
        if (CoordinateSystem.empty() || !transformer->LoadCSIB(csib, tString())) {
            AfxMessageBox(clipboard_texts::Text(clipboard_texts::kNoCoordinateSystem), MB_OK | MB_ICONEXCLAMATION);
            return result;
        }
    }
    tUndoAction undo(*client->TheUndoManager(), clipboard_texts::Text(clipboard_texts::kPasteUndo), ActionUndoable);
    if (transformer) {
        // The client owns it from here on; it is switched on only around each conversion.
        auto* secondary = new tSecondaryTransformer(transformer.get(), 1);
        client->SetPendingSecondaryTransformer(secondary);
        client->EnableSecondaryTransformer(0);
    }
    const bool converting = transformer != nullptr;
    const long sourceReference =
        tSourceReference::NewSourceReference(clipboard_texts::Text(clipboard_texts::kPasteSource), static_cast<tSourceType>(150), 1);

    // The coordinate rows of the pasted points; the set of what the writer made is not kept.
    tSelectionSet written;
    auto writer = std::make_unique<tSSRecordWriter>(&written);

    clipboardtransfer::RSCache cache(query);
    try {
        for (std::size_t k = 0; k < Entities.size(); ++k) {
            tClipboardEntityElement& entity = *Entities[k];
            if (!entity.Packet)
                continue;
            if (converting) {
                client->EnableSecondaryTransformer(1);
                if (tSecondaryTransformer* secondary = client->GetSecondaryTransformer())
                    secondary->ConvertSurveyPacket(entity.Packet.get());
                client->EnableSecondaryTransformer(0);
            }
            long table = tTableQuery::TableIDFromCaption(TableName(entity.Handle.viewID));
            // The data come from outside: only tables of the copied kinds take rows.
            const tSurveyPacketClass kind = table ? query->Class(table) : spcDerivedView;
            if (table != 0 && (!IsCopiedTableType(tTableQuery::TableTypeFromViewID(table)) ||
                               (kind != spcTable && kind != spcChildTable && kind != spcFeatureTable)))
                table = 0;
            const bool attributes = entity.Packet->Definition()->TableType() == ttFeatureAttribute;
            if (table == 0 || (attributes && SkipDictionaryTables)) {
                ReportPasteError(k);
                continue;
            }
            if (!RemapReferences(k, same))
                continue;
            tPacketRS* rs = cache.Find(table);
            std::unique_ptr<tSurveyPacket> fresh(rs->RowPacket()->Definition()->Generate());
            if (tPacketUtility* utility = client->PacketUtility())
                utility->AssignDefaults(fresh.get(), table);
            // The copied source reference names a record of the other project: a pasted record
            // has none (its coordinate rows carry the paste's).
            int sourceField = -1;
            if (tPacketUtility::FindFieldOfType(entity.Packet.get(), 23, sourceField))
                entity.Packet->SetField(sourceField, static_cast<std::int32_t>(0));
            const int copied = tPacketUtility::Assign(fresh.get(), entity.Packet.get(), 0, 1, 0);
            if (copied == 0) {
                ReportPasteError(k);
            } else {
                rs->AddNew(0);
                rs->AssignData(fresh.get(), 0);
                const long id = rs->UpdateAndMoveLast();
                if (id > 0) {
                    const tRecordHandle made(rs->ViewID(), id);
                    if (query->Class(rs->ViewID()) == spcTable)
                        result.Add(0, made);
                    entity.PastedHandle = made;
                    if (entity.Handle.TableType() == ttPoint)
                        clipboardtransfer::WritePointCoordinate(*writer, *entity.Packet, id, sourceReference);
                } else {
                    ReportPasteError(k);
                }
            }
            cache.Done(rs);
        }
    } catch (...) {
        if (converting)
            client->ClearSecondaryTransformer();
        throw;
    }
    writer.reset();
    if (converting)
        client->ClearSecondaryTransformer();
    if (LayersChanged)
        Kodrin::ViewStatusChanged();
    if (!undo.EndAction()) {
        AfxMessageBox(KodrinDatabase::FailedCommandText("The paste failed", client->TheUndoManager()->FailureCause(),
                                                        "Nothing was pasted.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
        return tSelectionSet();
    }
    // The records left out go to the paste's error log, shown when it holds any.
    if (!PasteErrors.empty()) {
        desktopfw::tSysLog log;
        log.Init(tString(), "Paste Error", 5, 2, "report header", clipboard_texts::Text(clipboard_texts::kPasteErrors));
        for (const std::string& line : PasteErrors)
            log.ErrorLine(tString(), tString(line.c_str()));
        log.DisplayErrorsIfAny();
    }
    return result;
}

void tClipboardContents::ReportPasteError(std::size_t k)
{
    const tClipboardEntityElement& entity = *Entities[k];
    if (!entity.Packet || entity.Packet->Definition()->TableType() != ttFeatureAttribute || SkipDictionaryTables)
        return;
    tString table = entity.Packet->Definition()->TableName();
    if (table.GetLength() > 3)
        table = table.Mid(3);
    const tString name = entity.Names.size() > 1 ? entity.Names[1] : tString();
    tString line = name;
    if (line.IsEmpty())
        entity.Packet->GetField(1, line);
    PasteErrors.push_back(std::string(line.GetString()) + " (" + table.GetString() + ")");
}
