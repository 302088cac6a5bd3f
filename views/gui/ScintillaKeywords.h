#pragma once
// The keyword lists that the editor control gives its HTML and XML lexers.
extern const char* const SCINTILLA_HTML_WORDS;
extern const char* const SCINTILLA_JAVASCRIPT_WORDS;
extern const char* const SCINTILLA_VBSCRIPT_WORDS;
extern const char* const SCINTILLA_PHP_WORDS;
