# Run after each link of the web build (cmake -P): puts the page, the manifest
# and the icons beside the game's files in OUT, then writes the service worker
# with the list of every file and a hash of their contents.
#   -DSRC=web folder  -DOUT=build/web  -DFONT=font file for the icons
file(COPY "${SRC}/index.html" "${SRC}/manifest.webmanifest" DESTINATION "${OUT}")

# The icons: crossed swords on the game's night blue, drawn by ImageMagick.
# The maskable one keeps its picture inside the middle 80% that launchers keep.
find_program(CONVERT convert REQUIRED)
set(SWORDS "⚔")
foreach(icon "icon-192.png;192;150;28" "icon-512.png;512;400;80" "icon-maskable-512.png;512;300;0")
  list(GET icon 0 name)
  list(GET icon 1 size)
  list(GET icon 2 points)
  list(GET icon 3 radius)
  if(NOT EXISTS "${OUT}/${name}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${OUT}/${name}")
    math(EXPR last "${size} - 1")
    execute_process(COMMAND "${CONVERT}" -size ${size}x${size} xc:none
        -fill "#10203a" -draw "roundrectangle 0,0,${last},${last},${radius},${radius}"
        -font "${FONT}" -pointsize ${points} -fill "#f5c542" -gravity center -annotate +0+0 "${SWORDS}"
        "${OUT}/${name}"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "web page: ImageMagick could not draw ${name}")
    endif()
  endif()
endforeach()

set(files index.html manifest.webmanifest merge-battle.js merge-battle.wasm merge-battle.data
    icon-192.png icon-512.png icon-maskable-512.png)
set(listed "'./'")
set(digest "")
foreach(f ${files})
  if(NOT EXISTS "${OUT}/${f}")
    message(FATAL_ERROR "web page: ${OUT}/${f} is missing")
  endif()
  file(SHA1 "${OUT}/${f}" h)
  string(APPEND digest "${h}")
  string(APPEND listed ", './${f}'")
endforeach()
string(SHA1 MB_HASH "${digest}")
string(SUBSTRING "${MB_HASH}" 0 12 MB_HASH)
set(MB_FILES "${listed}")
configure_file("${SRC}/sw.js.in" "${OUT}/sw.js" @ONLY)
