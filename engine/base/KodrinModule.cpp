// Start-up of the data engine library.
//
// On Windows the library's entry function made it an MFC module with its own module state, joined
// the module to the platform's chain of extension modules so that its run-time classes and
// resources were found, and initialised OLE on every thread started after the library was loaded.
// As a Linux shared library it has no entry function, and none of that work is left to do:
//
// - Static objects are constructed by the dynamic loader when the library is loaded, before any
//   caller can reach it, and destroyed at exit in reverse order. Objects that another library's
//   static construction may reach (the temporary string heap, the subsystem store, the field code
//   tables, ...) are made on first use inside the function that hands them out, so the order in
//   which the loader runs the libraries' initialisers does not matter.
// - The platform layer keeps one process-wide table of run-time classes; every IMPLEMENT_DYNAMIC,
//   IMPLEMENT_DYNCREATE and IMPLEMENT_SERIAL of this library registers its class there while the
//   library is loaded. That table is the whole of what the extension chain gave: lookups by class
//   name find the classes of every loaded library. There are no module states to switch.
// - The library's texts come from the applications' string tables; it holds no resources of its
//   own.
// - Our COM layer keeps no per-thread apartment state: an object can be created on any thread
//   without a per-thread initialisation, so a thread started after the library is loaded can
//   create objects at once and there is nothing to set up or tear down when a thread starts or
//   ends.
