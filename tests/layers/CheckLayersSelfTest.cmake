cmake_minimum_required(VERSION 3.25)
# cmake -DWORK=<scratch folder> -P CheckLayersSelfTest.cmake: builds a small tree with one wrong
# include of each kind and requires the check to name exactly those, so a check that passes
# everything cannot pass as a working one.
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
# The planted tree asks for spelled includes in the desktop tool only, whatever the real tree asks.
set(ZR415_SPELLED_FILES "^gui/")
set(src ${WORK}/src)
file(REMOVE_RECURSE ${WORK})

function(source path)
  set(text "")
  foreach(inc IN LISTS ARGN)
    string(APPEND text "#include \"${inc}\"\n")
  endforeach()
  file(WRITE ${src}/${path} "${text}#include <vector>\n")
endfunction()

source(core/a/Core.h)
source(core/a/Core.cpp core/a/Core.h Core.h)
source(core/b/Reaches.cpp gui/widgets/Toolkit.h)
source(gui/widgets/Toolkit.h core/a/Core.h)
source(gui/services/Port.h)
source(gui/app/Hub.h gui/catalogue/Browser.h gui/uploadlist/Panel.h)
source(gui/main.cpp gui/app/Hub.h)
source(gui/catalogue/Browser.h gui/widgets/Toolkit.h gui/services/Port.h core/a/Core.h)
source(gui/catalogue/Browser.cpp gui/catalogue/Browser.h)
source(gui/catalogue/UsesHub.cpp gui/app/Hub.h)
source(gui/catalogue/UsesHubByRelativePath.cpp ../app/Hub.h)
source(gui/catalogue/UsesSibling.cpp gui/uploadlist/Panel.h)
source(gui/uploadlist/Panel.h gui/widgets/Toolkit.h)
source(gui/widgets/UsesFeature.cpp gui/catalogue/Browser.h)
source(gui/unit/Sibling.h)
source(gui/unit/Unspelled.cpp Sibling.h)

zr415_check_layers(${src} faults)
set(expected
    "core/b/Reaches.cpp: core/ may not include widgets/ (\"gui/widgets/Toolkit.h\")"
    "gui/catalogue/UsesHub.cpp: catalogue/ may not include app/ (\"gui/app/Hub.h\")"
    "gui/catalogue/UsesHubByRelativePath.cpp: catalogue/ may not include app/ (\"../app/Hub.h\")"
    "gui/catalogue/UsesSibling.cpp: catalogue/ may not include uploadlist/ (\"gui/uploadlist/Panel.h\")"
    "gui/unit/Unspelled.cpp: \"Sibling.h\" does not spell its layer (core/... or gui/...)"
    "gui/widgets/UsesFeature.cpp: widgets/ may not include catalogue/ (\"gui/catalogue/Browser.h\")")
list(SORT faults)
if(NOT faults STREQUAL expected)
  list(JOIN faults "\n" got)
  list(JOIN expected "\n" want)
  message(FATAL_ERROR "The layer check found:\n${got}\nbut should have found:\n${want}")
endif()
message(STATUS "The layer check names every planted fault and nothing else")
