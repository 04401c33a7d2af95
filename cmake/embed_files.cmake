# cmake -DLIST=<list> -DBASE=<folder> -DOUTPUT=<file.cpp> -DNAME=<name> -P embed_files.cmake
#
# Writes a C++ source holding the files named in <list> (one path under <folder>
# a line) as a table of tolve::resources::File (resources/embedded.h), sorted
# by path, over one byte array. The bytes are in the source itself, so a
# compiler cache sees every change. NAME=program defines
# tolve::resources::programTable; any other name keeps its table to itself and
# registers it with resources::add() when the program starts.
cmake_minimum_required(VERSION 3.25)

foreach(arg LIST BASE OUTPUT NAME)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "embed_files.cmake: ${arg} is not given")
  endif()
endforeach()

file(STRINGS ${LIST} paths ENCODING UTF-8)
list(SORT paths)
list(REMOVE_DUPLICATES paths)

list(LENGTH paths count)
set(out ${OUTPUT}.new)
file(WRITE ${out} "// The ${NAME} resources, made by cmake/embed_files.cmake: do not edit.\n"
                  "#include \"resources/embedded.h\"\n\nnamespace {\n\nconstexpr char bytes[] =\n")
string(REPEAT "." 160 line)
set(entries "")
set(offset 0)
# Each file's bytes straight to the output: a string grown to the whole
# would be copied at every file.
foreach(path ${paths})
  if(path MATCHES "[\"\\\\]")
    message(FATAL_ERROR "embed_files.cmake: a quote or backslash in the path \"${path}\"")
  endif()
  file(READ ${BASE}/${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Forty bytes a line of "\xNN" escapes; an escape is always followed by
  # another escape or a quote, so no hex digit runs on into it.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
  string(REGEX REPLACE "(${line})" "\\1\"\n    \"" hex "${hex}")
  file(APPEND ${out} "    // ${path}\n    \"${hex}\"\n")
  string(APPEND entries "    {\"${path}\", ${offset}, ${size}},\n")
  math(EXPR offset "${offset} + ${size}")
endforeach()

if(count EQUAL 0)
  set(files "")
  set(init "{}")
else()
  string(CONCAT files "constexpr tolve::resources::File files[] = {\n${entries}};\n"
         "static_assert(tolve::resources::sortedByPath(files));\n\n")
  set(init "{files, bytes}")
endif()
if(NAME STREQUAL "program")
  set(table "}  // namespace\n\nconstinit const tolve::resources::Table tolve::resources::programTable${init};\n")
else()
  string(CONCAT table "constexpr tolve::resources::Table table${init};\n"
         "[[maybe_unused]] const bool registered = (tolve::resources::add(table), true);\n\n}  // namespace\n")
endif()
file(APPEND ${out} "    \"\";\n\n${files}${table}")
file(RENAME ${out} ${OUTPUT})
