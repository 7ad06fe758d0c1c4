# Import library for ScriptHookV.dll, made at build time from the project's own .def file with
# GNU dlltool (it maps the plain names the plug-in calls to the host's decorated export names).
find_program(KESTROVA_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
set(_def ${CMAKE_SOURCE_DIR}/src/host/win32/ScriptHookV.def)
set(_implib ${CMAKE_BINARY_DIR}/lib/libScriptHookV.a)
add_custom_command(OUTPUT ${_implib}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
                   COMMAND ${KESTROVA_DLLTOOL} --input-def ${_def} --dllname ScriptHookV.dll
                           --output-lib ${_implib}
                   DEPENDS ${_def}
                   COMMENT "Making the ScriptHookV import library")
add_custom_target(scripthookv_implib DEPENDS ${_implib})
add_library(scripthookv_import INTERFACE)
add_dependencies(scripthookv_import scripthookv_implib)
target_link_libraries(scripthookv_import INTERFACE ${_implib})
