// Form files of the visual classes: parsed, then made into a form with every class the reader
// knows; a file that cannot be read is refused with EReadError and leaves nothing on the form.
#include "fuzz/FuzzTarget.h"
#include "platform/vcl/Forms.h"

#include <string>

SUITE_FUZZ_TARGET(form_file)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TForm form(nullptr);
    try {
        ReadFormText(form, text);
    } catch (const EReadError&) {
        if (form.ComponentCount() != 0 || form.Loading())
            __builtin_trap();
    }
    return 0;
}
