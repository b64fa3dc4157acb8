// The file layer the connections open their databases through.
#pragma once

namespace ado {

// The name of the engine's file system the connections open a database through: the system's
// default one at the time of the call, with the writes of each write-ahead log that follow one
// another gathered and written together. Null when it cannot be set up (the default is used).
const char* WalFileSystem();

}   // namespace ado
