#pragma once

// A test seam in the atomic file writers (UComon.h): every step that touches
// the disk asks the hook first, so a test can make any one of them fail, or
// end the process there, and then look at what is left on disk.

#include <filesystem>
#include <functional>

namespace quildor {

enum class File_Step {
    Create, // a new temporary file, created exclusively
    Write,  // its content
    Flush,  // fsync of a file or of the folder
    Link,   // a second name for the file being replaced, kept until the end
    Rename, // a temporary file over its target, or a restore
    Remove, // a temporary file or the journal
};

// Returns 0 to let the step run, or an errno value it then fails with.
using File_Fault_Hook = std::function<int(File_Step, const std::filesystem::path&)>;
// Process-wide; an empty hook removes it. Not for use outside tests.
void Set_File_Fault_Hook(File_Fault_Hook hook);

} // namespace quildor
