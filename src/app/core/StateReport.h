// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard report's inputs taken from the main window's state.
#pragma once
#include "app/core/MainState.h"
#include "output/ClipboardReport.h"

namespace tavrel {

// What the clipboard report of a sheet is made of, taken from the main window's state; `options`
// chooses the attachments (the window's option items, or the command line's flags).
inline ReportInputs ReportInputsOf(const MainState& state, SheetId sheet, const OptionState& options) {
    return ReportInputs{state.Sheets,
                        sheet,
                        options,
                        state.Log.Window(LogWindowId::MediaBlock).Texts(),
                        state.Log.Window(LogWindowId::Device).Texts(),
                        state.Sheets.PasteLines,
                        state.HomePageAddress,
                        state.MediaSiteHost};
}

} // namespace tavrel
