# NASM images: assembled at build time into flat binaries, and embedded in a program as byte
# arrays. Nothing assembled is ever kept in the source tree.

find_program(KORVANA_NASM nasm REQUIRED)
set(KORVANA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_binary.cmake)

# korvana_nasm_binary(NAME SOURCE file.asm [OUTPUT file] [INCLUDE_DIRS dir...] [DEFINES N=V...]
#                     [DEPENDS file-or-target...])
# Assembles SOURCE with `nasm -f bin` into OUTPUT (default: NAME.bin in the current binary dir)
# as part of the default build. Target NAME stands for the image; its property KORVANA_BINARY
# holds the output path. The source's own folder is on NASM's include path; DEPENDS names the
# files (for example an `incbin` of another rule's output) and targets the image is made from.
function(korvana_nasm_binary NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;OUTPUT" "INCLUDE_DIRS;DEFINES;DEPENDS")
  if(NOT arg_SOURCE)
    message(FATAL_ERROR "korvana_nasm_binary(${NAME}): SOURCE is required")
  endif()
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.bin)
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)

  cmake_path(GET arg_SOURCE PARENT_PATH source_dir)
  set(flags -f bin -w+error -i ${source_dir}/)
  foreach(dir IN LISTS arg_INCLUDE_DIRS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND flags -i ${dir}/)
  endforeach()
  foreach(define IN LISTS arg_DEFINES)
    list(APPEND flags -D${define})
  endforeach()

  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${KORVANA_NASM} ${flags} -MD ${arg_OUTPUT}.d -o ${arg_OUTPUT} ${arg_SOURCE}
    MAIN_DEPENDENCY ${arg_SOURCE}
    DEPENDS ${arg_DEPENDS}
    DEPFILE ${arg_OUTPUT}.d
    COMMENT "Assembling ${NAME}"
    VERBATIM)
  add_custom_target(${NAME} ALL DEPENDS ${arg_OUTPUT})
  set_target_properties(${NAME} PROPERTIES KORVANA_BINARY ${arg_OUTPUT})
endfunction()

# korvana_embed_binary(SYMBOL IMAGE target [INTO target])
# Makes the binary of IMAGE (a target with the KORVANA_BINARY property, such as one of
# korvana_nasm_binary) a part of the program: a generated .cpp, compiled into INTO (default
# korvana_core), defines `const uint8_t SYMBOL[]` and `const uint32_t SYMBOL_SIZE`, and the header
# embedded/SYMBOL.h under ${CMAKE_BINARY_DIR}/generated declares them.
function(korvana_embed_binary SYMBOL)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "IMAGE;INTO" "")
  if(NOT arg_IMAGE)
    message(FATAL_ERROR "korvana_embed_binary(${SYMBOL}): IMAGE is required")
  endif()
  if(NOT arg_INTO)
    set(arg_INTO korvana_core)
  endif()
  get_target_property(binary ${arg_IMAGE} KORVANA_BINARY)
  if(NOT binary)
    message(FATAL_ERROR "korvana_embed_binary(${SYMBOL}): ${arg_IMAGE} has no KORVANA_BINARY")
  endif()

  set(header_dir ${CMAKE_BINARY_DIR}/generated/embedded)
  file(CONFIGURE OUTPUT ${header_dir}/${SYMBOL}.h CONTENT
"// Generated from ${binary}.
#pragma once

#include <stdint.h>

extern const uint8_t ${SYMBOL}[];
extern const uint32_t ${SYMBOL}_SIZE;
")

  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${SYMBOL}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${binary} -DOUTPUT=${source} -DSYMBOL=${SYMBOL}
            -P ${KORVANA_EMBED_SCRIPT}
    DEPENDS ${binary} ${arg_IMAGE} ${KORVANA_EMBED_SCRIPT}
    COMMENT "Embedding ${SYMBOL}"
    VERBATIM)
  add_custom_target(${SYMBOL}_source DEPENDS ${source})
  add_dependencies(${arg_INTO} ${SYMBOL}_source)
  target_sources(${arg_INTO} PRIVATE ${source})
endfunction()
