# The metal build: C++ and NASM sources compiled as real-mode code for the boot-time kernel and
# linked into a flat image. It runs outside CMake's C++ toolchain (its own custom commands), so no
# flag of the console's build (sanitizers, PIE) ever reaches it.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(KORVANA_METAL_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(KORVANA_METAL_CXX g++ REQUIRED)
endif()
find_program(KORVANA_METAL_LD NAMES ld.bfd ld REQUIRED)
find_program(KORVANA_METAL_OBJCOPY objcopy REQUIRED)

# 80386 code for 16-bit segments; no floating point, no unwinding, no static initialisation.
# KORVANA_METAL gives platform/pc.h the real PC's inline memory and port accessors.
set(KORVANA_METAL_CXX_FLAGS
    -m16 -march=i386 -mgeneral-regs-only -mpreferred-stack-boundary=2
    -ffreestanding -fno-pic -fno-pie -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-stack-protector -fno-asynchronous-unwind-tables -nostdlib -Os -DKORVANA_METAL
    -ffunction-sections -fdata-sections
    -std=c++20 ${KORVANA_WARNINGS} -fexec-charset=BIG5)

set(KORVANA_KERNEL_DIR ${CMAKE_SOURCE_DIR}/src/kernel)

# The object file of one source of image NAME, in a tree that mirrors the source's place.
function(korvana_metal_object_path NAME SOURCE OUT)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${SOURCE} NORMALIZE generated)
  if(generated)
    cmake_path(RELATIVE_PATH SOURCE BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE relative)
    set(relative build/${relative})
  else()
    cmake_path(RELATIVE_PATH SOURCE BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
  endif()
  set(${OUT} ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.dir/${relative}.o PARENT_SCOPE)
endfunction()

# korvana_metal_image(NAME SOURCES file... [INCLUDE_DIRS dir...] [LINKER_SCRIPT file]
#                     [EXCLUDE_FROM_ALL])
# Builds NAME.bin in the current binary dir: the entry stub, the metal platform and SOURCES
# (.cpp and .asm) linked at CS = 7000h with data in segment 8000h. The link fails when code or
# data outgrow their 64 KiB segments or a static constructor is linked in. Target NAME builds the
# image; its property KORVANA_BINARY holds the path (see korvana_embed_binary); NAME.elf and
# NAME.map stay next to it for debugging.
function(korvana_metal_image NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "LINKER_SCRIPT" "SOURCES;INCLUDE_DIRS")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "korvana_metal_image(${NAME}): SOURCES is required")
  endif()
  if(NOT arg_LINKER_SCRIPT)
    set(arg_LINKER_SCRIPT ${KORVANA_KERNEL_DIR}/kernel.ld)
  endif()
  file(GLOB platform_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/metal/*.cpp
       ${CMAKE_SOURCE_DIR}/src/platform/metal/*.asm)

  set(includes -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated)
  foreach(dir IN LISTS arg_INCLUDE_DIRS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND includes -I${dir})
  endforeach()

  set(objects)
  foreach(source IN LISTS arg_SOURCES platform_sources ITEMS ${KORVANA_KERNEL_DIR}/entry.asm)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    korvana_metal_object_path(${NAME} ${source} object)
    cmake_path(GET object PARENT_PATH object_dir)
    cmake_path(GET source EXTENSION LAST_ONLY extension)
    if(extension STREQUAL ".cpp")
      set(command ${KORVANA_METAL_CXX} ${KORVANA_METAL_CXX_FLAGS} ${includes} -MD -MF ${object}.d
                  -c ${source} -o ${object})
    elseif(extension STREQUAL ".asm")
      cmake_path(GET source PARENT_PATH source_dir)
      set(command ${KORVANA_NASM} -f elf32 -w+error -i ${source_dir}/ -MD ${object}.d
                  -o ${object} ${source})
    else()
      message(FATAL_ERROR "korvana_metal_image(${NAME}): ${source} is neither .cpp nor .asm")
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE shown)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${command}
      MAIN_DEPENDENCY ${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${shown} for ${NAME}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()

  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/${NAME})
  add_custom_command(
    OUTPUT ${prefix}.bin
    BYPRODUCTS ${prefix}.elf ${prefix}.map
    COMMAND ${KORVANA_METAL_LD} -m elf_i386 -nostdlib --gc-sections -z noexecstack
            --no-warn-rwx-segments --orphan-handling=error --fatal-warnings -T ${arg_LINKER_SCRIPT} -Map=${prefix}.map
            -o ${prefix}.elf ${objects}
    COMMAND ${KORVANA_METAL_OBJCOPY} -O binary -j .text -j .data ${prefix}.elf ${prefix}.bin
    DEPENDS ${objects} ${arg_LINKER_SCRIPT}
    COMMENT "Linking the flat image ${NAME}.bin"
    VERBATIM)
  if(arg_EXCLUDE_FROM_ALL)
    add_custom_target(${NAME} DEPENDS ${prefix}.bin)
  else()
    add_custom_target(${NAME} ALL DEPENDS ${prefix}.bin)
  endif()
  set_target_properties(${NAME} PROPERTIES KORVANA_BINARY ${prefix}.bin)
  # Every kernel compiles the data block, whose initialiser includes the generated glyph records.
  add_dependencies(${NAME} korvana_glyphs)
endfunction()
