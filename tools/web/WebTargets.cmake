# The browser build's libraries, as targets named like the desktop's find_package/pkg-config ones, so
# the rest of the build is the same. ZD_WEB_DEPS is the folder tools/web/deps.sh printed.
if(NOT ZD_WEB_DEPS OR NOT EXISTS "${ZD_WEB_DEPS}/.complete")
  message(FATAL_ERROR "ZD_WEB_DEPS must name a finished library folder of tools/web/deps.sh (zd web does this)")
endif()

# CMake knows no whole-archive linking for this platform; the linker (wasm-ld) has it.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# libc++ 13 has coroutines only under std::experimental (engine/runtime/Coroutine.h maps them).
add_compile_definitions(ZD_EXPERIMENTAL_COROUTINES)
# Frame tasks hand control from one coroutine to the next (symmetric transfer), which clang 14 can
# only lower to wasm tail calls (Chrome 112, Firefox 121, Safari 18.2 and later have them).
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

function(zd_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(A_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${A_INCLUDES})
  endif()
  set(libs)
  foreach(l ${A_LIBS})
    list(APPEND libs "${ZD_WEB_DEPS}/lib/lib${l}.a")
  endforeach()
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${libs} ${A_LINK})
endfunction()

set(D "${ZD_WEB_DEPS}/include")
zd_web_library(Threads::Threads)
zd_web_library(SDL2::SDL2)
zd_web_library(PkgConfig::EGL)
zd_web_library(PkgConfig::PCRE2)
zd_web_library(PkgConfig::GLES)
zd_web_library(PkgConfig::OPENAL LINK "-lopenal")
zd_web_library(ZLIB::ZLIB INCLUDES ${D} LIBS z)
zd_web_library(SQLite::SQLite3 INCLUDES ${D} LIBS sqlite3)
zd_web_library(Freetype::Freetype INCLUDES ${D}/freetype2 LIBS freetype)
zd_web_library(nlohmann_json::nlohmann_json INCLUDES ${D})
zd_web_library(PkgConfig::BULLET INCLUDES ${D}/bullet LIBS BulletDynamics BulletCollision LinearMath)
zd_web_library(PkgConfig::STB INCLUDES ${D}/stb LIBS headeronly)
zd_web_library(PkgConfig::TINYGLTF INCLUDES ${D} ${D}/stb LIBS headeronly)

# The page's files: zdgame.js, zdgame.wasm and zdgame.data (the content, its fonts included).
function(zd_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # The fonts are part of the content (content/Fonts).
  set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=4194304 -sGL_PREINITIALIZED_CONTEXT=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_main,_zd_web_report,_zd_web_pause,_zd_web_input,_zd_web_object_position,_zd_web_ui_rect
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString
    -lidbfs.js -lhtml5 -lGL ${preload})
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files})
endfunction()
