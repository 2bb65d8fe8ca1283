// The language-file loader: the bytes as a .lng file over the built-in texts.

#include "Fuzz_Support.h"
#include "lang/ULanguage.h"

using namespace quildor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Filled once: every entry overwrites a slot, so earlier inputs cannot
    // hide a fault of this one, and the 3,500 defaults are not rebuilt per run.
    static TLang_Table table = [] {
        TLang_Table t;
        t.Load_Default_Lang();
        return t;
    }();
    const auto file = fuzz::Scratch() / "Fuzz.lng";
    fuzz::Write(file, fuzz::View(data, size));
    Load_Lng_File(table, file);
    // The decoding on its own, as Load_Lng_File's callers never see it.
    fuzz::Sink(Decode_Lng_Text(fuzz::View(data, size)).size());
    return 0;
}
