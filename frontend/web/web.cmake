# The web build: the console core with the page's platform (platform/web), and the
# programs as modules of one static folder (build/web/site) with the page.
set(KY_NATIVE_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "The desktop build that provides the font and the shipped files")
set(KY_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${KY_SITE_DIR})
# The programs go where the desktop build puts its game directory: into the folder. ky_program
# here takes the place of the desktop's.
set(KY_GAME_DIR ${KY_SITE_DIR})
set(KY_FONT_SOURCE ${KY_NATIVE_BUILD_DIR}/generated/font_data.cpp)
set(KY_WEB_DIR ${CMAKE_SOURCE_DIR}/frontend/web)

# The toolchain's linker needs Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
# The programs' waits suspend them (ASYNCIFY). No code of the programs catches an exception:
# one thrown ends the program as an uncaught one does on the desktop (the page says that the
# program stopped at a fault). So they are built without catching, emscripten's default,
# which spares every call that might throw the trampoline that catching needs: a fifth of the
# main program's download.
# Each program module is a download of its own, and the game asks little of the processor:
# optimised for size, across the libraries (LTO), with the small allocator. The pack reader
# never waits, so ASYNCIFY leaves toml++ as it is.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

# The main program's reader hands the session's packs on to the programs after it, which carry
# no TOML reader (console/platform.hpp).
add_compile_definitions(KY_PLATFORM_HANDS_ON_PACKS=true)

add_custom_target(ky_site ALL)

function(ky_program target)
  ky_link_platform(${target})
  # Only the main program's twin kysf30_toml carries the pack reader: the main program and the
  # two-player programs take the packs as it handed them on (main/kysf30_toml.cpp).
  if(target STREQUAL "kysf30_toml")
    target_link_options(${target} PRIVATE "-sASYNCIFY_REMOVE=['*toml*']")
  endif()
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sMODULARIZE -sEXPORT_NAME=kysymora_${target}
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -sMALLOC=emmalloc
    --pre-js ${CMAKE_SOURCE_DIR}/platform/web/program_pre.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/program_pre.js)
  if(EXISTS /usr/share/nodejs/terser)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND env NODE_PATH=/usr/share/nodejs node ${KY_WEB_DIR}/minify.mjs $<TARGET_FILE:${target}> VERBATIM)
  endif()
  add_dependencies(ky_site ${target})
endfunction()

add_subdirectory(i18n)
add_subdirectory(console)
add_subdirectory(platform/web)
add_subdirectory(game ${CMAKE_BINARY_DIR}/game_common)
add_subdirectory(quiz)
add_subdirectory(pack)
add_subdirectory(main)
add_subdirectory(duel)

# Each game program's module under the program's own name: kysf30.js and kysf30.wasm, ...
foreach(program IN LISTS KY_SHIPPED_PROGRAMS ITEMS kysf30_toml)
  set_target_properties(${program} PROPERTIES OUTPUT_NAME ${program} SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KY_SITE_DIR})
endforeach()

# The page's list of the shipped files (dist/shipped.def): each game program's file and its
# module ("vastaus.dat": "vastaus", ...), and the data files, the copied ones kept once stored.
# The desktop's tools have no place in the page.
set(ky_program_files)
set(ky_data_files)
foreach(file IN LISTS KY_SHIPPED_FILES)
  get_filename_component(ky_target ${file} NAME_WE)
  if(ky_target IN_LIST KY_SHIPPED_PROGRAMS)
    list(APPEND ky_program_files "\"${file}\": \"${ky_target}\"")
  elseif(file IN_LIST KY_SHIPPED_DATA)
    set(ky_keep false)
    if(file IN_LIST KY_SHIPPED_COPIED)
      set(ky_keep true)
    endif()
    list(APPEND ky_data_files "{\"name\": \"${file}\", \"keep\": ${ky_keep}}")
  endif()
endforeach()
list(JOIN ky_program_files ", " ky_program_files)
list(JOIN ky_data_files ", " ky_data_files)
# The page's small scripts that the build writes go into one, site.js (site_index.cmake): a
# request each would cost a slow link more than their bytes.
set(KY_PAGE_PARTS ${CMAKE_BINARY_DIR}/page_parts)
file(CONFIGURE OUTPUT ${KY_PAGE_PARTS}/shipped.js
  CONTENT "// The shipped files of the game directory (dist/shipped.def): the programs with their modules, and the data files.\nwindow.kysymoraShipped = {\"programs\": {${ky_program_files}}, \"files\": [${ky_data_files}]};\n")

# The page and the shipped data files beside the modules.
set(KY_SITE_FILES)
# The page's script is ES modules, served as they are (frontend/web/page/kysymora.js puts them
# together).
set(ky_page_modules kysymora.js game.js keys.js screen.js layout.js audio.js storage.js site_files.js updates.js
  packs.js loader.js events.js class.js steady.js reader.js voice.js share.js)
