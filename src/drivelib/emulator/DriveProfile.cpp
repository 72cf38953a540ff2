// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and checks emulator drive profiles (JSON).
#include "drivelib/emulator/DriveProfile.h"

#include "text/OutsideText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrel {

using nlohmann::json;

namespace {

constexpr std::size_t MaxProfileBytes = 1 << 20;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::uint8_t> ParseByteCode(const std::string& text) {
    auto bytes = ParseHex(text);
    if (!bytes || bytes->size() != 1)
        return std::nullopt;
    return (*bytes)[0];
}

// Reads the fields of a profile; each reader records the first fault it meets. `Where` is the key path
// of the object being read ("drive.", "disc.structures.11."), so that every fault names its key.
class Reader {
public:
    std::string Error;
    std::string Where;

    std::string Text(const json& object, const char* key, const std::string& fallback) {
        if (!object.contains(key))
            return fallback;
        if (!object[key].is_string())
            return Fail(Where + key + " must be a text"), fallback;
        return object[key].get<std::string>();
    }
    std::uint32_t Number(const json& object, const char* key, std::uint32_t fallback, std::uint32_t max) {
        if (!object.contains(key))
            return fallback;
        const json& value = object[key];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
            return Fail(Where + key + " must be a number from 0 to " + std::to_string(max)), fallback;
        return std::uint32_t(value.get<std::uint64_t>());
    }
    bool Flag(const json& object, const char* key, bool fallback) {
        if (!object.contains(key))
            return fallback;
        if (!object[key].is_boolean())
            return Fail(Where + key + " must be true or false"), fallback;
        return object[key].get<bool>();
    }
    // Hex bytes as one text or as a list of texts (one line of the block each).
    std::optional<std::vector<std::uint8_t>> Hex(const json& object, const char* key) {
        if (!object.contains(key))
            return std::vector<std::uint8_t>{};
        const json& value = object[key];
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_array()) {
            for (const json& line : value) {
                if (!line.is_string())
                    return std::nullopt;
                text += line.get<std::string>() + " ";
            }
        } else {
            return std::nullopt;
        }
        return ParseHex(text);
    }
    // True when `object` is a JSON object holding only the given keys; else records the fault.
    bool Object(const json& object, const std::string& path, std::initializer_list<const char*> keys) {
        if (!object.is_object())
            return Fail(path + " must be an object"), false;
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* known) { return key == known; }))
                return Fail("unknown key " + (path.empty() ? key : path + "." + key)), false;
        }
        return true;
    }
    // A fault names the file's own keys, which may hold any character: it reaches the terminal and the
    // status log without control characters.
    void Fail(const std::string& text) {
        if (Error.empty())
            Error = SafeUtf8Text(text);
    }
};

// Sets the reader's key path for the lifetime of a section.
class Section {
public:
    Section(Reader& reader, const std::string& path) : reader_(reader), saved_(reader.Where) {
        reader.Where = path + ".";
    }
    ~Section() { reader_.Where = saved_; }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    Reader& reader_;
    std::string saved_;
};

std::optional<DriveProfile::Reply> ReadReply(Reader& reader, const json& value, const std::string& where) {
    if (!reader.Object(value, where, {"hex", "sense"}))
        return std::nullopt;
    Section section(reader, where);
    DriveProfile::Reply reply;
    if (value.contains("sense")) {
        reply.Sense = ParseSense(reader.Text(value, "sense", ""));
        if (!reply.Sense)
            return reader.Fail(where + ".sense must read like 05/24/00"), std::nullopt;
    } else {
        auto bytes = reader.Hex(value, "hex");
        if (!bytes)
            return reader.Fail(where + ".hex must be hex bytes"), std::nullopt;
        reply.Data = std::move(*bytes);
    }
    return reply;
}

std::vector<DriveProfile::Speed> ReadSpeeds(Reader& reader, const json& list, const std::string& where,
                                            const char* rotationKey) {
    std::vector<DriveProfile::Speed> speeds;
    if (!list.is_array())
        return reader.Fail(where + ": speed lists must be arrays"), speeds;
    Section section(reader, where + "[]");
    for (const json& item : list) {
        if (!reader.Object(item, where + "[]", {rotationKey, "kbps"}))
            return speeds;
        speeds.push_back(
            {std::uint8_t(reader.Number(item, rotationKey, 0, 7)), reader.Number(item, "kbps", 0, 0xFFFFFFFFu)});
    }
    return speeds;
}

