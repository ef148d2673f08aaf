# What only the Windows build has: the program's resources, its console
# twin, the zip a player downloads and the tests that run it under wine.
# Included by CMakeLists.txt when building for Windows.

enable_language(RC)

# The icon comes from the desktop's SVG, drawn at Explorer's sizes.
find_program(KAV_RSVG rsvg-convert)
find_program(KAV_CONVERT convert)
if(NOT KAV_RSVG OR NOT KAV_CONVERT)
  message(FATAL_ERROR "the Windows icon needs rsvg-convert and ImageMagick's convert (./setup windows installs them)")
endif()
set(KAV_ICON ${CMAKE_BINARY_DIR}/windows/kavindor.ico)
set(icon_pngs)
foreach(px 256 48 32 16)
  list(APPEND icon_pngs ${CMAKE_BINARY_DIR}/windows/icon-${px}.png)
endforeach()
add_custom_command(OUTPUT ${KAV_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
  COMMAND ${KAV_RSVG} -w 256 -h 256 -o ${CMAKE_BINARY_DIR}/windows/icon-256.png ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  COMMAND ${KAV_RSVG} -w 48 -h 48 -o ${CMAKE_BINARY_DIR}/windows/icon-48.png ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  COMMAND ${KAV_RSVG} -w 32 -h 32 -o ${CMAKE_BINARY_DIR}/windows/icon-32.png ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  COMMAND ${KAV_RSVG} -w 16 -h 16 -o ${CMAKE_BINARY_DIR}/windows/icon-16.png ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  COMMAND ${KAV_CONVERT} ${icon_pngs} ${KAV_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  VERBATIM)

set(KAV_MANIFEST ${CMAKE_SOURCE_DIR}/assets/windows/kavindor.manifest)
# A resource script's strings double their quotes.
string(REPLACE "\"" "\"\"" KAV_RC_NOTICE "${KAV_PUBLISHER_NOTICE}")
foreach(file_name kavindor.exe kavindor.com)
  set(KAV_FILE_NAME ${file_name})
  configure_file(assets/windows/kavindor.rc.in ${CMAKE_BINARY_DIR}/windows/${file_name}.rc @ONLY)
endforeach()
set_source_files_properties(${CMAKE_BINARY_DIR}/windows/kavindor.exe.rc ${CMAKE_BINARY_DIR}/windows/kavindor.com.rc
  PROPERTIES OBJECT_DEPENDS "${KAV_ICON};${KAV_MANIFEST}")
target_sources(kavindor PRIVATE ${CMAKE_BINARY_DIR}/windows/kavindor.exe.rc)

# kavindor.exe is a GUI program (SDL's -mwindows): a double-click opens no
# console, and a console does not wait for it. kavindor.com is the same game
# as a console program, for Command Prompt, PowerShell and scripts; in the
# game's folder "kavindor" finds it first (PATHEXT puts .COM before .EXE).
add_executable(kavindor_console src/main.cpp ${CMAKE_BINARY_DIR}/windows/kavindor.com.rc)
target_link_libraries(kavindor_console PRIVATE kav_game CLI11::CLI11 -Wl,--subsystem,console)
set_target_properties(kavindor_console PROPERTIES OUTPUT_NAME kavindor SUFFIX .com
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The download, made with every build.
configure_file(assets/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY)
set(KAV_ZIP ${CMAKE_BINARY_DIR}/kavindor-${PROJECT_VERSION}-windows-x64.zip)
add_custom_command(OUTPUT ${KAV_ZIP}
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/windows-package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          ${KAV_DEPS_PREFIX} ${CMAKE_STRIP}
  DEPENDS kavindor kavindor_console ${CMAKE_SOURCE_DIR}/tools/windows-package.sh
          ${CMAKE_BINARY_DIR}/README.txt ${KAV_FONT} ${KAV_FONT_LICENSE}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  VERBATIM)
add_custom_target(zip ALL DEPENDS ${KAV_ZIP})

# The tests of this build, run by ctest in it: the program under wine, its
# answers against the Linux build's (KAV_LINUX_KAVINDOR; without it those
# tests are skipped). One wine prefix for them all, made first and removed last.
option(KAV_WINE_TESTS "test the Windows build under wine" ON)
set(KAV_LINUX_KAVINDOR "" CACHE FILEPATH "the Linux build's kavindor, whose answers the Windows build must give")
if(KAV_WINE_TESTS)
  enable_testing()
  set(scratch ${CMAKE_BINARY_DIR}/wine-tests)
  set(tests ${CMAKE_SOURCE_DIR}/tests/windows)
  add_test(NAME wine_prefix COMMAND ${tests}/prefix.sh make ${scratch}/prefix)
  add_test(NAME wine_prefix_removed COMMAND ${tests}/prefix.sh remove ${scratch}/prefix)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_prefix_removed PROPERTIES FIXTURES_CLEANUP wine)
  add_test(NAME windows_gallery COMMAND ${tests}/gallery.sh "${KAV_LINUX_KAVINDOR}"
    $<TARGET_FILE:kavindor_console> ${scratch}/gallery)
  add_test(NAME windows_settings COMMAND ${tests}/settings.sh "${KAV_LINUX_KAVINDOR}"
    $<TARGET_FILE:kavindor_console> ${scratch}/settings)
  add_test(NAME windows_paths COMMAND ${tests}/paths.sh ${KAV_ZIP} ${scratch}/paths)
  add_test(NAME windows_window COMMAND ${tests}/window.sh $<TARGET_FILE:kavindor> "${KAV_LINUX_KAVINDOR}"
    ${scratch}/window)
  set_tests_properties(windows_gallery windows_settings windows_paths windows_window PROPERTIES
    FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 ENVIRONMENT KAV_WINE_PREFIX=${scratch}/prefix)
  # The window needs the prefix's wine session to itself (see window.sh).
  set_tests_properties(windows_window PROPERTIES DEPENDS "windows_gallery;windows_settings;windows_paths")
endif()
