# Installs the build into PREFIX and checks what the desktop reads there: the entry passes
# desktop-file-validate without a word, the AppStream metadata passes appstreamcli without a word
# and names the installed entry, each icon is a PNG of the size its folder tells (and the
# scalable one an SVG), the MIME package gives the screen file type, with the program's icon, to
# *.kxt and the two overview maps, and the thumbnailer's Exec line, with its %s %i %o filled in
# as a file manager fills them, writes a PNG of SCREEN_FILE whose longer side is the size asked
# for.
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
require(appstreamcli)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(id io.github.ixoral.Ixoral)
set(icon_sizes 16 24 32 48 64 128 256)
set(icons share/icons/hicolor/scalable/apps/ixoral.svg)
foreach(size IN LISTS icon_sizes)
  list(APPEND icons share/icons/hicolor/${size}x${size}/apps/ixoral.png)
endforeach()
foreach(installed IN ITEMS bin/ixoral bin/ixoral-png share/applications/${id}.desktop
    share/metainfo/${id}.metainfo.xml share/mime/packages/ixoral.xml
    share/thumbnailers/ixoral.thumbnailer share/man/man1/ixoral.1 ${icons}
    share/bash-completion/completions/ixoral ${ZSH_COMPLETION_DIR}/_ixoral)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

execute_process(COMMAND ${desktop-file-validate_path} ${PREFIX}/share/applications/${id}.desktop
  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()

# The metadata alone, then as the tree holds it: validate-tree also finds the entry it launches.
foreach(validate IN ITEMS "validate;${PREFIX}/share/metainfo/${id}.metainfo.xml"
    "validate-tree;${PREFIX}")
  execute_process(COMMAND ${appstreamcli_path} ${validate} --no-net
    OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR said MATCHES "(^|\n) *[EWI]: ")
    message(FATAL_ERROR "appstreamcli ${validate}: ${said}")
  endif()
endforeach()

# Each PNG icon's IHDR chunk: the width and the height of its folder's size.
foreach(size IN LISTS icon_sizes)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/ixoral.png head LIMIT 24 HEX)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" side "${side}")
  string(LENGTH "${side}" digits)
  math(EXPR zeros "8 - ${digits}")
  string(REPEAT 0 ${zeros} pad)
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${pad}${side}${pad}${side}")
    message(FATAL_ERROR "the ${size}x${size} icon is no PNG of that size: ${head}")
  endif()
endforeach()
file(READ ${PREFIX}/share/icons/hicolor/scalable/apps/ixoral.svg svg)
if(NOT svg MATCHES "^<svg xmlns=\"http://www.w3.org/2000/svg\"[^>]* viewBox=\"0 0 [0-9]+ [0-9]+\"")
  message(FATAL_ERROR "the scalable icon is no SVG")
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
file(READ ${PREFIX}/share/mime/icons mime_icons)
if(NOT mime_icons MATCHES "(^|\n)image/x-ixoral-screen:ixoral\n")
  message(FATAL_ERROR "image/x-ixoral-screen has not the icon ixoral:\n${mime_icons}")
endif()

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
