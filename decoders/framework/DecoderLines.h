#pragma once
// Field lines with a formatted value, for decoders that read a header field by field. The bytes of
// the line must be captured: when they are not, nothing is added and the truncation signal ends
// the decoder at its read guard, exactly as a read of those bytes would.
#include <cstdarg>
#include <cstddef>

#include "ProtocolDecoder.h"

// snprintf for field values. The directives that decoders use (%u, %d, %x, %X and %s, with a width
// and a precision such as "%4.4X") are written here rather than through the C library's stream
// machinery, which was most of the time spent on a tree's texts; any other format goes to
// vsnprintf. A null %s text shows as nothing. Returns the length written, at most size - 1.
int FormatFieldText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same from a va_list, for a buffer of size bytes (not 0); returns the length written.
size_t FormatFieldTextV(char* out, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// Room of a formatted field value, terminator included: longer values are cut.
constexpr size_t FIELD_VALUE_TEXT_SIZE = 256;

// Adds the line label under parent, bound to length bytes at the decoder's offset, with the value
// formatted as FormatFieldText does; the offset advances by length unless advance is FALSE.
HTREEITEM AddFormattedField(CProtocolDecoder& decoder, CLineLabel label, HTREEITEM parent, int length,
                            BOOL advance, const char* format, ...) __attribute__((format(printf, 6, 7)));

// A top-level bold, expanded node with the given image (link-layer nodes use image 0).
HTREEITEM AddNodeWithImage(CProtocolDecoder& decoder, CLineLabel title, int image);

// The frame offset of a pointer into the decoder's frame, or -1 when it does not point inside it.
int FrameOffsetOf(const CProtocolDecoder& decoder, const BYTE* p);

// Sets the value column of a line that is not bound to bytes (formatted as FormatFieldText does).
void SetFieldValue(COXTreeCtrl* tree, HTREEITEM item, const char* format, ...) __attribute__((format(printf, 3, 4)));
