#pragma once
// Substring and line search, UTF-16 to narrow conversion and escaping of text for XML and HTML output.
#include <cstddef>
#include <string>

#include "WinTypes.h"

// Copies text into out, cut to size - 1 bytes (never inside a UTF-8 sequence) and terminated.
char* CopyText(char* out, size_t size, const std::string& text);

// First position of pattern in text, or NULL. Mode 1 compares case-sensitively, any other
// value ignores ASCII letter case.
const char* FindSubstring(int caseMode, const char* text, const char* pattern);

// The position just after the first line of text that equals line, where a line is everything up
// to and including a carriage return and the character after it; NULL when none matches.
const char* FindLineInText(const char* line, const char* text);

// UTF-16 to the program's narrow encoding (UTF-8), at most size bytes with the terminating zero;
// a sequence that does not fit is left out whole, an unpaired surrogate becomes "?". Returns 0.
int WideToAnsi(char* out, const char16_t* wide, size_t size);

size_t EscapedXmlLength(const char* text);
// Writes the character or its entity (at most six bytes) and returns the position after it.
char* EscapeXmlChar(char character, char* out);
// Mode 1 escapes each character; any other mode copies the text. FALSE for a NULL text.
BOOL EscapeXmlText(std::string* out, int mode, const char* text);
void EscapeXmlString(std::string* text);
