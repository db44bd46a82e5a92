# The product: 32-bit Windows, Debian's mingw-w64 (win32 threading model: no
# std::thread or std::mutex, as on the host's platform). Its programs run
# under 32-bit Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QP_MINGW_PREFIX i686-w64-mingw32)
set(QP_MINGW_THREADS win32)
# A host built by another compiler keeps the stack only 4-byte aligned, and so
# does Windows when it calls window, dialog and timer procedures: no function
# may assume more at its entry. Those that need more realign their own frame.
set(CMAKE_C_FLAGS_INIT "-mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-mincoming-stack-boundary=2")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh win32)
