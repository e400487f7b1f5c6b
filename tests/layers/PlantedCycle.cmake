# Runs the layer cycle check on a small dependency graph: EDGES is "a>b,b>c,..." over the
# targets TARGETS ("a,b,c"). Fails (with the check's message) when the graph has a cycle.
#   cmake -DTARGETS=a,b,c -DEDGES=a>b,b>c -P PlantedCycle.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/EngineLayers.cmake)
string(REPLACE "," ";" targets "${TARGETS}")
string(REPLACE "," ";" edges "${EDGES}")
foreach(e ${edges})
  string(REPLACE ">" ";" ab "${e}")
  list(GET ab 0 a)
  list(GET ab 1 b)
  list(APPEND TF_DEPS_${a} ${b})
endforeach()
tf_check_no_cycles("${targets}")
message("no cycle")