void ReadDrive(Reader& reader, const json& drive, DriveProfile& profile) {
    if (!reader.Object(drive, "drive", {"vendor", "product", "revision", "peripheralType", "features"}))
        return;
    Section section(reader, "drive");
    profile.Vendor = reader.Text(drive, "vendor", profile.Vendor);
    profile.Product = reader.Text(drive, "product", profile.Product);
    profile.Revision = reader.Text(drive, "revision", profile.Revision);
    profile.PeripheralType = std::uint8_t(reader.Number(drive, "peripheralType", 5, 31));
    if (drive.contains("features")) {
        const json& features = drive["features"];
        if (!features.is_object())
            return reader.Fail("drive.features must be an object");
        for (const auto& [code, feature] : features.items()) {
            const std::string where = "drive.features." + code;
            auto byte = ParseByteCode(code);
            if (!byte || !feature.is_object())
                return reader.Fail(where + " must be a hex feature code with an object");
            if (!reader.Object(feature, where, {"current", "write"}))
                return;
            Section inner(reader, where);
            profile.Features[*byte] = {reader.Flag(feature, "current", false), reader.Flag(feature, "write", false)};
        }
    }
}

std::optional<DriveProfile::Structure> ReadStructureAnswer(Reader& reader, const std::string& where,
                                                           const json& value) {
    if (!reader.Object(value, where, {"hex", "sense", "cap"}))
        return std::nullopt;
    Section section(reader, where);
    DriveProfile::Structure structure;
    if (value.contains("sense")) {
        structure.Refusal = ParseSense(reader.Text(value, "sense", ""));
        if (!structure.Refusal)
            return reader.Fail(where + ".sense must read like 05/24/00"), std::nullopt;
    } else {
        auto block = reader.Hex(value, "hex");
        if (!block)
            return reader.Fail(where + ".hex must be hex bytes"), std::nullopt;
        structure.Block = std::move(*block);
    }
    if (value.contains("cap"))
        structure.Cap = reader.Number(value, "cap", 0, 0xFFFF);
    return structure;
}

void ReadStructures(Reader& reader, const json& disc, const char* key,
                    std::map<std::uint8_t, DriveProfile::Structure>& into) {
    const json& structures = disc[key];
    const std::string path = std::string("disc.") + key;
    if (!structures.is_object())
        return reader.Fail(path + " must be an object");
    for (const auto& [code, value] : structures.items()) {
        const std::string where = path + "." + code;
        auto format = ParseByteCode(code);
        if (!format || !value.is_object())
            return reader.Fail(where + " must be a hex format code with an object");
        auto structure = ReadStructureAnswer(reader, where, value);
        if (!structure)
            return;
        into[*format] = std::move(*structure);
    }
}

void ReadDisc(Reader& reader, const json& disc, DriveProfile& profile) {
    if (!reader.Object(disc, "disc", {"present", "mmcProfile", "structures", "bdStructures", "atip", "blankCapacity"}))
        return;
    Section section(reader, "disc");
    profile.MediumPresent = reader.Flag(disc, "present", true);
    profile.CurrentProfile = std::uint16_t(reader.Number(disc, "mmcProfile", 0, 0xFFFF));
    if (disc.contains("blankCapacity"))
        profile.BlankCapacity = reader.Number(disc, "blankCapacity", 0, 0xFFFFFFFFu);
    if (disc.contains("atip") && reader.Error.empty())
        profile.Atip = ReadStructureAnswer(reader, "disc.atip", disc["atip"]);
    if (disc.contains("bdStructures") && reader.Error.empty())
        ReadStructures(reader, disc, "bdStructures", profile.BdStructures);
    if (disc.contains("structures") && reader.Error.empty())
        ReadStructures(reader, disc, "structures", profile.Structures);
}

void ReadModeSense(Reader& reader, const json& modeSense, DriveProfile& profile) {
    if (!reader.Object(modeSense, "modeSense", {"descriptors", "announced"}))
        return;
    Section section(reader, "modeSense");
    if (modeSense.contains("descriptors"))
        profile.ModeSenseSpeeds = ReadSpeeds(reader, modeSense["descriptors"], "modeSense.descriptors", "rotation");
    if (modeSense.contains("announced"))
        profile.ModeSenseAnnounced = reader.Number(modeSense, "announced", 0, 0xFFFF);
}

void ReadReadiness(Reader& reader, const json& readiness, DriveProfile& profile) {
    if (!reader.Object(readiness, "readiness", {"notReadyTests", "unitAttentionOnce", "busy", "goneAfter"}))
        return;
    Section section(reader, "readiness");
    profile.NotReadyTests = int(reader.Number(readiness, "notReadyTests", 0, 1000));
    profile.UnitAttentionOnce = reader.Flag(readiness, "unitAttentionOnce", false);
    profile.BusyCount = int(reader.Number(readiness, "busy", 0, 1000));
    if (readiness.contains("goneAfter"))
        profile.GoneAfter = reader.Number(readiness, "goneAfter", 0, 1000000);
}

