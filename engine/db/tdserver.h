#pragma once
// KodrinServer: the one object of the data engine that holds the open project: the connection to
// the project database, the schema, the undo manager, the change and system event publishers,
// the coordinate system record manager, the current selection set, the project configuration,
// the lazy point expander and a few project-wide values.
//
// There is one server per process. The master client creates it; it destroys itself when the
// last client unregisters. It holds at most one open project; a project counts as open exactly
// while a schema is loaded.
#include "engine/base/tString.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <memory>
#include <vector>

class KodrinClient;
class KodrinDatabase;
class tSchema;
class tProjCfg;
class tUndoManager;
class tUndoAgent;
class tCSIBManager;
class tSelectionSet;
class tTypeSettings;
class tTypeConversionLibrary;
class tSecondaryTransformer;
class tTolvarWorldTransformer;
class tLazyPointExpander;
class tPointAttributeMap;
class tTableQuery;
class tPacketUtility;
class tNameUtility;
class tKodrinSysLog;
class tAccessContext;
struct IDispatch;
struct WindowObject;

// The project's files.
inline constexpr const char* kProjectDatabaseName = "qvx_v160.MDB";
inline constexpr const char* kSchemaCacheName = "qvx_v160.DBS";

// What the application installs as the server's client value: it takes out of a selection the
// records that may not be selected.
class tUnselectableFilter {
public:
    virtual ~tUnselectableFilter() = default;
    virtual void RemoveUnselectableRecords(tSelectionSet& set) = 0;
};

// The antenna and receiver catalogues of the outside catalogue libraries, which the server loads
// at open and unloads at exit. The libraries install their entry points; without them nothing
// is loaded.
struct tCatalogueLibraries {
    // Nonzero while the antenna catalogue is loaded.
    int (*antennaCatalogueLoaded)() = nullptr;
    // Load from the configuration folder; the answers are not looked at.
    int (*loadAntennaCatalogue)(const char* folder) = nullptr;
    int (*loadReceiverCatalogue)(const char* folder) = nullptr;
    void (*unloadAntennaCatalogue)() = nullptr;
    void (*unloadReceiverCatalogue)() = nullptr;

    // Lookups in the loaded antenna catalogue, for the converters and choice lists of antenna
    // types and height measurement methods; each answers 0 on success. Names hold at most 43
    // characters and a 0.
    // The type number of the antenna after *index in the group (type number order), advancing
    // the index; nonzero when the group has no more.
    int (*nextAntenna)(const char* group, std::int16_t* index, long* antennaType) = nullptr;
    // The catalogue's name of the antenna type.
    int (*antennaName)(long antennaType, char name[44]) = nullptr;
    // The type number of an antenna name (in any group).
    int (*antennaTypeOfName)(const char* name, long* antennaType) = nullptr;
    // The antenna's height measurement methods, in catalogue order; -1 ends a shorter list.
    int (*antennaMethods)(long antennaType, long methods[10]) = nullptr;
    // The name of a method of the antenna.
    int (*methodName)(long antennaType, long method, char name[44]) = nullptr;

    static tCatalogueLibraries& Current();
};

// System event codes the server publishes.
enum tServerSystemEvents : std::int32_t {
    seProjectOpened = 0,
    seProjectClosing = 1,
    seProjectionChanged = 4,
    seSelectionChanging = 8,
    seSelectionChanged = 9,
    seIdle = 21,
};

class KodrinServer {
public:
    KodrinServer();
    virtual ~KodrinServer();
    KodrinServer(const KodrinServer&) = delete;
    KodrinServer& operator=(const KodrinServer&) = delete;

    // The client value: the address of an object the application installs (0 for none).
    virtual long GetClientValue();
    virtual void SetClientValue(long value);

    static KodrinServer* Server();

    // Clients in registration order, the master client first. Removing the last one destroys
    // the server.
    void AddClient(KodrinClient* client);
    void RemoveClient(KodrinClient* client);
    int ClientCount() const { return static_cast<int>(clients_.size()); }

