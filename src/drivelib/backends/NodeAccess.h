// Access checks and owning group of device nodes.
#pragma once
#include <string>

namespace tavrel {

// The name of the group that owns a device node, for the hint on a node the user may not open; empty
// when it cannot be told.
std::string OwningGroup(const std::string& path);

} // namespace tavrel
