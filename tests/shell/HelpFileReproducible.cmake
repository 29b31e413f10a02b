# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the help pages in two build folders of different names and fails unless both give the
# same Lumikon.chm, byte for byte.
#   cmake -DHELP_DIR=... -DCHMCMD=... -DPROOT=... -DPYTHON=... -DSCRATCH=... -P HelpFileReproducible.cmake
set(outputs)
foreach(folder first-build a/much/longer/second-build-folder)
  set(work ${SCRATCH}/${folder}/chm)
  file(REMOVE_RECURSE ${SCRATCH}/${folder})
  file(COPY ${HELP_DIR}/ DESTINATION ${work} PATTERN "*.cmake" EXCLUDE PATTERN "*.py" EXCLUDE
       PATTERN "CMakeLists.txt" EXCLUDE)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHMCMD=${CHMCMD} -DPROOT=${PROOT} -DPYTHON=${PYTHON}
                          -DWORK_DIR=${work} -DPROJECT_FILE=Lumikon.hhp -DOUTPUT=${SCRATCH}/${folder}/Lumikon.chm
                          -P ${HELP_DIR}/CompileHelp.cmake
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "compiling the help in ${folder} failed")
  endif()
  list(APPEND outputs ${SCRATCH}/${folder}/Lumikon.chm)
endforeach()
list(GET outputs 0 first)
list(GET outputs 1 second)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "Lumikon.chm differs between two build folders")
endif()
message(STATUS "Lumikon.chm is the same from both build folders")
