# ZEB_VERSION: what `git describe` says of a tagged release (v1.2.3 gives
# 1.2.3, with -N-gHASH after it when commits follow the tag and -dirty for
# changed files), else the version in the file VERSION at the top.
set(ZEB_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} describe --tags --match "v[0-9]*" --dirty
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE ZEB_GIT_DESCRIBE
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE ZEB_GIT_RESULT)
  if(ZEB_GIT_RESULT EQUAL 0 AND ZEB_GIT_DESCRIBE MATCHES "^v(.+)$")
    set(ZEB_VERSION ${CMAKE_MATCH_1})
  endif()
endif()
