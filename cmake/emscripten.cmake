# The browser's build with Debian's emscripten: its own platform file, and node told where Debian
# keeps acorn, which emcc's JavaScript optimizer loads (a Node.js not from Debian does not look there).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
