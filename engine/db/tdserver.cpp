// The project server: its life and clients, opening, closing and compacting a project, the idle
// work and the accessors.
#include "engine/db/tdserver.h"

#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "platform/mfc/ResourceStrings.h"
#include "engine/base/tStream.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tCSIBManager.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecompute.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tSchemaVersion.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/ado/Adox.h"
#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace {
KodrinServer* g_server = nullptr;
IDispatch* g_serverVornaDispatch = nullptr;
// The component's ResourceDirectory property.
constexpr DISPID kResourceDirectory = 1;

// The tables whose changes make computed results out of date, in the order the server keeps them.
constexpr tTableType kServerWatchedTypes[13] = {
    ttLLCoordinate, ttNECoordinate, ttPointObs, ttPositionSolution, ttVector, ttReducedObservation,
    ttLaserObservation, ttTerrestrialObservation, ttAntennaSetup, ttTerrestrialSetup, ttPointObsPair,
    ttLevelRun, ttAzimuth};

// The schema cache read whole into memory and served from there: it is read field by field, and a
// read from the file for each field cost more than the rest of its decoding. A read past the end
// records error 1, as a file stream's short read does.
class tCacheInputStream : public tInputStream {
public:
    explicit tCacheInputStream(std::FILE* file)
    {
        char block[65536];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes_.append(block, n);
    }
    std::int32_t Read(void* buffer, std::int32_t n, int) override
    {
        if (n > 0) {
            const std::size_t want = static_cast<std::size_t>(n);
            const std::size_t left = bytes_.size() - offset_;
            std::memcpy(buffer, bytes_.data() + offset_, std::min(want, left));
            if (want > left) {
                offset_ = bytes_.size();
                SetError(1);
            } else {
                offset_ += want;
            }
        }
        return Advance(n);
    }

private:
    std::string bytes_;
    std::size_t offset_ = 0;
};

long serverTableIDOf(tSchema* schema, tTableType type)
{
    long view = schema->ViewIDFromTableType(type);
    return view ? schema->TableID(view) : 0;
}

void serverExtendedPrecision()
{
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(cw);
#endif
}
}  // namespace

KodrinServer::KodrinServer() : pointAttributeMap_(std::make_unique<tPointAttributeMap>())
{
    g_server = this;
    tSelectionSet::MRUList();
    InstallRowSource();
    // The geodetic library folder is the coordinate system database component's resource
    // directory, asked anew each time through the dispatch driver the server keeps. A failing
    // component call reaches the caller. (A source already given, a test's, is kept.)
    if (!tOSDirectory::HasMiroskSource())
        tOSDirectory::SetMiroskSource([] {
            IDispatch* vorna = KodrinServer::VornaDispatch();
            if (!vorna) return tString();
            _variant_t folder;
            const HRESULT hr = DispatchInvoke(vorna, kResourceDirectory, DISPATCH_PROPERTYGET, {}, &folder);
            if (FAILED(hr)) _com_issue_error(hr);
            if (folder.vt != VT_BSTR || !folder.bstrVal) return tString();
            return tString(BstrToUtf8(folder.bstrVal).c_str());
        });
}

KodrinServer::~KodrinServer()
{
    delete recomputeAgent_;
    recomputeAgent_ = nullptr;
    delete projectionAgent_;
    projectionAgent_ = nullptr;
    delete projectConfig_;
    projectConfig_ = nullptr;
    delete selectionSet_;
    selectionSet_ = nullptr;
    tSelectionSet::DeleteMRUList();
    delete secondaryTransformer_;
    secondaryTransformer_ = nullptr;
    delete typeSettings_;
    typeSettings_ = nullptr;
    RemoveRowSource();
    if (g_server == this)
        g_server = nullptr;
}

KodrinServer* KodrinServer::Server()
{
    return g_server;
}

long KodrinServer::GetClientValue()
{
    return clientValue_;
}

void KodrinServer::SetClientValue(long value)
{
    clientValue_ = value;
}

void KodrinServer::AddClient(KodrinClient* client)
{
    clients_.push_back(client);
}

void KodrinServer::RemoveClient(KodrinClient* client)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        if (*it == client) {
            clients_.erase(it);
            break;
        }
    if (clients_.empty())
        delete this;
}

tTypeConversionLibrary* KodrinServer::TypeCvtLib()
{
    return tTypeConversionLibrary::GetLibrary();
}

IDispatch* KodrinServer::VornaDispatch()
{
    return KodrinClient::TheVornaInterface() ? KodrinClient::TheVornaInterface() : g_serverVornaDispatch;
}

