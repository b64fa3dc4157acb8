#pragma once
// The network adjustment engine's calls: opening an empty network on a datum definition, following
// one GPS vector in it, closing it. Callers go through the call table, which tests replace.
#include "components/keltor/KeltorRecords.h"

// The engine's callback; it takes four arguments and answers 0.
using KT_Callback = int (*)(void*, void*, void*, void*);

// 0 and a nonzero handle for a definition whose ellipsoid axes are valid; else nonzero.
int KT_OpenEmptyNetwork(int zero, const char* folder, KT_Callback callback, KT_DatumDefinition* definition,
                        int* handle, const char* reportFolder);
// 0 when the result fields of the block were written.
int KT_FollowGPSVector(int handle, int one, KT_VectorBlock* block);
int KT_CloseNetwork(int handle, int zero);

struct tKeltorNetworkCalls {
    int (*OpenEmptyNetwork)(int, const char*, KT_Callback, KT_DatumDefinition*, int*, const char*) = KT_OpenEmptyNetwork;
    int (*FollowGPSVector)(int, int, KT_VectorBlock*) = KT_FollowGPSVector;
    int (*CloseNetwork)(int, int) = KT_CloseNetwork;
};

// The calls in use (the engine's own unless replaced).
const tKeltorNetworkCalls& KeltorNetworkCalls();
// Installs calls; answers the ones replaced.
tKeltorNetworkCalls SetKeltorNetworkCalls(const tKeltorNetworkCalls& calls);
