#pragma once
// Files another program holds open without sharing (an editor, a virus scan): the simulated file
// system answers "busy" when the plug-in probes one for writing or moves a file over it.
#include <string>

namespace sim {

// Whether `path` (as the plug-in names it) is held by another program now.
[[nodiscard]] bool FileHeld(const std::string& path);
// The platform layer notes whether its last answer about a file was "busy": a sleep right after one
// is a pause before the next try.
void NoteFileAnswer(bool busy);
[[nodiscard]] bool LastFileAnswerBusy();

}  // namespace sim
