// What the desktop program sets up once the application object exists.
#pragma once

namespace tavrel {

// Names the application (without a display name, so window titles stay exactly their captions), puts
// the C library's number formatting back to "." after QApplication switched it to the user's locale
// (every number the program shows, traces or records uses "."), and installs the font substitutes.
void PrepareApplication();

} // namespace tavrel
