# Version data for each program: a generator of ours writes the version resource for the
# project version and the program's file name, and the program links it into its own section.
if(NOT TARGET zr415-version-gen)
  add_executable(zr415-version-gen ${PROJECT_SOURCE_DIR}/tools/version-gen/main.cpp)
  target_link_libraries(zr415-version-gen PRIVATE zr415core)
endif()

# zr415_add_version_data(TARGET): embeds the version resource in an executable target.
function(zr415_add_version_data target)
  get_target_property(file_name ${target} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${target})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_data.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND zr415-version-gen ${PROJECT_VERSION} ${file_name} ${out}
    DEPENDS zr415-version-gen
    COMMENT "Generating the version data of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
