#pragma once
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
};

} // namespace tavrel
