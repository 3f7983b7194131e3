# HxVarn: the cockpit panel module. Every source here is its records or, named *_art.cpp, its art,
# so a gauge added to this folder needs no line in any build list. It plays sounds through WINMM;
# sounds.sh makes the files it plays.
file(GLOB hxvarn_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(hxvarn_art ${hxvarn_sources})
list(FILTER hxvarn_art INCLUDE REGEX "_art\\.cpp$")
list(FILTER hxvarn_sources EXCLUDE REGEX "_art\\.cpp$")
gauge_module(HxVarn RECORDS ${hxvarn_sources} ART ${hxvarn_art} LIBS winmm SOUNDS sounds.sh)
