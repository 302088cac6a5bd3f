# VENDOR.INI: the vendor name of every registered MAC address prefix (OUI), made from the IEEE
# registry as Debian's ieee-data package ships it. One line per prefix: the key "0x" and six
# upper-case hex digits, a comma, and the vendor name; a name that holds a comma or a quote is
# quoted ("..." with "" for a quote), and a name longer than 60 bytes is cut at a word.
set(ZELNA_OUI_FILE "/usr/share/ieee-data/oui.txt" CACHE FILEPATH "IEEE OUI registry (ieee-data package)")
set(ZELNA_VENDOR_INI "${CMAKE_BINARY_DIR}/data/VENDOR.INI")

if(NOT EXISTS "${ZELNA_OUI_FILE}")
  message(WARNING "${ZELNA_OUI_FILE} not found (install ieee-data): VENDOR.INI is not made, "
                  "and every MAC address shows \"unknown vendor\".")
  return()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZELNA_OUI_FILE}")

if(EXISTS "${ZELNA_VENDOR_INI}" AND "${ZELNA_VENDOR_INI}" IS_NEWER_THAN "${ZELNA_OUI_FILE}"
   AND "${ZELNA_VENDOR_INI}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  return()
endif()

# The "(base 16)" lines: "002272     (base 16)		American Micro-Fuel Device Corp."
file(STRINGS "${ZELNA_OUI_FILE}" oui_lines
  REGEX "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][ \t]+\\(base 16\\)")
set(vendor_text "")
foreach(line IN LISTS oui_lines)
  if(NOT line MATCHES "^([0-9A-Fa-f]+)[ \t]+\\(base 16\\)[ \t]*(.*)$")
    continue()
  endif()
  string(TOUPPER "${CMAKE_MATCH_1}" key)
  string(STRIP "${CMAKE_MATCH_2}" name)
  if(name STREQUAL "")
    continue()
  endif()
  string(LENGTH "${name}" name_length)
  if(name_length GREATER 60)
    # Cut at the last blank within 60 bytes, so no character is split and the reader keeps the line.
    string(SUBSTRING "${name}" 0 61 name)
    string(REGEX REPLACE "[ \t][^ \t]*$" "" name "${name}")
    string(STRIP "${name}" name)
    string(LENGTH "${name}" name_length)
    if(name_length GREATER 60 OR name STREQUAL "")
      continue()
    endif()
  endif()
  if(name MATCHES "[,\"]")
    string(REPLACE "\"" "\"\"" name "${name}")
    set(name "\"${name}\"")
  endif()
  string(APPEND vendor_text "0x${key},${name}\n")
endforeach()
file(WRITE "${ZELNA_VENDOR_INI}.tmp" "${vendor_text}")
file(RENAME "${ZELNA_VENDOR_INI}.tmp" "${ZELNA_VENDOR_INI}")
