// SPDX-License-Identifier: GPL-3.0-or-later
// An emulator drive profile: identity, features, disc, speeds, timing.
#pragma once
#include "drivelib/SenseData.h"
#include "drivelib/backends/Transport.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// What an emulated drive answers: its identity and features, the disc in it, its speeds and how it
// behaves while the disc spins up. Read from a JSON profile file (docs/emulator-profiles.md).
struct DriveProfile {
    struct Feature {
        bool Current = false; // the Current bit: a disc of this kind is in the drive
        bool Write = false;   // the Write bit of features 2Ah and 2Bh
    };
    struct Structure {
        std::vector<std::uint8_t> Block;    // the block without the 4-byte header
        std::optional<SenseTriple> Refusal; // the format is refused with this sense
        std::optional<std::uint32_t> Cap;   // the drive returns at most this many bytes
    };
    struct Speed {
        std::uint8_t Rotation = 0; // WRC of GET PERFORMANCE, rotation control of MODE SENSE
        std::uint32_t Kbps = 0;
    };
    // A literal answer to one command, as captured from a real drive: data or sense.
    struct Reply {
        std::vector<std::uint8_t> Data;
        std::optional<SenseTriple> Sense;
    };

    std::string Name; // the file's stem, shown where a drive letter stands
    std::string Description;
    std::string Vendor = "TAVREL";
    std::string Product = "EMULATED DRIVE";
    std::string Revision = "1.00";
    std::uint8_t PeripheralType = 5;
    DeviceAddress Address{0, 0, 0, 0};
    std::uint16_t CurrentProfile = 0; // the MMC profile reported in the feature header
    std::map<std::uint8_t, Feature> Features;

    bool MediumPresent = true;
    std::map<std::uint8_t, Structure> Structures;
    std::map<std::uint8_t, Structure> BdStructures; // READ DISC STRUCTURE with media type 1 (BD)
    std::optional<Structure> Atip;                  // READ TOC/PMA/ATIP format 4, without its 4-byte header
    std::optional<std::uint32_t> BlankCapacity;     // READ FORMAT CAPACITIES and READ TRACK INFORMATION
    std::vector<Speed> Performance;
    std::vector<Speed> ModeSenseSpeeds;
    std::optional<std::uint32_t> ModeSenseAnnounced; // descriptor count the page announces

    int NotReadyTests = 0;                  // TEST UNIT READY answers 2/04/01 this many times
    bool UnitAttentionOnce = false;         // the first command answers 6/28/00
    int BusyCount = 0;                      // the first commands answer BUSY this many times
    std::optional<std::uint32_t> GoneAfter; // after this many commands the drive is gone (ENODEV)
    std::uint32_t LatencyMs = 0;            // per command

    // key: opcode ("12", "AC", "5A", "00", "23", "52"), "46-2B", "AD-11", "AD-BD-00" (media type BD) or "43-04"
    std::map<std::string, Reply> Raw;
};

struct ProfileLoad {
    std::optional<DriveProfile> Profile;
    std::string Error;
};

// Parses a profile from JSON text; a fault gives an error text naming the field.
ProfileLoad ParseDriveProfile(const std::string& jsonText, const std::string& name);
// Reads a profile file. A bare name (letters, digits, '+', '-', '_', '.') selects a shipped profile
// from the profile folders.
ProfileLoad LoadDriveProfile(const std::string& nameOrPath, const std::vector<std::string>& profileFolders);

// Hex text to bytes; blanks and line breaks are ignored. Empty optional on a bad digit or odd count.
std::optional<std::vector<std::uint8_t>> ParseHex(const std::string& text);
// "05/24/00" to a sense triple.
std::optional<SenseTriple> ParseSense(const std::string& text);

} // namespace tavrel
