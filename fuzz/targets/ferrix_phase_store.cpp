// The phase store file comes from disk and may be damaged: a read either builds a whole store
// that writes and reads back, or fails and leaves no store. Nothing may leak or read outside.
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_io.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(ferrix_phase_store)
{
    if (ph_exists()) ph_destroy();
    const suite_fuzz::RunFolder folder("phase");
    const std::string path = folder.Write("s.atd", std::string(reinterpret_cast<const char*>(data), size));
    if (ph_store_read(path.c_str()) != 0) {
        if (ph_store().header || ph_store().single || ph_store().pair) __builtin_trap();
        return 0;
    }
    const std::string again = path + ".w";
    if (ph_store_write(again.c_str()) != 0) __builtin_trap();
    ph_destroy();
    if (ph_store_read(again.c_str()) != 0) __builtin_trap();
    ph_destroy();
    return 0;
}
