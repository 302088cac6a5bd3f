#pragma once
// Appending to a summary line of the packet list, which every decoder's Summary writes into: a text
// of DECODER_SUMMARY_TEXT_SIZE characters that an append never passes.

void AppendSummaryText(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