void ReadRaw(Reader& reader, const json& raw, DriveProfile& profile) {
    if (!raw.is_object())
        return reader.Fail("raw must be an object");
    for (const auto& [key, value] : raw.items()) {
        auto reply = ReadReply(reader, value, "raw." + key);
        if (!reply)
            return;
        std::string normal = key;
        std::transform(normal.begin(), normal.end(), normal.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        profile.Raw[normal] = std::move(*reply);
    }
}

void ReadBehaviour(Reader& reader, const json& root, DriveProfile& profile) {
    if (root.contains("performance"))
        profile.Performance = ReadSpeeds(reader, root["performance"], "performance", "wrc");
    if (root.contains("modeSense"))
        ReadModeSense(reader, root["modeSense"], profile);
    if (root.contains("readiness"))
        ReadReadiness(reader, root["readiness"], profile);
    profile.LatencyMs = reader.Number(root, "latencyMs", 0, 60000);
    if (root.contains("raw"))
        ReadRaw(reader, root["raw"], profile);
}

// "line 3, column 14" of a byte position (counted from 1) in the text.
std::string PositionText(const std::string& text, std::size_t position) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IsBareName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '_' || c == '.'; });
}

std::string StemOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\"); // both separators of a Windows path
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    if (stem.size() > 5 && stem.ends_with(".json"))
        stem.resize(stem.size() - 5);
    return stem;
}

// One profile file read: its text, or why it was refused.
struct FileRead {
    enum class Result { Missing, Refused, Read } Outcome = Result::Missing;
    std::string Text;   // Read: the file's text
    std::string Reason; // Refused: why, to follow "profile NAME "
};

// Reads a regular file of at most 1 MiB. What is not a regular file (a FIFO would block, a device would
// not end, a directory has no text) is refused before it is opened.
FileRead ReadFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return {};
    if (!std::filesystem::is_regular_file(status))
        return {FileRead::Result::Refused, {}, "is not a regular file"};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MaxProfileBytes)
        return {FileRead::Result::Refused, {}, "is larger than 1 MiB"};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {FileRead::Result::Refused, {}, "cannot be read"};
    std::string text(MaxProfileBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(file.gcount()));
    if (text.size() > MaxProfileBytes)
        return {FileRead::Result::Refused, {}, "is larger than 1 MiB"};
    return {FileRead::Result::Read, std::move(text), {}};
}

} // namespace

std::optional<std::vector<std::uint8_t>> ParseHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(std::uint8_t(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

std::optional<SenseTriple> ParseSense(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c != '/')
            digits += c;
    if (text.size() != 8 || text[2] != '/' || text[5] != '/')
        return std::nullopt;
    auto bytes = ParseHex(digits);
    if (!bytes || bytes->size() != 3)
        return std::nullopt;
    return SenseTriple{std::uint8_t((*bytes)[0] & 0x0F), (*bytes)[1], (*bytes)[2]};
}

ProfileLoad ParseDriveProfile(const std::string& jsonText, const std::string& name) {
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::parse_error& error) {
        return {std::nullopt,
                "profile " + name + " is not valid JSON: syntax error at " + PositionText(jsonText, error.byte)};
    } catch (const json::exception&) { // a number beyond what the reader holds
        return {std::nullopt, "profile " + name + " is not valid JSON: a number out of range"};
    }
    if (!root.is_object())
        return {std::nullopt, "profile " + name + " is not a JSON object"};
    DriveProfile profile;
    profile.Name = name;
    Reader reader;
    try {
        if (reader.Object(
                root, "",
                {"description", "drive", "disc", "performance", "modeSense", "readiness", "latencyMs", "raw"})) {
            profile.Description = reader.Text(root, "description", "");
            if (root.contains("drive"))
                ReadDrive(reader, root["drive"], profile);
            if (root.contains("disc") && reader.Error.empty())
                ReadDisc(reader, root["disc"], profile);
            if (reader.Error.empty())
                ReadBehaviour(reader, root, profile);
        }
    } catch (const json::exception& e) {
        reader.Fail(e.what());
    }
    if (!reader.Error.empty())
        return {std::nullopt, "profile " + name + ": " + reader.Error};
    return {std::move(profile), {}};
}

ProfileLoad LoadDriveProfile(const std::string& nameOrPath, const std::vector<std::string>& profileFolders) {
    std::vector<std::string> paths;
    if (IsBareName(nameOrPath) && !nameOrPath.ends_with(".json")) {
        for (const std::string& folder : profileFolders)
            paths.push_back(folder + "/" + nameOrPath + ".json");
    } else {
        paths.push_back(nameOrPath);
    }
    for (const std::string& path : paths) {
        FileRead file = ReadFile(path);
        if (file.Outcome == FileRead::Result::Read)
            return ParseDriveProfile(file.Text, StemOf(path));
        if (file.Outcome == FileRead::Result::Refused)
            return {std::nullopt, "profile " + nameOrPath + " " + file.Reason};
    }
    return {std::nullopt, "profile " + nameOrPath + " cannot be read"};
}

} // namespace tavrel
