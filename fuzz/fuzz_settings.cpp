// The settings reader: the bytes as Quildor.xml beside the executable, read
// and written back as the next save would.

#include "Fuzz_Support.h"
#include "shell/UQuildoreFirmWare.h"

using namespace quildor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TApp_State state(fuzz::Scratch());
    fuzz::Write(Settings_File(state), fuzz::View(data, size));
    Read_Settings(state);
    fuzz::Sink(Settings_Xml(state).size());
    return 0;
}
