# The browser build (emcmake; scripts/build-web): the libraries the desktop build finds through
# pkg-config and CMake packages come from the web library cache that scripts/web/build-deps fills
# from Debian's source packages (LAPLINE_WEB_PREFIXES, a list of install prefixes). The targets
# carry the desktop names, so the layers link them the same way. Header-only libraries (GLM,
# nlohmann-json, stb's headers) are Debian's, seen through a folder of links so the system's other
# headers stay out of a wasm build.
if(NOT LAPLINE_WEB_PREFIXES)
  message(FATAL_ERROR "LAPLINE_WEB_PREFIXES is empty: build the browser version with scripts/build-web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${LAPLINE_WEB_PREFIXES})

set(web_headers ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

# OpenAL: emscripten's own headers have no extension header. The game names the loopback
# device's entry points and constants of OpenAL Soft's ALC_SOFT_loopback and ALC_SOFT_HRTF
# (values as in OpenAL Soft's alext.h) and asks at run time whether the extension is there
# (it is not on Web Audio).
file(MAKE_DIRECTORY ${web_headers}/AL)
file(WRITE ${web_headers}/AL/alext.h.new [=[#pragma once
#include <AL/al.h>
#include <AL/alc.h>
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992
typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
]=])
file(COPY_FILE ${web_headers}/AL/alext.h.new ${web_headers}/AL/alext.h ONLY_IF_DIFFERENT)

# emscripten 3.1.6's libc++ (LLVM 14) has the C++20 coroutine support only as
# <experimental/coroutine>; this <coroutine> names the same types in std, as later versions do.
file(WRITE ${web_headers}/coroutine.new [=[#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
]=])
file(COPY_FILE ${web_headers}/coroutine.new ${web_headers}/coroutine ONLY_IF_DIFFERENT)

function(lapline_web_library target)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(incs)
  foreach(inc ${W_INCLUDES})
    find_path(found_${target}_${inc} NAMES ${inc} PATHS ${LAPLINE_WEB_PREFIXES} PATH_SUFFIXES include NO_DEFAULT_PATH REQUIRED)
    list(APPEND incs ${found_${target}_${inc}})
  endforeach()
  set(libs)
  foreach(lib ${W_LIBS})
    find_library(found_${target}_${lib} NAMES ${lib} PATHS ${LAPLINE_WEB_PREFIXES} PATH_SUFFIXES lib NO_DEFAULT_PATH REQUIRED)
    list(APPEND libs ${found_${target}_${lib}})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_LINK_LIBRARIES "${libs};${W_OPTIONS}")
endfunction()

add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_headers})
lapline_web_library(SDL2::SDL2 INCLUDES SDL2/SDL.h LIBS SDL2)
# SDL's headers are included as <SDL.h>.
get_target_property(sdl_inc SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
set_property(TARGET SDL2::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${sdl_inc}/SDL2)
lapline_web_library(PkgConfig::BULLET INCLUDES bullet/btBulletDynamicsCommon.h
  LIBS BulletDynamics BulletCollision LinearMath)
get_target_property(bullet_inc PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${bullet_inc}/bullet)
lapline_web_library(PkgConfig::STB INCLUDES stb/stb_image.h LIBS stb)
lapline_web_library(PkgConfig::HARFBUZZ INCLUDES harfbuzz/hb.h LIBS harfbuzz)
get_target_property(hb_inc PkgConfig::HARFBUZZ INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(PkgConfig::HARFBUZZ PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${hb_inc}/harfbuzz)
lapline_web_library(PkgConfig::FREETYPE INCLUDES freetype2/ft2build.h LIBS freetype)
get_target_property(ft_inc PkgConfig::FREETYPE INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(PkgConfig::FREETYPE PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ft_inc}/freetype2)
lapline_web_library(PkgConfig::VORBISFILE INCLUDES vorbis/vorbisfile.h ogg/ogg.h LIBS vorbisfile vorbis ogg)
# OpenAL is emscripten's own, on Web Audio; WebGL 2 is its OpenGL ES 3.0.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_LINK_LIBRARIES "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
add_library(OpenGL::EGL INTERFACE IMPORTED GLOBAL)
# No threads in the browser build.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# C++ exceptions are caught (content errors are reported through them).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# lapline_web_page(TARGET): TARGET becomes index.html + index.js + index.wasm + index.data in the
# build folder. The data package holds the authored content and the build's generated content
# (LAPLINE_WEB_GENERATED_CONTENT, made by the desktop build's tools) at /content, and the font files
# that content/settings/Fonts.json names, at the same paths as on the desktop.
set(LAPLINE_WEB_GENERATED_CONTENT "" CACHE PATH "The desktop build's generated content (UI atlas)")
function(lapline_web_page target)
  set(web ${CMAKE_SOURCE_DIR}/engine/platform/web)
  set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  set(pack_deps)
  if(LAPLINE_WEB_GENERATED_CONTENT)
    file(GLOB_RECURSE generated RELATIVE ${LAPLINE_WEB_GENERATED_CONTENT} ${LAPLINE_WEB_GENERATED_CONTENT}/*)
    foreach(f ${generated})
      list(APPEND pack "SHELL:--preload-file ${LAPLINE_WEB_GENERATED_CONTENT}/${f}@/content/${f}")
      list(APPEND pack_deps ${LAPLINE_WEB_GENERATED_CONTENT}/${f})
    endforeach()
  endif()
  file(READ ${CMAKE_SOURCE_DIR}/content/settings/Fonts.json fonts_json)
  string(JSON folder GET "${fonts_json}" folders 0)
  string(JSON nfonts LENGTH "${fonts_json}" fonts)
  math(EXPR last "${nfonts} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${fonts_json}" fonts ${i} file)
    if(NOT EXISTS ${folder}/${file})
      message(FATAL_ERROR "The font ${folder}/${file} named by content/settings/Fonts.json is not installed (scripts/setup)")
    endif()
    list(APPEND pack "SHELL:--preload-file ${folder}/${file}@${folder}/${file}")
    list(APPEND pack_deps ${folder}/${file})
  endforeach()
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  list(APPEND pack_deps ${content_files} ${web}/shell.html ${web}/pre.js)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" LINK_DEPENDS "${pack_deps}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/pre.js" ${pack}
    -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sASSERTIONS=0
    # Debian's emscripten 3.1.6 fails to call its HTML minifier; the page is small anyway.
    -sMINIFY_HTML=0)
endfunction()

# The layers are linked whole (their components register from static initialisers); CMake knows
# no whole-archive feature for this platform, wasm-ld has the flags.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endforeach()
