# Build constants for the start-up banner: version, 7-digit commit id and UTC build time,
# fixed when the project is configured.
find_package(Git QUIET)
set(KESTROVA_COMMIT "0000000")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _commit_result ERROR_QUIET)
  if(_commit_result EQUAL 0 AND _commit MATCHES "^[0-9a-f]+$")
    set(KESTROVA_COMMIT "${_commit}")
  endif()
endif()
string(TIMESTAMP KESTROVA_BUILD_TIME "%Y-%m-%dT%H:%M:%SZ" UTC)
set(KESTROVA_VERSION "v${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildInfo.h.in ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)
