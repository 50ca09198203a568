# Fails when the archive defines anything of the Font class or a font stub.
execute_process(COMMAND ${NM} -C --defined-only ${ARCHIVE} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]*Font[^\n]*" font_symbols "${symbols}")
if(font_symbols)
  message(FATAL_ERROR "Tunelet's binding holds font code:\n${font_symbols}")
endif()
