#pragma once

// Every single-line text field of the program takes its text without control characters: each
// one becomes a blank however the text arrives, typed, pasted (Ctrl+V, Shift+Insert, the middle
// button), dropped or set by the program. A field with a checker of its own (a spin box's)
// keeps it.
namespace PlainTextFields {

// Watches the application's fields from now on; once is enough, again does nothing. Every
// window calls it when it is framed (WindowSetup::fixed).
void install();

} // namespace PlainTextFields
