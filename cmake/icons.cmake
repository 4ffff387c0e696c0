# ZEB_ICONS: the command that draws the program's icons from the editor's
# field pictures (tools/zeb-icons), run on the build machine; ZEB_ICONS_DEPENDS
# what a rule running it depends on. A cross build cannot run the zeb-icons it
# builds, so it is given one built for the build machine, -DZEB_ICONS=PATH,
# as the web page's build is (scripts/build-windows.sh builds it).
if(CMAKE_CROSSCOMPILING)
  set(ZEB_ICONS "" CACHE FILEPATH "zeb-icons built for the build machine (for cross builds)")
  if(NOT EXISTS "${ZEB_ICONS}")
    message(FATAL_ERROR "a cross build draws its icons with a zeb-icons of the build machine: "
                        "pass -DZEB_ICONS=PATH (scripts/build-windows.sh does)")
  endif()
  set(ZEB_ICONS_DEPENDS ${ZEB_ICONS})
else()
  set(ZEB_ICONS zeb-icons)
  set(ZEB_ICONS_DEPENDS zeb-icons)
endif()
