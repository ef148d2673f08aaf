# The web build's two programs and its site. Included by the top-level
# CMakeLists.txt for Emscripten.
#
#   kavindor.js (+ .wasm, .data)  the page's game: the window on the page's
#                                 canvas, its data directory in IndexedDB
#   headless/kavindor.js          the automation mode for node, on the host's
#                                 files: node headless/kavindor.js --headless ...
#   site/                         (target web_site) the static site to serve

set(KAV_WEB_PAGE_JS ${CMAKE_SOURCE_DIR}/src/platform/web/page.js)
target_link_options(kavindor PRIVATE
  -sENVIRONMENT=web
  -lidbfs.js
  "SHELL:--pre-js ${KAV_WEB_PAGE_JS}"
  # The font beside its licence, at /fonts, where the program looks beside itself.
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts"
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8)
set_property(TARGET kavindor APPEND PROPERTY LINK_DEPENDS ${KAV_WEB_PAGE_JS}
  ${CMAKE_BINARY_DIR}/fonts/PressStart2P-Regular.ttf)

add_executable(kavindor_headless src/main.cpp)
target_link_libraries(kavindor_headless PRIVATE kav_game CLI11::CLI11)
set_target_properties(kavindor_headless PROPERTIES OUTPUT_NAME kavindor
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/headless)
# The host's files as they are (paths on the command line, scripts,
# screenshots); compiled at once, so node needs no flag to load the .wasm.
target_link_options(kavindor_headless PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
# A script, whatever package.json a folder above it says.
file(WRITE ${CMAKE_BINARY_DIR}/headless/package.json "{ \"type\": \"commonjs\" }\n")
configure_file(${KAV_FONT} ${CMAKE_BINARY_DIR}/headless/fonts/PressStart2P-Regular.ttf COPYONLY)
configure_file(${KAV_FONT_LICENSE} ${CMAKE_BINARY_DIR}/headless/fonts/LICENSE-PressStart2P.txt COPYONLY)

# The site: the page and its loader, the game, the manifest, the service
# worker and the icons, stamped with the build's identity (tools/web/make-site.mjs).
file(GLOB KAV_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/build.txt
  COMMAND ${KAV_NODE} ${CMAKE_SOURCE_DIR}/tools/web/make-site.mjs ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  DEPENDS kavindor ${KAV_WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/tools/web/make-site.mjs
    ${CMAKE_SOURCE_DIR}/assets/desktop/kavindor.svg
  COMMENT "Making the web site in ${CMAKE_BINARY_DIR}/site"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/build.txt)
