# Fails when a file of the platform layers includes a header of the framework above them: the
# root is a global include path, so the compiler alone would not stop it.
# Usage: cmake -DROOT=<source folder> -P LayerIncludes.cmake
file(GLOB_RECURSE files ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/platform/*.in)
set(offences "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](base|fmx|app|data|vcl)/")
  foreach(line ${lines})
    file(RELATIVE_PATH rel ${ROOT} ${f})
    string(APPEND offences "\n  ${rel}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "platform/ includes framework headers:${offences}")
endif()
