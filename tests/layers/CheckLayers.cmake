cmake_minimum_required(VERSION 3.25)
# cmake -DSRC=<repo>/src -P CheckLayers.cmake: fails, naming each fault, when an include breaks
# the layer table in LayerRules.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
zr415_check_layers(${SRC} faults)
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that break the layers:\n${text}")
endif()
message(STATUS "Every include keeps to its layer")
