# The web build: the same game, runtime and renderer compiled by emscripten
# for WebAssembly + WebGL2, against the libraries scripts/web_libs.sh built
# from Debian's sources (MB_WEB_LIBS). Configured by `make web`; the page's
# files land in MB_WEB_OUT (build/web).
set(MB_WEB_LIBS "" CACHE PATH "install prefix printed by scripts/web_libs.sh")
set(MB_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page's files go")
if(NOT EXISTS "${MB_WEB_LIBS}/.complete")
  message(FATAL_ERROR "MB_WEB_LIBS must name the prefix built by scripts/web_libs.sh (got '${MB_WEB_LIBS}')")
endif()

# Header-only libraries come from the host's Debian packages; only their own
# folders are put on the path, never all of /usr/include.
set(MB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${MB_HOST_HEADERS}")
foreach(dir nlohmann glm)
  if(NOT EXISTS "${MB_HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${MB_HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

# In the page the data files and fonts are packed into one download, mounted here.
set(MB_FONT_DIR /usr/share/fonts/truetype/dejavu)

file(GLOB_RECURSE MB_WEB_SOURCES CONFIGURE_DEPENDS
  src/runtime/*.cpp src/devices/*.cpp src/economy/*.cpp src/savecode/*.cpp src/profile/*.cpp src/board/*.cpp src/battle/*.cpp
  src/ui/*.cpp src/audio/*.cpp src/shell/*.cpp src/scenes/*.cpp src/app/*.cpp src/render/*.cpp)
# Native devices whose place the browser's take (the *_web.cpp files).
list(FILTER MB_WEB_SOURCES EXCLUDE REGEX "/(prefs_sqlite|http_curl|links_system|clipboard_sdl)\\.cpp$")

add_executable(merge-battle src/main.cpp ${MB_WEB_SOURCES})
target_include_directories(merge-battle PRIVATE src
  "${MB_WEB_LIBS}/include" "${MB_WEB_LIBS}/include/SDL2")
target_include_directories(merge-battle SYSTEM PRIVATE "${MB_HOST_HEADERS}")
# Emscripten's libc++ has only <experimental/coroutine>, which its clang warns of.
target_compile_options(merge-battle PRIVATE -Wno-deprecated-experimental-coroutine)
target_compile_definitions(merge-battle PRIVATE
  MB_DATA_DIR="/data" MB_FONT_FILE="/fonts/DejaVuSans.ttf" MB_FONT_BOLD_FILE="/fonts/DejaVuSans-Bold.ttf")
foreach(lib SDL2_ttf freetype SDL2_mixer SDL2 turbojpeg png16 z)
  target_link_libraries(merge-battle PRIVATE "${MB_WEB_LIBS}/lib/lib${lib}.a")
endforeach()

# A staging folder holds exactly what is packed: the data files and the two fonts.
set(MB_WEB_PACK "${CMAKE_BINARY_DIR}/pack")
file(GLOB MB_DATA_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*.json")
file(MAKE_DIRECTORY "${MB_WEB_PACK}/data" "${MB_WEB_PACK}/fonts")
file(COPY ${MB_DATA_FILES} DESTINATION "${MB_WEB_PACK}/data")
file(COPY "${MB_FONT_DIR}/DejaVuSans.ttf" "${MB_FONT_DIR}/DejaVuSans-Bold.ttf" DESTINATION "${MB_WEB_PACK}/fonts")

# SDL2_mixer's audio resumes on the first touch through these JS library
# functions. They go through a file: a "$" on the command line meets the shell.
file(WRITE "${CMAKE_BINARY_DIR}/library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")

target_link_options(merge-battle PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # The page's policy allows no eval or new Function: the game's script must
  # need none (EM_JS and EM_ASM are compiled in; a call that evals aborts).
  -sDYNAMIC_EXECUTION=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_mb_web_state
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
  -lidbfs.js
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
  "--preload-file=${MB_WEB_PACK}/data@/data"
  "--preload-file=${MB_WEB_PACK}/fonts@/fonts")
set_target_properties(merge-battle PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${MB_WEB_OUT}"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")

# The page around the game (its page, style and scripts, with the page's
# policy from data/config.json), its icons, and the service worker whose cache
# name carries a hash of every file it serves (a new build replaces the old
# cache). Run on every build: it rewrites only what changed.
add_custom_target(merge-battle-page ALL
  COMMAND "${CMAKE_COMMAND}" -DSRC=${CMAKE_SOURCE_DIR}/web -DOUT=${MB_WEB_OUT}
          -DCONFIG=${CMAKE_SOURCE_DIR}/data/config.json
          -DFONT=${MB_FONT_DIR}/DejaVuSans.ttf -P "${CMAKE_SOURCE_DIR}/cmake/web_page.cmake"
  DEPENDS merge-battle
  VERBATIM)
