#pragma once
// tAppConfig: the application settings, kept in the registry through one process-wide CRegistry.
#include "engine/base/tString.h"

class CRegistry;

class tAppConfig {
public:
    // Creates the application settings registry object (product "Corvane Fenwold", version "1.6",
    // HKEY_CURRENT_USER), then has the project server prepare its per-process members (type
    // settings, project configuration, a new empty current selection set). The master client, and
    // with it the server, is created first; without a server only the registry object is made.
    // Runs before every other operation of the class.
    static void Initialise();
    // Deletes the registry object, then runs the project server's Shutdown when a server exists.
    static void Shutdown();
    // The registry object; null before Initialise and after Shutdown.
    static CRegistry* Registry();
    // Reads a text value of at most 2048 bytes of a section; 1 when read, else 0 with the result
    // unchanged (also before Initialise).
    static int Get(const tString& section, const tString& name, tString& result);
    // The project server's CanExit: true unless a subsystem of the store refuses CanShutdown
    // (asked in store order).
    static bool CanShutdown();
    // True unless a subsystem of the store refuses CanCloseProject (asked in store order).
    static bool CanShutdownPellam();
};