    // Opens the project folder: 1 when open, 0 when the open was abandoned. Any open project must
    // be closed first.
    int Open(const tString& folder);
    // Saves and releases the open project (writing the schema cache) and forgets the database
    // units read from it; nothing when none is open.
    void Close();
    // Compacts the database at the source into a new file at the destination; 1 on success, 0
    // after a message box. Neither file is renamed or deleted.
    static int DoCompactDatabase(const tString& source, const tString& destination);
    // Does nothing; answers 0.
    static int DoRepairProject(const tString& folder);
    // Imports a data dictionary file into the open project; 1 on success.
    int ImportDataDictionary(const tString& file, tKodrinSysLog* log);

    bool SchemaExists() const { return schema_ != nullptr; }
    tString ProjectDirectory() const { return projectDirectory_; }
    tProjCfg* ProjectConfig() { return projectConfig_; }

    KodrinDatabase* Database() { return database_; }
    tSchema* TheSchema() { return schema_; }
    tUndoManager* TheUndoManager() { return undoManager_; }
    tCRUDPublisher& CRUDPublisher() { return crudPublisher_; }
    tTableCRUDPublisher& TableCRUDPublisher() { return tableCRUDPublisher_; }
    tSystemEventPublisher& SystemEventPublisher() { return systemEventPublisher_; }
    tCSIBManager* TheCSIBManager() { return csibManager_; }
    tLazyPointExpander* LazyPointExpander() { return lazyPointExpander_; }
    tPointAttributeMap& PointAttributeMap() { return *pointAttributeMap_; }
    tTypeConversionLibrary* TypeCvtLib();
    static IDispatch* VornaDispatch();
    // The master client's utilities.
    tTableQuery* TableQuery();
    tPacketUtility* PacketUtility();
    tNameUtility* NameUtility();

    // Publishes on the change publisher, then on the table change publisher; ORs 16 into the
    // change flags.
    void PublishCRUDEvent(tCRUDEvent* event);
    void PublishSystemEvent(tSystemEvent* event);

    // Change flags are only ever OR-ed.
    long ChangeFlags() const { return changeFlags_; }
    void ChangeFlags(long flags) { changeFlags_ |= static_cast<std::int32_t>(flags); }

    // Recompute needed: storing it records an undoable command inside an open undo action and
    // shows or clears the status indicator.
    int RecomputeNeeded() const { return recomputeNeeded_; }
    void RecomputeNeeded(int value);

    tString AntennaGroup() const { return antennaGroup_; }
    void AntennaGroup(const tString& group) { antennaGroup_ = group; }

    // False when a subsystem of the store refuses to shut down.
    bool CanExit();
    // The idle work of the undo manager and of every client but the master; nonzero asks for
    // more idle time.
    int Idle(long count);
    // Application exit: unloads the catalogues, deletes the type settings and the type
    // conversion library.
    void Shutdown();
    // The per-process preparation: type settings and project configuration when missing, and a
    // new empty current selection set.
    void PrepareProcess();

    static void BeginWaitCursor();
    static void EndWaitCursor();
    static void ResetStatusBarMessage();
    static void StatusBarMessage(tString text);

    // Coordinate systems: -1 the current, -2 the primary, -3 the secondary (else the current).
    const tTolvarWorldTransformer* Projection(long recordID);
    // Stores a new project coordinate system (undoably), tells the main window with the
    // registered message "Lumaric_ProjectionOriginUpdater" and publishes system event 4 whose
    // data points to the keep-network flag. The identifier is not used.
    void SetProjection(const tTolvarWorldTransformer* transformer, long recordID, bool keepNetwork);
    // Reloads the coordinate systems with the two identifiers and makes the current one the
    // project's (run by the projection undo command).
    void RestoreProjection(long baseID, long calibratedID);

