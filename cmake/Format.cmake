# `ninja format` formats every source under src tests bench fuzz tools with clang-format 14 (the
# version is pinned: another one lays the same code out differently); the `format` test, labelled
# format, fails while any of them is not formatted.
find_program(ZR415_CLANG_FORMAT NAMES clang-format-14)
file(GLOB_RECURSE ZR415_FORMAT_FILES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.cpp
     ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/bench/*.cpp
     ${PROJECT_SOURCE_DIR}/fuzz/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.cpp
     ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp)
if(ZR415_CLANG_FORMAT)
  add_custom_target(format
    COMMAND ${ZR415_CLANG_FORMAT} -i ${ZR415_FORMAT_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Formatting the sources with clang-format 14"
    VERBATIM)
  add_test(NAME format COMMAND ${ZR415_CLANG_FORMAT} --dry-run --Werror ${ZR415_FORMAT_FILES}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
else()
  # Without the pinned formatter nothing can say the tree is formatted: the test says why.
  add_test(NAME format COMMAND ${CMAKE_COMMAND} -E echo
           "clang-format-14 is missing: scripts/install-deps.sh installs it")
  set_tests_properties(format PROPERTIES FAIL_REGULAR_EXPRESSION "missing")
endif()
set_tests_properties(format PROPERTIES LABELS format)
