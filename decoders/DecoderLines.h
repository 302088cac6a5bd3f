#pragma once
// Field lines with a formatted value, for decoders that read a header field by field. The bytes of
// the line must be captured: when they are not, nothing is added and the truncation signal ends
// the decoder at its read guard, exactly as a read of those bytes would.
#include <cstdarg>

#include "ProtocolDecoder.h"

// Adds the line label under parent, bound to length bytes at the decoder's offset, with the value
// printf-formatted; the offset advances by length unless advance is FALSE.
HTREEITEM AddFormattedField(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int length,
                            BOOL advance, const char* format, ...) __attribute__((format(printf, 6, 7)));

// A top-level bold, expanded node with the given image (link-layer nodes use image 0).
HTREEITEM AddNodeWithImage(CProtocolDecoder& decoder, const char* title, int image);

// The frame offset of a pointer into the decoder's frame, or -1 when it does not point inside it.
int FrameOffsetOf(const CProtocolDecoder& decoder, const BYTE* p);

// Sets the value column of a line that is not bound to bytes.
void SetFieldValue(COXTreeCtrl* tree, HTREEITEM item, const char* format, ...) __attribute__((format(printf, 3, 4)));
