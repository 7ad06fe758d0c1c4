# Build constants for the start-up banner: version, 7-digit commit id and build time in UTC, fixed
# when the project is configured. The build time is the time of the commit (or SOURCE_DATE_EPOCH
# when that is set), so configuring an unchanged tree again writes the same header and nothing is
# rebuilt: configure_file leaves a file alone when its content would not change. Without git the
# time of the header already there is kept while version and commit are the same.
find_package(Git QUIET)
set(KESTROVA_COMMIT "0000000")
set(_commit_epoch "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%h%n%ct --abbrev=7
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _commit_result ERROR_QUIET)
  if(_commit_result EQUAL 0 AND _commit MATCHES "^([0-9a-f]+)\n([0-9]+)$")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 KESTROVA_COMMIT)
    set(_commit_epoch "${CMAKE_MATCH_2}")
  endif()
endif()
set(KESTROVA_VERSION "v${PROJECT_VERSION}")

set(_build_info ${CMAKE_BINARY_DIR}/generated/BuildInfo.h)
set(_time_format "%Y-%m-%dT%H:%M:%SZ")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
elseif(_commit_epoch)
  # string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH when that is set.
  set(ENV{SOURCE_DATE_EPOCH} "${_commit_epoch}")
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
  if(EXISTS ${_build_info})
    file(READ ${_build_info} _old)
    if(_old MATCHES "\"${KESTROVA_VERSION}\".*\"${KESTROVA_COMMIT}\".*KESTROVA_BUILD_TIME \"([^\"]+)\"")
      set(KESTROVA_BUILD_TIME "${CMAKE_MATCH_1}")
    endif()
  endif()
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildInfo.h.in ${_build_info} @ONLY)
