# Installs the build into PREFIX and checks what the desktop reads there: the entry passes
# desktop-file-validate without a word, the MIME package gives the screen file type to *.kxt and
# the two overview maps, and the thumbnailer's Exec line, with its %s %i %o filled in as a file
# manager fills them, writes a PNG of SCREEN_FILE whose longer side is the size asked for.
cmake_minimum_required(VERSION 3.25)

function(require program)
  find_program(found ${program})
  if(NOT found)
    message(FATAL_ERROR "${program} is missing (make deps installs it)")
  endif()
  set(${program}_path ${found} PARENT_SCOPE)
  unset(found CACHE)
endfunction()
require(desktop-file-validate)
require(update-mime-database)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(installed IN ITEMS bin/ixoral bin/ixoral-png share/applications/ixoral.desktop
    share/mime/packages/ixoral.xml share/thumbnailers/ixoral.thumbnailer share/man/man1/ixoral.1)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

execute_process(COMMAND ${desktop-file-validate_path} ${PREFIX}/share/applications/ixoral.desktop
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()

# The installed package again, into a database of its own: the globs it gives.
execute_process(COMMAND ${update-mime-database_path} ${PREFIX}/share/mime
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "update-mime-database: ${said}")
endif()
file(READ ${PREFIX}/share/mime/globs2 globs)
foreach(glob IN ITEMS "*.kxt" "mandelbr.map" "dragland.map")
  string(FIND "${globs}" ":image/x-ixoral-screen:${glob}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no glob ${glob} for image/x-ixoral-screen in:\n${globs}")
  endif()
endforeach()

file(STRINGS ${PREFIX}/share/thumbnailers/ixoral.thumbnailer exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" exec "${exec}")
set(output ${PREFIX}/thumbnail-out)
string(REPLACE "%s" 96 exec "${exec}")
string(REPLACE "%i" "${SCREEN_FILE}" exec "${exec}")
string(REPLACE "%o" "${output}" exec "${exec}")
separate_arguments(command UNIX_COMMAND "${exec}")
list(POP_FRONT command program)
execute_process(COMMAND ${PREFIX}/bin/${program} ${command}
  OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${exec}: ${said}")
endif()
# The PNG signature, then the IHDR chunk with the width and the height.
file(READ ${output} head LIMIT 24 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452")
  message(FATAL_ERROR "the thumbnail is no PNG: ${head}")
endif()
string(SUBSTRING "${head}" 32 16 size)
if(NOT size STREQUAL "0000006000000048")
  message(FATAL_ERROR "the thumbnail is not 96 x 72: ${size}")
endif()
