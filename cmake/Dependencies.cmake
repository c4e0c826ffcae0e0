# Every library comes from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_path(RAPIDXML_INCLUDE_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)

add_library(kh_deps INTERFACE)
target_include_directories(kh_deps INTERFACE ${PROJECT_SOURCE_DIR} ${RAPIDXML_INCLUDE_DIR})
target_link_libraries(kh_deps INTERFACE
  PkgConfig::SDL2 OpenGL::GL PkgConfig::GLU PkgConfig::OPENAL PkgConfig::VORBISFILE
  PkgConfig::FFMPEG PkgConfig::PNG PkgConfig::ZLIB PkgConfig::TINYXML2 Threads::Threads)
