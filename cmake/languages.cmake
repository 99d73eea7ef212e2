# The languages the programs speak, read from their list in
# platform/language.h (kLanguages, a row a line) for the texts the build
# writes in words of its own: the usage forms, the manual pages and the web
# page's switch. Include it from a project or a cmake -P script.
set(VELD_LANGUAGE_LIST ${CMAKE_CURRENT_LIST_DIR}/../platform/language.h)

# Sets, in the caller's scope, one entry a language in the list's order:
# VELD_LANGUAGE_CODES (ja;en), VELD_LANGUAGE_NAMES (Japanese;English) and
# VELD_LANGUAGE_OWN_NAMES (日本語;English); and VELD_OTHER_LOCALES_CODE, the
# code of the language of a locale that no row lists.
function(veld_read_languages)
  set(row_pattern "^ *{Language::([A-Za-z]+), \"([^\"]+)\", \"([^\"]+)\", \"([^\"]+)\", \"[^\"]*\"},")
  file(STRINGS ${VELD_LANGUAGE_LIST} lines ENCODING UTF-8)
  set(codes)
  set(names)
  set(own_names)
  foreach(line IN LISTS lines)
    if(line MATCHES "${row_pattern}")
      list(APPEND codes ${CMAKE_MATCH_2})
      list(APPEND names ${CMAKE_MATCH_3})
      list(APPEND own_names ${CMAKE_MATCH_4})
      set(code_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(line MATCHES "kOtherLocalesLanguage = Language::([A-Za-z]+)")
      set(other ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT codes OR NOT DEFINED code_of_${other})
    message(FATAL_ERROR "${VELD_LANGUAGE_LIST}: no list of languages in its rows")
  endif()
  set(VELD_LANGUAGE_CODES ${codes} PARENT_SCOPE)
  set(VELD_LANGUAGE_NAMES ${names} PARENT_SCOPE)
  set(VELD_LANGUAGE_OWN_NAMES ${own_names} PARENT_SCOPE)
  set(VELD_OTHER_LOCALES_CODE ${code_of_${other}} PARENT_SCOPE)
endfunction()

# A list in words, as the programs' messages say it: "ja or en", "ja, en or fr".
function(veld_in_words list out)
  list(POP_BACK list last)
  list(JOIN list ", " words)
  if(words STREQUAL "")
    set(${out} "${last}" PARENT_SCOPE)
  else()
    set(${out} "${words} or ${last}" PARENT_SCOPE)
  endif()
endfunction()

# The usage forms' text with @LANGUAGES@ as the codes --lang takes: "ja|en".
function(veld_usage_forms text out)
  veld_read_languages()
  list(JOIN VELD_LANGUAGE_CODES "|" codes)
  string(REPLACE "@LANGUAGES@" "${codes}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
