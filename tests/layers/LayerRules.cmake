# Which layer of src/ may include which. A file's layer is its top folder (src/core, src/cli,
# src/sim) or, in the desktop tool, its folder under src/gui. An include counts by the file it
# reaches, however its path is spelled, so "../app/MainDialog.h" and "gui/app/MainDialog.h" are
# the same arrow.
set(ZR415_FEATURE_LAYERS msgbox catalogue uploadlist unit version)
set(ZR415_MAY_USE_core core)
set(ZR415_MAY_USE_cli core cli)
set(ZR415_MAY_USE_sim core sim)
set(ZR415_MAY_USE_widgets core widgets)
set(ZR415_MAY_USE_services core services)
foreach(feature IN LISTS ZR415_FEATURE_LAYERS)
  # A feature uses the toolkit, the service interfaces and the core, never app/ nor a sibling.
  set(ZR415_MAY_USE_${feature} core widgets services ${feature})
endforeach()
set(ZR415_MAY_USE_app core widgets services ${ZR415_FEATURE_LAYERS} app)
set(ZR415_MAY_USE_main ${ZR415_MAY_USE_app})

# Where every include that reaches the core or the desktop tool must spell its layer ("core/..."
# or "gui/..."; a program's own folder, as in src/cli, needs no prefix): everywhere in src/.
set(ZR415_SPELLED_FILES "^")

# The layer of `path` (absolute, inside `src`), or "" outside the layers.
function(zr415_layer_of src path out)
  file(RELATIVE_PATH rel ${src} ${path})
  set(layer "")
  if(rel MATCHES "^(core|cli|sim)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^gui/([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^gui/[^/]+$")
    set(layer main)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Checks every quoted include of every source under `src`; `out` gets one line per fault.
function(zr415_check_layers src out)
  set(faults "")
  file(GLOB_RECURSE files ${src}/*.h ${src}/*.cpp)
  foreach(file IN LISTS files)
    zr415_layer_of(${src} ${file} from)
    if(from STREQUAL "")
      continue()
    endif()
    file(RELATIVE_PATH relFile ${src} ${file})
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(inc ${CMAKE_MATCH_1})
      # The places a quoted include can reach: beside the file, then src/, the one include folder
      # of our own.
      set(target "")
      foreach(base ${dir} ${src})
        if(EXISTS ${base}/${inc} AND NOT IS_DIRECTORY ${base}/${inc})
          get_filename_component(target ${base}/${inc} ABSOLUTE)
          break()
        endif()
      endforeach()
      if(target STREQUAL "")
        continue()  # generated, Qt or the system's
      endif()
      zr415_layer_of(${src} ${target} to)
      file(RELATIVE_PATH relTarget ${src} ${target})
      if(to STREQUAL "")
        continue()
      endif()
      if(NOT to IN_LIST ZR415_MAY_USE_${from})
        list(APPEND faults "${relFile}: ${from}/ may not include ${to}/ (\"${inc}\")")
      elseif(relFile MATCHES "${ZR415_SPELLED_FILES}" AND relTarget MATCHES "^(core|gui)/"
             AND NOT inc MATCHES "^(core|gui)/")
        list(APPEND faults "${relFile}: \"${inc}\" does not spell its layer (core/... or gui/...)")
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()
