cmake_minimum_required(VERSION 3.25)
# cmake -DWORK=<scratch folder> -DSCRIPT=<cmake/GenerateStrings.cmake> -P GenerateStringsTest.cmake:
# named and unnamed lines give the table and the names; an id or a name given twice, or a line
# that is neither form, stops the generation with a message that names the fault.
file(REMOVE_RECURSE ${WORK})

# Runs the generator over `text` (one file); `out` gets its output, `ok` whether it succeeded.
function(generate text ok out)
  file(WRITE ${WORK}/in.tsv "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK}/table.cpp -DOUT_IDS=${WORK}/ids.h
                          -DINPUTS=${WORK}/in.tsv -P ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(rc EQUAL 0)
    set(${ok} TRUE PARENT_SCOPE)
  else()
    set(${ok} FALSE PARENT_SCOPE)
  endif()
  set(${out} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

# A lone square bracket must not swallow the lines after it.
string(CONCAT good "# comment\n7\tFirst\tOne\\r\\nline\n8\tUnnamed text\n9\tThird\tA\tB\n"
       "10\tBracket\tlacks its ']'\n11\tOpen\tan open [bracket\n12\tLast\tend\n")
generate("${good}" ok out)
if(NOT ok)
  message(FATAL_ERROR "a good file was refused: ${out}")
endif()
file(READ ${WORK}/ids.h ids)
file(READ ${WORK}/table.cpp table)
foreach(want "kFirst = 7;" "kThird = 9;" "kBracket = 10;" "kOpen = 11;" "kLast = 12;")
  string(FIND "${ids}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ids.h lacks '${want}':\n${ids}")
  endif()
endforeach()
foreach(want "{7u, \"One\\r\\nline\"}" "{8u, \"Unnamed text\"}" "{9u, \"A\tB\"}"
             "{10u, \"lacks its ']'\"}" "{11u, \"an open [bracket\"}" "{12u, \"end\"}")
  string(FIND "${table}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "table.cpp lacks '${want}':\n${table}")
  endif()
endforeach()

foreach(case "7\tA\tx\n7\tB\ty\n|id 7 is defined twice"
             "7\tA\tx\n8\tA\ty\n|name A is given twice"
             "7\tA\tx\n8\ty\n7\tz\n|id 7 is defined twice"
             "seven\tA\tx\n|malformed string line")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 text)
  list(GET parts 1 message)
  generate("${text}" ok out)
  # CMake wraps long messages where it likes (a long build path moves the breaks): compare the
  # words, not the lines.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  string(FIND "${flat}" "${message}" at)
  if(ok OR at EQUAL -1)
    message(FATAL_ERROR "'${text}' should fail with '${message}', got: ${out}")
  endif()
endforeach()
message(STATUS "The string generator keeps ids and names unique")
