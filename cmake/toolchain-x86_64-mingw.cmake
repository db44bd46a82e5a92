# 64-bit Windows, Debian's mingw-w64; its programs run under wine64. Built
# with the product's threading model (win32), so that code that would not
# build for the product does not build here either.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QP_MINGW_PREFIX x86_64-w64-mingw32)
set(QP_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh win64)
