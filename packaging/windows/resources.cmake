# The Windows resources of the programs: each .exe gets its own version
# information (shown by Explorer's properties and the task manager) and the
# program's icon, a multi-size .ico drawn at build time by zeb-icons from the
# same pictures as the Linux icons. Included by the top CMakeLists.txt in
# Windows builds, after the programs are defined.
enable_language(RC)

set(ZEB_WINDOWS_ICON ${PROJECT_BINARY_DIR}/packaging/windows/zeb-editor.ico)
add_custom_command(OUTPUT ${ZEB_WINDOWS_ICON}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/windows
                   COMMAND ${ZEB_ICONS} --ico ${ZEB_WINDOWS_ICON}
                   DEPENDS ${ZEB_ICONS_DEPENDS}
                   COMMENT "Drawing the Windows icon"
                   VERBATIM)
add_custom_target(zeb_windows_icon DEPENDS ${ZEB_WINDOWS_ICON})

# zeb_windows_resources(TARGET DESCRIPTION): TARGET.exe's version information,
# DESCRIPTION its FileDescription, and the icon.
function(zeb_windows_resources target description)
  set(ZEB_RC_NAME ${target})
  set(ZEB_RC_DESCRIPTION ${description})
  set(rc ${PROJECT_BINARY_DIR}/packaging/windows/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
                              ${ZEB_WINDOWS_ICON})
  add_dependencies(${target} zeb_windows_icon)
endfunction()
