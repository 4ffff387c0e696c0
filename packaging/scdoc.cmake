# Builds one man page: cmake -DSCDOC=scdoc -DINPUT=PAGE.scd -DOUTPUT=PAGE -P scdoc.cmake
# scdoc reads standard input and writes standard output; a failure leaves no
# page behind, so the next build tries again.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "scdoc could not build ${OUTPUT} from ${INPUT}")
endif()
