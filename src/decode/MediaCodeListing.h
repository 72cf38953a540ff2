// SPDX-License-Identifier: GPL-3.0-or-later
// The 'Media Code'-block listing and the outside-site paste text.
#pragma once
#include "decode/DecodeContext.h"

#include <span>

namespace tavrel {

// Which READ DVD STRUCTURE format a block came from.
enum class BlockKind : int {
    AdipMethod1 = 1, // format 11h, ADIP information
    AdipMethod2 = 2, // format 00h, physical format information (the drive's copy of the ADIP)
    Prerecorded = 3, // format 0Eh, pre-recorded information in the lead-in
};

// The hex listing with its INFO and WARNING lines in the 'Media Code'-block window, and the sixteen
// MEDIA_CODE record lines. Clears the response header of the buffer first.
void ListMediaCodeBlock(DecodeContext& context, MediaCodeBuffer& buffer, BlockKind kind);

// The listing of a BD's first Disc Information unit or a CD's ATIP reply: its INFO lines and hex dump in
// the 'Media Code'-block window, then MEDIA_CODE_COUNT and one MEDIA_CODE record line per 16 bytes.
void ListDiscBytes(DecodeContext& context, std::span<const std::uint8_t> bytes, const char* sourceLine);

// The paste text for the outside media-database site: a framed hex layout of the response.
void FormatForDunmere(DecodeContext& context, const MediaCodeBuffer& buffer, BlockKind kind);

} // namespace tavrel
