// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remark edits' rule: at most 80 characters, each one Windows-1252 can carry.
#include <QValidator>

namespace tavrel {

class RemarkValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

} // namespace tavrel
