// The ParGen.xml reader, the defaults over it, the checks of the window and
// the text written back.

#include "Fuzz_Support.h"
#include "comm/UParGen.h"
#include "common/Errors.h"

using namespace quildor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const TParGen_Raw raw = ParGen_Raw_From_Xml(fuzz::View(data, size));
        const TParGen p = ParGen_From_Raw(raw);
        fuzz::Sink(Controllo_Dati(p).value_or(0) + ParGen_To_Xml(p).size());
    } catch (const QuildorError&) {
        // Not well-formed: the caller shows the text.
    }
    return 0;
}
