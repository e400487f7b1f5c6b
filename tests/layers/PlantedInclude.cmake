# Copies the source tree's src/ into WORK, plants one include (CASE: "layer-file|include"; empty
# for none) and runs the include check on the copy. Prints the check's output; exits non-zero
# when the check fails, so the test's pass/fail expressions decide.
#   cmake -DSOURCE=<root> -DWORK=<scratch dir> -DCASE=<case> -P PlantedInclude.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/src ${SOURCE}/cmake DESTINATION ${WORK})
if(CASE)
  string(REPLACE "|" ";" parts "${CASE}")
  list(GET parts 0 planted)
  list(GET parts 1 inc)
  file(WRITE ${WORK}/${planted} "#include \"${inc}\"\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${WORK}/cmake/CheckIncludes.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
file(REMOVE_RECURSE ${WORK})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "include check failed")
endif()
