# Writes the build constants of the start-up banner (cmake -P, at every build, before anything that
# includes them is compiled): the version, the 7-digit commit id, with "-dirty" when the tree differs
# from that commit (a tracked file changed, added or deleted, or a file git does not ignore added:
# the sources are picked up by folder), and the build time in UTC.
#   cmake -DSOURCE_DIR=… -DOUTPUT=…/BuildInfo.h -DTEMPLATE=…/BuildInfo.h.in -DVERSION=v1.2.3
#         [-DGIT=/usr/bin/git] -P WriteBuildInfo.cmake
# The build time is the time of the source the build was made from: for a clean tree the commit's
# time, for a changed one the time of its newest change (the latest modification among the changed
# files, or of the folder a deleted file was in), so building the same tree again writes the same
# header and nothing is rebuilt (configure_file leaves a file alone when its content would not
# change), while any change to the tree gives a new header. SOURCE_DATE_EPOCH, when set, is the
# time instead. Without git the time of the header already there is kept while version and commit
# are the same.
set(KESTROVA_VERSION "${VERSION}")
set(KESTROVA_COMMIT "0000000")
set(_epoch "")
set(_time_format "%Y-%m-%dT%H:%M:%SZ")

if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%h%n%ct --abbrev=7
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _commit_result ERROR_QUIET)
  if(_commit_result EQUAL 0 AND _commit MATCHES "^([0-9a-f]+)\n([0-9]+)$")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 7 KESTROVA_COMMIT)
    set(_epoch "${CMAKE_MATCH_2}")
    # No optional locks: reading the status never writes the index, so two builds at once (the
    # linux and windows presets) do not meet on its lock file.
    execute_process(COMMAND ${GIT} --no-optional-locks -C ${SOURCE_DIR} -c core.quotePath=false
                            status --porcelain=v1 --untracked-files=all
                    OUTPUT_VARIABLE _status RESULT_VARIABLE _status_result ERROR_QUIET)
    if(NOT _status_result EQUAL 0)
      # The tree cannot be compared with its commit: do not call it clean.
      string(APPEND KESTROVA_COMMIT "-dirty")
    elseif(NOT _status STREQUAL "")
      string(APPEND KESTROVA_COMMIT "-dirty")
      string(REPLACE "\n" ";" _entries "${_status}")
      foreach(_entry IN LISTS _entries)
        if(_entry STREQUAL "")
          continue()
        endif()
        # "XY path", "R  old -> new"; a path with unusual characters comes in double quotes.
        string(SUBSTRING "${_entry}" 3 -1 _path)
        string(REGEX REPLACE "^.* -> " "" _path "${_path}")
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" _path "${_path}")
        set(_at "${SOURCE_DIR}/${_path}")
        # A deleted file leaves the time it went in the folder it was in.
        while(NOT EXISTS "${_at}" AND NOT _at STREQUAL SOURCE_DIR)
          get_filename_component(_at "${_at}" DIRECTORY)
        endwhile()
        file(TIMESTAMP "${_at}" _changed "%s" UTC)
        if(_changed GREATER _epoch)
          set(_epoch "${_changed}")
        endif()
      endforeach()
    endif()
  endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
elseif(_epoch)
  # string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH when that is set.
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP KESTROVA_BUILD_TIME "${_time_format}" UTC)
  if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} _old)
    if(_old MATCHES "\"${KESTROVA_VERSION}\".*\"${KESTROVA_COMMIT}\".*KESTROVA_BUILD_TIME \"([^\"]+)\"")
      set(KESTROVA_BUILD_TIME "${CMAKE_MATCH_1}")
    endif()
  endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
