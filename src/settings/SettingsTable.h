// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of stored settings: each value's name, how its text is parsed and its default.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tavrel {

// Names of the stored values.
namespace SettingName {
constexpr const char* AttachMediaBlock = "AttachMediaBlock";
constexpr const char* AttachDriveCapabilities = "AttachDriveCapabilities";
constexpr const char* DiscardHeader = "DiscardHeader";
constexpr const char* ForceSmallTransferLength = "ForceSmallTransferLength";
constexpr const char* CheckForUpdate = "CheckForUpdate";
constexpr const char* ActiveButtonImage = "ActiveButtonImage";
constexpr const char* CycleButtonImage = "CycleButtonImage";
constexpr const char* InstallationID = "InstallationID";
constexpr const char* IdentifyCount = "IdentifyCount";
constexpr const char* SecondsElapsedAtLastCheck = "SecondsElapsedAtLastCheck";
// The base address of a self-hosted media-database server ("https://media.example.net/"); empty: the
// build's addresses. TAVREL_SERVER in the environment overrides it.
constexpr const char* ServerAddress = "ServerAddress";
// The group of the discs already submitted: one subgroup per drive and firmware, one value per disc.
constexpr const char* SubmittedUdis = "Submitted UDIs";
} // namespace SettingName

// How a stored text becomes a value. Comparisons are exact and case-sensitive.
enum class SettingParse {
    YesIsOn,  // "YES" is on, anything else (missing included) off
    NoIsOff,  // "NO" is off, anything else (missing included) on
    Number32, // optional sign and decimal digits within 32 bits; anything else is the default
    Number64, // the same within 64 bits
    NotZero,  // a Number32 that is on when it is not 0
    Text,     // the text as stored
};

struct SettingKey {
    const char* Name;
    SettingParse Parse;
    const char* Default; // the text a missing or unparsable value counts as
};

// Every value under the settings key. Adding a value is one row here; read it from SettingValues.
inline constexpr SettingKey SettingKeys[] = {
    {SettingName::AttachMediaBlock, SettingParse::YesIsOn, "NO"},
    {SettingName::AttachDriveCapabilities, SettingParse::YesIsOn, "NO"},
    {SettingName::DiscardHeader, SettingParse::NoIsOff, "YES"},
    {SettingName::ForceSmallTransferLength, SettingParse::YesIsOn, "NO"},
    {SettingName::CheckForUpdate, SettingParse::NoIsOff, "YES"},
    {SettingName::ActiveButtonImage, SettingParse::Number32, "1"},
    {SettingName::CycleButtonImage, SettingParse::NotZero, "0"},
    {SettingName::InstallationID, SettingParse::Text, ""},
    {SettingName::IdentifyCount, SettingParse::Number32, "0"},
    {SettingName::ServerAddress, SettingParse::Text, ""},
};

// The table's row of a name; none for a name the table does not hold.
const SettingKey* FindSettingKey(const std::string& name);

// A stored number: optional sign and decimal digits within 32 bits; anything else is empty.
std::optional<std::int32_t> ParseSettingNumber(const std::string& text);
std::optional<std::int64_t> ParseSettingNumber64(const std::string& text);

// The stored texts of every value of the table, as read at one moment; each accessor applies the
// value's parsing rule and default.
class SettingValues {
public:
    // The stored text, "" when missing.
    std::string Stored(const std::string& name) const;
    bool IsOn(const std::string& name) const;
    std::int64_t Number(const std::string& name) const;
    std::string Text(const std::string& name) const;

    void Set(const std::string& name, std::string text) { texts_[name] = std::move(text); }

private:
    std::map<std::string, std::string> texts_;
};

} // namespace tavrel
