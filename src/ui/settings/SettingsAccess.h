#pragma once
#include <string>
#include <vector>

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
} // namespace SettingName

constexpr const char* NotAvailableId = "NOT_AVAILABLE";

// The settings store: text values under the program's settings key.
class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;
    // The value's text, or the empty text when the value does not exist.
    virtual std::string ReadSetting(const std::string& name) = 0;
    // True when written; a failure is swallowed.
    virtual bool WriteSetting(const std::string& name, const std::string& text) = 0;
    // A new GUID in its 38-character braced upper-case form, or "NOT_AVAILABLE".
    virtual std::string CreateGuidString() = 0;
    // The names of the values directly in a group of values ("Submitted UDIs/<drive>"; "/" separates
    // groups), in the store's order. Names given to WriteSetting as "group/name" appear here as "name".
    virtual std::vector<std::string> ValueNames(const std::string& /*group*/) { return {}; }
};

} // namespace tavrel
