// SPDX-License-Identifier: GPL-3.0-or-later
// Copying a log window's text to the clipboard as HTML, RTF and plain text.
#pragma once
#include "app/gui/widgets/Seams.h"
#include "output/LogOutput.h"

#include <QString>

class QTextEdit;

namespace tavrel {

enum class CopyMode { WholeText, Selection };

// The control's whole text, or its selection when there is one; lines separated by CR LF. The whole text
// of a log that holds whole lines (the debug and execution logs) ends with the last line's break.
QString GetRichEditText(const QTextEdit* edit, CopyMode mode);

// Puts the text on the clipboard as plain text, HTML and RTF at once. A clipboard that cannot be taken
// gives the red status line "ERROR : Clipboard Is Locked By Another Application".
void CopyRichEditToClipboard(const QTextEdit* edit, CopyMode mode, LogOutput& log, const DesktopSeams& seams);
void CopyTextToClipboard(const QString& text, LogOutput& log, const DesktopSeams& seams);

} // namespace tavrel