tTableQuery* KodrinServer::TableQuery()
{
    KodrinClient* c = KodrinClient::InternalClient();
    return c ? c->TableQuery() : nullptr;
}

tPacketUtility* KodrinServer::PacketUtility()
{
    KodrinClient* c = KodrinClient::InternalClient();
    return c ? c->PacketUtility() : nullptr;
}

tNameUtility* KodrinServer::NameUtility()
{
    KodrinClient* c = KodrinClient::InternalClient();
    return c ? c->NameUtility() : nullptr;
}

void KodrinServer::PublishCRUDEvent(tCRUDEvent* event)
{
    crudPublisher_.Publish(event);
    tableCRUDPublisher_.Publish(event);
    changeFlags_ |= 16;
}

void KodrinServer::PublishSystemEvent(tSystemEvent* event)
{
    systemEventPublisher_.Publish(event);
}

void KodrinServer::PrepareProcess()
{
    if (!typeSettings_)
        typeSettings_ = new tTypeSettings;
    if (!projectConfig_)
        projectConfig_ = new tProjCfg;
    delete selectionSet_;
    selectionSet_ = new tSelectionSet;
}

// ---- Open and close

int KodrinServer::Open(const tString& folder)
{
    schemaCacheStale_ = 0;
    PrepareProcess();
    projectDirectory_ = folder;
    projectConfig_->LoadConfig();

    tString databasePath = tOSFile::Join(folder, kProjectDatabaseName);
    tString cachePath = tOSFile::Join(folder, kSchemaCacheName);

    try {
        database_ = new KodrinDatabase(databasePath);
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, "tdserver", 452);
        // The description says what is wrong with the file; the code alone tells the user nothing.
        std::string text = e.Description().str();
        AfxMessageBox(text.empty() ? std::string(e.ErrorMessage()).c_str() : text.c_str(), MB_OK);
        AbandonOpen();
        return 0;
    }
    serverExtendedPrecision();

    schema_ = new tSchema(*database_->m_pCatalog, database_->m_pConnection, folder);

    int cacheRead = 0;
    if (std::FILE* cache = tOSFile::Open(cachePath, "rb")) {
        Kodrin::StatusBarMessage(1116u);
        tCacheInputStream in(cache);
        cacheRead = schema_->Deserialize(in);
        std::fclose(cache);
    }

    try {
        // The database's own version and tables decide, whether the schema came from the cache
        // or not.
        if (!schema_->VersionIsCurrent()) {
            tString databaseVersion = schema_->DatabaseVersion();
            tString currentVersion = tSchema::CurrentVersion();
            tSchemaVersion found;
            static_cast<tString&>(found) = databaseVersion;
            if (databaseVersion.str() == "Schema Unknown")
                AfxMessageBox(Format("'%1' is not a project database: it has no schema version.",
                                     static_cast<const char*>(databasePath)),
                              MB_OK);
            else if (found.IsLaterThan(tSchemaVersion::CurrentSchema()))
                AfxMessageBox(Format("The project database has schema version %1, made by a newer version of this "
                                     "program, which reads version %2. The project cannot be opened.",
                                     static_cast<const char*>(databaseVersion), static_cast<const char*>(currentVersion)),
                              MB_OK);
            else
                AfxMessageBox(Format(LoadStr(50495), static_cast<const char*>(databaseVersion),
                                     static_cast<const char*>(currentVersion)),
                              MB_OK);
            AbandonOpen();
            return 0;
        }
        tString missing = schema_->MissingTable();
        if (!missing.IsEmpty()) {
            AfxMessageBox(Format("The project database '%1' has no table '%2': it is damaged. The project cannot be opened.",
                                 static_cast<const char*>(databasePath), static_cast<const char*>(missing)),
                          MB_OK);
            AbandonOpen();
            return 0;
        }
        if (!cacheRead) {
            Kodrin::StatusBarMessage(1117u);
            if (!schema_->Load()) {
                AbandonOpen();
                return 0;
            }
        }
    } catch (_com_error& e) {
        // The loader lets database errors through; they end the open like a failed load.
        KodrinDatabase::ImportErrorEx(e, "tdserver", __LINE__);
        AbandonOpen();
        return 0;
    }
    accessContext_ = std::make_unique<tAccessContext>(database_->m_pConnection, schema_, folder);
    tAccessContext::SetCurrent(accessContext_.get());

    tTableQuery* query = TableQuery();
    tString autoName;
    if (query && tProjCfg::Get("CAD Defaults", "Auto Point Name", autoName))
        query->AutoPointName(autoName);
    long quality = 0;
    if (query && tProjCfg::Get("CAD Defaults", "Point Quality", quality))
        query->DefaultQuality(quality);

    for (int i = 0; i < 13; ++i)
        watchedTableIDs_[i] = static_cast<std::int32_t>(serverTableIDOf(schema_, kServerWatchedTypes[i]));
    azimuthTableID_ = static_cast<std::int32_t>(serverTableIDOf(schema_, ttAzimuth));
    terrestrialTableID_ = static_cast<std::int32_t>(serverTableIDOf(schema_, ttTerrestrialObservation));
    levelRunTableID_ = static_cast<std::int32_t>(serverTableIDOf(schema_, ttLevelRun));

    Subscribe();
    undoManager_ = new tUndoManager;
    ConnectAccessContext();

    csibManager_ = new tCSIBManager;
    if (!csibManager_->Load()) {
        AbandonOpen();
        return 0;
    }

    if (!tAppConfig::Get("General", "Antenna Group", antennaGroup_))
        antennaGroup_ = "Survey";

    tCatalogueLibraries& catalogues = tCatalogueLibraries::Current();
    if (!(catalogues.antennaCatalogueLoaded && catalogues.antennaCatalogueLoaded())) {
        const std::string config = tOSDirectory::Config().str();
        if (catalogues.loadAntennaCatalogue)
            catalogues.loadAntennaCatalogue(config.c_str());
        if (catalogues.loadReceiverCatalogue)
            catalogues.loadReceiverCatalogue(config.c_str());
        // Without a shared files folder that holds them, the catalogues installed with the program.
        if (catalogues.antennaCatalogueLoaded && !catalogues.antennaCatalogueLoaded()) {
            const std::string shipped = tResourceModules::Folder() + "/catalogues";
            if (catalogues.loadAntennaCatalogue)
                catalogues.loadAntennaCatalogue(shipped.c_str());
            if (catalogues.loadReceiverCatalogue)
                catalogues.loadReceiverCatalogue(shipped.c_str());
        }
    }

    lazyPointExpander_ = new tLazyPointExpander;
    return 1;
}

