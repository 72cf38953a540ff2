// "Clear All" and the stored option toggles, on the main window's state.
#include "app/core/UserCommands.h"

namespace tavrel {

void ClearAll(MainState& state, IdentificationRun& run, LogWindowId window) {
    state.Log.Clear(window);
    state.Log.Clear(LogWindowId::Status);
    run.ResetResults();
}

const StoredOptionRow& StoredOptionOf(StoredOption option) {
    for (const StoredOptionRow& row : StoredOptions)
        if (row.Id == option)
            return row;
    return StoredOptions[0];
}

void ToggleStoredOption(MainState& state, SettingsAccess& settings, IdentificationRun& run, StoredOption option) {
    const StoredOptionRow& row = StoredOptionOf(option);
    bool& on = state.Options.*row.Member;
    on = !on;
    settings.WriteSetting(row.Setting, on ? row.OnText : row.OffText);
    if (row.ResetsResults)
        run.ResetResults();
}

} // namespace tavrel
