#pragma once
// The registry of record sets of the observables database: every live set, so that a handle can
// be checked before it is used, and per set its chain of record buffers, newest first.
//
// The record modules own what the nodes point to (their state block, the records): a module that
// closes a set frees those first and then the set. Module state for the worker thread only.

struct McdbBuffer {
    void* record;
    McdbBuffer* next;
};

struct McdbSetNode {
    void* state;
    McdbBuffer* buffers;
    McdbSetNode* next;
};

// A zeroed set at the head of the registry; null (error 47) when memory runs out.
McdbSetNode* mcdbiobf_new_set();
// A zeroed buffer at the head of the set's chain; null for a set that is not registered (traced)
// or when memory runs out (error 47).
McdbBuffer* mcdbiobf_new_buffer(McdbSetNode* set);
// Frees the set's buffer nodes (not their records) and the set; -1 (traced, nothing freed) for a
// set that is not registered.
int mcdbiobf_free_set(McdbSetNode* set);
// 0 when the set is registered, else -1.
int mcdbiobf_is_set(const McdbSetNode* set);
// The newest registered set (tests).
McdbSetNode* mcdbiobf_first_set();
