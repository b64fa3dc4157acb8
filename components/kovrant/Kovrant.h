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
};

// The table in use; SetKovrantCalls(nullptr) puts the shipped one back.
const tKovrantCalls& KovrantCalls();
void SetKovrantCalls(const tKovrantCalls* calls);
// The shipped table (its plane geometry works; it opens no design project).
const tKovrantCalls& ShippedKovrantCalls();
