# The glyph generator refuses texts that the screen cannot draw and names each of them; it reads
# only the texts of ordinary and raw string literals.
# -DGENERATOR=path -DDATA=dir -DOUT=dir
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${GENERATOR} glyphs --unifont ${DATA}/font.hex --output-dir ${OUT} ${DATA}/texts.txt
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the generator accepted characters without glyphs")
endif()
foreach(expected
        "texts.txt:2: \"文\" \\(U\\+6587\\), Big5 A4E5, has no glyph in the font"
        "texts.txt:3: \"～\" \\(U\\+FF5E\\), Big5 A1E3, has no glyph in the font"
        "texts.txt:3: \"∼\" \\(U\\+223C\\) has no Big5 code"
        "texts.txt:6: \"字\" \\(U\\+5B57\\), Big5 A672, has no glyph in the font")
  if(NOT errors MATCHES "${expected}")
    message(FATAL_ERROR "missing \"${expected}\" in:\n${errors}")
  endif()
endforeach()
if(errors MATCHES "中|無|書")
  message(FATAL_ERROR "a drawable or non-Big5-literal character was reported:\n${errors}")
endif()
