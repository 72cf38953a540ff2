// The options the drive library reads while it builds commands.
#pragma once

namespace tavrel {

// Options the library reads while it builds commands; answered by the settings of the program.
class LibraryOptions {
public:
    virtual ~LibraryOptions() = default;
    // "Only Partially Retrieve 'Media Code'-Block": READ DVD STRUCTURE asks for 108 bytes, not 300.
    virtual bool PartialRetrieval() const = 0;
};

} // namespace tavrel