void KodrinServer::ConnectAccessContext()
{
    if (!accessContext_)
        return;
    // What the record access classes write goes out on the change publisher like the writes of
    // the record sets. The old row of an edit or a deletion is published before the row changes:
    // its packet is read while the event is built (or taken from the writer, which made it from
    // the stored row it holds), its row when a subscriber first asks for it (still before the
    // change) and then kept for the others.
    accessContext_->SetPublisher([this](int kind, long viewID, long recordID) {
        tCRUDEvent event(static_cast<tCRUDEvents>(kind), viewID, recordID);
        if (kind == eBeforeEdit || kind == eBeforeDelete) {
            tSurveyPacket* image = accessContext_->TakeImage(viewID, recordID);
            event.SetPacket(image ? image : ReadRecordPacket(viewID, recordID));
        }
        PublishCRUDEvent(&event);
    });
    accessContext_->SetUndoManager(undoManager_);
}

void KodrinServer::DisconnectAccessContext()
{
    if (!accessContext_)
        return;
    accessContext_->SetPublisher(nullptr);
    accessContext_->SetUndoManager(nullptr);
}

void KodrinServer::ReleaseAccessContext()
{
    DisconnectAccessContext();
    if (accessContext_ && tAccessContext::Current() == accessContext_.get())
        tAccessContext::SetCurrent(nullptr);
    accessContext_.reset();
}

void KodrinServer::AbandonOpen()
{
    DisconnectAccessContext();
    delete csibManager_;
    csibManager_ = nullptr;
    projectDirectory_ = tString();
    Unsubscribe();
    if (schema_ && database_) {
        tCRUDEvent closing(eProjectClosing);
        PublishCRUDEvent(&closing);
    }
    delete undoManager_;
    undoManager_ = nullptr;
    ReleaseAccessContext();
    delete schema_;
    schema_ = nullptr;
    delete database_;
    database_ = nullptr;
}

