# Writes a program's usage forms (one of the .txt files here) into a C++
# header as the string kUsageForms, so the program prints the text the
# manual page's synopsis is made from, @LANGUAGES@ the codes --lang takes.
#   cmake -DIN=FORMS.txt -DOUT=HEADER.h -P usage_header.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/languages.cmake)
file(READ ${IN} forms)
veld_usage_forms("${forms}" forms)
get_filename_component(name ${IN} NAME)
file(WRITE ${OUT} "// Made from apps/usage/${name} by usage_header.cmake.
#pragma once

#include <string_view>

inline constexpr std::string_view kUsageForms = R\"usage(${forms})usage\";
")
