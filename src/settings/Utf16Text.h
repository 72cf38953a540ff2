// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 <-> UTF-16 the way QString converts them, so that names and values compare as QSettings' do.
#pragma once
#include <string>
#include <string_view>

namespace tavrel {

// QString::fromUtf8: every byte that does not start a complete, shortest-form sequence of a scalar value
// becomes U+FFFD on its own; a byte order mark at the very start is dropped.
std::u16string Utf16FromUtf8(std::string_view bytes);
// The same without dropping a leading byte order mark (the middle of a longer text).
std::u16string Utf16FromUtf8KeepingBom(std::string_view bytes);
// QStringDecoder(Utf8) fed piece by piece, as QSettings decodes a value between its escapes: a sequence
// cut at the end of a piece waits for the next piece; when that piece does not complete it, one U+FFFD
// stands for it and the piece's first byte is lost; a sequence still waiting at the end is dropped. A
// byte order mark opening the first piece is dropped.
class Utf8PieceDecoder {
public:
    void Append(std::string_view piece, std::u16string& text);

private:
    std::string pending_;
    bool started_ = false;
};

// QString::toUtf8: a surrogate without its partner becomes '?'.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace tavrel
