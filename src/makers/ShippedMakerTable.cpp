// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the shipped maker table from the data folders, once per process.
#include "makers/ShippedMakerTable.h"

#include "drivelib/DataFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrel {

namespace {

// The shipped file is some 30 kB; anything far larger is not it.
constexpr std::uintmax_t MaxTableFileBytes = 4 * 1024 * 1024;

ShippedMakers LoadFromDataFolders() {
    for (const std::string& folder : DataFolders()) {
        const std::filesystem::path path = std::filesystem::path(folder) / MakerTableFileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            return LoadMakerTableFile(path.string());
    }
    ShippedMakers none;
    none.Problems.push_back(std::string("no ") + MakerTableFileName + " in the data folders");
    return none;
}

} // namespace

ShippedMakers LoadMakerTableFile(const std::string& path) {
    ShippedMakers loaded;
    loaded.Path = path;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MaxTableFileBytes) {
        loaded.Problems.push_back(path + ": not readable, or larger than a maker table can be");
        return loaded;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        loaded.Problems.push_back(path + ": not readable");
        return loaded;
    }
    MakerTableOutcome outcome = ParseMakerTable(text.str());
    if (!outcome.Ok()) {
        for (const MakerTableError& fault : outcome.Errors)
            loaded.Problems.push_back(path + ":" + std::to_string(fault.Line) + ": " + fault.Message);
        return loaded;
    }
    loaded.Table = std::move(*outcome.Table);
    return loaded;
}

const ShippedMakers& ShippedMakerTable() {
    static const ShippedMakers shipped = LoadFromDataFolders(); // initialised once, thread-safe
    return shipped;
}

} // namespace tavrel
