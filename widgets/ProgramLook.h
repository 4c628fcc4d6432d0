#pragma once

// The program's own look, the same under a light or a dark desktop theme: the Fusion style and a
// fixed light palette, so no colour of the desktop mixes with the screens' own.
namespace ProgramLook {

void install();

} // namespace ProgramLook
