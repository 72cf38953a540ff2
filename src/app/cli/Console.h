// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's standard streams as the tool needs them, on Linux and on Windows.

namespace tavrel::cli {

// Makes the standard streams usable before anything is written: on Linux, descriptors closed by the caller
// are taken by /dev/null (a closed standard output marks std::cout failed); on Windows, standard output
// and error write their bytes unchanged (no CR before LF) and the console shows colour sequences.
void PrepareStandardStreams();

enum class StandardStream { Input, Output, Error };

// True when the stream is a terminal (a console on Windows).
bool IsTerminal(StandardStream stream);

} // namespace tavrel::cli
