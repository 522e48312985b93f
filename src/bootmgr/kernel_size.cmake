# Prints the boot kernel's sizes after each link and fails when the MBR track of a disk with 63
# sectors per track could no longer hold loader, data and code.
#   cmake -DIMAGE=korvana_kernel.bin -P kernel_size.cmake
file(SIZE ${IMAGE} code_size)
math(EXPR code_sectors "(${code_size} + 511) / 512")
set(data_size 5963)
math(EXPR data_sectors "(${data_size} + 511) / 512")
math(EXPR total "1 + ${data_sectors} + ${code_sectors}")
message(STATUS "Boot kernel: code ${code_size} bytes (${code_sectors} sectors), data ${data_size} "
               "bytes (${data_sectors} sectors), ${total} sectors with the loader")
if(total GREATER 62)
  message(FATAL_ERROR "the boot kernel needs ${total} sectors: more than the 62 of an MBR track")
endif()
