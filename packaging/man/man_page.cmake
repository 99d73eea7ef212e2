# Writes a manual page from its template: @PROJECT_VERSION@ becomes the
# version and @SYNOPSIS@ the program's usage forms (apps/usage/), one
# synopsis a form: options in bold, what the user fills in in italics. The
# languages come from their list (cmake/languages.cmake): @LANGUAGE_OPTION@
# is --lang's tag line, @LANGUAGE_CODES@ the codes and @LANGUAGE_NAMES@ the
# names in words ("ja or en", "Japanese or English").
#   cmake -DIN=PAGE.6.in -DOUT=PAGE.6 -DFORMS=FORMS.txt -DPROGRAM=NAME
#         -DPROJECT_VERSION=VERSION -P man_page.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/languages.cmake)

# One form in roff, a token at a time; braces stand for its brackets. A
# line breaks only between the form's items: not inside brackets, nor after
# an option before its value.
function(roff_form form out)
  string(REGEX MATCHALL "--[a-z]+|[A-Za-z0-9][A-Za-z0-9.:]*|-|[^A-Za-z0-9-]+" tokens "${form}")
  set(roff "")
  set(depth 0)
  set(after_option FALSE)
  foreach(token IN LISTS tokens)
    if(token MATCHES "^--")
      string(REPLACE "-" "\\-" token "${token}")
      string(APPEND roff "\\fB${token}\\fR")
      set(after_option TRUE)
      continue()
    elseif(token MATCHES "^[A-Za-z0-9]")
      string(APPEND roff "\\fI${token}\\fR")
    elseif(token STREQUAL "-")
      string(APPEND roff "\\-")
    else()
      string(LENGTH "${token}" length)
      math(EXPR last "${length} - 1")
      set(chunk "")
      foreach(at RANGE ${last})
        string(SUBSTRING "${token}" ${at} 1 char)
        if(char STREQUAL "{")
          math(EXPR depth "${depth} + 1")
        elseif(char STREQUAL "}")
          math(EXPR depth "${depth} - 1")
        elseif(char STREQUAL " " AND (depth GREATER 0 OR after_option))
          set(char "\\ ")
        endif()
        string(APPEND chunk "${char}")
        set(after_option FALSE)
      endforeach()
      string(REPLACE "..." "...\\&" chunk "${chunk}")
      string(APPEND roff "${chunk}")
    endif()
    set(after_option FALSE)
  endforeach()
  string(REPLACE "{" "[" roff "${roff}")
  string(REPLACE "}" "]" roff "${roff}")
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

# Brackets would group the items of a CMake list: braces stand in for them
# until the roff is written.
file(READ ${FORMS} text)
veld_usage_forms("${text}" text)
string(REPLACE "[" "{" text "${text}")
string(REPLACE "]" "}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(forms)
set(form "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  elseif(line MATCHES "^ +(.*)")
    string(APPEND form " ${CMAKE_MATCH_1}")  # the form goes on
  else()
    if(NOT form STREQUAL "")
      list(APPEND forms "${form}")
    endif()
    set(form "${line}")
  endif()
endforeach()
list(APPEND forms "${form}")

set(SYNOPSIS "")
foreach(form IN LISTS forms)
  roff_form("${form}" roff)
  string(APPEND SYNOPSIS ".SY ${PROGRAM}\n${roff}\n.YS\n")
endforeach()
string(STRIP "${SYNOPSIS}" SYNOPSIS)

# .BI alternates bold and italics, with nothing between: the codes in
# italics, the first after a space, the bars between them upright.
veld_read_languages()
set(rest ${VELD_LANGUAGE_CODES})
list(POP_FRONT rest first)
set(LANGUAGE_OPTION ".BI \\-\\-lang \" ${first}\"")
foreach(code IN LISTS rest)
  string(APPEND LANGUAGE_OPTION " \"\\fR|\\fP\" ${code}")
endforeach()
veld_in_words("${VELD_LANGUAGE_CODES}" LANGUAGE_CODES)
veld_in_words("${VELD_LANGUAGE_NAMES}" LANGUAGE_NAMES)
configure_file(${IN} ${OUT} @ONLY)
