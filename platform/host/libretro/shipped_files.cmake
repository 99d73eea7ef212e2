# Writes OUT, a C++ file that holds each of FILES (paths parted by |) whole:
# the assembler takes the bytes in as they are (.incbin), which is quicker
# and smaller than a list of numbers.
string(REPLACE "|" ";" FILES "${FILES}")
set(asm "")
set(table "")
set(n 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  string(APPEND asm "    \"veld_shipped_${n}:\\n .incbin \\\"${file}\\\"\\n veld_shipped_${n}_end:\\n\"\n")
  string(APPEND table "extern \"C\" const char veld_shipped_${n}[], veld_shipped_${n}_end[];\n")
  string(APPEND entries "      {\"${name}\", {veld_shipped_${n}, static_cast<size_t>(veld_shipped_${n}_end - veld_shipped_${n})}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUT}.new "// Written by shipped_files.cmake at build time.
#include <cstddef>

#include \"platform/host/libretro/shipped_files.h\"

__asm__(\"  .section .rodata\\n\"
${asm}    \"  .previous\\n\");

${table}
namespace veld {

std::span<const ShippedFile> ShippedFiles() {
  static const ShippedFile kFiles[] = {
${entries}  };
  return kFiles;
}

}  // namespace veld
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