foreach(file index.html page.css messages.js picture.js ${ky_page_modules} kysymora.webmanifest)
  add_custom_command(OUTPUT ${KY_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_WEB_DIR}/page/${file} ${KY_SITE_DIR}/${file}
    DEPENDS ${KY_WEB_DIR}/page/${file} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/${file})
endforeach()
# The QR code library of the page's "Share the pack" (share.js): qrcode-generator from npm,
# one MIT file without dependencies, which tools/build.sh installs into build/npm/. Without it
# the page shows a shared pack's link alone.
set(KY_QRCODE_MODULE ${KY_NATIVE_BUILD_DIR}/npm/node_modules/qrcode-generator/dist/qrcode.mjs)
if(EXISTS ${KY_QRCODE_MODULE})
  add_custom_command(OUTPUT ${KY_SITE_DIR}/qrcode.mjs
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_QRCODE_MODULE} ${KY_SITE_DIR}/qrcode.mjs
    DEPENDS ${KY_QRCODE_MODULE} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/qrcode.mjs)
else()
  message(STATUS "No qrcode-generator in build/npm (sh tools/build.sh web installs it): the page shares links without a QR code")
endif()
# The teacher's board of a class (kysymora --class), which the class server serves with its
# secret alone.
foreach(file index.html board.js board.css)
  add_custom_command(OUTPUT ${KY_SITE_DIR}/board/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_WEB_DIR}/board/${file} ${KY_SITE_DIR}/board/${file}
    DEPENDS ${KY_WEB_DIR}/board/${file} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/board/${file})
endforeach()
# The page's constants, written from the C++ by the desktop build (tools/page_constants.cpp),
# and its texts in the languages of po/ (po/CMakeLists.txt), parts of site.js; the pack
# reader's texts, fetched with it.
foreach(file page_constants.js page_messages.js)
  add_custom_command(OUTPUT ${KY_PAGE_PARTS}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_NATIVE_BUILD_DIR}/generated/${file} ${KY_PAGE_PARTS}/${file}
    DEPENDS ${KY_NATIVE_BUILD_DIR}/generated/${file} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_PAGE_PARTS}/${file})
endforeach()
add_custom_command(OUTPUT ${KY_SITE_DIR}/pack_messages.js
  COMMAND ${CMAKE_COMMAND} -E copy ${KY_NATIVE_BUILD_DIR}/generated/pack_messages.js ${KY_SITE_DIR}/pack_messages.js
  DEPENDS ${KY_NATIVE_BUILD_DIR}/generated/pack_messages.js VERBATIM)
list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/pack_messages.js)
# The web manifests of those languages (kysymora.fi.webmanifest), written beside it; the
# service worker keeps whatever the folder holds.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/manifests.stamp
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KY_NATIVE_BUILD_DIR}/generated/manifests ${KY_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/manifests.stamp
  DEPENDS ${KY_NATIVE_BUILD_DIR}/generated/page_messages.js VERBATIM)
list(APPEND KY_SITE_FILES ${CMAKE_BINARY_DIR}/manifests.stamp)
foreach(file IN LISTS KY_SHIPPED_DATA)
  add_custom_command(OUTPUT ${KY_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_NATIVE_BUILD_DIR}/game/${file} ${KY_SITE_DIR}/${file}
    DEPENDS ${KY_NATIVE_BUILD_DIR}/game/${file} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/${file})
endforeach()
# The game's icon, as the favicon and the installed page's.
foreach(icon "48x48.png:icon-48.png" "128x128.png:icon-128.png" "256x256.png:icon-256.png" "kysymora.svg:icon.svg")
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 from)
  list(GET icon 1 to)
  add_custom_command(OUTPUT ${KY_SITE_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${KY_NATIVE_BUILD_DIR}/icons/${from} ${KY_SITE_DIR}/${to}
    DEPENDS ${KY_NATIVE_BUILD_DIR}/icons/${from} VERBATIM)
  list(APPEND KY_SITE_FILES ${KY_SITE_DIR}/${to})
endforeach()
add_custom_target(ky_site_files DEPENDS ${KY_SITE_FILES})
add_dependencies(ky_site ky_site_files)

# Last, once every file of the folder is there: the service worker and site.js, with the
# folder's files and a version made of their contents (frontend/web/site_index.cmake).
add_custom_target(ky_site_index ALL
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${KY_SITE_DIR} -DPARTS_DIR=${KY_PAGE_PARTS} -DWORKER=${KY_WEB_DIR}/page/service_worker.js
    -P ${KY_WEB_DIR}/site_index.cmake
  VERBATIM)
add_dependencies(ky_site_index ky_site_files ${KY_SHIPPED_PROGRAMS} kysf30_toml)
