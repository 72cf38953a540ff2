// SPDX-License-Identifier: GPL-3.0-or-later
// The remark edits' rule applied to what the user types.
#include "app/gui/dialogs/RemarkValidator.h"

#include "online/SubmissionSender.h"
#include "text/Windows1252.h"

namespace tavrel {

QValidator::State RemarkValidator::validate(QString& input, int& /*position*/) const {
    const QList<uint> codePoints = input.toUcs4();
    if (std::size_t(codePoints.size()) > MaxRemarkCharacters)
        return Invalid;
    for (const uint codePoint : codePoints)
        if (!FitsWindows1252(char32_t(codePoint)))
            return Invalid;
    return Acceptable;
}

} // namespace tavrel
