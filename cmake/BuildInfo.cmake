# Build constants for the start-up banner: version, 7-digit commit id (with "-dirty" for a changed
# tree) and build time in UTC, in generated/BuildInfo.h. They are read at every build, not when the
# project is configured: a file edited, or a commit made, after configuring changes what the next
# build logs, which a value fixed at configure time would not. cmake/WriteBuildInfo.cmake rewrites
# the header only when a value changes, so a build of an unchanged tree rebuilds nothing.
find_package(Git QUIET)
set(KESTROVA_BUILD_INFO_HEADER ${CMAKE_BINARY_DIR}/generated/BuildInfo.h)
add_custom_target(kestrova_build_info
                  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${KESTROVA_BUILD_INFO_HEADER}
                          -DTEMPLATE=${CMAKE_SOURCE_DIR}/cmake/BuildInfo.h.in -DVERSION=v${PROJECT_VERSION}
                          -DGIT=${GIT_EXECUTABLE} -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildInfo.cmake
                  BYPRODUCTS ${KESTROVA_BUILD_INFO_HEADER}
                  COMMENT "Reading the commit id of the source tree"
                  VERBATIM)
