#pragma once
// The outside design project engine, reached through its C calls (each answers 0 on success). The
// calls go through one table of functions: the shipped table reads no design project (creating a
// context fails: the engine's file format is not public), and a test installs a scripted engine
// in its place. Lengths are in the project's units; azimuths are directions in radians,
// counter-clockwise from east, as the data engine keeps them.

// The engine's control point arrays hold this many entries.
constexpr int kKovrantControlPoints = 102;

struct tKovrantCalls {
    int (*ContextCreate)(void** context);
    int (*ContextDestroy)(void* context);
    int (*ReadProject)(const char* path, int* unused);
    int (*CloseProject)();
    int (*GetProjectUnits)(int* units, int* unused1, int* unused2);
    int (*GetConversionFactors)(int units, double* toMetres, double* unused1, double* unused2);
    int (*NumLayers)(int* count);
    int (*GetLayerName)(int layer, char name[20]);
    int (*GetObjectCount)(int* count);
    int (*GetRecInfo)(int record, int* type, int* layer, int* colour, int* unused1, int* unused2, int* unused3,
                      int* status, int* unused4, int* count);
    int (*GetRecName)(int record, int size, char* name);
    int (*GetPtXyz)(int point, double* x, double* y, double* z);
    int (*GetPtAlphaName)(int point, char name[20]);
    int (*PlineGetHeader)(int record, int* unused, double* unusedReal, double* elevation);
    int (*PlineGetCpXY)(int one, int record, int index, int* kind, int* count, double x[kKovrantControlPoints],
                        double y[kKovrantControlPoints]);
    int (*ComputePolysegRec)(int record, int zero1, int zero2, int zero3, int* unused1, int* unused2, void** polyseg);
    int (*PolysegHead)(void* polyseg, int* unused, void** node);
    int (*PolysegNode)(void* node, int* kind, int* unused1, int* unused2, int* unused3, int* unused4, int* point,
                       void** next, int* unused5, double* x, double* y, double* z, int* unused6);
    // Of its fifteen answers the fifth is the centre (x, y, z) and the fourteenth the set index of
    // the centre; the others are not used here.
    int (*PolysegSegment)(void* polyseg, void* node, double centre[3], int* setIndex);
    int (*GetSetPoint)(int record, int setIndex, int* point);
    int (*DeletePolyseg)(void* polyseg);
    int (*Inverse)(double x1, double y1, double x2, double y2, double* azimuth, double* distance);
    int (*TwoPointOneLineRp)(double x1, double y1, double azimuth, double x2, double y2, double* centreX,
                             double* centreY);

    // The project and its object limits, and the DWG exchange.
    // An error handler of the engine (none: unregistered); it answers 0.
    int (*RegisterCallbacksError)(int (*handler)(int code, const char* text));
    int (*NewProject)(const char* path, int* project);
    int (*ReadProjectHeader)(const char* path, int counts[3]);
    int (*GetMaxObjects)(int limits[3]);
    int (*SetMaxObjects)(int zero, int first, int second, int third);
    int (*DwgIn)(int zero1, int zero2, const char* file);
    // Writes the selected objects; the flags are the engine's (kKovrantDwgOutFlags of them).
    int (*DwgOut)(double scale, const int* flags, const char* file);
    int (*GetUnitSettings)(double* footLength);
    // Layers: their extents (seven values), the engine's twelve values of layer information (the
    // first the on flag), the selection by layer and the current layer.
    int (*GetPointExtents)(int layer, double extents[7]);
    int (*GetLayerInfo)(int layer, int info[12]);
    int (*SetLayerInfo)(int layer, const int info[12]);
    int (*SelectByLayer)(const char* name, int kindMask, int zero1, int mode, int zero2);
    int (*SetCurrentLayer)(int layer);
    int (*ChangeRecStatus)(int what, int from, int to);
    int (*SelectFlagCount)(int kindMask, int flagMask, int* count);
    // Roads (16-character names, 80-character descriptions) and the terrain check of a layer,
    // whose answer is -1 when the layer holds no terrain model.
    int (*GetNumberRoad)(int* count);
    int (*GetRoad)(int index, char name[17], char description[81]);
    int (*CheckDtm)(int layer, int* count, int* second);
};

constexpr int kKovrantDwgOutFlags = 14;

// The table in use; SetKovrantCalls(nullptr) puts the shipped one back.
const tKovrantCalls& KovrantCalls();
void SetKovrantCalls(const tKovrantCalls* calls);
// The shipped table (its plane geometry works; it opens no design project).
const tKovrantCalls& ShippedKovrantCalls();