    // The current selection set, and replacing it (flags: 1 keep invalid records, 2 keep
    // unselectable records, 4 keep duplicates). Publishes system events 8 and 9.
    tSelectionSet* TheSelectionSet() { return selectionSet_; }
    void TheSelectionSet(tSelectionSet& set, int flags);

    void SetPendingSecondaryTransformer(tSecondaryTransformer* transformer);
    tSecondaryTransformer* GetPendingSecondaryTransformer() { return secondaryTransformer_; }
    void EnableSecondaryTransformer(int enable) { secondaryDisabled_ = !enable; }
    tSecondaryTransformer* GetSecondaryTransformer()
    {
        return secondaryDisabled_ ? nullptr : secondaryTransformer_;
    }
    void ClearSecondaryTransformer();

    void SetDragHandler(void (*handler)()) { dragHandler_ = handler; }
    void DragHandler()
    {
        if (dragHandler_)
            dragHandler_();
    }

    // The watched table identifiers of the open project (filled at open).
    const std::int32_t* WatchedTableIDs() const { return watchedTableIDs_; }
    bool SchemaCacheStale() const { return schemaCacheStale_ != 0; }

    // Subscribed to the change publisher while a project is open.
    static void ChangeWatcher(void* server, tCRUDEvent* event);

    // The application's main window, which hears of projection changes; none when headless.
    static void SetMainWindow(WindowObject* window);
    static WindowObject* MainWindow();

    // What an undoable command of the server holds of its maker.
    struct RecomputeAgentAccess {
        tUndoAgent* agent;
        KodrinServer* server;
    };

private:
    class RowSource;
    // Deletes the row source where its class is complete (tdserverRows.cpp).
    struct RowSourceDeleter {
        void operator()(RowSource* source) const;
    };
    class RecomputeAgent;
    class ProjectionAgent;
    friend class RecomputeAgent;
    friend class ProjectionAgent;

    void AbandonOpen();
    void ConnectAccessContext();
    void DisconnectAccessContext();
    void ReleaseAccessContext();
    void InstallRowSource();
    void RemoveRowSource();
    void Subscribe();
    void Unsubscribe();
    void RecordUndoable(bool projection, long first, long second);
    void OnChange(tCRUDEvent* event);

    std::vector<KodrinClient*> clients_;
    tProjCfg* projectConfig_ = nullptr;
    tString projectDirectory_;
    KodrinDatabase* database_ = nullptr;
    tSchema* schema_ = nullptr;
    tCRUDPublisher crudPublisher_;
    tTableCRUDPublisher tableCRUDPublisher_;
    tSystemEventPublisher systemEventPublisher_;
    std::int32_t watchedTableIDs_[13] = {};
    std::int32_t recomputeNeeded_ = 0;
    tUndoManager* undoManager_ = nullptr;
    std::int32_t changeFlags_ = 0;
    tCSIBManager* csibManager_ = nullptr;
    tSelectionSet* selectionSet_ = nullptr;
    tUndoAgent* recomputeAgent_ = nullptr;
    tUndoAgent* projectionAgent_ = nullptr;
    tTypeSettings* typeSettings_ = nullptr;
    tSecondaryTransformer* secondaryTransformer_ = nullptr;
    std::int32_t secondaryDisabled_ = 1;
    void (*dragHandler_)() = nullptr;
    std::int32_t schemaCacheStale_ = 0;
    long clientValue_ = 0;
    tLazyPointExpander* lazyPointExpander_ = nullptr;
    std::unique_ptr<tPointAttributeMap> pointAttributeMap_;
    tString antennaGroup_;
    tAzimuthTbl azimuthSnapshot_{};
    std::int32_t azimuthTableID_ = 0;
    tTerrestrialObservationTbl terrestrialSnapshot_{};
    std::int32_t terrestrialTableID_ = 0;
    tLevelRunTbl levelRunSnapshot_{};
    std::int32_t levelRunTableID_ = 0;
    std::unique_ptr<RowSource, RowSourceDeleter> rowSource_;
    std::unique_ptr<tAccessContext> accessContext_;
    int subscribed_ = 0;
};
