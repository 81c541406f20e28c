# Run after each build of the web game (cmake -P): puts the page, its style and
# scripts, the manifest and the icons beside the game's files in OUT, writes
# the page's Content-Security-Policy into the page and into _headers, then
# writes the service worker with the list of every file and a hash of their
# contents.
#   -DSRC=web folder  -DOUT=build/web  -DCONFIG=data/config.json  -DFONT=font file for the icons
file(COPY "${SRC}/manifest.webmanifest" "${SRC}/page.css" "${SRC}/page.js" "${SRC}/save_lock.js"
     "${SRC}/storage.js" "${SRC}/save_code.js" DESTINATION "${OUT}")

# The policy. Scripts come only from the page's own files (WebAssembly
# compiles under 'wasm-unsafe-eval'; no inline script or handler, no eval),
# styles only from page.css. The network is the page's origin (the game's
# files) and the promotion host of the configuration: its probe, its feed and
# the feed's pictures, which the game fetches (connect-src) and draws itself,
# so images need no other origin than the page's (its icons).
file(READ "${CONFIG}" config)
set(promo_origins "")
foreach(key probe_url jsonURL)
  string(JSON url ERROR_VARIABLE missing GET "${config}" ${key})
  if(missing)
    message(FATAL_ERROR "web page: ${CONFIG} has no string \"${key}\"")
  endif()
  if(url MATCHES "^(https?://[^/?#]+)")
    list(APPEND promo_origins "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES promo_origins)
list(JOIN promo_origins " " promo_origins)
set(MB_CSP "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; \
font-src 'self'; connect-src 'self' ${promo_origins}; manifest-src 'self'; worker-src 'self'; base-uri 'none'; \
form-action 'none'")
configure_file("${SRC}/index.html.in" "${OUT}/index.html" @ONLY)
# A page cannot refuse to be framed from its own markup: that part of the
# policy is only in the header, which scripts/serve.py sends from this file
# (and static hosts that read a _headers file, such as Netlify's or Cloudflare
# Pages', send too).
file(WRITE "${OUT}/_headers.new" "/*
  Content-Security-Policy: ${MB_CSP}; frame-ancestors 'none'
  X-Content-Type-Options: nosniff
")
file(COPY_FILE "${OUT}/_headers.new" "${OUT}/_headers" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/_headers.new")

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

set(files index.html manifest.webmanifest page.css page.js save_lock.js storage.js save_code.js merge-battle.js merge-battle.wasm
    merge-battle.data icon-192.png icon-512.png icon-maskable-512.png)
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