void KodrinServer::Close()
{
    if (!schema_)
        return;
    if (tTableQuery* query = TableQuery()) {
        tProjCfg::Put("CAD Defaults", "Auto Point Name", query->AutoPointName());
        tProjCfg::Put("CAD Defaults", "Point Quality", query->DefaultQuality());
    }
    projectConfig_->SaveConfig();

    DisconnectAccessContext();
    delete csibManager_;
    csibManager_ = nullptr;
    delete lazyPointExpander_;
    lazyPointExpander_ = nullptr;
    if (undoManager_) {
        undoManager_->ReleaseStores();
        delete undoManager_;
        undoManager_ = nullptr;
    }
    Unsubscribe();

    tCRUDEvent closing(eProjectClosing);
    PublishCRUDEvent(&closing);

    delete database_;
    database_ = nullptr;

    tString cachePath = tOSFile::Join(projectDirectory_, kSchemaCacheName);
    if (schemaCacheStale_) {
        tOSFile::Delete(cachePath);
        schemaCacheStale_ = 0;
    } else {
        // Written beside the cache and renamed into place, so that a failed write never leaves
        // a cache that a later open would half read.
        tString temporary = cachePath + ".tmp";
        if (std::FILE* cache = tOSFile::Open(temporary, "wb")) {
            // Made in memory and written in one piece: it is written field by field.
            tBufferOutputStream out(1u << 18);
            schema_->Serialize(out);
            const std::uint32_t size = out.BufferSize();
            void* block = out.Buffer();
            bool written = out.Error() == 0 && (size == 0 || std::fwrite(block, size, 1, cache) == 1);
            std::free(block);
            written = std::fclose(cache) == 0 && written;
            if (written && std::rename(temporary, cachePath) == 0) {
            } else {
                std::remove(temporary);
            }
        }
    }

    ReleaseAccessContext();
    delete schema_;
    schema_ = nullptr;
    projectDirectory_ = tString();
    // The database units belong to the project just closed; the next project reads its own.
    tDBSettings::Delete();
}

int KodrinServer::DoCompactDatabase(const tString& source, const tString& destination)
{
    try {
        jro::CompactDatabase(std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + source.str(),
                             std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + destination.str());
        return 1;
    } catch (_com_error& e) {
        std::string description = e.Description().str();
        if (description.empty())
            description = e.ErrorMessage();
        tString text;
        text.Format("Error encountered during compact.\n\n%s", description.c_str());
        AfxMessageBox(text, MB_OK);
        return 0;
    }
}

int KodrinServer::DoRepairProject(const tString&)
{
    return 0;
}

int KodrinServer::ImportDataDictionary(const tString& file, tKodrinSysLog*)
{
    Kodrin::StatusBarMessage(tString(LoadStr(14)));
    Kodrin::UpdateStatusBar();
    int result = 0;
    if (schema_) {
        // The feature attribute tables change under the schema in memory: the cache file must
        // not keep the old views, so it is deleted at close instead of written.
        result = tSchema::ImportDataDictionary(file);
        if (result)
            schemaCacheStale_ = 1;
    }
    Kodrin::ResetStatusBarMessage();
    return result;
}

// ---- Settings, idle and exit

bool KodrinServer::CanExit()
{
    const tSubSystemArray& store = tSubSystem::Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (!store[k]->CanShutdown())
            return false;
    return true;
}

int KodrinServer::Idle(long count)
{
    int result = undoManager_ ? undoManager_->OnIdle(count) : 0;
    for (size_t i = 1; i < clients_.size(); ++i)
        result |= clients_[i]->OnIdle(count);
    // The project's write-ahead log copied into its file, once the undo has spilled (the copy
    // asks for no further idle pass: a page a reader holds waits for the next idle time).
    if (!result && database_ && database_->m_pConnection)
        database_->m_pConnection->CheckpointWhenIdle();
    return result;
}

tCatalogueLibraries& tCatalogueLibraries::Current()
{
    static tCatalogueLibraries libraries;
    return libraries;
}

void KodrinServer::Shutdown()
{
    tCatalogueLibraries& catalogues = tCatalogueLibraries::Current();
    if (catalogues.antennaCatalogueLoaded && catalogues.antennaCatalogueLoaded()) {
        if (catalogues.unloadAntennaCatalogue)
            catalogues.unloadAntennaCatalogue();
        if (catalogues.unloadReceiverCatalogue)
            catalogues.unloadReceiverCatalogue();
    }
    delete typeSettings_;
    typeSettings_ = nullptr;
    tTypeConversionLibrary::DeleteLibrary();
}

void KodrinServer::BeginWaitCursor() { Kodrin::BeginWaitCursor(); }
void KodrinServer::EndWaitCursor() { Kodrin::EndWaitCursor(); }
void KodrinServer::ResetStatusBarMessage() { Kodrin::ResetStatusBarMessage(); }
void KodrinServer::StatusBarMessage(tString text) { Kodrin::StatusBarMessage(text); }
