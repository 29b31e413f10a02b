# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the help compiler on PROJECT_FILE in WORK_DIR and copies the result to OUTPUT.
# A warning of the compiler (a page or picture that a link names but that does not exist)
# fails the build, so that no broken link reaches the user.
#
# The compiler names the topics of the context map by their full paths and stamps the file with
# the time. So that every build folder gives the same file, byte for byte, and the map's names are
# the names of the pages inside the file ("/hauptfenster.html"), it runs under proot with the work
# folder as its root, and the two time stamps are set to zero afterwards.
file(REMOVE ${WORK_DIR}/Lumikon.chm)
execute_process(COMMAND ${PROOT} -r ${WORK_DIR} -b /usr -b /lib -b /lib64 -b /etc -b /proc -w /
                        ${CHMCMD} ${PROJECT_FILE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "Warning|corrupt" OR NOT EXISTS ${WORK_DIR}/Lumikon.chm)
  message(FATAL_ERROR "The help file could not be compiled:\n${output}")
endif()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/NormalizeChm.py ${WORK_DIR}/Lumikon.chm
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The help file's time stamps could not be set")
endif()
file(COPY_FILE ${WORK_DIR}/Lumikon.chm ${OUTPUT})
