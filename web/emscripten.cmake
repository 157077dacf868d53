# Browser build: the game compiled to WebAssembly, linked as plumbelle.js + plumbelle.wasm + plumbelle.data
# (the preloaded pictures, fonts, sounds and content) for our own page in web/. scripts/web/build drives it.

set(PLUMBELLE_WEB_ASSETS "" CACHE PATH "Generated assets folder of a native build, preloaded as /assets")

# The game catches exceptions (a damaged save, a bad content file); emcc turns catching off unless asked.
foreach(layer plumbelle_base plumbelle_model plumbelle_platform plumbelle_engine plumbelle_game)
  target_compile_options(${layer} PUBLIC -fexceptions
    "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/charconv_floating.h")
  target_link_options(${layer} PUBLIC -fexceptions)
endforeach()

file(WRITE ${CMAKE_BINARY_DIR}/web_library_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The game as the page loads it: the page talks to it through the exported functions, the data directory lives
# in IndexedDB, and the frame loop runs on the browser's animation frames.
if(TARGET plumbelle)
  target_sources(plumbelle PRIVATE ${CMAKE_SOURCE_DIR}/web/web_main_loop.cpp)
  set_target_properties(plumbelle PROPERTIES SUFFIX ".js")
  target_link_options(plumbelle PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sTOTAL_STACK=1MB
    -sEXIT_RUNTIME=0
    -sMIN_WEBGL_VERSION=1
    # SDL's audio code reaches these from inline JavaScript, which does not pull them in by itself. (Read from
    # a file: a "$" on the command line would be taken by the shell.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_functions.json"
    "-sEXPORTED_FUNCTIONS=[_main,_plumbelle_web_dump_state,_plumbelle_web_frame_stats,_plumbelle_web_cell_center,_plumbelle_web_node_center,_plumbelle_web_node_rect,_plumbelle_web_canvas_point,_plumbelle_web_hit_test,_plumbelle_web_page_hide,_plumbelle_web_start_progress,_plumbelle_web_node_text,_plumbelle_web_pictures]"
    "-sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,FS]"
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/data_directory.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/data_sync_library.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/backend_fetch_library.js"
    # The runtime's own loop would block the browser; web_main_loop.cpp takes Run() over for windowed runs.
    -Wl,--wrap=_ZN9plumbelle7runtime7Runtime3RunEv)
  set_property(TARGET plumbelle APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/data_directory.js ${CMAKE_SOURCE_DIR}/web/data_sync_library.js
    ${CMAKE_SOURCE_DIR}/web/backend_fetch_library.js)
  if(PLUMBELLE_WEB_ASSETS)
    # The colour emoji font is far too big for a download (the pictures made from it are already drawn), and
    # the content's authoring tools and notes are not the game's.
    target_link_options(plumbelle PRIVATE
      "SHELL:--preload-file ${PLUMBELLE_WEB_ASSETS}@/assets"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
      "SHELL:--exclude-file *NotoColorEmoji*"
      "SHELL:--exclude-file */content/tools"
      "SHELL:--exclude-file */content/*.md")
    # Relink when the packed assets (their manifest is rewritten each time) or the content change.
    file(GLOB content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json ${CMAKE_SOURCE_DIR}/content/*/*.json)
    file(GLOB catalogues CONFIGURE_DEPENDS ${PLUMBELLE_WEB_ASSETS}/locale/*.mo)
    set_property(TARGET plumbelle APPEND PROPERTY LINK_DEPENDS ${PLUMBELLE_WEB_ASSETS}/manifest.json ${content_files}
                                                             ${catalogues})
  endif()
endif()

# The page and its script sit beside the build's output, ready to serve.
foreach(file index.html plumbelle_page.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
