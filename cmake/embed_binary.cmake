# Build-time script of korvana_embed_binary (nasm.cmake): writes the bytes of INPUT as the C++
# definition of SYMBOL and SYMBOL_SIZE into OUTPUT.
#   cmake -DINPUT=file.bin -DOUTPUT=file.cpp -DSYMBOL=NAME -P embed_binary.cmake

file(SIZE ${INPUT} size)
if(size EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes to a line.
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n  " bytes "${bytes}")

file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; do not edit.
#include \"embedded/${SYMBOL}.h\"

const uint8_t ${SYMBOL}[] = {
  ${bytes}
};
const uint32_t ${SYMBOL}_SIZE = ${size};
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
