#include "ScintillaKeywords.h"

// The word lists of the HTML and XML lexers: elements, attributes, input types, HTTP headers and
// style properties; then the script languages' keywords.
const char* const SCINTILLA_HTML_WORDS =
    "a abbr acronym address applet area b base basefont bdo big blockquote body br button caption center "
    "cite code col colgroup dd del dfn dir div dl dt em fieldset font form frame frameset h1 h2 h3 h4 h5 "
    "h6 head hr html i iframe img input ins isindex kbd label legend li link map menu meta noframes "
    "noscript object ol optgroup option p param pre q s samp script select small span strike strong "
    "style sub sup table tbody td textarea tfoot th thead title tr tt u ul var xml xmlns abbr "
    "accept-charset accept accesskey action align alink alt archive axis background bgcolor border "
    "cellpadding cellspacing char charoff charset checked cite class classid clear codebase codetype "
    "color cols colspan compact content coords data datafld dataformatas datapagesize datasrc datetime "
    "declare defer dir disabled enctype face for frame frameborder headers height href hreflang hspace "
    "http-equiv id ismap label lang language link longdesc marginwidth marginheight maxlength media "
    "method multiple name nohref noresize noshade nowrap object onblur onchange onclick ondblclick "
    "onfocus onkeydown onkeypress onkeyup onload onmousedown onmousemove onmouseover onmouseout "
    "onmouseup onreset onselect onsubmit onunload profile prompt readonly rel rev rows rowspan rules "
    "scheme scope shape size span src standby start style summary tabindex target text title type usemap "
    "valign value valuetype version vlink vspace width text password checkbox radio submit reset file "
    "hidden image public !doctype xml accept accept-charset accept-encoding accept-Language "
    "accept-ranges age allow authorization cache-control connection content-base content-encoding "
    "content-language content-length content-location content-md5 content-Range content-type date etag "
    "expires from host if-modified-since if-match if-none-match if-range if-unmodified-since "
    "last-modified location max-forwards pragma proxy-authenticate proxy-authorization public range "
    "referer retry-after server transfer-encoding upgrade user-agent vary via warning www-authenticate "
    "background background-attachment background-color background-image background-position "
    "background-repeat border-color border-bottom border-bottom-width border-left border-left-width "
    "border border-right-width border-right border-style border-top border-top-width border-width clear "
    "clip color cursor display float font font-family font-size font-style font-variant font-weight "
    "height left letter-spacing line-height list-style list-style-image list-style-position "
    "list-style-type margin margin-bottom margin-left margin-right margin-top overflow padding "
    "padding-bottom padding-left padding-right padding-top position text-align text-decoration "
    "text-indent text-transform top vertical-align visibility width white-space word-spacing z-index ";
const char* const SCINTILLA_JAVASCRIPT_WORDS =
    "break case catch continue default do else for function if return throw try var while ";
const char* const SCINTILLA_VBSCRIPT_WORDS =
    "and as byref byval case call const continue dim do each else elseif end error exit false for "
    "function global goto if in loop me new next not nothing on optional or private public redim rem "
    "resume select set sub then to true type while with boolean byte currency date double integer long "
    "object single string type variant ";
const char* const SCINTILLA_PHP_WORDS =
    "and argv as argc break case cfunction class continue declare default do die echo else elseif empty "
    "enddeclare endfor endforeach endif endswitch endwhile e_all e_parse e_error e_warning eval exit "
    "extends false for foreach function global http_cookie_vars http_get_vars http_post_vars "
    "http_post_files http_env_vars http_server_vars if include include_once list new not null "
    "old_function or parent php_os php_self php_version print require require_once return static switch "
    "stdclass this true var xor virtual while __file__ __line__ __sleep __wakeup ";
